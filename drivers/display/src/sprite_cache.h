// Sprites and their frame references, loaded from sprite archives on first use and forgotten when
// unused for a while.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pixel_format.h"

namespace display {

// Frame offsets that point outside the record are kept as this, so the frame draws nothing.
inline constexpr uint32_t kMissingFrame = 0xFFFFFFFFu;

// Use counters: a fresh entry lives for 20 maintenance steps unless drawn.
inline constexpr int32_t kSpriteLoadedCounter = 20;
inline constexpr int32_t kSpriteDrawnCounter = 10000;
inline constexpr int32_t kSpriteEvictionBelow = 9980;
inline constexpr int32_t kFrameReferenceCounter = 16000;

inline constexpr size_t kSpriteBucketCount = 256;
inline constexpr size_t kSpriteNameLimit = 25;  // characters kept of a name

struct SpriteEntry {
    int32_t first = 0, second = 0;
    std::string name;
    int32_t frameCount = 0;
    int32_t secondValue = 0;    // kept for the client, not used here
    int32_t nominalHeight = 0;  // where the frames' foot line lies, for sinking
    std::vector<uint32_t> frameOffsets;  // word index into `pixels`, or kMissingFrame
    std::vector<uint16_t> pixels;        // the run streams, literal pixels in the back-buffer format
    int32_t counter = kSpriteLoadedCounter;
};

struct SpriteNode {
    SpriteNode* previous = nullptr;
    SpriteNode* next = nullptr;
    SpriteEntry entry;
};

struct SpriteBucket {
    SpriteNode* head = nullptr;
    SpriteNode* tail = nullptr;
};

// Reads a sprite record (sprite_record.cpp). Stored 5-6-5 literals are converted once to `kind`
// (5-5-5 back buffers; the 32-bit path expands while drawing). False when the record is too short
// for its header or its frame table.
bool ParseSpriteRecord(const uint8_t* data, size_t size, PixelKind kind, SpriteEntry* entry);

// The bucket of a name: the sum of its character codes modulo 256.
size_t SpriteBucketIndex(const char* name);

// The cached sprite, loaded from its archive when absent; nullptr when the archive or the record
// is missing or damaged.
SpriteEntry* FindOrLoadSprite(int32_t first, int32_t second, const char* name);
void EliminateSprite(int32_t first, int32_t second, const char* name);
// Removes one node when it is in that bucket; pointers that are not the cache's are ignored.
void EliminateSpriteNode(const void* node, const void* bucket);
void SpriteMaintenanceStep(bool memoryPressure);
void ClearSpriteCache();
size_t SpriteCacheCount();
SpriteBucket* SpriteBucketAt(size_t index);

// Frame references (frame_reference_cache.cpp).

struct FrameReferenceEntry {
    int32_t first = 0, second = 0;
    std::string key;  // "ANIM" + sprite name
    int32_t frameCount = 0;
    int32_t secondValue = 0;
    std::vector<uint8_t> frames;  // formats::kAnimFrameSize bytes per frame, reserved bytes zero
    int32_t counter = kFrameReferenceCounter;
};

// Reads a frame-reference record; the count is cut to the frames the record really holds.
bool ParseFrameReferenceRecord(const uint8_t* data, size_t size, FrameReferenceEntry* entry);
// Answers one query into `output` (see GetPC2FrameReferenceFn); 1 for the count and second value.
int32_t AnswerFrameQuery(const FrameReferenceEntry& entry, int32_t query, void* output);
int32_t QueryFrameReference(int32_t first, int32_t second, const char* name, int32_t query, void* output);
void FrameReferenceMaintenanceStep();
void ClearFrameReferenceCache();
size_t FrameReferenceCount();

// The archive that holds sprites (first, second): ARTDIR/<first>.PC2/<second>.PC2 in the current folder.
std::string SpriteArchivePath(int32_t first, int32_t second);

}  // namespace display
