/* The PC2 pixel-run codec and the bitmap loader of QArchive. Pixels are 16-bit 5-6-5 with 0 as
 * transparent; a PC2 stream is the bounding box of the non-zero pixels (left, top, right, bottom)
 * followed by tagged run words and a zero end word. */
#ifndef QUORIN_STORAGE_PC2_H
#define QUORIN_STORAGE_PC2_H

#include <stddef.h>
#include <stdint.h>

#include "platform/exports.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Encoder output: `words` is caller storage of QAReservePC2 bytes; `count` receives the number of
 * 16-bit words written. */
struct PC2Buffer {
    uint32_t count;
    uint16_t* words;
};

/* A bitmap loaded by QALoadBMP. The pixels belong to the library: they stay valid until the next
 * successful QALoadBMP and are freed when the library unloads. All zero when nothing was loaded. */
struct LoadedBitmap {
    uint32_t width;
    uint32_t height;
    uint16_t* pixels;
};

/* Run-word tags (top two bits) and the count they carry (lower 14 bits). */
#define PC2_TAG_MASK 0xC000u
#define PC2_COUNT_MASK 0x3FFFu
#define PC2_TAG_LITERAL 0x4000u
#define PC2_TAG_SKIP 0x8000u
#define PC2_TAG_ROW 0xC000u
#define PC2_END_WORD 0x0000u
#define PC2_BOUNDS_WORDS 4u

/* Bytes of encoder output storage for an image of this size (saturates at UINT32_MAX). */
QUORIN_EXPORT_API uint32_t QAReservePC2(uint32_t width, uint32_t height);
/* Encodes; an image whose bounding box cannot be described in 16-bit words (beyond 65535) gets a
 * count of 0. */
QUORIN_EXPORT_API void QACompressPC2(uint32_t width, uint32_t height, const uint16_t* pixels,
                                     struct PC2Buffer* output);
/* Decodes into width x height pixels, clearing them first. Pixels the stream places outside the
 * image are dropped, never written. */
QUORIN_EXPORT_API void QADecompressPC2(uint32_t width, uint32_t height, const uint16_t* runs,
                                       uint16_t* pixels);
QUORIN_EXPORT_API struct LoadedBitmap QALoadBMP(const char* path);

typedef uint32_t (*QAReservePC2Function)(uint32_t, uint32_t);
typedef void (*QACompressPC2Function)(uint32_t, uint32_t, const uint16_t*, struct PC2Buffer*);
typedef void (*QADecompressPC2Function)(uint32_t, uint32_t, const uint16_t*, uint16_t*);
typedef struct LoadedBitmap (*QALoadBMPFunction)(const char*);

#ifdef __cplusplus
}

namespace storage {

/* QADecompressPC2 for a stream of known length, for callers that hold data from outside (files,
 * the network): reads no word at or beyond `wordCount`. False when the stream ends before its end
 * word or its bounds are cut off; the pixels decoded so far stay. */
QUORIN_EXPORT_API bool DecodePC2(uint32_t width, uint32_t height, const uint16_t* runs,
                                 size_t wordCount, uint16_t* pixels);

}  // namespace storage
#endif

#endif
