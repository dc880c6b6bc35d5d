// Speech bubbles: what a player says or emotes, shown for a while over the world view. The world
// draws a bubble over its speaker; one whose speaker is not on the map stands in a column over the
// view, the newest at the bottom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/window.h"

namespace chat {

inline constexpr float kBubbleBaseUnits = 135.0f;
inline constexpr float kBubbleUnitsPerByte = 6.375f;
inline constexpr int32_t kBubbleWrapWidth = 200;
inline const ui::Region kBubbleArea(0, ui::kScreenWidth, 0, 330);
inline constexpr int32_t kBubbleLeft = 220;
inline constexpr int32_t kBubbleTop = 24;
inline constexpr int32_t kBubblePadding = 3;
inline constexpr int32_t kBubbleGap = 4;
inline constexpr uint32_t kBubbleBoxColour = 0x101018;  // 0x00RRGGBB
inline constexpr uint32_t kBubbleTextColour = 0xFFFFFF;

struct Bubble {
    uint8_t entityId = 0;
    uint16_t attribute = 0;
    std::u16string text;
    float units = 0.0f;  // time left, in frame units
};

// How long a bubble from a payload of `length` bytes stays.
inline float BubbleUnits(size_t length) { return kBubbleBaseUnits + kBubbleUnitsPerByte * static_cast<float>(length); }

// The column of bubbles; it takes no input.
class BubbleBoard : public ui::Window {
public:
    explicit BubbleBoard(ui::Window* parent, const ui::Region& rectangle = kBubbleArea);
    ~BubbleBoard() override;
    bool HitTest(ui::Point) const override { return false; }
    void Tick(float seconds) override;
    void Draw() override;
    // A speaker has one bubble: a new one replaces the old.
    void Give(const Bubble& bubble);

    std::vector<Bubble> bubbles;
};

BubbleBoard* CurrentBubbleBoard();
BubbleBoard* OpenBubbleBoard(ui::Window* parent);

// Channels 66 and 67: the bubble text, or false for a payload that does not hold one.
bool ReadBubble(const uint8_t* payload, size_t length, bool emote, Bubble* bubble);

}  // namespace chat
