/*
 * Keeps wrapped lines as entries, each storing its top y, which is the running totalHeight at the
 * moment it was added. A line's bottom is therefore the next entry's y, or totalHeight for the
 * last line. The window's bottom is kept at top plus totalHeight, so an enclosing pane sees the
 * full height. A binary search over these ordered bottoms serves both click hit-testing and
 * skipping lines above the clip while drawing. Each entry's word packs the colour in its low bits,
 * with the ticked and wide flags in the high bits.
 */
#include "ui/text_list.h"

#include <algorithm>

#include "ui/controls.h"

namespace ui {

TextList::TextList(Window* parent, const Region& rectangle, int32_t listFont, uint32_t colour, uint32_t selection)
    : Window(parent, rectangle), defaultColour(colour), selectionColour(selection), font(listFont) {
    // An empty list has zero height.
    bottom = top;
}

uint32_t TextList::ColourWord(int32_t colour) const {
    // Masking keeps a caller's colour from setting the ticked or wide bits.
    return colour == kDefaultColour ? (defaultColour & kEntryColourMask) : (static_cast<uint32_t>(colour) & kEntryColourMask);
}

int32_t TextList::Add(TextListEntry entry, int32_t height) {
    // Capacity grows kEntryGrowth entries at a time rather than by the library's own growth rule.
    if (entries.size() == entries.capacity()) entries.reserve(entries.size() + kEntryGrowth);
    entry.y = totalHeight;
    entries.push_back(std::move(entry));
    totalHeight += height;
    bottom = top + totalHeight;
    // Reset on every add, so it reports only what this add dropped, and 0 when nothing was
    // dropped.
    lastDroppedHeight = 0;
    if (maximumLines > 0 && Count() > maximumLines) lastDroppedHeight = DropOldest(Count() - maximumLines);
    return Count() - 1;
}

int32_t TextList::DropOldest(int32_t count) {
    count = std::min(count, Count());
    if (count <= 0) return 0;
    // The height dropped is the bottom of the last dropped line. With heights 10, 12 and 14 (y
    // values 0, 10, 22, total 36), dropping 2 removes 22, the kept line moves to y 0, and the
    // total becomes 14.
    const int32_t dropped = LineBottom(static_cast<size_t>(count - 1));
    entries.erase(entries.begin(), entries.begin() + count);
    for (TextListEntry& entry : entries) entry.y -= dropped;
    totalHeight -= dropped;
    bottom = top + totalHeight;
    // The selection moves up with its line; if its line was dropped, it is cleared.
    if (selected != kNoSelection) selected = selected >= count ? selected - count : kNoSelection;
    return dropped;
}

int32_t TextList::AddLine(const std::string& text, int32_t colour, const std::string& rightText) {
    // Tick boxes take an indent from the text area, so lines wrap to the width they are actually
    // drawn in.
    const int32_t width = Width() - (tickBoxes ? kTickBoxTextIndent : 0);
    TextListEntry entry;
    entry.text = text;
    entry.rightText = rightText;
    entry.word = ColourWord(colour);
    // An empty line is measured as a single space so it still takes one line's height.
    return Add(std::move(entry), MeasureTextHeight(text.empty() ? std::string(" ") : text, width, font, true));
}

int32_t TextList::AddWideLine(const std::u16string& text, int32_t colour) {
    const int32_t width = Width() - (tickBoxes ? kTickBoxTextIndent : 0);
    TextListEntry entry;
    entry.wideText = text;
    entry.word = ColourWord(colour) | kEntryWide;
    return Add(std::move(entry), MeasureTextHeightU(text.empty() ? std::u16string(u" ") : text, width, font));
}

void TextList::Clear() {
    entries.clear();
    totalHeight = 0;
    selected = kNoSelection;
    bottom = top;
}

int32_t TextList::LineBottom(size_t index) const {
    return index + 1 < entries.size() ? entries[index + 1].y : totalHeight;
}

size_t TextList::FirstLineEndingBelow(int32_t y) const {
    // Lines lie in order of their tops, so their bottoms are ordered too.
    size_t low = 0, high = entries.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (LineBottom(middle) <= y)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int32_t TextList::LineAt(int32_t y) const {
    if (y < 0) return kNoSelection;
    const size_t index = FirstLineEndingBelow(y);
    // An index equal to the count means y lies below every line.
    if (index < entries.size() && y >= entries[index].y) return static_cast<int32_t>(index);
    return kNoSelection;
}

bool TextList::IsTicked(int32_t index) const {
    return index >= 0 && index < Count() && (entries[static_cast<size_t>(index)].word & kEntryTicked) != 0;
}

void TextList::SetTicked(int32_t index, bool ticked) {
    if (index < 0 || index >= Count()) return;
    uint32_t& word = entries[static_cast<size_t>(index)].word;
    // Only the ticked bit changes; the colour and wide bits stay.
    word = ticked ? (word | kEntryTicked) : (word & ~kEntryTicked);
}

bool TextList::HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) {
    if (!Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
    if (code != kMouseDown) return true;
    // Any press activates the list, even one below the last line.
    if (selectable) Activate(this);
    const int32_t index = LineAt(y);
    if (index == kNoSelection) return true;
    const TextListEntry& entry = entries[static_cast<size_t>(index)];
    // x and y are local to the list, so y - entry.y measures from the line's top; the box is the
    // square at its left edge. A click there toggles the tick only if CanTick allows it.
    if (tickBoxes && x <= kTickBoxSize && y - entry.y <= kTickBoxSize) {
        const bool state = !IsTicked(index);
        if (CanTick(index, state)) SetTicked(index, state);
    }
    // The line is selected even when the click toggled its box.
    selected = index;
    OnSelect(index);
    if (detail != kLeftButton) OnOtherButton(detail);
    return true;
}

void TextList::Draw() {
    Window::Draw();
    const int32_t width = Width();
    const int32_t textLeft = tickBoxes ? kTickBoxTextIndent : 0;
    // Only lines that meet the clip are visited: a long chat history costs nothing off screen.
    for (size_t i = FirstLineEndingBelow(clip.top - origin.y); i < entries.size(); ++i) {
        const TextListEntry& entry = entries[i];
        const int32_t lineTop = entry.y, lineBottom = LineBottom(i);
        // Lines are ordered, so the first one starting below the clip ends the loop.
        if (origin.y + lineTop >= clip.bottom) break;
        if (origin.y + lineBottom <= clip.top) continue;
        if (tickBoxes)
            DrawBlit(0, lineTop, kTickBoxSize, kTickBoxSize,
                     (entry.word & kEntryTicked) != 0 ? kTickBoxTickedSourceX : kTickBoxClearSourceX, 0, kTickBoxBank,
                     kTickBoxPicture, kBlitKeyed, 0);
        TextStyle style;
        style.font = font;
        // The selected line uses the list's selection colour instead of its own.
        style.colour = static_cast<int32_t>(i) == selected ? selectionColour : (entry.word & kEntryColourMask);
        const Region box(textLeft, width, lineTop, lineBottom);
        if ((entry.word & kEntryWide) != 0) {
            DrawTextU(entry.wideText, box, style);
        } else {
            DrawText(entry.text, box, style);
        }
        // The right text shares the line's box, aligned to the end without wrapping.
        if (!entry.rightText.empty()) {
            style.horizontalAlignment = kTextAlignEnd;
            style.wordWrap = false;
            DrawText(entry.rightText, box, style);
        }
    }
}

}  // namespace ui
