/*
 * Routes window drawing to the display driver's function slots through one shared context holding
 * a clip and an origin. Each routine adds the origin to local coordinates, clips the result and
 * calls the driver only when something remains; a missing driver slot makes the call do nothing.
 * Text drawing and measuring open a text batch before calling the blitter and close it afterwards
 * with the same clip and font. Measurements use a whole-screen clip, so they do not depend on the
 * current context.
 */
#include "ui/draw_context.h"

#include <climits>

#include "core/client_state.h"
#include "ui/window.h"

namespace ui {
namespace {

// Starts as the whole screen, so drawing before any SetDrawContext lands in screen coordinates.
DrawContext context{corvane::Region(0, kScreenWidth, 0, kScreenHeight), corvane::Point(0, 0)};

const client::DisplaySlots& Display() { return client::g_client.drivers.display; }

// The absolute box of a local rectangle, cut by the clip; false when nothing of it remains.
bool ClipBox(int32_t x, int32_t y, int32_t width, int32_t height, corvane::Region* absolute) {
    // A zero or negative size draws nothing.
    if (width <= 0 || height <= 0) return false;
    // The origin is added in 64 bits so a large origin plus x cannot wrap before the range test.
    const int64_t left = int64_t{context.origin.x} + x;
    const int64_t top = int64_t{context.origin.y} + y;
    // Coordinates far outside the screen cannot meet the clip; keep the sums inside int32.
    if (left > INT32_MAX / 2 || top > INT32_MAX / 2 || left < INT32_MIN / 2 || top < INT32_MIN / 2) return false;
    corvane::Region box(static_cast<int32_t>(left), static_cast<int32_t>(left + width), static_cast<int32_t>(top),
                        static_cast<int32_t>(top + height));
    box.ClipTo(context.clip);
    if (box.IsEmpty()) return false;
    *absolute = box;
    return true;
}

// The text box in absolute coordinates, or false when it does not meet the clip.
bool TextBox(const corvane::Region& local, corvane::Region* absolute) {
    // With local top 10 and bottom kOpenTextBottom, the box runs from 10 down to 1010.
    const int32_t bottom = local.bottom == kOpenTextBottom ? local.top + kOpenTextBoxDepth : local.bottom;
    corvane::Region box(context.origin.x + local.left, context.origin.x + local.right, context.origin.y + local.top,
                        context.origin.y + bottom);
    corvane::Region visible = box;
    visible.ClipTo(context.clip);
    if (visible.IsEmpty()) return false;
    *absolute = box;
    return true;
}

// Text is drawn in a batch clipped to the current clip, with the font of the text.
bool OpenBatch(const corvane::Region& clip, int32_t font) {
    const auto& display = Display();
    // Without a batch slot, text is neither drawn nor measured, so every caller returns early.
    if (display.textBatch == nullptr) return false;
    return display.textBatch(clip.left, clip.right, clip.top, clip.bottom, font, 1) != 0;
}

void CloseBatch(const corvane::Region& clip, int32_t font) {
    // Reached only after OpenBatch succeeded, so the slot is known to be set.
    Display().textBatch(clip.left, clip.right, clip.top, clip.bottom, font, 0);
}

// Measuring sees no clip: the whole screen.
const corvane::Region kMeasureClip(0, kScreenWidth, 0, kScreenHeight);

}  // namespace

void SetDrawContext(const corvane::Region& clip, const corvane::Point& origin) {
    context.clip = clip;
    context.origin = origin;
}

const DrawContext& CurrentDrawContext() { return context; }

void SetScreenDrawContext() { SetDrawContext(corvane::Region(0, kScreenWidth, 0, kScreenHeight), corvane::Point(0, 0)); }

void DrawBlit(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY, int32_t bank,
              int32_t picture, int32_t mode, int32_t extra) {
    if (Display().blit == nullptr) return;
    corvane::Region box;
    if (!ClipBox(x, y, width, height, &box)) return;
    // The source moves with the part of the destination the clip cut away.
    const int32_t cutLeft = box.left - (context.origin.x + x);
    const int32_t cutTop = box.top - (context.origin.y + y);
    Display().blit(box.left, box.top, box.Width(), box.Height(), sourceX + cutLeft, sourceY + cutTop, bank, picture,
                   mode, extra);
}

void DrawBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
    if (Display().filledBox == nullptr) return;
    corvane::Region box;
    if (!ClipBox(x, y, width, height, &box)) return;
    Display().filledBox(box.left, box.top, box.Width(), box.Height(), colour);
}

