/*
 * Keeps five status lines in a buffer that shifts upward: each new message enters the bottom slot
 * after the others move up, and after the quiet time a message clears every line first.
 * StatusLineText turns a message into the bytes a line stores: a looked-up language string, a
 * trimmed UTF-16 record, or 8-bit text cut at a character boundary. ShowStatusLine also calls the
 * skill-end hook. Drawing uses either the wide text engine or the driver's text call for each
 * line.
 */
#include "game/status_lines.h"

#include <algorithm>

#include "core/client_state.h"
#include "language/language.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "ui/draw_context.h"

namespace ui {
namespace {

std::array<std::string, kStatusLineCount> lines;
uint32_t lastMessage = 0;
// anyMessage tells "never shown" apart from a lastMessage of 0, which the timer can also return.
bool anyMessage = false;
void (*skillEndHook)() = nullptr;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The line's bytes end with a terminator: a zero byte, or two for the 16-bit form.
constexpr size_t kNarrowCapacity = kStatusLineBytes - 1;
// A 514-byte line holds (514 − 3 − 2) / 2 = 254 UTF-16 units after the three-byte header and the
// two-byte terminator.
constexpr size_t kWideUnitCapacity = (kStatusLineBytes - kStatusWideHeader - 2) / 2;

}  // namespace

void SetSkillEndHook(void (*endSkillInProgress)()) { skillEndHook = endSkillInProgress; }

std::string StatusLineText(const std::string& message) {
    if (message.size() >= 3 && message[0] == kStatusLanguageString) {
        // Bytes 1 and 2 form a little-endian number, so bytes 0x05, 0x01 give 261, which is looked
        // up as string 1761.
        const int32_t number = static_cast<uint8_t>(message[1]) | (static_cast<uint8_t>(message[2]) << 8);
        char buffer[LSL_BUFFER_SIZE] = {};
        lslQueryString(kStatusStringBase + number, buffer);
        return buffer;
    }
    if (!message.empty() && message[0] == kStatusWideText) {
        // A wide message shorter than its header gives an empty string, and the division by two
        // drops an odd trailing byte.
        if (message.size() < kStatusWideHeader) return std::string();
        size_t units = std::min((message.size() - kStatusWideHeader) / 2, kWideUnitCapacity);
        // The first half of a pair alone at the end is no character.
        if (units > 0) {
            const size_t last = kStatusWideHeader + 2 * (units - 1);
            const uint16_t unit = static_cast<uint8_t>(message[last]) | (static_cast<uint8_t>(message[last + 1]) << 8);
            // A trailing high surrogate (0xD800–0xDBFF) is dropped only when the capacity cut the
            // message, because its partner was lost; a message that fits keeps its units as sent.
            if (units < (message.size() - kStatusWideHeader) / 2 && unit >= 0xD800 && unit <= 0xDBFF) --units;
        }
        return message.substr(0, kStatusWideHeader + 2 * units);
    }
    if (message.size() <= kNarrowCapacity) return message;
    // Cut after whole characters: in a double-byte code page a lead byte takes the next with it.
    const uint32_t codePage = platform::SystemAnsiCodePage();
    size_t end = 0;
    // With a capacity of 513, a two-byte character starting at byte 512 would overrun, so the cut
    // stops at 512.
    while (end < kNarrowCapacity) {
        const size_t width = platform::IsLeadByte(codePage, static_cast<uint8_t>(message[end])) ? 2 : 1;
        if (end + width > kNarrowCapacity) break;
        end += width;
    }
    return message.substr(0, end);
}

std::u16string StatusLineWideText(const std::string& line) {
    std::u16string text;
    if (line.size() < kStatusWideHeader || line[0] != kStatusWideText) return text;
    for (size_t i = kStatusWideHeader; i + 1 < line.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<uint8_t>(line[i]) | (static_cast<uint8_t>(line[i + 1]) << 8)));
    return text;
}

void ShowStatusLine(const std::string& text, uint32_t now) {
    // The unsigned subtraction keeps the quiet-time test right across a wrap of the timer.
    if (!anyMessage || now - lastMessage >= kStatusQuietMilliseconds)
        for (std::string& line : lines) line.clear();
    for (int32_t i = 0; i + 1 < kStatusLineCount; ++i) lines[i] = std::move(lines[i + 1]);
    lines[kStatusLineCount - 1] = StatusLineText(text);
    lastMessage = now;
    anyMessage = true;
    // The skill-stopped form is the language marker followed by bytes 1 and 0, which is string
    // 1501.
    const bool stopped = text.size() >= 3 && text[0] == kStatusLanguageString && text[1] == kSkillStoppedString &&
                         text[2] == 0;
    if ((stopped || StartsWith(text, kSkillFailedPrefix) || StartsWith(text, kSkillSucceededPrefix)) &&
        skillEndHook != nullptr)
        skillEndHook();
}

void ShowStatusLine(const std::string& text) { ShowStatusLine(text, platform::MillisecondTimer()); }

const std::array<std::string, kStatusLineCount>& StatusLines() { return lines; }

bool StatusLinesShowing(uint32_t now) { return anyMessage && now - lastMessage < kStatusQuietMilliseconds; }

void DrawStatusLines(uint32_t now) {
    const auto draw = client::g_client.drivers.display.feDrawText;
    if (draw == nullptr || !StatusLinesShowing(now)) return;
    for (int32_t i = 0; i < kStatusLineCount; ++i) {
        if (lines[i].empty()) continue;
        if (lines[i][0] == kStatusWideText) {
            // The 16-bit form goes through the wide text engine, which draws what feDrawText cannot.
            ui::SetScreenDrawContext();
            TextStyle style;
            style.font = client::g_client.fonts.normal;
            style.colour = kStatusLineColour;
            style.wordWrap = false;
            const int32_t top = kStatusLineTop + kStatusLineSpacing * i;
            DrawTextU(StatusLineWideText(lines[i]),
                      corvane::Region(kStatusLineX, kStatusLineX + kStatusLineWidth, top, top + kStatusLineHeight), style);
            continue;
        }
        draw(lines[i].c_str(), kStatusLineX, kStatusLineTop + kStatusLineSpacing * i, kStatusLineWidth,
             kStatusLineHeight, client::g_client.fonts.normal, -1, -1, 0, kStatusLineColour);
    }
}

void DrawStatusLines() { DrawStatusLines(platform::MillisecondTimer()); }

void ClearStatusLines() {
    // Resetting anyMessage hides the lines from drawing and makes the next message start on a
    // cleared set.
    for (std::string& line : lines) line.clear();
    anyMessage = false;
    lastMessage = 0;
}

}  // namespace ui
