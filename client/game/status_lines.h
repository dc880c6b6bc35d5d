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

// The forms a message may take besides 8-bit text: a first byte of 4 names a language string
// (the next two bytes, little-endian, plus 1500); a first byte of 3 is followed by a 16-bit
// attribute value and UTF-16 little-endian text.
inline constexpr char kStatusLanguageString = 4;
inline constexpr char kStatusWideText = 3;
inline constexpr int32_t kStatusStringBase = 1500;
inline constexpr size_t kStatusWideHeader = 3;
// Messages that end the skill in progress.
inline constexpr const char* kSkillFailedPrefix = "You fail to ";
inline constexpr const char* kSkillSucceededPrefix = "You successfully ";
inline constexpr int32_t kSkillStoppedString = 1;

// The skills call this to learn that a status message ended the skill in progress.
void SetSkillEndHook(void (*endSkillInProgress)());

// The bytes a line keeps of a message: a language string looked up, anything else cut to what the
// line holds without splitting a character.
std::string StatusLineText(const std::string& message);
// The text of a stored 16-bit line (without its header), or empty for an 8-bit one.
std::u16string StatusLineWideText(const std::string& line);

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
