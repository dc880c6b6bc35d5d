// Screenshots: the frame being composed, written as the next numbered .QSA file in SShots.
#pragma once

#include <cstdint>
#include <vector>

#include "pixel_view.h"

namespace display {

// The [Display] keys of screenshots: the number of the last one taken, and whether each one is
// also written as a PNG file beside the .QSA file (for players who share them).
inline constexpr char kScreenshotSection[] = "Display";
inline constexpr char kScreenshotCounterKey[] = "ScreenShot";
inline constexpr char kScreenshotPngKey[] = "ScreenShotPNG";
inline constexpr char kScreenshotFolder[] = "SShots";

// The view's pixels as stored in a screenshot: blue, green, red per pixel, top row first, each
// channel in the top bits of its byte with the low bits zero. Empty for a format the driver does
// not draw.
std::vector<uint8_t> ScreenshotPixels(const PixelView& view);

}  // namespace display
