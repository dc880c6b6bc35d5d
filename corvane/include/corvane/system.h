// Diagnostics and the small-block allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "corvane/api.h"

namespace corvane {

class String;

namespace System {

// Name of the diagnostics log in the user's configuration folder.
constexpr const char* kDiagnosticsLogName = "diagnostics.log";
// The log keeps about this much: past it the log becomes "diagnostics.log.old" (replacing the one
// before) and starts afresh, so a flood of lines (a server's notices, say) cannot fill the disk.
constexpr long kDiagnosticsLogLimit = 4L << 20;

// Writes one diagnostic line: to stderr, and appended to the diagnostics log with the local date and
// time in front ("2026-03-01 12:00:00.123 text"). Callers' texts usually end in a line break; line
// breaks at the end are dropped and those inside become spaces, so each call is exactly one line.
// nullptr writes an empty line. Safe to call from any thread.
CORVANE_API void Notify(const char* text);
CORVANE_API void Notify(const String& text);

// Full path of the diagnostics log.
CORVANE_API std::string DiagnosticsLogPath();

namespace Allocators {

// A fast allocator for many small blocks (entities, map cells, list nodes). Blocks up to
// kLargestSmallBlock bytes come from size classes carved out of large chunks, each class with its own
// free list, so an allocation or a free is a few pointer moves; larger blocks go to operator new.
// Every block is aligned to kAlignment.
//
// Free takes a pointer this allocator returned, or nullptr (ignored). A small block freed twice, or
// freed through another FastChunk, is recognised by its header, ignored and reported through Notify
// rather than corrupting the free lists. Destroying the allocator releases all its memory; blocks
// still in use become invalid then. One allocator serves one thread.
class CORVANE_API FastChunk {
public:
    static constexpr size_t kAlignment = 16;
    static constexpr size_t kLargestSmallBlock = 1024;
    static constexpr size_t kChunkBytes = 64 * 1024;

    FastChunk();
    ~FastChunk();
    FastChunk(const FastChunk&) = delete;
    FastChunk& operator=(const FastChunk&) = delete;

    // A block of at least `size` bytes (0 gives a valid block too), or nullptr when memory runs out.
    void* Allocate(size_t size);
    void Free(void* pointer);

    // Blocks handed out and not yet freed; chunks held.
    size_t LiveBlocks() const { return liveBlocks_; }
    size_t ChunkCount() const { return chunkCount_; }

    // The process's shared instance, for code that has no allocator of its own; it lives until the
    // process ends, so static objects may still free into it at exit.
    static FastChunk& Shared();

    struct BlockHeader;  // in front of every block; defined with the implementation

private:
    static constexpr size_t kClassCount = 16;

    BlockHeader* freeLists_[kClassCount] = {};
    unsigned char* carveNext_[kClassCount] = {};  // next uncarved block of the class's newest chunk
    unsigned char* carveEnd_[kClassCount] = {};
    void* chunks_ = nullptr;                       // singly linked list of chunks (first word: next)
    std::unordered_set<void*> largeBlocks_;
    size_t liveBlocks_ = 0;
    size_t chunkCount_ = 0;
};

}  // namespace Allocators
}  // namespace System
}  // namespace corvane
