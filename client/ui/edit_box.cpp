/*
 * Implements editing for 8-bit and 16-bit edit boxes. Editing keys arrive as key-down scan codes
 * and change the text at once; they are also marked as held, and Tick repeats them while held.
 * Printable characters arrive as KeyChar, or for the wide box as TextChar while the input-method
 * editor is on, and every path goes through Type, which applies the numeric, length and
 * first-character rules. An 8-bit box turns characters of 0x80 and above into system code page
 * bytes before typing them. Draw and FitHeight both work from DisplayText, so the caret mark is
 * counted in the measured height.
 */
#include "ui/edit_box.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "ui/input_pass.h"
#include "platform/codepage.h"

namespace ui {
namespace {

// A character the system code page cannot hold gives nothing rather than a stand-in.
std::string InSystemCodePage(int32_t character) {
    // Only values that fit one char16_t can be converted; zero and negative values give nothing.
    if (character <= 0 || character > 0xFFFF) return {};
    const std::u16string wide(1, static_cast<char16_t>(character));
    const uint32_t codePage = platform::SystemAnsiCodePage();
    std::string bytes = platform::WideToCodePage(codePage, wide);
    // Converting back must give the same character; anything else means the code page substituted
    // another character.
    if (bytes.empty() || platform::CodePageToWide(codePage, bytes) != wide) return {};
    return bytes;
}

}  // namespace

template <typename CharT>
BasicEditBox<CharT>::BasicEditBox(Window* parent, const Region& rectangle, int32_t maximum, const TextStyle& textStyle)
    : Window(parent, rectangle), maximumLength(maximum), style(textStyle) {}

template <typename CharT>
void BasicEditBox<CharT>::SetText(const Text& newText) {
    text = newText;
    // A negative maximum means no limit.
    if (maximumLength >= 0 && static_cast<int32_t>(text.size()) > maximumLength) text.resize(maximumLength);
    caret = static_cast<int32_t>(text.size());
    FitHeight();
}

template <typename CharT>
void BasicEditBox<CharT>::EditKey(int key) {
    const int32_t length = static_cast<int32_t>(text.size());
    switch (key) {
        case kHeldBackspace:
            if (caret > 0) {
                text.erase(static_cast<size_t>(caret - 1), 1);
                --caret;
                OnChange();
            }
            break;
        case kHeldDelete:
            if (caret < length) {
                text.erase(static_cast<size_t>(caret), 1);
                OnChange();
            }
            break;
        case kHeldLeft:
            if (caret > 0) --caret;
            break;
        case kHeldRight:
            if (caret < length) ++caret;
            break;
        default:
            break;
    }
}

template <typename CharT>
bool BasicEditBox<CharT>::TakeKeyDown(int32_t scan) {
    // A placeholder that every case reaching EditKey replaces.
    int key = kHeldKeyCount;
    switch (scan) {
        case kScanBackspace: key = kHeldBackspace; break;
        case kScanDelete:
        case kScanDeleteExtended: key = kHeldDelete; break;
        case kScanLeft: key = kHeldLeft; break;
        case kScanRight: key = kHeldRight; break;
        case kScanLeftShift:
        // Shift is claimed but edits nothing, so it counts as handled when the box holds text.
        case kScanRightShift: return true;
        default: return false;
    }
    EditKey(key);
    // 1 arms the key; Tick turns it into 2 at the next threshold before it repeats.
    held[key] = 1;
    return true;
}

template <typename CharT>
bool BasicEditBox<CharT>::Type(int32_t character) {
    // The limit is CharT's unsigned maximum: 255 for char, 65535 for char16_t, which is why
    // TakeKeyChar first turns larger characters into bytes in the 8-bit box.
    if (character <= 0 || character > static_cast<int32_t>(std::numeric_limits<std::make_unsigned_t<CharT>>::max()))
        return false;
    if (numericMode != kNumericNone) {
        const bool digit = character >= '0' && character <= '9';
        // One decimal point at most: a second one would make the number unreadable.
        const bool point = character == '.' && numericMode == kNumericDigits && allowPoint &&
                           text.find(static_cast<CharT>('.')) == Text::npos;
        if (!digit && !point) return false;
    }
    // A full box refuses the character instead of replacing one.
    if (maximumLength >= 0 && static_cast<int32_t>(text.size()) >= maximumLength) return false;
    if (text.empty() && !AcceptFirstChar(character)) return false;
    text.insert(static_cast<size_t>(caret), 1, static_cast<CharT>(character));
    ++caret;
    OnChange();
    return true;
}

template <typename CharT>
void BasicEditBox<CharT>::TakeKeyChar(int32_t character) {
    // The scan-code path has already edited the text, and taking these too would delete twice.
    if (character == kCharBackspace || character == kCharDelete) return;  // taken by scan code
    if (character == kCharEnter) {
        SetHandled(true);
        OnEnter();
        return;
    }
    if (character == kCharTab) {
        SetHandled(true);
        // In an empty box, Tab moves on only if AcceptFirstChar allows it.
        if (!text.empty() || AcceptFirstChar(kCharTab)) OnEnter();
        return;
    }
    // Other control characters (Escape and the like) are no text: they stay with the game.
    if (character < 32) return;
    if (!TakesKeyChar(character)) return;
    SetHandled(true);
    if constexpr (sizeof(CharT) == 1) {
        // Keys give characters; this box holds the system code page's bytes (a double-byte
        // character as its lead and trail byte, whole or not at all).
        if (character >= 0x80) {
            const std::string bytes = InSystemCodePage(character);
            if (bytes.empty()) return;
            // The length is checked for all bytes first: with a maximum of 10 and 9 bytes held, a
            // two-byte character is refused whole rather than half typed.
            if (maximumLength >= 0 && text.size() + bytes.size() > static_cast<size_t>(maximumLength)) return;
            bool typed = false;
            // Only the lead byte is asked AcceptFirstChar, since after it the text is no longer
            // empty.
            for (char byte : bytes) typed |= Type(static_cast<uint8_t>(byte));
            if (typed) FitHeight();
            return;
        }
    }
    if (Type(character)) FitHeight();
}

template <typename CharT>
bool BasicEditBox<CharT>::HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) {
    // A false result from Window means the event is not for this box.
    if (!Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
    if (code == kMouseDown) {
        Activate(this);
    } else if (code == kKeyDown) {
        // An editing key in an empty box is left to the game as well (Backspace there means
        // something else), so the event counts as handled only when there was text to edit.
        const bool hadText = !text.empty();
        if (TakeKeyDown(x) && hadText) SetHandled(true);
    } else if (code == kKeyUp) {
        // Releasing a key disarms it, so Tick stops repeating it.
        switch (x) {
            case kScanBackspace: held[kHeldBackspace] = 0; break;
            case kScanDelete:
            case kScanDeleteExtended: held[kHeldDelete] = 0; break;
            case kScanLeft: held[kHeldLeft] = 0; break;
            case kScanRight: held[kHeldRight] = 0; break;
            default: break;
        }
    } else if (code == kKeyChar) {
        TakeKeyChar(x);
    }
    return true;
}

template <typename CharT>
void BasicEditBox<CharT>::Tick(float seconds) {
    // fmod keeps the phase in [0, 1); the comparison is false for NaN, which resets it.
    caretPhase = std::fmod(caretPhase + seconds, 1.0f);
    if (!(caretPhase >= 0.0f)) caretPhase = 0.0f;
    bool anyHeld = false;
    for (uint8_t state : held) anyHeld |= state != 0;
    if (!anyHeld) {
        // Reset while nothing is held, so the next press waits the full delay.
        repeatAccumulator = 0.0f;
        return;
    }
    // At 12 per second the threshold 2.4 is reached after 0.2 s and only arms. Taking away 1
    // leaves 1.4, so the first repeat comes about 0.083 s later (around 0.28 s in all) and then
    // one every 1/12 s. A long tick can run several passes.
    repeatAccumulator += kRepeatRate * seconds;
    while (repeatAccumulator >= kRepeatThreshold) {
        for (int key = 0; key < kHeldKeyCount; ++key) {
            if (held[key] == 1)
                held[key] = 2;
            else if (held[key] == 2)
                EditKey(key);
        }
        repeatAccumulator -= 1.0f;
    }
}

template <typename CharT>
typename BasicEditBox<CharT>::Text BasicEditBox<CharT>::DisplayText() const {
    // Masking keeps the length, so the caret index still fits the shown text.
    Text shown = password ? Text(text.size(), static_cast<CharT>('*')) : text;
    // The caret shows for the first half of each second, and only while the box is on the active
    // chain.
    const bool caretOn = caretPhase < kCaretBlinkOn && IsOnActiveChain(this);
    // The blank in place of the mark is as wide, so the text does not shift as the caret blinks.
    shown.insert(static_cast<size_t>(caret), 1, static_cast<CharT>(caretOn ? '|' : kCharNoBreakSpace));
    return shown;
}

template <typename CharT>
void BasicEditBox<CharT>::Draw() {
    Window::Draw();
    TextStyle drawn = style;
    // Wrapping follows multiLine, overriding the style's own setting.
    drawn.wordWrap = multiLine;
    const Text shown = DisplayText();
    if constexpr (sizeof(CharT) == 1)
        DrawText(shown, Region(0, Width(), 0, Height()), drawn);
    else
        DrawTextU(shown, Region(0, Width(), 0, Height()), drawn);
}

template <typename CharT>
void BasicEditBox<CharT>::OnEnter() {
    if (multiLine) {
        if (Type(kCharLineFeed)) FitHeight();
        return;
    }
    // Single-line: activation moves to the next window of the ring, unless this box is a root.
    if (!IsRoot()) Activate(NextInRing());
}

template <typename CharT>
void BasicEditBox<CharT>::FitHeight() {
    if (!multiLine) return;
    int32_t needed = 0;
    if constexpr (sizeof(CharT) == 1)
        needed = MeasureTextHeight(DisplayText(), Width(), style.font, true);
    else
        needed = MeasureTextHeightU(DisplayText(), Width(), style.font);
    const Window* parent = ParentWindow();
    // Needed 40 with a parent 120 high gives bottom = top + 120; without a parent the text height
    // alone decides.
    const int32_t least = parent != nullptr ? parent->Height() : 0;
    bottom = top + std::max(needed, least);
}

// The header declares these extern, so only these two instantiations exist.
template class BasicEditBox<char>;
template class BasicEditBox<char16_t>;

void FormField::OnEnter() {
    // With neither set, the base behaviour applies.
    if (nextField == nullptr && defaultButton == nullptr) {
        EditBox::OnEnter();
        return;
    }
    // With both set, the next field is activated first, then the default button is clicked.
    if (nextField != nullptr) Activate(nextField);
    if (defaultButton != nullptr) defaultButton->OnClick();
}

// The caret must stand past the space, so typing the command letter itself does not ask for the
// input-method editor.
bool WideEditBox::WantsTextInput() const { return text.size() >= 2 && caret >= 2 && text[1] == u' '; }

// KeyChar is taken only while the input-method editor is off, the exact opposite of the TextChar
// branch in HandleEvent.
bool WideEditBox::TakesKeyChar(int32_t character) const { return !InputMethodOn(); }

bool WideEditBox::HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) {
    if (code != kTextChar) return BasicEditBox<char16_t>::HandleEvent(code, x, y, detail, rightHeld, localize);
    if (!Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
    // Typed text carries every character; it is the box's source only while the input-method editor
    // is on, so a key never types twice.
    if (InputMethodOn() && x >= 32 && x != kCharDelete) {
        SetHandled(true);
        if (Type(x)) FitHeight();
    }
    return true;
}

}  // namespace ui
