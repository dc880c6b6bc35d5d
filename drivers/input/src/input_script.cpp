/*
 * Reads and writes the input script text format. ParseInputScript splits the text into lines,
 * skips blank and comment lines, reads the leading millisecond time and hands the remaining words
 * to ParseEvent, which fills one ScriptEvent or returns a reason; each reason becomes a
 * ScriptProblem carrying the 1-based line number, and parsing goes on with the next line. Small
 * helpers split words, read whole numbers, compare key names without case and undo the backslash
 * escapes. FormatScriptLine writes the reverse form, escaping text so that parsing gives back the
 * same bytes. IsCleanUtf8 keeps text events to well-formed UTF-8.
 */
#include "input_script.h"

#include <charconv>
#include <cstdio>

#include "platform/keyboard.h"

namespace input {
namespace {

constexpr char kCommentMark = '#';

// Blanks and tabs go from both ends, but a carriage return only from the end.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The next blank-separated word; `text` keeps what follows it, trailing blanks included (they may
// be typed text).
std::string_view NextWord(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    size_t end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// The whole word must be a number: "12x" fails because parsing stops before `last`, and a value
// too large for Number fails through the error code; "+5" gives 5, while "-5" fails for an
// unsigned Number.
template <typename Number>
bool ReadNumber(std::string_view word, Number* value) {
    if (word.empty()) return false;
    const char* first = word.data();
    if (*first == '+') ++first;  // from_chars takes no plus sign
    const char* last = word.data() + word.size();
    auto [end, error] = std::from_chars(first, last, *value);
    return error == std::errc() && end == last;
}

// Only ASCII A-Z are folded, so "left shift" matches "Left Shift" while other bytes must match
// exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// A scan code the keyboard table knows, by number or by name.
bool ReadKey(std::string_view word, uint8_t* scanCode) {
    // A word that reads as a number is taken as a scan code and never looked up as a name; it must
    // lie within 0-255 and be known to the keyboard table.
    int number = 0;
    if (ReadNumber(word, &number)) {
        if (number < 0 || number > 0xFF) return false;
        if (platform::KeyFromScanCode(static_cast<uint8_t>(number)) == nullptr) return false;
        *scanCode = static_cast<uint8_t>(number);
        return true;
    }
    int count = 0;
    const platform::KeyboardKey* table = platform::KeyboardTable(&count);
    // The first table entry whose name matches wins.
    for (int i = 0; i < count; ++i) {
        if (EqualsIgnoringCase(word, table[i].name)) {
            *scanCode = table[i].scanCode;
            return true;
        }
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Unescape(std::string_view text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out->push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            out->push_back('\\');
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
            out->push_back(static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3])));
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

// Reads the words after the time; an empty result means the line is fine.
std::string ParseEvent(std::string_view rest, ScriptEvent* event) {
    // Verbs and directions are case-sensitive, unlike key names; fields that do not belong to the
    // event's kind keep their defaults.
    const std::string_view verb = NextWord(rest);
    if (verb == "key" || verb == "button") {
        const std::string_view direction = NextWord(rest);
        const bool down = direction == "down";
        if (!down && direction != "up") return "expected 'down' or 'up'";
        if (verb == "key") {
            // Key names may hold blanks ("Left Shift"): the rest of the line is the name.
            if (!ReadKey(Trim(rest), &event->scanCode)) return "unknown key";
            event->kind = down ? ScriptEventKind::KeyDown : ScriptEventKind::KeyUp;
            return {};
        }
        // The number must lie within 0 to kMouseButtonCount - 1, which is 0-3.
        if (!ReadNumber(NextWord(rest), &event->button) || event->button < 0 || event->button >= kMouseButtonCount)
            return "button must be 0 to 3";
        event->kind = down ? ScriptEventKind::ButtonDown : ScriptEventKind::ButtonUp;
    } else if (verb == "text") {
        // Exactly one blank separates the verb from the text, so leading blanks are typed too.
        if (rest.empty() || (rest.front() != ' ' && rest.front() != '\t')) return "no text";
        rest.remove_prefix(1);
        if (!Unescape(rest, &event->text)) return "bad escape in text";
        // "text \x" fails at the escape step, and "text " with nothing after it fails here.
        if (event->text.empty()) return "no text";
        if (!IsCleanUtf8(event->text)) return "text is not UTF-8";
        event->kind = ScriptEventKind::Text;
        return {};
    } else if (verb == "move") {
        if (!ReadNumber(NextWord(rest), &event->x) || !ReadNumber(NextWord(rest), &event->y) || event->x < 0 ||
            event->x >= kGameScreenWidth || event->y < 0 || event->y >= kGameScreenHeight)
            return "position must be 0-639 and 0-479";
        event->kind = ScriptEventKind::Move;
    } else if (verb == "wheel") {
        // Accepts -1000..1000, with zero excluded.
        if (!ReadNumber(NextWord(rest), &event->notches) || event->notches == 0 || event->notches > kMaximumWheelNotches ||
            event->notches < -kMaximumWheelNotches)
            return "wheel notches must be a non-zero number within 1000";
        event->kind = ScriptEventKind::Wheel;
    } else if (verb == "focus") {
        const std::string_view what = NextWord(rest);
        if (what == "lost") {
            event->kind = ScriptEventKind::FocusLost;
        } else if (what == "gained") {
            event->kind = ScriptEventKind::FocusGained;
        } else {
            return "expected 'lost' or 'gained'";
        }
    } else if (verb == "close") {
        event->kind = ScriptEventKind::Close;
    } else {
        return "unknown event";
    }
    // The key and text branches have already returned, because they consume the rest of the line;
    // for the other verbs, any leftover word such as "100 close now" rejects the line.
    if (!Trim(rest).empty()) return "unexpected words at the end";
    return {};
}

}  // namespace

// A lead byte sets the sequence length and its payload bits, and each continuation byte adds six
// more. Overlong forms, values above 0x10FFFF and surrogates are refused; for example C0 80
// decodes to 0, which is below the 2-byte minimum 0x80.
bool IsCleanUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        if (lead == 0) return false;
        size_t length = 0;
        uint32_t value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        // This refuses a sequence cut short by the end of the text.
        if (text.size() - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            value = (value << 6) | (next & 0x3F);
        }
        constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

InputScript ParseInputScript(std::string_view text) {
    InputScript script;
    size_t lineNumber = 0;
    while (!text.empty()) {
        // Every line is counted, including blank and comment lines, so a problem names its line as
        // it appears in the file.
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A final line without a newline is still read, while text ending in "\n" adds no extra
        // empty line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CR LF line ends
        if (line.size() > kMaximumScriptLineLength) {
            script.problems.push_back({lineNumber, "line too long"});
            continue;
        }
        std::string_view rest = line;
        const std::string_view first = NextWord(rest);
        // A line is a comment only when '#' starts its first word; after a time, "#" is read as an
        // unknown event.
        if (first.empty() || first.front() == kCommentMark) continue;
        ScriptEvent event;
        // A negative time fails as unsigned, and times above kMaximumScriptTime are refused.
        if (!ReadNumber(first, &event.time) || event.time > kMaximumScriptTime) {
            script.problems.push_back({lineNumber, "no time in milliseconds"});
            continue;
        }
        // When ParseEvent gives a reason, the partly filled event is dropped.
        if (std::string reason = ParseEvent(rest, &event); !reason.empty()) {
            script.problems.push_back({lineNumber, std::move(reason)});
            continue;
        }
        script.events.push_back(std::move(event));
    }
    return script;
}

// Keys are written by scan-code number, so ReadKey takes them back through its number path; for
// example, time 1500 with a KeyDown of 28 gives "1500 key down 28".
std::string FormatScriptLine(const ScriptEvent& event) {
    std::string line = std::to_string(event.time) + ' ';
    switch (event.kind) {
        case ScriptEventKind::KeyDown: return line + "key down " + std::to_string(event.scanCode);
        case ScriptEventKind::KeyUp: return line + "key up " + std::to_string(event.scanCode);
        case ScriptEventKind::Text: {
            line += "text ";
            for (size_t i = 0; i < event.text.size(); ++i) {
                const char c = event.text[i];
                const auto byte = static_cast<uint8_t>(c);
                // A blank at the end is written escaped, so no editor's trimming can lose it.
                const bool lastBlank = c == ' ' && i + 1 == event.text.size();
                // A backslash is doubled so that Unescape turns it back into one.
                if (c == '\\') {
                    line += "\\\\";
                } else if (byte < 0x20 || byte == 0x7F || lastBlank) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
                    line += escaped;
                } else {
                    line.push_back(c);
                }
            }
            return line;
        }
        case ScriptEventKind::Move: return line + "move " + std::to_string(event.x) + ' ' + std::to_string(event.y);
        case ScriptEventKind::ButtonDown: return line + "button down " + std::to_string(event.button);
        case ScriptEventKind::ButtonUp: return line + "button up " + std::to_string(event.button);
        case ScriptEventKind::Wheel: return line + "wheel " + std::to_string(event.notches);
        case ScriptEventKind::FocusLost: return line + "focus lost";
        case ScriptEventKind::FocusGained: return line + "focus gained";
        case ScriptEventKind::Close: return line + "close";
    }
    // This is reached only for a kind value outside the enumeration, and gives the time and a
    // blank.
    return line;
}

}  // namespace input
