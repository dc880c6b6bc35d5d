// The seven chat colours ([Chat Colours] of quorin.ini); any other index is white.
#pragma once

#include <cstdint>

namespace chat {

inline constexpr int32_t kChatColourCount = 7;
inline constexpr uint32_t kChatWhite = 0xFFFFFF;
inline constexpr const char* kChatColoursSection = "Chat Colours";
inline constexpr uint32_t kDefaultChatColours[kChatColourCount] = {0xC000FF, 0x00E060, 0x00FFFF, 0xFFFFFF,
                                                                   0x400040, 0x800000, 0xFFFF00};

// Reads the table from the configuration file (each key written back with its default when missing).
void LoadChatColours();
// Puts the built-in table back.
void ResetChatColours();
// 0xRRGGBB of an index; white outside the table.
uint32_t ChatColour(int32_t index);
// The same colour in the form the text blitters take (0x00BBGGRR).
uint32_t ChatTextColour(int32_t index);

}  // namespace chat
