// A list of wrapped text lines, often inside a ScrollPane: chat views, the notice text, lists of
// guild members and mail. Its bottom edge follows the lines' total height, so a pane around it
// scrolls over all of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/draw_context.h"
#include "ui/window.h"

namespace ui {

inline constexpr int32_t kDefaultColour = -1;
inline constexpr uint32_t kEntryColourMask = 0x0FFFFFFFu;
inline constexpr uint32_t kEntryTicked = 1u << 30;
inline constexpr uint32_t kEntryWide = 1u << 31;
inline constexpr int32_t kTickBoxTextIndent = 12;
inline constexpr int32_t kNoSelection = -1;
inline constexpr size_t kEntryGrowth = 16;

// Text colours of the lists (0x00BBGGRR, as the text blitter takes them).
inline constexpr uint32_t kTextWhite = 0xFFFFFF;
inline constexpr uint32_t kTextRed = 0x0000FF;

struct TextListEntry {
    int32_t y = 0;  // the total height when the line was added
    std::string text;
    std::u16string wideText;
    std::string rightText;  // drawn right-aligned on the same line
    uint32_t word = 0;      // colour, ticked and wide bits
};

class TextList : public Window {
public:
    TextList(Window* parent, const Region& rectangle, int32_t font = 0, uint32_t defaultColour = kTextWhite,
             uint32_t selectionColour = kTextRed);

    // Adds a line wrapped in the list's width; colour kDefaultColour takes the list's colour.
    int32_t AddLine(const std::string& text, int32_t colour = kDefaultColour, const std::string& rightText = "");
    int32_t AddWideLine(const std::u16string& text, int32_t colour = kDefaultColour);
    void Clear();
    // Forgets the `count` oldest lines; the rest move up. Returns the height they took.
    int32_t DropOldest(int32_t count);

    int32_t Count() const { return static_cast<int32_t>(entries.size()); }
    const TextListEntry& Entry(int32_t index) const { return entries[static_cast<size_t>(index)]; }
    // The line under the local y, or kNoSelection.
    int32_t LineAt(int32_t y) const;
    bool IsTicked(int32_t index) const;
    void SetTicked(int32_t index, bool ticked);

    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override;
    void Draw() override;

    virtual void OnSelect(int32_t index) {}
    virtual void OnOtherButton(int32_t button) {}
    virtual bool CanTick(int32_t index, bool state) { return true; }

    uint32_t defaultColour = kTextWhite;
    uint32_t selectionColour = kTextRed;
    int32_t font = 0;
    bool selectable = true;
    bool tickBoxes = false;
    // The most lines kept (0: no limit); adding beyond it drops the oldest.
    int32_t maximumLines = 0;
    // The height the last AddLine or AddWideLine dropped with the oldest lines.
    int32_t lastDroppedHeight = 0;
    int32_t selected = kNoSelection;
    int32_t totalHeight = 0;

private:
    int32_t LineBottom(size_t index) const;
    // The first line whose bottom lies below local y.
    size_t FirstLineEndingBelow(int32_t y) const;
    int32_t Add(TextListEntry entry, int32_t height);
    uint32_t ColourWord(int32_t colour) const;

    std::vector<TextListEntry> entries;
};

}  // namespace ui
