// String and WideString share their algorithms; the templates below work on either kind of unit.
#include "corvane/text.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <limits>
#include <string>

#include "platform/codepage.h"

namespace corvane {
namespace {

// These are the six ASCII white-space characters, compared as units so the same test serves char
// and char16_t.
template <typename Unit>
bool IsBlank(Unit c) {
    return c == Unit(' ') || c == Unit('\t') || c == Unit('\r') || c == Unit('\n') || c == Unit('\v') ||
           c == Unit('\f');
}

// The text must not be null; counting stops at the first zero unit.
template <typename Unit>
size_t TextLength(const Unit* text) {
    size_t n = 0;
    while (text[n] != Unit(0)) ++n;
    return n;
}

// Stops at the limit or the first zero, whichever comes first. For example, "ab", a zero and "cd"
// with limit 5 gives 2, so no embedded zero is ever copied.
template <typename Unit>
size_t BoundedLength(const Unit* text, size_t limit) {
    size_t n = 0;
    while (n < limit && text[n] != Unit(0)) ++n;
    return n;
}

// A zero or negative n gives an empty text; substr clamps an n past the end, so Left(10) of "abc"
// is "abc".
template <typename Text>
Text LeftOf(const Text& text, int n) {
    if (n <= 0) return Text();
    return text.substr(0, static_cast<size_t>(n));
}

template <typename Text>
Text RightOf(const Text& text, int n) {
    if (n <= 0) return Text();
    // A count at or past the size returns the whole text, since size minus count would wrap. For
    // example, "hello" with 3 takes substr(2), giving "llo".
    size_t count = static_cast<size_t>(n);
    if (count >= text.size()) return text;
    return text.substr(text.size() - count);
}

template <typename Text>
Text Trimmed(const Text& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

template <typename Text, typename Unit>
int Find(const Text& text, Unit character, int start) {
    // A negative start counts as 0. A start at or past the end returns -1 without searching; a
    // found index is returned as int.
    size_t from = start < 0 ? 0 : static_cast<size_t>(start);
    if (from >= text.size()) return -1;
    size_t at = text.find(character, from);
    return at == Text::npos ? -1 : static_cast<int>(at);
}

// Both kinds parse through 8-bit text: numbers only use ASCII, and any other unit ends the number.
template <typename Text>
std::string AsciiPrefix(const Text& text) {
    std::string ascii;
    for (auto unit : text) {
        // The cast goes through the unsigned form of the unit, so a char with its top bit set
        // becomes a value above 0x7F, not a negative one, and ends the prefix.
        auto code = static_cast<uint32_t>(static_cast<std::make_unsigned_t<typename Text::value_type>>(unit));
        if (code == 0 || code > 0x7F) break;
        ascii.push_back(static_cast<char>(code));
    }
    return ascii;
}

// Reads leading blanks, an optional sign, then decimal digits up to the first other character. No
// digits gives 0, and the result is clamped to the int range.
int ParseInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping just past INT_MAX + 1 keeps the int64_t from overflowing, while INT_MAX + 1
        // itself survives for "-2147483648", which negates to exactly INT_MIN. "99999999999" stops
        // early and clamps to INT_MAX.
        if (value > int64_t{INT_MAX} + 1) break;  // clamped below; more digits change nothing
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double ParseFloat(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    // from_chars accepts no leading '+', so it is skipped here, like the blanks.
    if (i < text.size() && text[i] == '+') ++i;
    double value = 0.0;
    auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow; report the nearest representable sign.
        bool negative = i < text.size() && text[i] == '-';
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    // Text after the number is ignored; any other failure, such as no digits at all, gives 0.0.
    return result.ec == std::errc() ? value : 0.0;
}

template <typename Number>
std::string FormatNumber(Number value) {
    char buffer[64];
    // to_chars without a format writes the shortest text that reads back to the same value; that
    // text fits easily in 64 characters for these types.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Each byte becomes one unit, which is only right for ASCII, as FormatNumber produces.
std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

template <typename Text>
bool LessThan(const Text& a, const Text& b) {
    // Unsigned comparison of units: char_traits<char> already compares as unsigned char, char16_t
    // is unsigned.
    return a.compare(b) < 0;
}

// Lock/Unlock: the buffer is the string's own storage, grown and zero-filled as asked.
template <typename Text>
typename Text::value_type* LockBuffer(Text& text, int capacity) {
    // Only grows the text: a negative capacity, or one not above the current size, leaves it as it
    // is. New units are zero-filled, so the text a caller writes stays terminated.
    if (capacity >= 0 && static_cast<size_t>(capacity) > text.size()) text.resize(static_cast<size_t>(capacity));
    return text.data();
}

template <typename Text>
void UnlockBuffer(Text& text) {
    // Cuts at the first zero, so whatever the caller wrote as a terminated string sets the length;
    // without a zero the full size stays.
    size_t length = 0;
    while (length < text.size() && text[length] != typename Text::value_type(0)) ++length;
    text.resize(length);
}

}  // namespace

// ---- String ----

String::String(const char* text) {
    // A null pointer gives an empty string.
    if (text != nullptr) text_.assign(text);
}

String::String(const char* text, int length) {
    // A null pointer or a length of zero or less gives an empty string; otherwise copying stops at
    // the first zero within length.
    if (text != nullptr && length > 0) text_.assign(text, BoundedLength(text, static_cast<size_t>(length)));
}

String::String(char character) : text_(1, character) {}
// Numbers become their shortest decimal text through FormatNumber.
String::String(int value) : text_(FormatNumber(value)) {}
String::String(float value) : text_(FormatNumber(value)) {}
String::String(double value) : text_(FormatNumber(value)) {}

String String::Left(int n) const { return String(LeftOf(text_, n)); }
String String::Right(int n) const { return String(RightOf(text_, n)); }
String String::Trim() const { return String(Trimmed(text_)); }
int String::Instr(char character, int start) const { return Find(text_, character, start); }

String String::Password(char mask) const {
    String result;
    // The result has one mask character per character of the text.
    result.text_.assign(text_.size(), mask);
    return result;
}

String& String::operator+=(const String& other) {
    text_ += other.text_;
    return *this;
}
String& String::operator+=(const char* text) {
    // A null pointer appends nothing.
    if (text != nullptr) text_ += text;
    return *this;
}
String& String::operator+=(char character) {
    text_ += character;
    return *this;
}
String& String::operator+=(int value) {
    text_ += FormatNumber(value);
    return *this;
}

char String::operator[](int index) const {
    // An index out of range gives 0 instead of throwing.
    if (index < 0 || static_cast<size_t>(index) >= text_.size()) return 0;
    return text_[static_cast<size_t>(index)];
}

// Only the leading ASCII part is parsed, so "12" followed by a non-ASCII character and "3" reads
// as 12.
int String::ToInt() const { return ParseInt(AsciiPrefix(text_)); }
double String::ToFloat() const { return ParseFloat(AsciiPrefix(text_)); }
// Lock hands out the string's own storage; Unlock must follow once the caller is done writing, to
// set the length from the zero it wrote.
char* String::Lock(int capacity) { return LockBuffer(text_, capacity); }
void String::Unlock() { UnlockBuffer(text_); }

// Each operator+ copies its left side and appends through the matching operator+=.
String operator+(const String& a, const String& b) {
    String result(a);
    result += b;
    return result;
}
String operator+(const String& a, const char* b) {
    String result(a);
    result += b;
    return result;
}
String operator+(const char* a, const String& b) {
    String result(a);
    result += b;
    return result;
}
String operator+(const String& a, char b) {
    String result(a);
    result += b;
    return result;
}
String operator+(const String& a, int b) {
    String result(a);
    result += b;
    return result;
}

bool operator==(const String& a, const String& b) { return a.Std() == b.Std(); }
// A null pointer compares as the empty string, since String(nullptr) is empty.
bool operator==(const String& a, const char* b) { return a == String(b); }
bool operator==(const char* a, const String& b) { return String(a) == b; }
bool operator!=(const String& a, const String& b) { return !(a == b); }
bool operator!=(const String& a, const char* b) { return !(a == b); }
bool operator!=(const char* a, const String& b) { return !(a == b); }
// Compares unit by unit as unsigned values, so bytes above 0x7F sort after ASCII.
bool operator<(const String& a, const String& b) { return LessThan(a.Std(), b.Std()); }
bool operator<(const String& a, const char* b) { return a < String(b); }
bool operator<(const char* a, const String& b) { return String(a) < b; }

// ---- WideString ----

WideString::WideString(const char16_t* text) {
    // A null pointer gives an empty string; otherwise the text runs up to its terminating zero.
    if (text != nullptr) text_.assign(text, TextLength(text));
}

WideString::WideString(const char16_t* text, int length) {
    if (text != nullptr && length > 0) text_.assign(text, BoundedLength(text, static_cast<size_t>(length)));
}

WideString::WideString(char16_t character) : text_(1, character) {}
// Number text is ASCII, so it widens unit for unit.
WideString::WideString(int value) : text_(Widen(FormatNumber(value))) {}
WideString::WideString(float value) : text_(Widen(FormatNumber(value))) {}
WideString::WideString(double value) : text_(Widen(FormatNumber(value))) {}

// Bytes are read in the system's ANSI code page, through the platform conversion.
WideString::WideString(const String& text)
    : text_(platform::CodePageToWide(platform::SystemAnsiCodePage(), text.Std())) {}

WideString WideString::Left(int n) const {
    WideString result;
    result.text_ = LeftOf(text_, n);
    return result;
}
WideString WideString::Right(int n) const {
    WideString result;
    result.text_ = RightOf(text_, n);
    return result;
}
WideString WideString::Trim() const {
    WideString result;
    result.text_ = Trimmed(text_);
    return result;
}
int WideString::Instr(char16_t character, int start) const { return Find(text_, character, start); }

WideString WideString::Password(char16_t mask) const {
    WideString result;
    result.text_.assign(text_.size(), mask);
    return result;
}

WideString& WideString::operator+=(const WideString& other) {
    text_ += other.text_;
    return *this;
}
WideString& WideString::operator+=(const char16_t* text) {
    if (text != nullptr) text_.append(text, TextLength(text));
    return *this;
}
WideString& WideString::operator+=(char16_t character) {
    text_ += character;
    return *this;
}
WideString& WideString::operator+=(int value) {
    text_ += Widen(FormatNumber(value));
    return *this;
}

char16_t WideString::operator[](int index) const {
    if (index < 0 || static_cast<size_t>(index) >= text_.size()) return 0;
    return text_[static_cast<size_t>(index)];
}

int WideString::ToInt() const { return ParseInt(AsciiPrefix(text_)); }
double WideString::ToFloat() const { return ParseFloat(AsciiPrefix(text_)); }

String WideString::ToString() const {
    // Converts back through the same system ANSI code page that the String constructor uses.
    return String(platform::WideToCodePage(platform::SystemAnsiCodePage(), text_));
}

char16_t* WideString::Lock(int capacity) { return LockBuffer(text_, capacity); }
void WideString::Unlock() { UnlockBuffer(text_); }

namespace {
constexpr char16_t kReplacement = u'?';
constexpr uint32_t kHighSurrogateFirst = 0xD800, kLowSurrogateFirst = 0xDC00, kSurrogateLast = 0xDFFF;
constexpr uint32_t kLastCode = 0x10FFFF;

bool IsHighSurrogate(char16_t unit) { return unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst; }
bool IsLowSurrogate(char16_t unit) { return unit >= kLowSurrogateFirst && unit <= kSurrogateLast; }
}  // namespace

// A code above 0x10FFFF, or one in the surrogate range, gives '?'. A code above 0xFFFF becomes a
// surrogate pair: 0x1F600 has offset 0xF600, so the high unit is 0xD800 + 0x3D = 0xD83D and the
// low unit is 0xDC00 + 0x200 = 0xDE00.
WideString WideString::Chr(uint32_t code) {
    WideString result;
    if (code > kLastCode || (code >= kHighSurrogateFirst && code <= kSurrogateLast)) {
        result.text_.assign(1, kReplacement);
    } else if (code > 0xFFFF) {
        uint32_t offset = code - 0x10000;
        result.text_.push_back(static_cast<char16_t>(kHighSurrogateFirst + (offset >> 10)));
        result.text_.push_back(static_cast<char16_t>(kLowSurrogateFirst + (offset & 0x3FF)));
    } else {
        result.text_.assign(1, static_cast<char16_t>(code));
    }
    return result;
}

// Tab, line feed and carriage return pass through; the other C0 controls, DEL, the C1 controls,
// any surrogate unit and U+FFFE and U+FFFF become '?'.
char16_t WideString::Filter(char16_t code) {
    if (code == u'\t' || code == u'\n' || code == u'\r') return code;
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return kReplacement;
    if (code >= kHighSurrogateFirst && code <= kSurrogateLast) return kReplacement;
    if (code == 0xFFFE || code == 0xFFFF) return kReplacement;
    return code;
}

WideString WideString::Filtered() const {
    WideString result;
    result.text_.reserve(text_.size());
    for (size_t i = 0; i < text_.size(); ++i) {
        // A well-formed surrogate pair becomes a single '?', while an unpaired surrogate unit
        // reaches Filter and also becomes '?'. The result is therefore never longer than the text.
        if (IsHighSurrogate(text_[i]) && i + 1 < text_.size() && IsLowSurrogate(text_[i + 1])) {
            result.text_.push_back(kReplacement);  // one character, one replacement
            ++i;
            continue;
        }
        result.text_.push_back(Filter(text_[i]));
    }
    return result;
}

bool WideString::ContainsUnicode() const {
    for (char16_t unit : text_) {
        // A unit above 0xFF is one that a single Latin-1 byte cannot hold.
        if (unit > 0xFF) return true;
    }
    return false;
}

WideString operator+(const WideString& a, const WideString& b) {
    WideString result(a);
    result += b;
    return result;
}
WideString operator+(const WideString& a, const char16_t* b) {
    WideString result(a);
    result += b;
    return result;
}
WideString operator+(const char16_t* a, const WideString& b) {
    WideString result(a);
    result += b;
    return result;
}
WideString operator+(const WideString& a, char16_t b) {
    WideString result(a);
    result += b;
    return result;
}
WideString operator+(const WideString& a, int b) {
    WideString result(a);
    result += b;
    return result;
}

// Equality compares the units exactly, with no conversion or normalisation.
bool operator==(const WideString& a, const WideString& b) { return a.Std() == b.Std(); }
// A null pointer compares as the empty string.
bool operator==(const WideString& a, const char16_t* b) { return a == WideString(b); }
bool operator==(const char16_t* a, const WideString& b) { return WideString(a) == b; }
bool operator!=(const WideString& a, const WideString& b) { return !(a == b); }
bool operator!=(const WideString& a, const char16_t* b) { return !(a == b); }
bool operator!=(const char16_t* a, const WideString& b) { return !(a == b); }
bool operator<(const WideString& a, const WideString& b) { return LessThan(a.Std(), b.Std()); }
bool operator<(const WideString& a, const char16_t* b) { return a < WideString(b); }
bool operator<(const char16_t* a, const WideString& b) { return WideString(a) < b; }

}  // namespace corvane
