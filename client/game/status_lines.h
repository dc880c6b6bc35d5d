// The five status lines over the bottom of the world view: short results ("Your inventory is
// full."), the drivers' texts and the connection's reports. The newest line is at the bottom; after
// a quiet time the next message clears the old ones first.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ui {

inline constexpr int32_t kStatusLineCount = 5;
inline constexpr size_t kStatusLineBytes = 514;
inline constexpr uint32_t kStatusQuietMilliseconds = 10000;
inline constexpr int32_t kStatusLineX = 5;
inline constexpr int32_t kStatusLineTop = 268;
inline constexpr int32_t kStatusLineSpacing = 13;
inline constexpr int32_t kStatusLineWidth = 635;
inline constexpr int32_t kStatusLineHeight = 18;
inline constexpr int32_t kStatusLineColour = 0xFFFFFF;  // 0x00RRGGBB

// Puts a message into the bottom line at the given time (milliseconds of the client's timer).
void ShowStatusLine(const std::string& text, uint32_t now);
void ShowStatusLine(const std::string& text);
const std::array<std::string, kStatusLineCount>& StatusLines();
// True while less than the quiet time has passed since the last message.
bool StatusLinesShowing(uint32_t now);
// Draws the lines when they are showing.
void DrawStatusLines(uint32_t now);
void DrawStatusLines();
void ClearStatusLines();

}  // namespace ui
