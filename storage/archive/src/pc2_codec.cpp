// PC2 pixel runs: the encoder, its output sizing and the decoder.
//
// Sprites are drawn straight from this format by the display driver, so the encoder's choices of
// words (when a row opens with a row word, when a bare row word stands for an empty row) are kept
// exactly; the stored archives depend on them.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "storage/pc2.h"

namespace {

constexpr uint32_t kMaxRunCount = PC2_COUNT_MASK;
constexpr uint32_t kMaxBound = 0xFFFF;  // bounds are stored in 16-bit words

struct Emitter {
    uint16_t* words;
    uint32_t count;
    void Put(uint32_t word) { words[count++] = static_cast<uint16_t>(word); }
};

// A run longer than a run word can count continues in further words of the same effect: more
// literal words, or skip words after the first (a row word's count is added to the row's left edge
// just as a skip's is added to the cursor).
void EmitSkip(Emitter& out, uint32_t length, bool rowStart) {
    uint32_t tag = rowStart ? PC2_TAG_ROW : PC2_TAG_SKIP;
    do {
        const uint32_t part = std::min(length, kMaxRunCount);
        out.Put(tag | part);
        length -= part;
        tag = PC2_TAG_SKIP;
    } while (length > 0);
}

void EmitLiteral(Emitter& out, const uint16_t* pixels, uint32_t length) {
    while (length > 0) {
        const uint32_t part = std::min(length, kMaxRunCount);
        out.Put(PC2_TAG_LITERAL | part);
        for (uint32_t i = 0; i < part; ++i) out.Put(pixels[i]);
        pixels += part;
        length -= part;
    }
}

}  // namespace

extern "C" uint32_t QAReservePC2(uint32_t width, uint32_t height) {
    const uint64_t bytes = 4ull * (static_cast<uint64_t>(width) + 1) * height + 10;
    return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}

extern "C" void QACompressPC2(uint32_t width, uint32_t height, const uint16_t* pixels, PC2Buffer* output) {
    if (output == nullptr || output->words == nullptr) return;
    Emitter out{output->words, 0};
    uint32_t left = width, top = height, right = 0, bottom = 0;
    if (pixels != nullptr) {
        for (uint32_t y = 0; y < height; ++y) {
            const uint16_t* row = pixels + static_cast<size_t>(y) * width;
            for (uint32_t x = 0; x < width; ++x) {
                if (row[x] == 0) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (left >= width || top >= height) {
        // No drawn pixel: the empty stream, without touching pixels of a zero-sized image.
        for (int i = 0; i < 5; ++i) out.Put(0);
        output->count = out.count;
        return;
    }
    if (right > kMaxBound || bottom > kMaxBound) {
        output->count = 0;
        return;
    }
    out.Put(left);
    out.Put(top);
    out.Put(right);
    out.Put(bottom);

    bool rowStart = false;
    for (uint32_t y = top; y <= bottom; ++y) {
        const uint16_t* row = pixels + static_cast<size_t>(y) * width;
        uint32_t x = left;
        while (x <= right) {
            uint32_t end = x;
            if (row[x] == 0) {
                while (end <= right && row[end] == 0) ++end;
                if (end > right) break;  // trailing transparency needs no word
                EmitSkip(out, end - x, rowStart);
                rowStart = false;
            } else {
                while (end <= right && row[end] != 0) ++end;
                if (rowStart) {
                    out.Put(PC2_TAG_ROW);
                    rowStart = false;
                }
                EmitLiteral(out, row + x, end - x);
            }
            x = end;
        }
        if (rowStart) out.Put(PC2_TAG_ROW);  // a row with nothing drawn still moves down
        rowStart = true;
    }
    out.Put(PC2_END_WORD);
    output->count = out.count;
}

namespace storage {

bool DecodePC2(uint32_t width, uint32_t height, const uint16_t* runs, size_t wordCount, uint16_t* pixels) {
    const size_t pixelCount = static_cast<size_t>(width) * height;
    if (pixelCount != 0) {
        if (pixels == nullptr) return false;
        std::memset(pixels, 0, pixelCount * sizeof(uint16_t));
    }
    if (runs == nullptr || wordCount < PC2_BOUNDS_WORDS) return false;
    const uint64_t left = runs[0];
    uint64_t x = left, y = runs[1];
    size_t at = PC2_BOUNDS_WORDS;
    while (at < wordCount) {
        const uint32_t word = runs[at++];
        const uint32_t count = word & PC2_COUNT_MASK;
        switch (word & PC2_TAG_MASK) {
            case PC2_TAG_LITERAL: {
                const size_t available = std::min<size_t>(count, wordCount - at);
                // Pixels beyond the right edge or the last row belong to no pixel of this image;
                // they are passed over instead of spilling into the next row or past the end.
                if (y < height && x < width) {
                    const size_t fits = std::min<uint64_t>(available, width - x);
                    std::memcpy(pixels + y * width + x, runs + at, fits * sizeof(uint16_t));
                }
                at += available;
                if (available < count) return false;
                x += count;
                break;
            }
            case PC2_TAG_SKIP:
                x += count;
                break;
            case PC2_TAG_ROW:
                // No stream the encoder writes moves below the last row; one that does is damaged,
                // and stopping here keeps an unterminated stream from being read on and on.
                if (++y >= height) return false;
                x = left + count;
                break;
            default:
                // A zero tag ends the stream; with a count it is no word of the format.
                return word == PC2_END_WORD;
        }
    }
    return false;
}

}  // namespace storage

extern "C" void QADecompressPC2(uint32_t width, uint32_t height, const uint16_t* runs, uint16_t* pixels) {
    // The stream's length is not passed: it ends at its end word, which the encoder always writes.
    storage::DecodePC2(width, height, runs, SIZE_MAX, pixels);
}
