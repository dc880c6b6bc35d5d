/*
 * Decodes and encodes run-length pictures made of 16-bit words. In each run word, the top two bits
 * choose a transparent run, a literal run or a row end, and the low bits hold a count; a
 * terminator word ends the picture. DecodePc1 walks the words into a pixel view, clipping at its
 * right and bottom edges. EncodePc1 writes a header, then runs built from rows of three-byte BGR
 * pixels, with black pixels becoming transparent runs.
 */
#include "pc1_format.h"

#include <algorithm>
#include <cstring>

#include "formats/byte_fields.h"

namespace display {

void DecodePc1(const Pc1Picture& picture, const PixelView& view) {
    const size_t wordCount = picture.runBytes / 2;
    size_t at = 0;
    // x is 64-bit, so x + count cannot overflow when runs carry it past the view width; pixels
    // beyond the width are skipped, but x still advances.
    int64_t x = 0;
    int32_t y = 0;
    while (at < wordCount && y < view.height) {
        const uint16_t word = formats::LoadU16(picture.runs + 2 * at++);
        if (word == formats::kPc1End) return;
        const uint32_t count = word & formats::kPc1CountMask;
        switch (word & 0xC000) {
            case formats::kPc1Transparent:
                for (int64_t column = x; column < x + count && column < view.width; ++column)
                    view.Set(static_cast<int32_t>(column), y, 0);
                x += count;
                break;
            case formats::kPc1Literal: {
                // A literal run longer than the words that remain is cut to what is left, so reads
                // never pass runBytes.
                const size_t available = std::min<size_t>(count, wordCount - at);
                for (size_t i = 0; i < available; ++i) {
                    if (x < view.width) view.Set(static_cast<int32_t>(x), y, StoredToNative(formats::LoadU16(picture.runs + 2 * (at + i)), view.kind));
                    ++x;
                }
                at += available;
                break;
            }
            case formats::kPc1RowEnd:
                ++y;
                x = 0;
                break;
            default:
                return;  // not a run word: the data is damaged from here on
        }
    }
}

std::vector<uint8_t> EncodePc1(int32_t width, int32_t height, const uint8_t* bgrRows, size_t rowStride,
                               uint32_t creator) {
    std::vector<uint8_t> file(formats::kPc1HeaderSize, 0);
    std::memcpy(file.data() + formats::kPc1MagicField, formats::kPc1Magic, sizeof formats::kPc1Magic);
    formats::StoreI32(file.data() + formats::kPc1WidthField, width);
    formats::StoreI32(file.data() + formats::kPc1HeightField, height);
    formats::StoreU32(file.data() + formats::kPc1CreatorField, creator);
    formats::StoreU32(file.data() + formats::kPc1VersionField, formats::kPc1Version);
    const auto push = [&file](uint16_t word) {
        // Words are stored low byte first.
        file.push_back(static_cast<uint8_t>(word));
        file.push_back(static_cast<uint8_t>(word >> 8));
    };
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = bgrRows + static_cast<size_t>(y) * rowStride;
        int32_t x = 0;
        while (x < width) {
            const auto black = [row](int32_t at) { return row[3 * at] == 0 && row[3 * at + 1] == 0 && row[3 * at + 2] == 0; };
            const bool runIsBlack = black(x);
            // A count has 14 bits; wider runs are cut into several.
            int32_t n = 0;
            while (x + n < width && black(x + n) == runIsBlack && n < formats::kPc1CountMask) ++n;
            if (runIsBlack) {
                push(static_cast<uint16_t>(formats::kPc1Transparent | n));
            } else {
                push(static_cast<uint16_t>(formats::kPc1Literal | n));
                for (int32_t i = 0; i < n; ++i) {
                    const uint8_t* p = row + 3 * (x + i);
                    // Packs into 5-6-5 bits, red on top; for example, BGR bytes (255, 128, 0) give
                    // (128 >> 2) << 5 | 255 >> 3 = 0x41F.
                    push(static_cast<uint16_t>(((p[2] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[0] >> 3)));
                }
            }
            x += n;
        }
        push(formats::kPc1RowEnd);
    }
    push(formats::kPc1End);
    // The run byte count, which excludes the header, can only be filled in once every word has
    // been pushed.
    formats::StoreU32(file.data() + formats::kPc1RunBytesField, static_cast<uint32_t>(file.size() - formats::kPc1HeaderSize));
    return file;
}

}  // namespace display
