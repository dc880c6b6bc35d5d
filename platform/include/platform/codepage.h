// Text conversion between UTF-16 and the 8-bit and double-byte code pages the suite's texts and
// keyboards use, numbered as Windows numbered them (1252 Western, 1250 Central
// European, 1251 Cyrillic, 932 Japanese, 936 Simplified Chinese, 949 Korean, 950 Traditional
// Chinese, 437 and 850 DOS, ...). Conversion runs through iconv.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The code page that 0 stands for: $QUORIN_ANSI_CODEPAGE when set, else 1252.
uint32_t SystemAnsiCodePage();

// True when the code page is known and can be converted.
bool IsCodePageSupported(uint32_t codePage);

// True when `byte` starts a two-byte character in a double-byte code page.
bool IsLeadByte(uint32_t codePage, uint8_t byte);

// UTF-16 -> code page. `sourceLength` -1 means zero-terminated, and then the terminator is converted
// too. Characters the code page lacks become `replacement`; *usedReplacement tells whether that
// happened (may be nullptr). Returns the number of bytes written, or 0 when `destination` is too
// small or the code page is unknown (nothing useful is written then).
size_t WideToCodePage(uint32_t codePage, const char16_t* source, ptrdiff_t sourceLength, char* destination,
                      size_t destinationSize, char replacement = '?', bool* usedReplacement = nullptr);

// Code page -> UTF-16, same conventions. Bytes that form no character become '?', as Windows converters
// do. Returns units written, 0 on failure.
size_t CodePageToWide(uint32_t codePage, const char* source, ptrdiff_t sourceLength, char16_t* destination,
                      size_t destinationSize);

// Convenience forms on strings.
std::string WideToCodePage(uint32_t codePage, std::u16string_view text);
std::u16string CodePageToWide(uint32_t codePage, std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// The default 8-bit code page of a language identifier (low 16 bits of an input locale, e.g. 0x0409
// English -> 1252, 0x0411 Japanese -> 932, 0x0804 Chinese (PRC) -> 936, 0x0419 Russian -> 1251),
// written as decimal text into `buffer` like the classic locale query. Returns the
// characters written including the terminator, 0 for an unknown language or a too small buffer.
size_t LocaleDefaultAnsiCodePage(uint16_t languageId, char* buffer, size_t size);

// The character-set number of a code page (1252 -> 0 ANSI, 932 -> 128 SHIFTJIS, 936 -> 134 GB2312,
// 949 -> 129 HANGUL, 950 -> 136 CHINESEBIG5, 1250 -> 238, 1251 -> 204, 1253 -> 161, 1254 -> 162,
// 1255 -> 177, 1256 -> 178, 1257 -> 186, 874 -> 222). False for an unknown code page.
bool CodePageToCharset(uint32_t codePage, uint32_t* charset);

}  // namespace platform