void DrawText(std::string_view text, const corvane::Region& local, const TextStyle& style) {
    if (text.empty() || Display().textBlitter == nullptr) return;
    corvane::Region box;
    if (!TextBox(local, &box)) return;
    // A copy, so the batch is closed with the very rectangle it was opened with.
    const corvane::Region clip = context.clip;
    if (!OpenBatch(clip, style.font)) return;
    Display().textBlitter(text.data(), static_cast<int32_t>(text.size()), &box.left, &box.right, &box.top, &box.bottom,
                          style.verticalAlignment, style.horizontalAlignment, style.colour, style.wordWrap ? 1 : 0, 0);
    CloseBatch(clip, style.font);
}

void DrawTextU(std::u16string_view text, const corvane::Region& local, const TextStyle& style) {
    if (text.empty() || Display().textBlitterU == nullptr) return;
    corvane::Region box;
    if (!TextBox(local, &box)) return;
    const corvane::Region clip = context.clip;
    if (!OpenBatch(clip, style.font)) return;
    Display().textBlitterU(text.data(), static_cast<int32_t>(text.size()), &box.left, &box.right, &box.top,
                           &box.bottom, style.verticalAlignment, style.horizontalAlignment, style.colour, 0, 0);
    CloseBatch(clip, style.font);
}

int32_t MeasureTextHeight(std::string_view text, int32_t width, int32_t font, bool wordWrap) {
    if (text.empty() || Display().textBlitter == nullptr) return 0;
    if (!OpenBatch(kMeasureClip, font)) return 0;
    // right = width sets the wrap width; with the blitter's last argument at 1, the code reads
    // back the extent from these four values.
    int32_t left = 0, right = width, top = 0, bottom = 0;
    Display().textBlitter(text.data(), static_cast<int32_t>(text.size()), &left, &right, &top, &bottom,
                          kTextAlignStart, kTextAlignStart, 0, wordWrap ? 1 : 0, 1);
    CloseBatch(kMeasureClip, font);
    // A blitter that reports no extent gives 0 rather than a negative height.
    return bottom > top ? bottom - top : 0;
}

int32_t MeasureTextWidth(std::string_view text, int32_t font) {
    if (text.empty() || Display().textBlitter == nullptr) return 0;
    if (!OpenBatch(kMeasureClip, font)) return 0;
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    // right 0 and wrapping off: the width of one unbroken line.
    Display().textBlitter(text.data(), static_cast<int32_t>(text.size()), &left, &right, &top, &bottom,
                          kTextAlignStart, kTextAlignStart, 0, 0, 1);
    CloseBatch(kMeasureClip, font);
    return right > left ? right - left : 0;
}

int32_t MeasureTextHeightU(std::u16string_view text, int32_t width, int32_t font) {
    if (text.empty() || Display().textBlitterU == nullptr) return 0;
    if (!OpenBatch(kMeasureClip, font)) return 0;
    int32_t left = 0, right = width, top = 0, bottom = 0;
    // The wide blitter is always called with wrapping off here, with the width taken from the
    // right edge.
    Display().textBlitterU(text.data(), static_cast<int32_t>(text.size()), &left, &right, &top, &bottom,
                           kTextAlignStart, kTextAlignStart, 0, 0, 1);
    CloseBatch(kMeasureClip, font);
    return bottom > top ? bottom - top : 0;
}

}  // namespace ui
