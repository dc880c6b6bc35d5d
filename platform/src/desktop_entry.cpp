/*
 * Escapes strings for desktop entry files: values escape backslash and line or tab breaks, while
 * each Exec argument is wrapped in double quotes with shell-special characters backslash-escaped.
 */
#include "platform/desktop_entry.h"

namespace platform {

std::string DesktopEntryValue(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out;
}

std::string DesktopExecArgument(const std::string& argument) {
    std::string out = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        // Doubling the percent sign keeps it from being read as a field code, so it reaches the
        // program as a literal percent.
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

}  // namespace platform
