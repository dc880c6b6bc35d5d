// What the conversion code knows about each code page: the iconv names that carry it, whether it is
// a double-byte code page (one whose lead bytes announce a second byte) and its character-set
// number. Shared by the code-page source files only.
#pragma once

#include <cstdint>

namespace platform::codepage_detail {

constexpr int kMaxIconvNames = 3;
constexpr int32_t kNoCharset = -1;

struct CodePageInfo {
    uint32_t codePage;
    const char* iconvNames[kMaxIconvNames];  // tried in order; unused slots are nullptr
    bool doubleByte;
    int32_t charset;  // kNoCharset for code pages no character set stands for (DOS, UTF-8, ...)
};

// nullptr for a code page the suite does not know. 0 is not resolved here.
const CodePageInfo* FindCodePage(uint32_t codePage);

}  // namespace platform::codepage_detail
