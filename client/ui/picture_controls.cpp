// Labels, pictures, fading pictures, blinking boxes and gauges: controls that only draw.
#include <algorithm>
#include <cmath>

#include "core/client_state.h"
#include "ui/controls.h"

namespace ui {
namespace {

constexpr uint32_t kShadowColour = 0x000000;
constexpr float kBlinkPeriod = 1.0f;
constexpr float kBlinkSecondHalf = 0.5f;

}  // namespace

Label::Label(Window* parent, const Region& rectangle, std::string labelText, const TextStyle& textStyle)
    : Window(parent, rectangle), text(std::move(labelText)), style(textStyle) {}

void Label::Draw() {
    Window::Draw();
    if (text.empty()) return;
    // The shadow is the same text in black, one pixel right and down, drawn first so the text
    // covers it.
    if (shadow) {
        TextStyle black = style;
        black.colour = kShadowColour;
        DrawText(text, Region(1, Width() + 1, 1, Height() + 1), black);
    }
    DrawText(text, Region(0, Width(), 0, Height()), style);
}

Picture::Picture(Window* parent, const Region& rectangle, int32_t pictureBank, int32_t pictureNumber,
                 int32_t blitMode, int32_t blitExtra)
    : Window(parent, rectangle), bank(pictureBank), picture(pictureNumber), mode(blitMode), extra(blitExtra) {}

void Picture::Draw() {
    Window::Draw();
    DrawBlit(0, 0, Width(), Height(), sourceX, sourceY, bank, picture, mode, extra);
}

FadePicture::FadePicture(Window* parent, const Region& rectangle, int32_t pictureBank, int32_t pictureNumber)
    : Window(parent, rectangle), bank(pictureBank), picture(pictureNumber) {}

void FadePicture::SetPicture(int32_t newBank, int32_t newPicture) {
    // Asking for the shown picture again does nothing, so IconSlot's per-tick refresh does not
    // restart a fade.
    if (newBank == bank && newPicture == picture) return;
    // With fading off, the change is immediate and no old picture is kept.
    if (client::g_client.eyeCandy.fading == 0) {
        bank = newBank;
        picture = newPicture;
        hasOld = false;
        level = 1.0f;
        return;
    }
    // Past half-way the current picture is what the player sees most of: it fades out next. Before
    // that the old one is still the main sight and stays.
    if (level > kFadeReplaceOld) {
        oldBank = bank;
        oldPicture = picture;
        hasOld = bank != 0 || picture != 0;
    }
    bank = newBank;
    picture = newPicture;
    // Level 0 starts the fade; Tick raises it toward 1.
    level = 0.0f;
}

void FadePicture::Tick(float seconds) {
    if (level >= 1.0f) return;
    if (client::g_client.eyeCandy.fading == 0) {
        level = 1.0f;
    } else {
        // Level grows by a fixed recurrence per tick, not by the seconds passed, so how long a
        // fade lasts follows the tick rate. Past kFadeSettled it snaps to 1 and the old picture is
        // dropped.
        level = kFadeKeep * level + kFadeStep;
        if (level >= kFadeSettled) level = 1.0f;
    }
    if (level >= 1.0f) hasOld = false;
}

void FadePicture::Draw() {
    Window::Draw();
    const int32_t width = Width(), height = Height();
    if (level >= 1.0f) {
        if (bank != 0 || picture != 0) DrawBlit(0, 0, width, height, 0, 0, bank, picture, kBlitOpaque, extra);
        return;
    }
    // Level 0.5 gives step 127. The old picture's alpha falls and the new one's rises by that step
    // from their bases.
    const int32_t step = static_cast<int32_t>(255.0f * level);
    if (hasOld) DrawBlit(0, 0, width, height, 0, 0, oldBank, oldPicture, kBlitTranslucent, kOldAlphaBase - step);
    if (bank != 0 || picture != 0)
        DrawBlit(0, 0, width, height, 0, 0, bank, picture, kBlitTranslucent, kNewAlphaBase + step);
}

BlinkBox::BlinkBox(Window* parent, const Region& rectangle, uint32_t a, uint32_t b)
    : Window(parent, rectangle), colourA(a), colourB(b) {}

void BlinkBox::Tick(float seconds) {
    // Phase wraps within the period: the first half shows colourA, the second colourB. A negative
    // or non-finite result resets it to 0.
    phase = std::fmod(phase + seconds, kBlinkPeriod);
    if (phase < 0.0f || !std::isfinite(phase)) phase = 0.0f;
}

void BlinkBox::Draw() {
    Window::Draw();
    DrawBox(0, 0, Width(), Height(), phase >= kBlinkSecondHalf ? colourB : colourA);
}

Gauge::Gauge(Window* parent, const Region& rectangle, bool isVertical) : Window(parent, rectangle), vertical(isVertical) {}

int32_t Gauge::FilledLength() const {
    const int32_t length = vertical ? Height() : Width();
    // An empty range shows an empty bar instead of dividing by zero.
    if (maximum == minimum) return 0;
    // Works in double, so maximum minus minimum cannot overflow: value 75 in 0..100 on a 200-pixel
    // bar gives 0.75 and 150 filled pixels.
    double f = (static_cast<double>(value) - minimum) / (static_cast<double>(maximum) - minimum);
    // A value outside the range (a stat above its maximum) shows a full or empty bar, never more.
    f = std::clamp(f, 0.0, 1.0);
    // Truncates toward zero, so a bar fills completely only at the maximum.
    return static_cast<int32_t>(f * length);
}

void Gauge::Draw() {
    Window::Draw();
    const int32_t filled = FilledLength();
    const int32_t width = Width(), height = Height();
    if (vertical) {
        // Vertical bars fill from the top, horizontal ones from the left. The empty part is read
        // from the same source offset of the empty picture, so the two pictures line up at the
        // seam.
        if (filled > 0) DrawBlit(0, 0, width, filled, crossOffset, 0, fullBank, fullPicture, blendMode, blendValue);
        if (filled < height)
            DrawBlit(0, filled, width, height - filled, crossOffset, filled, emptyBank, emptyPicture, blendMode,
                     blendValue);
    } else {
        if (filled > 0) DrawBlit(0, 0, filled, height, 0, crossOffset, fullBank, fullPicture, blendMode, blendValue);
        if (filled < width)
            DrawBlit(filled, 0, width - filled, height, filled, crossOffset, emptyBank, emptyPicture, blendMode,
                     blendValue);
    }
}

}  // namespace ui
