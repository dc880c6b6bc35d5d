#include "game/status_lines.h"

#include "core/client_state.h"
#include "platform/clock.h"

namespace ui {
namespace {

std::array<std::string, kStatusLineCount> lines;
uint32_t lastMessage = 0;
bool anyMessage = false;

}  // namespace

void ShowStatusLine(const std::string& text, uint32_t now) {
    if (!anyMessage || now - lastMessage >= kStatusQuietMilliseconds)
        for (std::string& line : lines) line.clear();
    for (int32_t i = 0; i + 1 < kStatusLineCount; ++i) lines[i] = std::move(lines[i + 1]);
    // A line holds at most its record's size; the terminator takes the last byte.
    lines[kStatusLineCount - 1] = text.substr(0, kStatusLineBytes - 1);
    lastMessage = now;
    anyMessage = true;
}

void ShowStatusLine(const std::string& text) { ShowStatusLine(text, platform::MillisecondTimer()); }

const std::array<std::string, kStatusLineCount>& StatusLines() { return lines; }

bool StatusLinesShowing(uint32_t now) { return anyMessage && now - lastMessage < kStatusQuietMilliseconds; }

void DrawStatusLines(uint32_t now) {
    const auto draw = client::g_client.drivers.display.feDrawText;
    if (draw == nullptr || !StatusLinesShowing(now)) return;
    for (int32_t i = 0; i < kStatusLineCount; ++i) {
        if (lines[i].empty()) continue;
        draw(lines[i].c_str(), kStatusLineX, kStatusLineTop + kStatusLineSpacing * i, kStatusLineWidth,
             kStatusLineHeight, client::g_client.fonts.normal, -1, -1, 0, kStatusLineColour);
    }
}

void DrawStatusLines() { DrawStatusLines(platform::MillisecondTimer()); }

void ClearStatusLines() {
    for (std::string& line : lines) line.clear();
    anyMessage = false;
    lastMessage = 0;
}

}  // namespace ui
