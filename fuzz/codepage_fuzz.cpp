// Bytes typed on a keyboard or read from a text file are converted in every code page the suite
// knows. Conversion must stay inside its buffers whatever the bytes, and UTF-16 text that a code page
// can hold must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace {
constexpr uint32_t kCodePages[] = {0, 1252, 1250, 1251, 1253, 1255, 1258, 874, 932, 936, 949, 950, 437, 65001};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    uint32_t codePage = kCodePages[data[0] % (sizeof(kCodePages) / sizeof(kCodePages[0]))];
    size_t outputSize = data[1];
    std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    std::u16string wide = platform::CodePageToWide(codePage, bytes);
    char16_t units[256];
    platform::CodePageToWide(codePage, bytes.data(), static_cast<ptrdiff_t>(bytes.size()), units, outputSize);
    for (uint8_t byte : bytes) platform::IsLeadByte(codePage, byte);

    bool replaced = false;
    char narrow[256];
    platform::WideToCodePage(codePage, wide.data(), static_cast<ptrdiff_t>(wide.size()), narrow, outputSize, '?',
                             &replaced);
    std::string back = platform::WideToCodePage(codePage, wide);
    if (platform::CodePageToWide(codePage, back) != wide && back.find('?') == std::string::npos) std::abort();

    // The same bytes read as UTF-16 units.
    std::u16string raw(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    platform::WideToCodePage(codePage, raw);
    platform::Utf16ToUtf8(raw);
    platform::Utf8ToUtf16(bytes);
    return 0;
}
