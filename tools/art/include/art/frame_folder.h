// A folder of PNG frames for one sprite: the .png files in natural name order ("f2" before "f10"),
// and an optional "frames.txt" with each frame's reference values.
#pragma once

#include <string>
#include <vector>

#include "art/sprite_record.h"

namespace art {

constexpr const char* kFrameValuesFileName = "frames.txt";

struct FrameFolder {
    std::vector<std::string> pngPaths;
    Sprite sprite;
    bool hasFrameValues = false;
    std::vector<FrameValues> frameValues;  // one per frame when hasFrameValues
};

// Natural order: runs of digits compare by their value, everything else byte by byte.
bool NaturalLess(const std::string& a, const std::string& b);

// Loads every frame through the transparency rule of pixels.h. frames.txt holds one line per frame
// of nine integers (six 32-bit values, three 16-bit values); blank lines and lines starting with
// '#' are skipped.
bool LoadFrameFolder(const std::string& folder, FrameFolder* frames, std::string* error);
bool ParseFrameValues(const std::string& text, std::vector<FrameValues>* values, std::string* error);

}  // namespace art
