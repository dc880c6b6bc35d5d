// The keyboard's input language and its code page: what ANSI windows receive their characters in.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "window_internal.h"

namespace platform {
namespace {

// Room for the longest code page number as decimal text plus its terminator.
constexpr size_t kCodePageTextSize = 6;
// Character set to report when a code page has no entry of its own.
constexpr uint32_t kDefaultCharset = 1;

uint16_t currentLanguage = 0;
uint32_t currentCodePage = 0;

struct LocaleLanguage {
    const char* prefix;  // "ll" or "ll_CC" of a POSIX locale name
    uint16_t languageId;
};

// Longer prefixes first: the first match wins.
constexpr LocaleLanguage kLocaleLanguages[] = {
    {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004}, {"zh", 0x0804},    {"pt_BR", 0x0416},
    {"pt", 0x0816},    {"en_GB", 0x0809}, {"en", 0x0409},    {"de", 0x0407},    {"fr", 0x040C},
    {"es", 0x0C0A},    {"it", 0x0410},    {"nl", 0x0413},    {"sv", 0x041D},    {"da", 0x0406},
    {"nb", 0x0414},    {"no", 0x0414},    {"fi", 0x040B},    {"is", 0x040F},    {"ja", 0x0411},
    {"ko", 0x0412},    {"ru", 0x0419},    {"uk", 0x0422},    {"be", 0x0423},    {"bg", 0x0402},
    {"pl", 0x0415},    {"cs", 0x0405},    {"sk", 0x041B},    {"hu", 0x040E},    {"sl", 0x0424},
    {"hr", 0x041A},    {"ro", 0x0418},    {"el", 0x0408},    {"tr", 0x041F},    {"he", 0x040D},
    {"ar", 0x0401},    {"th", 0x041E},    {"vi", 0x042A},    {"et", 0x0425},    {"lv", 0x0426},
    {"lt", 0x0427},
};

const char* EnvironmentLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return nullptr;
}

}  // namespace

uint16_t LanguageOfEnvironmentLocale() {
    const char* locale = EnvironmentLocale();
    if (locale == nullptr) return 0;
    for (const LocaleLanguage& entry : kLocaleLanguages) {
        const size_t length = std::strlen(entry.prefix);
        if (std::strncmp(locale, entry.prefix, length) != 0) continue;
        // "en" must not match "eo": the prefix has to end the language (or territory) part.
        const char next = locale[length];
        if (next == '\0' || next == '_' || next == '.' || next == '@') return entry.languageId;
    }
    return 0;
}

void ApplyInputLanguage(WindowHandle window, intptr_t inputLocale) {
    const uint16_t language = static_cast<uint16_t>(inputLocale & 0xFFFF);
    char text[kCodePageTextSize] = {};
    if (LocaleDefaultAnsiCodePage(language, text, sizeof text) == 0) return;  // unknown: keep the old one
    char* end = nullptr;
    const unsigned long codePage = std::strtoul(text, &end, 10);
    if (end == text || codePage == 0) return;
    currentLanguage = language;
    currentCodePage = static_cast<uint32_t>(codePage);
    uint32_t charset = kDefaultCharset;
    if (!CodePageToCharset(currentCodePage, &charset)) charset = kDefaultCharset;
    PostToQueue(window, kMsgInputLanguageChange, charset, inputLocale);
}

uint16_t CurrentInputLanguage() { return currentLanguage; }

uint32_t CurrentInputCodePage() { return currentCodePage; }

bool RequestInputLanguage(uint16_t languageId) {
    WindowHandle target = FocusWindow();
    if (target == nullptr) target = FirstLiveWindow();
    if (target == nullptr) return false;
    // The input locale names the language twice: as language and as keyboard layout.
    const intptr_t inputLocale = static_cast<intptr_t>(languageId) | (static_cast<intptr_t>(languageId) << 16);
    return PostToQueue(target, kMsgInputLanguageChangeRequest, 0, inputLocale);
}

}  // namespace platform
