// Frame end, clear, clip extent, zoom and the typed-character buffer.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine.h"
#include "entries.h"
#include "image_cache.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "sprite_cache.h"
#include "textured_quads.h"

namespace display {
namespace {

// One frame in this many gets a fresh random title.
constexpr uint32_t kTitleChangeChance = 250;
// Maintenance: sprite caches at most every 25 ms, the image cache every 50 ms.
constexpr uint32_t kSpriteMaintenanceMs = 25;
constexpr uint32_t kImageMaintenanceMs = 50;
constexpr uint32_t kPowerSavingSleepMs = 40;
constexpr int32_t kFrameEndResult = 90;

// The zoom works on the map area of a 640-pixel-wide view: its centre and its 346 rows.
constexpr int32_t kZoomCentreX = 320;
constexpr int32_t kZoomCentreY = 173;
constexpr int32_t kZoomAreaWidth = 640;
constexpr int32_t kZoomAreaHeight = 346;

// The charset of the current keyboard layout: its language's default code page, translated; the
// default charset (1) when the layout says nothing.
constexpr uint32_t kDefaultCharset = 1;

uint32_t KeyboardCharset() {
    const uint16_t language = platform::CurrentInputLanguage();
    char codePageText[8];
    if (language == 0 || platform::LocaleDefaultAnsiCodePage(language, codePageText, sizeof codePageText) == 0) {
        return kDefaultCharset;
    }
    uint32_t charset = 0;
    if (!platform::CodePageToCharset(static_cast<uint32_t>(std::atoi(codePageText)), &charset)) return kDefaultCharset;
    return charset;
}

std::mt19937& TitleRandom() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

}  // namespace

uint32_t FramesPresented() { return TheEngine().pacing.framesPresented; }

int32_t UpdateViewport() {
    Engine& engine = TheEngine();
    if (engine.started && TitleRandom()() % kTitleChangeChance == 0) {
        platform::SetWindowTitleWide(engine.window, RandomWindowName(kTitleBuffer).c_str());
    }
    DrawQueuedQuads();
    const uint32_t now = platform::MillisecondTimer();
    // The timer wraps; the distance either way is what counts.
    const uint32_t forward = now - engine.lastMaintenance, backward = engine.lastMaintenance - now;
    const uint32_t elapsed = forward < backward ? forward : backward;
    if (elapsed > kSpriteMaintenanceMs) {
        SpriteMaintenanceStep(engine.memoryPressure);
        FrameReferenceMaintenanceStep();
    }
    if (elapsed > kImageMaintenanceMs) {
        ImageMaintenanceStep(engine.memoryPressure);
        engine.lastMaintenance = now;
    }
    // Minimised or hidden, nothing can be seen: no frame is presented at all.
    if (engine.started && !PresentationSuspended(engine.pacing) && Present(engine)) ++engine.pacing.framesPresented;
    if (engine.powerSaving) platform::SleepFor(kPowerSavingSleepMs, true);
    if (engine.started) PaceFrame(engine.pacing);
    // Only the maintenance steps read the flag, so asking the system once per image step (every
    // 50 ms) is as good as every frame, and keeps the file read out of the frame.
    if (elapsed > kImageMaintenanceMs) engine.memoryPressure = MemoryLoadPercent() > kMemoryPressurePercent;
    return kFrameEndResult;
}

int32_t ClearViewport() {
    Fill(TheEngine().backBuffer.View(), 0);
    return 0;
}

int32_t PushClipRegion(int32_t clipWidth, int32_t clipHeight) {
    Engine& engine = TheEngine();
    engine.clipWidth = clipWidth;
    engine.clipHeight = clipHeight;
    return clipWidth;
}

void PopClipRegion() {
    Engine& engine = TheEngine();
    engine.clipWidth = engine.width;
    engine.clipHeight = engine.height;
}

void ApplyZoom(Engine& engine, float scale) {
    engine.zoom = scale;
    if (scale > 1.0f) {
        engine.zoom = 1.0f;
        return;
    }
    if (!(scale < 1.0f)) return;  // exactly 1, or not a number
    const int32_t halfWidth = static_cast<int32_t>(kZoomCentreX * scale);
    const int32_t halfHeight = static_cast<int32_t>(kZoomCentreY * scale);
    const int32_t left = kZoomCentreX - halfWidth, top = kZoomCentreY - halfHeight;
    const int32_t sourceWidth = 2 * halfWidth, sourceHeight = 2 * halfHeight;
    // A scale of 0 or below names no source at all; a copy of nothing is refused, as a blit would be.
    if (sourceWidth <= 0 || sourceHeight <= 0) return;
    PixelView target = engine.backBuffer.View();
    if (target.Empty() || !IsDrawable(target.kind)) return;
    // The source must lie inside the back buffer, or the blit is refused as a whole.
    if (left + sourceWidth > target.width || top + sourceHeight > target.height) return;
    const PixelView destination = target.Clipped(0, 0, kZoomAreaWidth, kZoomAreaHeight);
    // Source and destination overlap, so the source is copied out first.
    const uint32_t bytesPerPixel = BytesPerPixel(target.kind);
    std::vector<uint8_t> source(static_cast<size_t>(sourceWidth) * sourceHeight * bytesPerPixel);
    for (int32_t row = 0; row < sourceHeight; ++row) {
        std::memcpy(source.data() + static_cast<size_t>(row) * sourceWidth * bytesPerPixel,
                    target.base + static_cast<ptrdiff_t>(top + row) * target.pitch + left * bytesPerPixel,
                    static_cast<size_t>(sourceWidth) * bytesPerPixel);
    }
    const PixelView copy{source.data(), static_cast<int32_t>(sourceWidth * bytesPerPixel), sourceWidth, sourceHeight,
                         target.kind};
    for (int32_t y = 0; y < destination.height; ++y) {
        const int32_t sy = static_cast<int32_t>(static_cast<int64_t>(y) * sourceHeight / kZoomAreaHeight);
        for (int32_t x = 0; x < destination.width; ++x) {
            const int32_t sx = static_cast<int32_t>(static_cast<int64_t>(x) * sourceWidth / kZoomAreaWidth);
            destination.Set(x, y, copy.Get(sx, sy));
        }
    }
}

int32_t ForgetImageOrSetZoom(int32_t group, int32_t numberOrZoomBits) {
    if (group == drivers::kZoomGroup) {
        ApplyZoom(TheEngine(), drivers::UnpackFloatBits(numberOrZoomBits));
    } else {
        ForgetImage(group, numberOrZoomBits);
    }
    return 0;
}

int32_t GetUnicodeBuffer(drivers::UnicodeBuffer* buffer) {
    Engine& engine = TheEngine();
    const uint32_t charset = KeyboardCharset();
    if (buffer != nullptr) {
        std::memset(buffer, 0, sizeof *buffer);
        std::memcpy(buffer->units, engine.typed, engine.typedCount * sizeof(char16_t));
        buffer->count = engine.typedCount;
        buffer->charset = charset;
        engine.typedCount = 0;
    }
    return static_cast<int32_t>(charset);
}

}  // namespace display
