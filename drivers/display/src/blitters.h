// The drawing routines behind @Blit@40, one per effect, on views the entry has already clipped.
// Unless a routine says otherwise, `destination` and `source` are the same rectangle on the back
// buffer and in the image (the source's size rules nothing beyond the destination's), both in the
// back buffer's format; "keyed" means source pixels of value 0 are left out.
#pragma once

#include <cstdint>

#include "pixel_view.h"

namespace display {

void CopyOpaque(const PixelView& destination, const PixelView& source);
void CopyKeyed(const PixelView& destination, const PixelView& source);
// Every channel of the destination halved under the image.
void DrawSilhouette(const PixelView& destination, const PixelView& source);
// weight 0 .. 256; keyed blends only non-zero source pixels, unkeyed every pixel.
void BlendTranslucent(const PixelView& destination, const PixelView& source, int32_t weight, bool keyed);
// Each channel multiplied by the colour's channel / 128 (colour 0x00RRGGBB).
void DrawTinted(const PixelView& destination, const PixelView& source, uint32_t colour);
// Saturating addition. The software path drops the lowest bit of each channel of both pixels
// first, as the word-at-a-time adder always has; the textured path adds whole channels and also
// adds black (which changes nothing).
void DrawAdditive(const PixelView& destination, const PixelView& source, bool textured);
// Blend with the weight 2 x (R + G + B) of the source pixel (256 from 255 on).
void DrawBrightness(const PixelView& destination, const PixelView& source);
// Blend weighted by a dissolve pattern; (imageColumn, imageRow) is the source's position in the
// image, so the pattern stays fixed to the picture when it is clipped.
void DrawDissolve(const PixelView& destination, const PixelView& source, int32_t level, int32_t imageColumn,
                  int32_t imageRow);
void DrawInverted(const PixelView& destination, const PixelView& source);
// Darkens the destination by the source's blue channel, every pixel (no key).
void DrawDarkened(const PixelView& destination, const PixelView& source);

// The two effects that move pixels take the whole view and the unclipped rectangle, and test each
// pixel they touch against both the view and the image.
// Half-height silhouette of the rectangle (sourceX, sourceY, width, height) of `image`, standing in
// the lower half of (x, y, width, height), sheared by the sun direction (128 straight down).
void DrawShearedShadow(const PixelView& view, const PixelView& image, int32_t x, int32_t y, int32_t width,
                       int32_t height, int32_t sourceX, int32_t sourceY, int32_t sunDirection);
// Rippled copy: the rectangle widened by the wave's 8 pixels each side, written from (x, y).
void DrawRippled(const PixelView& view, const PixelView& image, int32_t x, int32_t y, int32_t width, int32_t height,
                 int32_t sourceX, int32_t sourceY, int32_t phase);

// Average 8-bit colour 0x00RRGGBB of the non-zero pixels of the whole image; 0 when there are none.
uint32_t AverageColour(const PixelView& image);

// Shifts rows 0 .. 345 of the view sideways by amplitude x sin(phase + 0.02 (row + 1)).
void DrawScreenWave(const PixelView& view, float phase, float amplitude);
inline constexpr float kSmallWaveAmplitude = 12.5f;
inline constexpr float kLargeWaveAmplitude = 50.0f;

// Fixed tables (effect_tables.cpp).
inline constexpr int32_t kWaveTableSize = 256;
inline constexpr int32_t kWaveReach = 8;  // |offset| never exceeds this
inline constexpr int32_t kDissolvePatterns = 16;
inline constexpr int32_t kDissolveSize = 16;
// truncate(8 sin(i x 1.4007782 degrees)), i taken modulo 256.
int32_t WaveOffset(int32_t index);
// Weight 0 .. 256 of pattern `level` (0 .. 15) at (row mod 16, column mod 16).
int32_t DissolveWeight(int32_t level, int32_t row, int32_t column);

}  // namespace display
