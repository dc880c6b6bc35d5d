// Text entry: EditBox over 8-bit text, WideEditBox over 16-bit text. Both take editing keys by scan
// code (Backspace, Delete, Left, Right, with key repeat while held) and characters by KeyChar, and
// refuse every character beyond the maximum length.
#pragma once

#include <cstdint>
#include <string>

#include "ui/controls.h"

namespace ui {

inline constexpr int32_t kScanBackspace = 14;
inline constexpr int32_t kScanDelete = 83;
inline constexpr int32_t kScanDeleteExtended = 211;
inline constexpr int32_t kScanLeft = 203;
inline constexpr int32_t kScanRight = 205;
inline constexpr int32_t kScanLeftShift = 42;
inline constexpr int32_t kScanRightShift = 54;

inline constexpr int32_t kCharBackspace = 8;
inline constexpr int32_t kCharTab = 9;
inline constexpr int32_t kCharLineFeed = 10;
inline constexpr int32_t kCharEnter = 13;
inline constexpr int32_t kCharDelete = 127;
inline constexpr int32_t kCharNoBreakSpace = 160;

inline constexpr int32_t kNoMaximumLength = -1;

// Key repeat: the accumulator grows by kRepeatRate per second; at kRepeatThreshold a held key acts
// again (the first time it only arms), so a key repeats after about 0.28 s and then 12 times a second.
inline constexpr float kRepeatRate = 12.0f;
inline constexpr float kRepeatThreshold = 2.4f;
inline constexpr float kCaretBlinkOn = 0.5f;

// Numeric modes: 0 any text, 1 digits (and one decimal point where allowed); any other non-zero
// mode takes digits only.
inline constexpr uint8_t kNumericNone = 0;
inline constexpr uint8_t kNumericDigits = 1;

template <typename CharT>
class BasicEditBox : public Window {
public:
    using Text = std::basic_string<CharT>;

    BasicEditBox(Window* parent, const Region& rectangle, int32_t maximumLength = kNoMaximumLength,
                 const TextStyle& style = TextStyle());

    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override;
    void Tick(float seconds) override;
    void Draw() override;

    // Whether a character may start the text (asked only while the text is empty).
    virtual bool AcceptFirstChar(int32_t character) { return true; }
    virtual void OnChange() {}
    // Enter: a line feed in a multi-line box; otherwise the next field, or the next window of the ring.
    virtual void OnEnter();

    const Text& GetText() const { return text; }
    // Replaces the text (cut to the maximum length) and puts the caret at its end.
    void SetText(const Text& newText);
    int32_t Caret() const { return caret; }
    // The text as drawn: caret mark in place, password characters masked.
    Text DisplayText() const;

    Text text;
    int32_t caret = 0;
    int32_t maximumLength = kNoMaximumLength;
    TextStyle style;
    float caretPhase = 0.0f;
    float repeatAccumulator = 0.0f;
    // Held state per editing key: 0 up, 1 pressed (armed), 2 repeating.
    uint8_t held[4] = {0, 0, 0, 0};
    bool multiLine = false;
    uint8_t numericMode = kNumericNone;
    bool allowPoint = false;
    bool password = false;
    Window* nextField = nullptr;
    Button* defaultButton = nullptr;

protected:
    // Inserts a typed character when the rules allow it; true when inserted.
    bool Type(int32_t character);
    // A printable character arriving as KeyChar; the wide box takes them from TextChar while the
    // input-method editor is on.
    virtual bool TakesKeyChar(int32_t character) const { return true; }
    // A multi-line box grows to its text, never below its parent's height.
    void FitHeight();

private:
    enum HeldKey { kHeldBackspace, kHeldDelete, kHeldLeft, kHeldRight, kHeldKeyCount };
    void EditKey(int key);
    bool TakeKeyDown(int32_t scan);
    void TakeKeyChar(int32_t character);
};

class EditBox : public BasicEditBox<char> {
public:
    using BasicEditBox<char>::BasicEditBox;
};

// A field of a form: Enter moves to the next field and presses the form's default button.
class FormField : public EditBox {
public:
    using EditBox::EditBox;
    void OnEnter() override;
};

class WideEditBox : public BasicEditBox<char16_t> {
public:
    using BasicEditBox<char16_t>::BasicEditBox;
    // After a one-letter chat command and a space ("t hello"): the rest may need the input-method
    // editor.
    bool WantsTextInput() const override;
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override;

protected:
    bool TakesKeyChar(int32_t character) const override;
};

extern template class BasicEditBox<char>;
extern template class BasicEditBox<char16_t>;

}  // namespace ui
