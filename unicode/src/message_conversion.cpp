// Characters typed into the suite's windows, turned into UTF-16 whatever family delivers them.
//
// On the 9x family a window's characters arrive as bytes of the keyboard's input code page, a
// double-byte character as two messages, lead byte first. The lead byte is held back until its
// trail byte arrives, then the pair is converted to the one UTF-16 unit the window procedure gets.
// The held byte and the code page belong to the keyboard, not to a window, so they are shared by
// every window of the process; everything here runs on the thread that owns the windows.
#include "family.h"
#include "platform/codepage.h"
#include "unicode/wide_shim.h"

namespace {

// The locale query writes the code page as decimal text into a buffer this size ("65001" fits).
constexpr size_t kCodePageTextSize = 6;
constexpr uintptr_t kLanguageMask = 0xFFFF;
constexpr uintptr_t kCharacterByteMask = 0xFF;
constexpr uintptr_t kUnitMask = 0xFFFF;
constexpr char16_t kUndecodableUnit = u'?';
constexpr uint32_t kDefaultCharset = 1;
// Enough room for whatever a conversion of two bytes may produce, so "more than one unit" shows.
constexpr size_t kConversionRoom = 4;

// 0 until the first input-language change: the system ANSI code page.
uint32_t inputCodePage = 0;
// The lead byte waiting for its trail byte; 0 when none (no code page has 0 as a lead byte).
uint8_t pendingLeadByte = 0;

uint32_t ParseCodePage(const char* text) {
    uint32_t value = 0;
    for (size_t i = 0; i < kCodePageTextSize && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    }
    return value;
}

// The one UTF-16 unit the bytes stand for; false when they are not exactly one character.
bool ConvertToOneUnit(const char* bytes, size_t length, char16_t* unit) {
    char16_t units[kConversionRoom];
    const size_t count =
        platform::CodePageToWide(inputCodePage, bytes, static_cast<ptrdiff_t>(length), units, kConversionRoom);
    if (count != 1) return false;
    *unit = units[0];
    return true;
}

// A byte on its own: either held back as a lead byte (false) or converted (true).
bool TakeSingleByte(uint8_t byte, char16_t* unit) {
    if (platform::IsLeadByte(inputCodePage, byte)) {
        pendingLeadByte = byte;
        return false;
    }
    const char single = static_cast<char>(byte);
    if (!ConvertToOneUnit(&single, 1, unit)) *unit = kUndecodableUnit;
    return true;
}

}  // namespace

int32_t ConvertMessageU95(platform::WindowHandle window, uint32_t message, uintptr_t* wParam, intptr_t* lParam) {
    if (message == platform::kMsgInputLanguageChangeRequest && lParam != nullptr) {
        const uint16_t language = static_cast<uint16_t>(static_cast<uintptr_t>(*lParam) & kLanguageMask);
        char text[kCodePageTextSize] = {};
        // A language without a known 8-bit code page leaves the keyboard's code page as it was, as
        // the platform does when it makes the language current, so both keep converting alike.
        if (platform::LocaleDefaultAnsiCodePage(language, text, sizeof text) != 0) {
            const uint32_t codePage = ParseCodePage(text);
            // A lead byte of the old code page means nothing in the new one.
            if (codePage != inputCodePage) pendingLeadByte = 0;
            inputCodePage = codePage;
        }
    }
    if (wideshim::WideFamily() || message != platform::kMsgChar || wParam == nullptr) return 1;

    const uint8_t byte = static_cast<uint8_t>(*wParam & kCharacterByteMask);
    char16_t unit = kUndecodableUnit;
    if (pendingLeadByte != 0) {
        const char pair[2] = {static_cast<char>(pendingLeadByte), static_cast<char>(byte)};
        pendingLeadByte = 0;
        // A lead byte whose follower is no trail byte stands for nothing: drop it and take the
        // follower as a character of its own, so the key typed after it is not lost.
        if (!ConvertToOneUnit(pair, sizeof pair, &unit) && !TakeSingleByte(byte, &unit)) return 0;
    } else if (!TakeSingleByte(byte, &unit)) {
        return 0;
    }
    *wParam = (*wParam & ~kUnitMask) | static_cast<uintptr_t>(unit);
    return 1;
}

uint32_t GetCharSetU95() {
    uint32_t charset = kDefaultCharset;
    if (!platform::CodePageToCharset(inputCodePage, &charset)) return kDefaultCharset;
    return charset;
}
