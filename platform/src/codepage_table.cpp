// The code pages the suite converts, their character sets, and the default 8-bit code page of each
// language an input locale may name.
#include <cstdio>
#include <iterator>

#include "codepage_table.h"
#include "platform/codepage.h"

namespace platform {
namespace codepage_detail {
namespace {

// Character-set numbers as the suite's fonts and keyboard code know them.
constexpr int32_t kCharsetAnsi = 0;
constexpr int32_t kCharsetShiftJis = 128;
constexpr int32_t kCharsetHangul = 129;
constexpr int32_t kCharsetJohab = 130;
constexpr int32_t kCharsetGb2312 = 134;
constexpr int32_t kCharsetBig5 = 136;
constexpr int32_t kCharsetGreek = 161;
constexpr int32_t kCharsetTurkish = 162;
constexpr int32_t kCharsetVietnamese = 163;
constexpr int32_t kCharsetHebrew = 177;
constexpr int32_t kCharsetArabic = 178;
constexpr int32_t kCharsetBaltic = 186;
constexpr int32_t kCharsetRussian = 204;
constexpr int32_t kCharsetThai = 222;
constexpr int32_t kCharsetEastEurope = 238;

// Only the ANSI code pages have a character set; the DOS, ISO and Unicode pages have none, as with
// the classic translation by source code page.
constexpr CodePageInfo kCodePages[] = {
    {437, {"CP437", "IBM437", nullptr}, false, kNoCharset},
    {850, {"CP850", "IBM850", nullptr}, false, kNoCharset},
    {852, {"CP852", "IBM852", nullptr}, false, kNoCharset},
    {855, {"CP855", "IBM855", nullptr}, false, kNoCharset},
    {857, {"CP857", "IBM857", nullptr}, false, kNoCharset},
    {860, {"CP860", "IBM860", nullptr}, false, kNoCharset},
    {861, {"CP861", "IBM861", nullptr}, false, kNoCharset},
    {862, {"CP862", "IBM862", nullptr}, false, kNoCharset},
    {863, {"CP863", "IBM863", nullptr}, false, kNoCharset},
    {865, {"CP865", "IBM865", nullptr}, false, kNoCharset},
    {866, {"CP866", "IBM866", nullptr}, false, kNoCharset},
    {869, {"CP869", "IBM869", nullptr}, false, kNoCharset},
    {874, {"CP874", "TIS-620", nullptr}, false, kCharsetThai},
    {932, {"CP932", "WINDOWS-31J", "SHIFT_JIS"}, true, kCharsetShiftJis},
    {936, {"CP936", "GBK", nullptr}, true, kCharsetGb2312},
    {949, {"CP949", "UHC", nullptr}, true, kCharsetHangul},
    {950, {"CP950", "BIG5", nullptr}, true, kCharsetBig5},
    {1250, {"CP1250", "WINDOWS-1250", nullptr}, false, kCharsetEastEurope},
    {1251, {"CP1251", "WINDOWS-1251", nullptr}, false, kCharsetRussian},
    {1252, {"CP1252", "WINDOWS-1252", nullptr}, false, kCharsetAnsi},
    {1253, {"CP1253", "WINDOWS-1253", nullptr}, false, kCharsetGreek},
    {1254, {"CP1254", "WINDOWS-1254", nullptr}, false, kCharsetTurkish},
    {1255, {"CP1255", "WINDOWS-1255", nullptr}, false, kCharsetHebrew},
    {1256, {"CP1256", "WINDOWS-1256", nullptr}, false, kCharsetArabic},
    {1257, {"CP1257", "WINDOWS-1257", nullptr}, false, kCharsetBaltic},
    {1258, {"CP1258", "WINDOWS-1258", nullptr}, false, kCharsetVietnamese},
    {1361, {"JOHAB", "CP1361", nullptr}, true, kCharsetJohab},
    {10000, {"MACINTOSH", "MAC", nullptr}, false, kNoCharset},
    {20127, {"ASCII", "ANSI_X3.4-1968", nullptr}, false, kNoCharset},
    {20866, {"KOI8-R", nullptr, nullptr}, false, kNoCharset},
    {21866, {"KOI8-U", nullptr, nullptr}, false, kNoCharset},
    {28591, {"ISO-8859-1", nullptr, nullptr}, false, kNoCharset},
    {28592, {"ISO-8859-2", nullptr, nullptr}, false, kNoCharset},
    {28593, {"ISO-8859-3", nullptr, nullptr}, false, kNoCharset},
    {28594, {"ISO-8859-4", nullptr, nullptr}, false, kNoCharset},
    {28595, {"ISO-8859-5", nullptr, nullptr}, false, kNoCharset},
    {28596, {"ISO-8859-6", nullptr, nullptr}, false, kNoCharset},
    {28597, {"ISO-8859-7", nullptr, nullptr}, false, kNoCharset},
    {28598, {"ISO-8859-8", nullptr, nullptr}, false, kNoCharset},
    {28599, {"ISO-8859-9", nullptr, nullptr}, false, kNoCharset},
    {28605, {"ISO-8859-15", nullptr, nullptr}, false, kNoCharset},
    {51932, {"EUC-JP", nullptr, nullptr}, false, kNoCharset},  // has three-byte characters too
    {51949, {"EUC-KR", nullptr, nullptr}, true, kNoCharset},
    {54936, {"GB18030", nullptr, nullptr}, false, kNoCharset},
    {65001, {"UTF-8", nullptr, nullptr}, false, kNoCharset},
};

// Language identifiers: the primary language sits in the low 10 bits, the sublanguage above it.
constexpr uint16_t kPrimaryLanguageMask = 0x03FF;
// The neutral language with these sublanguages names the user's and the system's default locale.
constexpr uint16_t kLanguageUserDefault = 0x0400;
constexpr uint16_t kLanguageSystemDefault = 0x0800;

struct LanguageCodePage {
    uint16_t language;
    uint16_t codePage;
};

// Languages whose sublanguages differ in script: looked up by the whole identifier first.
constexpr LanguageCodePage kSublanguageCodePages[] = {
    {0x0404, 950},   // Chinese (Taiwan)
    {0x0804, 936},   // Chinese (PRC)
    {0x0C04, 950},   // Chinese (Hong Kong)
    {0x1004, 936},   // Chinese (Singapore)
    {0x1404, 950},   // Chinese (Macao)
    {0x081A, 1250},  // Serbian (Latin)
    {0x0C1A, 1251},  // Serbian (Cyrillic)
    {0x181A, 1250},  // Serbian (Latin, Bosnia and Herzegovina)
    {0x1C1A, 1251},  // Serbian (Cyrillic, Bosnia and Herzegovina)
    {0x201A, 1251},  // Bosnian (Cyrillic)
    {0x241A, 1250},  // Serbian (Latin, Serbia)
    {0x281A, 1251},  // Serbian (Cyrillic, Serbia)
    {0x2C1A, 1250},  // Serbian (Latin, Montenegro)
    {0x301A, 1251},  // Serbian (Cyrillic, Montenegro)
    {0x042C, 1254},  // Azerbaijani (Latin)
    {0x082C, 1251},  // Azerbaijani (Cyrillic)
    {0x0443, 1254},  // Uzbek (Latin)
    {0x0843, 1251},  // Uzbek (Cyrillic)
};

// Every other language by its primary language.
constexpr LanguageCodePage kPrimaryLanguageCodePages[] = {
    {0x01, 1256},  // Arabic
    {0x02, 1251},  // Bulgarian
    {0x03, 1252},  // Catalan
    {0x04, 936},   // Chinese (other sublanguages: simplified)
    {0x05, 1250},  // Czech
    {0x06, 1252},  // Danish
    {0x07, 1252},  // German
    {0x08, 1253},  // Greek
    {0x09, 1252},  // English
    {0x0A, 1252},  // Spanish
    {0x0B, 1252},  // Finnish
    {0x0C, 1252},  // French
    {0x0D, 1255},  // Hebrew
    {0x0E, 1250},  // Hungarian
    {0x0F, 1252},  // Icelandic
    {0x10, 1252},  // Italian
    {0x11, 932},   // Japanese
    {0x12, 949},   // Korean
    {0x13, 1252},  // Dutch
    {0x14, 1252},  // Norwegian
    {0x15, 1250},  // Polish
    {0x16, 1252},  // Portuguese
    {0x17, 1252},  // Romansh
    {0x18, 1250},  // Romanian
    {0x19, 1251},  // Russian
    {0x1A, 1250},  // Croatian (and the Latin forms not listed above)
    {0x1B, 1250},  // Slovak
    {0x1C, 1250},  // Albanian
    {0x1D, 1252},  // Swedish
    {0x1E, 874},   // Thai
    {0x1F, 1254},  // Turkish
    {0x20, 1256},  // Urdu
    {0x21, 1252},  // Indonesian
    {0x22, 1251},  // Ukrainian
    {0x23, 1251},  // Belarusian
    {0x24, 1250},  // Slovenian
    {0x25, 1257},  // Estonian
    {0x26, 1257},  // Latvian
    {0x27, 1257},  // Lithuanian
    {0x28, 1251},  // Tajik
    {0x29, 1256},  // Persian
    {0x2A, 1258},  // Vietnamese
    {0x2C, 1254},  // Azerbaijani (other sublanguages: Latin)
    {0x2D, 1252},  // Basque
    {0x2F, 1251},  // Macedonian
    {0x36, 1252},  // Afrikaans
    {0x38, 1252},  // Faroese
    {0x3C, 1252},  // Irish
    {0x3E, 1252},  // Malay
    {0x3F, 1251},  // Kazakh
    {0x40, 1251},  // Kyrgyz
    {0x41, 1252},  // Swahili
    {0x42, 1250},  // Turkmen
    {0x43, 1254},  // Uzbek (other sublanguages: Latin)
    {0x44, 1251},  // Tatar
    {0x50, 1251},  // Mongolian
    {0x52, 1252},  // Welsh
    {0x56, 1252},  // Galician
    {0x62, 1252},  // Frisian
    {0x6D, 1251},  // Bashkir
    {0x6E, 1252},  // Luxembourgish
    {0x8C, 1256},  // Dari
};

uint32_t LanguageCodePageOf(uint16_t languageId) {
    if (languageId == kLanguageUserDefault || languageId == kLanguageSystemDefault) return SystemAnsiCodePage();
    for (const LanguageCodePage& entry : kSublanguageCodePages) {
        if (entry.language == languageId) return entry.codePage;
    }
    const uint16_t primary = languageId & kPrimaryLanguageMask;
    for (const LanguageCodePage& entry : kPrimaryLanguageCodePages) {
        if (entry.language == primary) return entry.codePage;
    }
    return 0;
}

}  // namespace

const CodePageInfo* FindCodePage(uint32_t codePage) {
    for (const CodePageInfo& info : kCodePages) {
        if (info.codePage == codePage) return &info;
    }
    return nullptr;
}

}  // namespace codepage_detail

size_t LocaleDefaultAnsiCodePage(uint16_t languageId, char* buffer, size_t size) {
    const uint32_t codePage = codepage_detail::LanguageCodePageOf(languageId);
    if (codePage == 0 || buffer == nullptr || size == 0) return 0;
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(codePage));
    if (length <= 0 || static_cast<size_t>(length) + 1 > size) return 0;
    for (int i = 0; i <= length; ++i) buffer[i] = text[i];
    return static_cast<size_t>(length) + 1;
}

bool CodePageToCharset(uint32_t codePage, uint32_t* charset) {
    if (codePage == 0) codePage = SystemAnsiCodePage();
    const codepage_detail::CodePageInfo* info = codepage_detail::FindCodePage(codePage);
    if (info == nullptr || info->charset == codepage_detail::kNoCharset) return false;
    if (charset != nullptr) *charset = static_cast<uint32_t>(info->charset);
    return true;
}

}  // namespace platform
