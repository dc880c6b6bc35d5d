/*
 * Decodes speech and emote payloads into bubbles and keeps the column of bubbles drawn over the
 * view. ReadBubble builds a Bubble from a payload. BubbleBoard::Give stores it in place of any
 * earlier bubble from the same entity. Tick counts each bubble down and removes the expired ones,
 * and Draw stacks the rest from the top down. Each new board becomes the current one.
 */
#include "windows/chat/speech_bubbles.h"

#include <algorithm>

#include "core/client_state.h"
#include "core/frame_timing.h"
#include "protocol/number_encodings.h"
#include "ui/draw_context.h"
#include "windows/chat/swear_filter.h"

namespace chat {
namespace {

// The most recently constructed board. Only the destruction of that same board clears it.
BubbleBoard* currentBoard = nullptr;

// One tagged text at `*at`: 's' and N 8-bit characters, or 'S' and N UTF-16 characters.
bool ReadTaggedText(const uint8_t* payload, size_t length, size_t* at, std::u16string* text) {
    // The tag byte and the count byte must both be present.
    if (*at + 2 > length) return false;
    const uint8_t tag = payload[*at];
    const size_t count = payload[*at + 1];
    const size_t start = *at + 2;
    if (tag == 's') {
        // start <= length here, so length - start cannot wrap. Example: 's', 3, 'B', 'o', 'b'
        // gives u"Bob" and advances `at` by 5.
        if (length - start < count) return false;
        text->assign(payload + start, payload + start + count);
        *at = start + count;
        return true;
    }
    if (tag == 'S') {
        if (length - start < 2 * count) return false;
        text->clear();
        for (size_t i = 0; i < count; ++i)
            text->push_back(static_cast<char16_t>(payload[start + 2 * i] | (payload[start + 2 * i + 1] << 8)));
        *at = start + 2 * count;
        return true;
    }
    return false;
}

}  // namespace

BubbleBoard::BubbleBoard(ui::Window* parent, const ui::Region& rectangle) : ui::Window(parent, rectangle) {
    currentBoard = this;
}

BubbleBoard::~BubbleBoard() {
    if (currentBoard == this) currentBoard = nullptr;
}

void BubbleBoard::Tick(float seconds) {
    // Seconds are turned into frame units: seconds × 1000 / kFrameUnitMs.
    const float units = static_cast<float>(seconds * 1000.0 / client::kFrameUnitMs);
    for (Bubble& bubble : bubbles) bubble.units -= units;
    std::erase_if(bubbles, [](const Bubble& bubble) { return bubble.units <= 0.0f; });
}

void BubbleBoard::Draw() {
    ui::Window::Draw();
    ui::TextStyle style;
    style.font = client::g_client.fonts.normal;
    style.colour = kBubbleTextColour;
    int32_t y = kBubbleTop;
    for (const Bubble& bubble : bubbles) {
        // A height of at least 13 keeps a box around a bubble whose text is empty.
        const int32_t height = std::max(ui::MeasureTextHeightU(bubble.text, kBubbleWrapWidth, style.font), 13);
        ui::DrawBox(kBubbleLeft - kBubblePadding, y - kBubblePadding, kBubbleWrapWidth + 2 * kBubblePadding,
                    height + 2 * kBubblePadding, kBubbleBoxColour);
        ui::DrawTextU(bubble.text, ui::Region(kBubbleLeft, kBubbleLeft + kBubbleWrapWidth, y, y + height), style);
        y += height + 2 * kBubblePadding + kBubbleGap;
        // Bubbles that would start below the board are not drawn.
        if (y >= Height()) break;
    }
}

void BubbleBoard::Give(const Bubble& bubble) {
    std::erase_if(bubbles, [&](const Bubble& old) { return old.entityId == bubble.entityId; });
    bubbles.push_back(bubble);
}

BubbleBoard* CurrentBubbleBoard() { return currentBoard; }

BubbleBoard* OpenBubbleBoard(ui::Window* parent) { return new BubbleBoard(parent); }

// On failure, entityId and attribute may already have been written. Byte 0 is the entity, and
// bytes 1-2 are the attribute (low byte first). Example: name "Bob" with text "waves" becomes
// "*Bob waves*" as an emote or "Bob: waves" as speech. A 20-byte payload lasts 135 + 6.375 × 20 =
// 262.5 units.
bool ReadBubble(const uint8_t* payload, size_t length, bool emote, Bubble* bubble) {
    if (length < 3) return false;
    bubble->entityId = payload[0];
    bubble->attribute = protocol::ReadLe16(payload + 1);
    size_t at = 3;
    std::u16string name, said;
    if (!ReadTaggedText(payload, length, &at, &name) || !ReadTaggedText(payload, length, &at, &said)) return false;
    bubble->text = emote ? u"*" + name + u" " + said + u"*" : name + u": " + said;
    ApplySwearFilter(bubble->text);
    bubble->units = BubbleUnits(length);
    return true;
}

}  // namespace chat
