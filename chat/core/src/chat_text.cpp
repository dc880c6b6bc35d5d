/*
 * Converts chat text between wire bytes and UTF-16, looks up the text for a socket error code, and
 * formats durations and names. Incoming bytes are read as UTF-8 only when they hold at least one
 * high byte and every multi-byte sequence is well formed; all other input is read in the system
 * ANSI code page. Outgoing text is always written in that code page. Name comparison trims spaces
 * and tabs first, then ignores ASCII case.
 */
#include "chat/chat_text.h"

#include <cctype>

#include "platform/codepage.h"

namespace chat {
namespace {

struct ErrorText {
    int32_t code;
    const char* text;
};

constexpr ErrorText kErrorTexts[] = {
    {10004, "Interrupted system call."}, {10009, "Bad file number."}, {10013, "Permission Denied."},
    {10014, "Bad Address."}, {10022, "Invalid Argument."}, {10024, "Too many open files."},
    {10035, "Operation would block."}, {10036, "Operation now in progress."},
    {10037, "Operation already in progress."}, {10038, "Socket operation on nonsocket."},
    {10039, "Destination address required."}, {10040, "Message too long."},
    {10041, "Protocol wrong type for socket."}, {10042, "Protocol not available."},
    {10043, "Protocol not supported."}, {10044, "Socket type not supported."},
    {10045, "Operation not supported on socket."}, {10046, "Protocol family not supported."},
    {10047, "Address family not supported by protocol family."}, {10048, "Address already in use."},
    {10049, "Can't assign requested address."}, {10050, "Network is down."}, {10051, "Network is unreachable."},
    {10052, "Network dropped connection."}, {10053, "Software caused connection abort."},
    {10054, "Connection reset by peer."}, {10055, "No buffer space available."},
    {10056, "Socket is already connected."}, {10057, "Socket is not connected."},
    {10058, "Can't send after socket shutdown."}, {10059, "Too many references: can't splice."},
    {10060, "Connection timed out."}, {10061, "Connection refused."},
    {10062, "Too many levels of symbolic links."}, {10063, "File name too long."}, {10064, "Host is down."},
    {10065, "No route to host."}, {10066, "Directory not empty."}, {10067, "Too many processes."},
    {10068, "Too many users."}, {10069, "Disk quota exceeded."}, {10070, "Stale NFS file handle."},
    {10071, "Too many levels of remote in path."}, {10091, "Network subsystem is unusable."},
    {10092, "Winsock DLL cannot support this application."}, {10093, "Winsock not initialized."},
    {10101, "Disconnect."}, {11001, "Host not found."}, {11002, "Nonauthoritative host not found."},
    {11003, "Nonrecoverable error."}, {11004, "Valid name, no data record of requested type."},
};

// True only when at least one byte is 0x80 or above and every such lead is followed by the right
// number of continuation bytes of the form 10xxxxxx, so pure ASCII gives false. For "caf\xC3\xA9",
// lead 0xC3 needs one extra byte, and 0xA9 & 0xC0 is 0x80, so the result is true. The same 0xC3 as
// the last byte fails the bounds check.
bool IsValidUtf8WithHighBytes(std::string_view bytes) {
    bool high = false;
    for (size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t extra = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        high = true;
        if (lead >= 0xC2 && lead <= 0xDF) extra = 1;
        else if (lead >= 0xE0 && lead <= 0xEF) extra = 2;
        else if (lead >= 0xF0 && lead <= 0xF4) extra = 3;
        else return false;
        for (size_t k = 1; k <= extra; ++k) {
            if (i + k >= bytes.size() || (static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return high;
}

}  // namespace

// Pure ASCII and byte runs that fail the UTF-8 check both go through the system ANSI code page.
std::u16string FromWire(std::string_view bytes) {
    if (IsValidUtf8WithHighBytes(bytes)) return platform::Utf8ToUtf16(bytes);
    return platform::CodePageToWide(platform::SystemAnsiCodePage(), bytes);
}

std::string ToWire(std::u16string_view text) { return platform::WideToCodePage(platform::SystemAnsiCodePage(), text); }

// A linear search of kErrorTexts; any code not listed gives "Unknown socket error."
std::string SocketErrorText(int32_t code) {
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == code) return entry.text;
    }
    return "Unknown socket error.";
}

// Negative input counts as zero. For example, 3725 seconds splits into 62 minutes and 5 seconds,
// then into 1 hour and 2 minutes, giving "1 hours, 2 minutes, and 5 seconds". Only the seconds get
// a singular form, and under an hour the hours part is left out, so 0 gives "0 minutes and 0
// seconds".
std::string FormatDuration(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    int64_t minutes = seconds / 60;
    const int64_t s = seconds % 60;
    const int64_t hours = minutes / 60;
    minutes %= 60;
    const std::string secondsText = s == 1 ? "1 second" : std::to_string(s) + " seconds";
    if (hours == 0) return std::to_string(minutes) + " minutes and " + secondsText;
    return std::to_string(hours) + " hours, " + std::to_string(minutes) + " minutes, and " + secondsText;
}

// An empty view, or one of only spaces and tabs, gives an empty string.
std::string Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Compares the trimmed texts byte by byte through tolower in the current C locale, so " Bob" and
// "bOB\t" match; differing lengths return false at once.
bool SameName(std::string_view a, std::string_view b) {
    const std::string x = Trimmed(a);
    const std::string y = Trimmed(b);
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(x[i])) != std::tolower(static_cast<unsigned char>(y[i]))) return false;
    }
    return true;
}

}  // namespace chat
