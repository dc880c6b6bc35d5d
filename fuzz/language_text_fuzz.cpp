// A language text file is edited by translators. Reading it must never fail badly, and no text it
// yields may exceed what the caller's buffer holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view contents(reinterpret_cast<const char*>(data), size);
    for (std::string_view language : {"english", "japanese", "russian"}) {
        language::TextTable table = language::ParseTextFile(contents, language, "fuzz input");
        for (const auto& [number, text] : table.texts)
            if (text.size() > language::kMaxTextBytes) std::abort();
    }
    return 0;
}
