// Archives come from installations and patches. Whatever the index and record headers claim,
// the reader must stay inside its file and its buffer, and every record it lists by key must be
// one it can find again or report as missing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "storage/archive.h"
#include "storage_fuzz_file.h"

namespace {
// One more name than the reader cache holds, so that every open reads the file afresh.
constexpr unsigned kNames = 17;
constexpr uint32_t kMaxKeysTried = 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static unsigned next = 0;
    const std::string path = FuzzInputFile("archive", data, size, next++ % kNames);
    void* reader = QAOpenRead(path.c_str());
    if (reader == nullptr) std::abort();
    const uint32_t count = QAGetReadKeyCount(reader);
    if (count > size / 8) std::abort();  // an index can list no more entries than the file holds
    for (uint32_t i = 0; i < count && i < kMaxKeysTried; ++i) {
        char name[24];
        QAGetReadKeyName(reader, i, name);
        if (strnlen(name, sizeof name) == sizeof name) std::abort();
        const ArchiveLocation at = QALocate(reader, name);
        if (at.data == nullptr) {
            if (at.dataSize != 0 || at.buffer != nullptr || at.capacity != 0) std::abort();
            continue;
        }
        if (at.data < at.buffer || at.data + at.dataSize > at.buffer + at.capacity) std::abort();
        volatile uint8_t sink = 0;
        for (uint32_t j = 0; j < at.dataSize; ++j) sink = sink + at.data[j];
    }
    QAGetReadKeyName(reader, count, nullptr);
    QALocate(reader, "");
    QACloseRead(reader);
    return 0;
}
