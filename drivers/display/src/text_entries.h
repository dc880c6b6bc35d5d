// The font and text entries, as the export table lists them and as tests call them directly. Their
// types are those of drivers/display_driver.h.
#pragma once

#include <cstdint>

#include "drivers/display_driver.h"

namespace display {

// Point sizes above this are refused: no screen shows such a character, and rendering one would
// only cost memory.
inline constexpr int32_t kLargestPointSize = 500;

int32_t FeCreateFont(const char* face, int32_t points, int32_t bold, int32_t italic);
int32_t FeKillFont(int32_t slot);
int32_t FeQueryTextWidth(const char* text, int32_t slot, int32_t multiLine);
int32_t FeQueryTextHeight(const char* text, int32_t slot, int32_t multiLine);
drivers::TextSize FeQueryTextSizeU(const char16_t* text, int32_t charset);
void* FeGetFontHandle(int32_t charset);
int32_t FeDrawText(const char* text, int32_t x, int32_t y, int32_t width, int32_t height, int32_t slot,
                   int32_t horizontalAlignment, int32_t verticalAlignment, int32_t wordWrap, int32_t colour);
int32_t TextBatch(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t slot, int32_t open);
int32_t TextBlitter(const char* text, int32_t length, int32_t* left, int32_t* right, int32_t* top, int32_t* bottom,
                    int32_t verticalAlignment, int32_t horizontalAlignment, uint32_t colour, int32_t wordWrap,
                    int32_t measure);
int32_t TextBlitterU(const char16_t* text, int32_t length, int32_t* left, int32_t* right, int32_t* top,
                     int32_t* bottom, int32_t verticalAlignment, int32_t horizontalAlignment, uint32_t colour,
                     int32_t ignored, int32_t measure);

}  // namespace display
