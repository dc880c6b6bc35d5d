/* Q_cfs: one block of bytes per file, RLE8-compressed behind a 32-byte header. Its main use is the
 * PIC picture (24-bit pixels, blue-green-red, rows from the top). The decorated export names
 * ("_CFSOpenRLEBitmap@8", ...) are in QuorinExports; the plain names below are the same functions
 * for callers that link the library. */
#ifndef QUORIN_STORAGE_CFS_H
#define QUORIN_STORAGE_CFS_H

#include <stddef.h>
#include <stdint.h>

#include "platform/exports.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The file header, as it lies in the file, followed by the raw bytes. Open allocates `raw`; close
 * frees it. Save compresses `rawSize` bytes from `raw` and sets `compressedSize`. */
struct StoreRecord {
    int32_t compressedSize;
    int32_t rawSize;
    int32_t width;
    int32_t height;
    uint8_t reserved[16];
    uint8_t* raw;
};

#define CFS_HEADER_SIZE 32

/* 1 on success. 0 when the file cannot be opened or is damaged (shorter than its header says,
 * negative sizes, or data that does not decode to exactly rawSize bytes); the whole record,
 * pointer included, is then zero. */
QUORIN_EXPORT_API int32_t CFSOpenFile(const char* path, struct StoreRecord* record);
/* Frees the raw bytes and clears the pointer; null is ignored. */
QUORIN_EXPORT_API void CFSCloseFile(struct StoreRecord* record);
/* Writes the file; a record without bytes (negative size, or null pointer with a size) writes
 * nothing. */
QUORIN_EXPORT_API void CFSSaveFile(const char* path, struct StoreRecord* record);

/* The same operations under the names the display driver uses for pictures. */
QUORIN_EXPORT_API int32_t CFSOpenRLEBitmap(const char* path, struct StoreRecord* record);
QUORIN_EXPORT_API void CFSCloseRLEBitmap(struct StoreRecord* record);
QUORIN_EXPORT_API void CFSSaveRLEBitmap(const char* path, struct StoreRecord* record);

/* Compresses `length` bytes into `destination`, which holds at least 2 x length bytes;
 * returns the number of bytes written. */
QUORIN_EXPORT_API int32_t CFSCompressRLE8(const uint8_t* source, uint8_t* destination, int32_t length);
/* Expands `length` RLE8 bytes into `destination`, which must hold everything they expand to. A
 * packet cut off by the end of the input is not expanded. */
QUORIN_EXPORT_API void CFSDecompressRLE8(const uint8_t* source, uint8_t* destination, int32_t length);

typedef int32_t (*CFSOpenFunction)(const char*, struct StoreRecord*);
typedef void (*CFSCloseFunction)(struct StoreRecord*);
typedef void (*CFSSaveFunction)(const char*, struct StoreRecord*);
typedef int32_t (*CFSCompressRLE8Function)(const uint8_t*, uint8_t*, int32_t);
typedef void (*CFSDecompressRLE8Function)(const uint8_t*, uint8_t*, int32_t);

#ifdef __cplusplus
}

namespace storage {

/* RLE8 expansion into a buffer of known capacity. Returns the number of bytes written, or -1 when
 * the input would write beyond `capacity` or ends inside a packet (nothing beyond `capacity` is
 * written either way). */
QUORIN_EXPORT_API int64_t DecodeRLE8(const uint8_t* source, size_t length, uint8_t* destination,
                                     size_t capacity);

}  // namespace storage
#endif

#endif
