// PC1 pictures: every row from the top, each described completely by runs, then the end word.
#include "art/pc1_picture.h"

#include <algorithm>
#include <cstring>

#include "formats/byte_fields.h"
#include "formats/whole_file.h"

namespace art {
namespace {

// Encodes and decodes PC1 pictures: a fixed-size header, then run words per row, then one end
// word, all as little-endian 16-bit words. A run word is tag bits plus a count, a literal run's
// word is followed by that many pixel words, and each row closes with a row-end word. EncodePc1
// appends the runs after zeroed header space and fills the header last, because the run byte count
// is known only then. DecodePc1 checks the header, limits the run data to what the file holds, and
// replays the runs into an image that starts out fully transparent.
void PushWord(std::vector<uint8_t>* bytes, uint16_t word) {
    bytes->push_back(static_cast<uint8_t>(word));
    bytes->push_back(static_cast<uint8_t>(word >> 8));
}

}  // namespace

std::vector<uint8_t> EncodePc1(const PixelImage& image, uint32_t creator) {
    std::vector<uint8_t> file(kPc1HeaderSize, 0);
    for (uint32_t y = 0; y < image.height; ++y) {
        const Pixel16* row = &image.pixels[static_cast<size_t>(y) * image.width];
        uint32_t x = 0;
        while (x < image.width) {
            // Each run is either all transparent or all non-transparent pixels; a transparent run
            // stores only its count. For example, 5 opaque then 3 transparent pixels give
            // literal|5 and five pixel words, then transparent|3, then the row end.
            const bool transparent = row[x] == kTransparentPixel;
            // A run is cut at the largest count a run word carries and starts again.
            uint32_t end = x + 1;
            while (end < image.width && end - x < kPc1CountMask && (row[end] == kTransparentPixel) == transparent)
                ++end;
            const auto count = static_cast<uint16_t>(end - x);
            PushWord(&file, static_cast<uint16_t>((transparent ? kPc1Transparent : kPc1Literal) | count));
            if (!transparent)
                for (uint32_t i = x; i < end; ++i) PushWord(&file, row[i]);
            x = end;
        }
        PushWord(&file, kPc1RowEnd);
    }
    PushWord(&file, kPc1End);

    std::memcpy(file.data() + kPc1MagicField, kPc1Magic, sizeof kPc1Magic);
    formats::StoreU32(file.data() + kPc1WidthField, image.width);
    formats::StoreU32(file.data() + kPc1HeightField, image.height);
    formats::StoreU32(file.data() + kPc1CreatorField, creator);
    // The run byte count leaves out the header.
    formats::StoreU32(file.data() + kPc1RunBytesField, static_cast<uint32_t>(file.size() - kPc1HeaderSize));
    formats::StoreU32(file.data() + kPc1VersionField, kPc1Version);
    // An extra offset of 0 puts the runs straight after the header; DecodePc1 adds this offset to
    // the header size.
    formats::StoreU32(file.data() + kPc1ExtraOffsetField, 0);
    formats::StoreU32(file.data() + kPc1ZeroField, 0);
    return file;
}

bool DecodePc1(const std::vector<uint8_t>& file, PixelImage* image, std::string* error) {
    if (file.size() < kPc1HeaderSize || std::memcmp(file.data() + kPc1MagicField, kPc1Magic, sizeof kPc1Magic) != 0) {
        *error = "not a PC1 picture";
        return false;
    }
    const uint32_t version = formats::LoadU32(file.data() + kPc1VersionField);
    // Files of this version or any older version are accepted.
    if (version > kPc1Version) {
        *error = "PC1 version " + std::to_string(version) + " is newer than this tool reads";
        return false;
    }
    const uint32_t width = formats::LoadU32(file.data() + kPc1WidthField);
    const uint32_t height = formats::LoadU32(file.data() + kPc1HeightField);
    if (!SizeIsUsable(width, height, error)) return false;
    // start is worked out in 64 bits, so a large offset cannot wrap.
    const uint64_t start = kPc1HeaderSize + uint64_t{formats::LoadU32(file.data() + kPc1ExtraOffsetField)};
    // The stored run length is trusted only as far as the file reaches.
    const uint64_t runBytes = formats::LoadU32(file.data() + kPc1RunBytesField);
    if (!formats::FitsIn(start, runBytes, file.size())) {
        *error = "the PC1 run data runs past the end of the file";
        return false;
    }
    const uint64_t end = start + runBytes;

    PixelImage result;
    result.width = width;
    result.height = height;
    // Pixels that no literal run writes, including those in transparent runs and at the end of
    // short rows, stay transparent.
    result.pixels.assign(static_cast<size_t>(width) * height, kTransparentPixel);
    uint64_t at = start;
    uint32_t x = 0, y = 0;
    const auto nextWord = [&](uint16_t* word) {
        // Words are read only up to the end of the declared run data, not up to the end of the
        // file.
        if (end - at < 2) return false;
        *word = formats::LoadU16(file.data() + at);
        at += 2;
        return true;
    };
    for (;;) {
        uint16_t word = 0;
        if (!nextWord(&word)) {
            *error = "the PC1 runs end before their end word";
            return false;
        }
        if (word == kPc1End) break;
        const uint16_t tag = word & kPc1TagMask, count = word & kPc1CountMask;
        // A row-end tag moves to the next row whatever its count bits hold. y may go past height
        // here, which is caught only when another run follows.
        if (tag == kPc1RowEnd) {
            ++y;
            x = 0;
            continue;
        }
        if (tag == 0) {
            *error = "unknown PC1 run word " + std::to_string(word) + " at row " + std::to_string(y);
            return false;
        }
        // x never goes past width, because each run's count is at most width - x, so this
        // subtraction cannot wrap.
        if (y >= height || count > width - x) {
            *error = "the PC1 runs leave the picture at row " + std::to_string(y);
            return false;
        }
        if (tag == kPc1Literal) {
            for (uint16_t i = 0; i < count; ++i) {
                uint16_t pixel = 0;
                if (!nextWord(&pixel)) {
                    *error = "the PC1 runs end inside a row of pixels";
                    return false;
                }
                result.pixels[static_cast<size_t>(y) * width + x + i] = pixel;
            }
        }
        // Transparent runs only move x forward.
        x += count;
    }
    *image = std::move(result);
    return true;
}

bool WritePc1File(const std::string& path, const PixelImage& image, std::string* error) {
    // The size is checked first, so an unusable image is never encoded or written.
    if (!SizeIsUsable(image.width, image.height, error)) return false;
    const std::vector<uint8_t> file = EncodePc1(image);
    if (!formats::ReplaceFile(path, {{file.data(), file.size()}})) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ReadPc1File(const std::string& path, PixelImage* image, std::string* error) {
    const std::optional<std::vector<uint8_t>> file = formats::ReadWholeFile(path);
    if (!file) {
        *error = "cannot read " + path;
        return false;
    }
    if (!DecodePc1(*file, image, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

}  // namespace art
