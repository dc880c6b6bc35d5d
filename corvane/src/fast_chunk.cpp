// Size-class allocator: every block carries a 16-byte header (so the payload stays 16-byte aligned)
// that names its class and tells a live block from a freed one. Freed small blocks go onto their
// class's free list and are reused first; chunks are only returned when the allocator dies.
#include <array>
#include <cstring>
#include <new>

#include "corvane/system.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Free and not yet carved blocks, and the headers of small blocks, are poisoned, so a use after
// free or a write past a block inside a chunk is caught by AddressSanitizer as it would be with
// operator new. Only the allocator itself opens a header, for the moment it reads or writes it.
#define CORVANE_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define CORVANE_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define CORVANE_POISON(address, size) ((void)(address), (void)(size))
#define CORVANE_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace corvane::System::Allocators {

struct FastChunk::BlockHeader {
    uint32_t magic;
    uint32_t sizeClass;
    union {
        FastChunk* owner;   // while in use
        BlockHeader* next;  // while on the free list
    };
};
static_assert(sizeof(FastChunk::BlockHeader) == FastChunk::kAlignment, "payloads must stay aligned");

namespace {

constexpr uint32_t kLiveMagic = 0x4B4E4843;   // "CHNK"
constexpr uint32_t kFreeMagic = 0x45455246;   // "FREE"
constexpr uint32_t kLargeMagic = 0x45475241;  // "ARGE"
constexpr uint32_t kLargeClass = 0xFFFFFFFF;
constexpr size_t kHeaderBytes = sizeof(FastChunk::BlockHeader);
// The first bytes of each chunk link it to the next one; kept at the alignment so blocks stay aligned.
constexpr size_t kChunkLinkBytes = FastChunk::kAlignment;

// Payload sizes of the classes: fine steps for the many tiny records, coarser ones above 128.
constexpr size_t kClassSizes[] = {16, 32, 48, 64, 80, 96, 112, 128, 160, 192, 224, 256, 384, 512, 768, 1024};
static_assert(sizeof(kClassSizes) / sizeof(kClassSizes[0]) == 16, "one entry per class");
static_assert(kClassSizes[15] == FastChunk::kLargestSmallBlock, "the last class is the largest small block");

// The class of every size in steps of the alignment, so finding a class is one table read.
constexpr size_t kClassSteps = FastChunk::kLargestSmallBlock / FastChunk::kAlignment + 1;
constexpr auto kClassOfStep = [] {
    std::array<uint8_t, kClassSteps> table{};
    uint8_t index = 0;
    for (size_t step = 0; step < kClassSteps; ++step) {
        while (kClassSizes[index] < step * FastChunk::kAlignment) ++index;
        table[step] = index;
    }
    return table;
}();

uint32_t ClassOf(size_t size) { return kClassOfStep[(size + FastChunk::kAlignment - 1) / FastChunk::kAlignment]; }

size_t StrideOf(uint32_t sizeClass) { return kHeaderBytes + kClassSizes[sizeClass]; }

void OpenHeader(FastChunk::BlockHeader* header) { CORVANE_UNPOISON(header, kHeaderBytes); }
void CloseHeader(FastChunk::BlockHeader* header) { CORVANE_POISON(header, kHeaderBytes); }

}  // namespace

FastChunk::FastChunk() = default;

FastChunk::~FastChunk() {
    while (chunks_ != nullptr) {
        void* chunk = chunks_;
        CORVANE_UNPOISON(chunk, kChunkBytes);
        std::memcpy(&chunks_, chunk, sizeof chunks_);
        ::operator delete(chunk);
    }
    for (void* block : largeBlocks_) ::operator delete(block);
}

FastChunk& FastChunk::Shared() {
    // Never destroyed: blocks may still be freed by destructors of other static objects at exit.
    static FastChunk* shared = new FastChunk;
    return *shared;
}

void* FastChunk::Allocate(size_t size) {
    if (size > kLargestSmallBlock) {
        if (size > static_cast<size_t>(-1) - kHeaderBytes) return nullptr;
        void* raw = ::operator new(kHeaderBytes + size, std::nothrow);
        if (raw == nullptr) return nullptr;
        try {
            largeBlocks_.insert(raw);
        } catch (...) {
            ::operator delete(raw);
            return nullptr;
        }
        auto* header = static_cast<BlockHeader*>(raw);
        header->magic = kLargeMagic;
        header->sizeClass = kLargeClass;
        header->owner = this;
        ++liveBlocks_;
        return static_cast<unsigned char*>(raw) + kHeaderBytes;
    }

    uint32_t sizeClass = ClassOf(size);
    BlockHeader* header = freeLists_[sizeClass];
    if (header != nullptr) {
        OpenHeader(header);
        freeLists_[sizeClass] = header->next;
    } else {
        if (carveNext_[sizeClass] == nullptr ||
            static_cast<size_t>(carveEnd_[sizeClass] - carveNext_[sizeClass]) < StrideOf(sizeClass)) {
            auto* chunk = static_cast<unsigned char*>(::operator new(kChunkBytes, std::nothrow));
            if (chunk == nullptr) return nullptr;
            std::memcpy(chunk, &chunks_, sizeof chunks_);
            chunks_ = chunk;
            ++chunkCount_;
            carveNext_[sizeClass] = chunk + kChunkLinkBytes;
            carveEnd_[sizeClass] = chunk + kChunkBytes;
            CORVANE_POISON(carveNext_[sizeClass], kChunkBytes - kChunkLinkBytes);
        }
        header = reinterpret_cast<BlockHeader*>(carveNext_[sizeClass]);
        carveNext_[sizeClass] += StrideOf(sizeClass);
        OpenHeader(header);
    }
    header->magic = kLiveMagic;
    header->sizeClass = sizeClass;
    header->owner = this;
    CloseHeader(header);
    void* payload = reinterpret_cast<unsigned char*>(header) + kHeaderBytes;
    CORVANE_UNPOISON(payload, kClassSizes[sizeClass]);
    ++liveBlocks_;
    return payload;
}

void FastChunk::Free(void* pointer) {
    if (pointer == nullptr) return;
    auto* header = reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(pointer) - kHeaderBytes);

    // A large block's memory is gone after its free, so it is looked up before its header is read.
    if (!largeBlocks_.empty() && largeBlocks_.erase(header) == 1) {
        ::operator delete(header);
        --liveBlocks_;
        return;
    }
    OpenHeader(header);
    if (header->magic != kLiveMagic || header->owner != this || header->sizeClass >= kClassCount) {
        bool twice = header->magic == kFreeMagic && header->sizeClass < kClassCount;
        // Only a header that is one of ours goes back under cover; anything else was never poisoned.
        if (twice || header->magic == kLiveMagic) CloseHeader(header);
        Notify(twice ? "FastChunk: a block was freed twice; ignored."
                     : "FastChunk: freeing a block it did not allocate; ignored.");
        return;
    }
    uint32_t sizeClass = header->sizeClass;
    header->magic = kFreeMagic;
    header->next = freeLists_[sizeClass];
    freeLists_[sizeClass] = header;
    CloseHeader(header);
    CORVANE_POISON(pointer, kClassSizes[sizeClass]);
    --liveBlocks_;
}

}  // namespace corvane::System::Allocators
