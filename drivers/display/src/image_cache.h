// The image cache: one entry per group (0-15) and number (0-1023), filled from PC1 files (PIC and
// BMP pictures are converted to PC1 on first use) and forgotten when unused for a while.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pixel_view.h"
#include "platform/file_reads.h"

namespace display {

inline constexpr int32_t kImageGroups = 16;
inline constexpr int32_t kImageNumbers = 1024;
inline constexpr int32_t kImageMissing = -999;
inline constexpr int32_t kImageUsedCounter = 10000;
inline constexpr int32_t kImageEvictionBelow = 9500;

struct ImageEntry {
    MemorySurface surface;  // the pixels; colour key 0 (black is transparent when keyed)
    int32_t state = 0;      // kImageMissing, 0 not loaded (or being read), else the use counter
    int32_t width = 0, height = 0;  // surface size
    float textureScaleX = 0, textureScaleY = 0;
    bool texture = false;        // sized for use as a texture
    bool drawnAsTexture = false; // the blitters draw it as a textured quad
    platform::FileReadPointer read;  // a PC1 file being read in the background
};

struct ImageKey {
    int32_t group, number;
};

// The entry, or nullptr for a group or number out of range.
ImageEntry* ImageAt(int32_t group, int32_t number);

// The image ready to draw (its counter refreshed), loading it first when needed; nullptr while it is
// missing or still being read. Blitters and particles take images through this.
ImageEntry* UseImage(int32_t group, int32_t number);

// @Ensure@8: 1 when loaded, 0 when missing or being read.
int32_t EnsureImage(int32_t group, int32_t number);
void ForgetImage(int32_t group, int32_t number);
void ImageMaintenanceStep(bool memoryPressure);
void ReleaseAllImages();
const std::vector<ImageKey>& LoadedImages();

// Makes the entry's surface from a PC1 file's bytes (state 10000 on success, kImageMissing for a
// damaged file, 0 when the surface cannot be made).
void InstallPc1(int32_t group, int32_t number, ImageEntry& entry, const uint8_t* data, size_t size);

// Conversions of the other picture files to PC1 bytes (image_sources.cpp); nothing when the file
// is missing, damaged or of a kind that is not converted.
std::optional<std::vector<uint8_t>> ConvertPicToPc1(const std::string& nativePath);
std::optional<std::vector<uint8_t>> ConvertBmpToPc1(const uint8_t* data, size_t size);

// No picture file comes near this; a larger one is not a picture.
inline constexpr uint64_t kLargestPictureFile = uint64_t{64} << 20;

// The picture files of an image: ARTDIR/<group>/<number>.PC1, .PIC, .BMP in the current folder.
std::string ImagePath(int32_t group, int32_t number, const char* extension);

}  // namespace display
