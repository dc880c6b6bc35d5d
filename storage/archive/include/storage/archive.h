/* QArchive: named records of bytes in one flat archive file (sprite animations are kept this way),
 * shared by the display driver and the content tools. Bind the entries by the names in
 * QuorinExports or link the library and call these declarations directly. */
#ifndef QUORIN_STORAGE_ARCHIVE_H
#define QUORIN_STORAGE_ARCHIVE_H

#include <stdint.h>

#include "platform/exports.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What QALocate found. `data` points into one buffer owned by the library (where the record header
 * lies, `buffer`), valid until the next QALocate on any archive. All fields are zero when nothing
 * was found. */
struct ArchiveLocation {
    uint32_t dataSize;
    uint8_t* data;
    uint32_t capacity;
    uint8_t* buffer;
};

/* The handle value QAOpenWrite returns when the file cannot be created. */
#define QA_INVALID_HANDLE ((void*)(intptr_t)-1)

/* A read handle; never null. A missing or unreadable archive gives a handle without records. */
QUORIN_EXPORT_API void* QAOpenRead(const char* path);
/* Drops one hold on the reader; null, QA_INVALID_HANDLE and unknown handles are ignored. */
QUORIN_EXPORT_API void QACloseRead(void* reader);
QUORIN_EXPORT_API struct ArchiveLocation QALocate(void* reader, const char* key);
QUORIN_EXPORT_API uint32_t QAGetReadKeyCount(void* reader);
/* `name` receives at least a terminating zero and at most 23 characters plus the zero. */
QUORIN_EXPORT_API void QAGetReadKeyName(void* reader, uint32_t index, char* name);

QUORIN_EXPORT_API void* QAOpenWrite(const char* path);
QUORIN_EXPORT_API void QAArchive(const char* key, uint32_t size, const void* data);
QUORIN_EXPORT_API void QACloseWrite(void* writer);

/* The key hash, exported as "_Hash32@4". */
QUORIN_EXPORT_API uint32_t QAHash32(const char* text);

typedef void* (*QAOpenReadFunction)(const char*);
typedef void (*QACloseReadFunction)(void*);
typedef struct ArchiveLocation (*QALocateFunction)(void*, const char*);
typedef uint32_t (*QAGetReadKeyCountFunction)(void*);
typedef void (*QAGetReadKeyNameFunction)(void*, uint32_t, char*);
typedef void* (*QAOpenWriteFunction)(const char*);
typedef void (*QAArchiveFunction)(const char*, uint32_t, const void*);
typedef void (*QACloseWriteFunction)(void*);
typedef uint32_t (*QAHash32Function)(const char*);

#define QA_HASH32_EXPORT_NAME "_Hash32@4"

#ifdef __cplusplus
}
#endif

#endif
