// The simple reusable controls of the desktop: movable frame windows, labels, pictures, fading
// pictures, blinking boxes, gauges and buttons. Game windows build themselves from these.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "ui/draw_context.h"
#include "ui/window.h"

namespace ui {

// Frame windows never leave the screen; with keepAboveBar they also stay above the main panel.
inline constexpr int32_t kPanelBarTop = 352;
inline constexpr int32_t kNoAnchor = -1;

// A movable game window with a picture background. Constructed with a parent, it comes to the
// front at once.
class FrameWindow : public Window {
public:
    FrameWindow(Window* parent, const Region& rectangle, int32_t backgroundBank = 0, int32_t backgroundPicture = 0,
                bool transparent = false);

    void Draw() override;
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override;

    int32_t backgroundBank = 0;
    int32_t backgroundPicture = 0;
    bool transparent = false;
    bool movable = true;
    bool keepAboveBar = false;
    int32_t anchorX = kNoAnchor;
    int32_t anchorY = kNoAnchor;
};

// Text in a box.
class Label : public Window {
public:
    Label(Window* parent, const Region& rectangle, std::string text, const TextStyle& style = TextStyle());
    void Draw() override;

    std::string text;
    TextStyle style;
    bool shadow = false;  // a black copy one pixel right and down, under the text
};

// One picture over the box.
class Picture : public Window {
public:
    Picture(Window* parent, const Region& rectangle, int32_t bank, int32_t picture, int32_t mode = kBlitKeyed,
            int32_t extra = 0);
    void Draw() override;

    int32_t bank = 0;
    int32_t picture = 0;
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    int32_t mode = kBlitKeyed;
    int32_t extra = 0;
};

// A picture that cross-fades to the next one when it changes ([Eye Candy] Fading).
class FadePicture : public Window {
public:
    FadePicture(Window* parent, const Region& rectangle, int32_t bank = 0, int32_t picture = 0);

    void SetPicture(int32_t bank, int32_t picture);
    void Tick(float seconds) override;
    void Draw() override;

    int32_t oldBank = 0;
    int32_t oldPicture = 0;
    bool hasOld = false;
    int32_t bank = 0;
    int32_t picture = 0;
    float level = 1.0f;  // 1.0 = settled
    int32_t extra = 0;

    static constexpr float kFadeKeep = 0.975f;
    static constexpr float kFadeStep = 0.025f;
    static constexpr float kFadeSettled = 0.99f;
    static constexpr float kFadeReplaceOld = 0.5f;
    static constexpr int32_t kOldAlphaBase = 1255;  // unkeyed alpha, falling as the fade goes on
    static constexpr int32_t kNewAlphaBase = 1000;  // unkeyed alpha, rising
};

// A filled box that alternates between two colours once a second.
class BlinkBox : public Window {
public:
    BlinkBox(Window* parent, const Region& rectangle, uint32_t colourA, uint32_t colourB);
    void Tick(float seconds) override;
    void Draw() override;

    uint32_t colourA = 0;
    uint32_t colourB = 0;
    float phase = 0.0f;
};

// A bar filled from a "full" picture up to the value and from an "empty" picture beyond it.
class Gauge : public Window {
public:
    Gauge(Window* parent, const Region& rectangle, bool vertical = false);
    void Draw() override;
    // The filled part of the length, 0..length.
    int32_t FilledLength() const;

    int32_t minimum = 0;
    int32_t maximum = 100;
    int32_t value = 0;
    bool vertical = false;
    int32_t fullBank = 0, fullPicture = 0;
    int32_t emptyBank = 0, emptyPicture = 0;
    int32_t blendMode = kBlitKeyed;
    int32_t blendValue = 0;
    int32_t crossOffset = 0;  // source y of a horizontal gauge, source x of a vertical one
};

// A click area: a press on it and a release still over it call OnClick, with either button
// (LastButtons tells which). Draws nothing itself: the window's picture shows the button.
class Button : public Window {
public:
    Button(Window* parent, const Region& rectangle);
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override;
    virtual void OnClick() {}

    bool pressed = false;
};

// A button whose click runs an action given when it is made.
class ActionButton : public Button {
public:
    ActionButton(Window* parent, const Region& rectangle, std::function<void()> action)
        : Button(parent, rectangle), action(std::move(action)) {}
    void OnClick() override {
        if (action) action();
    }

    std::function<void()> action;
};

// A 10 x 10 tick box that toggles on click when CanChange agrees.
class CheckButton : public Button {
public:
    CheckButton(Window* parent, const Region& rectangle, bool ticked = false);
    void Draw() override;
    void OnClick() override;
    virtual bool CanChange(bool newState) { return true; }

    int32_t ticked = 0;
};

inline constexpr int32_t kTickBoxBank = 0;
inline constexpr int32_t kTickBoxPicture = 119;
inline constexpr int32_t kTickBoxSize = 10;
inline constexpr int32_t kTickBoxTickedSourceX = 0;
inline constexpr int32_t kTickBoxClearSourceX = 10;

}  // namespace ui
