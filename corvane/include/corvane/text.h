// 8-bit and 16-bit text values.
//
// String holds bytes of the system's 8-bit code page, WideString UTF-16 code units. Both are plain
// values (copy, assign, compare) and always keep a terminating zero after their characters, so the
// text pointer they convert to can be handed to C interfaces at any time.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "corvane/api.h"

namespace corvane {

class WideString;

class CORVANE_API String {
public:
    String() = default;
    String(const char* text);                  // nullptr gives an empty string
    // At most `length` bytes, ending early at a zero: fixed-width fields without a terminator and
    // zero-terminated texts both read safely.
    String(const char* text, int length);
    explicit String(char character);
    explicit String(int value);                // decimal
    explicit String(float value);              // shortest text that reads back as the same float
    explicit String(double value);             // shortest text that reads back as the same double
    explicit String(std::string text) : text_(std::move(text)) {}

    int Length() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }

    // The first / last n characters; n is clamped to 0..Length().
    String Left(int n) const;
    String Right(int n) const;
    // Without leading and trailing blanks (space, tab, CR, LF, vertical tab, form feed).
    String Trim() const;
    // Index of the first `character` at or after `start`, or -1 when there is none. A negative start
    // searches from 0.
    int Instr(char character, int start = 0) const;
    // A string of the same length made of `mask` only (for showing typed passwords).
    String Password(char mask) const;

    String& operator+=(const String& other);
    String& operator+=(const char* text);
    String& operator+=(char character);
    String& operator+=(int value);

    char operator[](int index) const;          // 0 outside the string

    const char* C_Str() const { return text_.c_str(); }
    operator const char*() const { return text_.c_str(); }
    // Leading blanks, optional sign, then decimal digits up to the first other character; no digits
    // gives 0, values beyond the 32-bit range are clamped.
    int ToInt() const;
    // The longest leading part that reads as a number; 0 when there is none.
    double ToFloat() const;
    explicit operator int() const { return ToInt(); }
    explicit operator double() const { return ToFloat(); }

    // Writable buffer of at least `capacity` bytes plus a terminating zero, holding the current text
    // (zero-filled beyond it). The string's length is fixed again by Unlock: the bytes up to the
    // first zero. A negative capacity keeps the current length.
    char* Lock(int capacity = -1);
    void Unlock();

    const std::string& Std() const { return text_; }

private:
    std::string text_;
};

CORVANE_API String operator+(const String& a, const String& b);
CORVANE_API String operator+(const String& a, const char* b);
CORVANE_API String operator+(const char* a, const String& b);
CORVANE_API String operator+(const String& a, char b);
CORVANE_API String operator+(const String& a, int b);

// Comparisons are byte-wise on unsigned bytes (so sorting is stable across code pages).
CORVANE_API bool operator==(const String& a, const String& b);
CORVANE_API bool operator==(const String& a, const char* b);
CORVANE_API bool operator==(const char* a, const String& b);
CORVANE_API bool operator!=(const String& a, const String& b);
CORVANE_API bool operator!=(const String& a, const char* b);
CORVANE_API bool operator!=(const char* a, const String& b);
CORVANE_API bool operator<(const String& a, const String& b);
CORVANE_API bool operator<(const String& a, const char* b);
CORVANE_API bool operator<(const char* a, const String& b);

class CORVANE_API WideString {
public:
    WideString() = default;
    WideString(const char16_t* text);
    WideString(const char16_t* text, int length);  // at most `length` units, ending early at a zero
    explicit WideString(char16_t character);
    explicit WideString(int value);
    explicit WideString(float value);
    explicit WideString(double value);
    // 8-bit text of the system code page, converted.
    explicit WideString(const String& text);
    explicit WideString(std::u16string text) : text_(std::move(text)) {}

    // Length in UTF-16 code units (a character beyond the basic plane counts two).
    int Length() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }

    WideString Left(int n) const;
    WideString Right(int n) const;
    WideString Trim() const;
    int Instr(char16_t character, int start = 0) const;
    WideString Password(char16_t mask) const;

    WideString& operator+=(const WideString& other);
    WideString& operator+=(const char16_t* text);
    WideString& operator+=(char16_t character);
    WideString& operator+=(int value);

    char16_t operator[](int index) const;      // 0 outside the string

    const char16_t* C_Str() const { return text_.c_str(); }
    operator const char16_t*() const { return text_.c_str(); }
    int ToInt() const;
    double ToFloat() const;
    explicit operator int() const { return ToInt(); }
    explicit operator double() const { return ToFloat(); }

    // 8-bit text in the system code page; characters it lacks become '?'.
    String ToString() const;
    explicit operator String() const { return ToString(); }

    char16_t* Lock(int capacity = -1);
    void Unlock();

    // The string of one character. Codes beyond the basic plane give their surrogate pair; a code
    // above U+10FFFF or a lone surrogate code gives '?'.
    static WideString Chr(uint32_t code);

    // What the fonts can show: the text engine draws one glyph per UTF-16 unit from fonts that cover
    // the printable characters of the basic plane. A unit it cannot show becomes '?':
    //   - control characters U+0000-U+001F except tab, line feed and carriage return (which the
    //     callers lay out or turn into spaces themselves), DEL U+007F and the C1 controls
    //     U+0080-U+009F;
    //   - surrogate units U+D800-U+DFFF (a lone unit is no character, and the engine has no glyphs
    //     beyond the basic plane);
    //   - the non-characters U+FFFE and U+FFFF.
    // Every other unit is returned unchanged.
    static char16_t Filter(char16_t code);
    // The whole string filtered: a well-formed surrogate pair becomes a single '?', everything else
    // goes through Filter unit by unit.
    WideString Filtered() const;
    // True when any unit lies above U+00FF, i.e. the text cannot travel as 8-bit Latin-1 text.
    bool ContainsUnicode() const;

    const std::u16string& Std() const { return text_; }

private:
    std::u16string text_;
};

CORVANE_API WideString operator+(const WideString& a, const WideString& b);
CORVANE_API WideString operator+(const WideString& a, const char16_t* b);
CORVANE_API WideString operator+(const char16_t* a, const WideString& b);
CORVANE_API WideString operator+(const WideString& a, char16_t b);
CORVANE_API WideString operator+(const WideString& a, int b);

CORVANE_API bool operator==(const WideString& a, const WideString& b);
CORVANE_API bool operator==(const WideString& a, const char16_t* b);
CORVANE_API bool operator==(const char16_t* a, const WideString& b);
CORVANE_API bool operator!=(const WideString& a, const WideString& b);
CORVANE_API bool operator!=(const WideString& a, const char16_t* b);
CORVANE_API bool operator!=(const char16_t* a, const WideString& b);
CORVANE_API bool operator<(const WideString& a, const WideString& b);
CORVANE_API bool operator<(const WideString& a, const char16_t* b);
CORVANE_API bool operator<(const char16_t* a, const WideString& b);

}  // namespace corvane
