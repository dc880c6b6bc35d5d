#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "corvane/system.h"
#include "temp_folder.h"

using corvane::System::Allocators::FastChunk;

namespace {

struct Block {
    unsigned char* data;
    size_t size;
    unsigned char fill;
};

void ExpectFilled(const Block& block) {
    for (size_t i = 0; i < block.size; ++i) {
        ASSERT_EQ(block.data[i], block.fill) << "byte " << i << " of a block of " << block.size;
    }
}

// Many blocks of mixed sizes live at once, are freed in random order and replaced; each keeps its
// own pattern, so any overlap or free-list corruption shows as a changed byte (and AddressSanitizer
// reports any access outside a live block).
TEST(FastChunkTest, ManyMixedAllocationsKeepTheirContents) {
    FastChunk allocator;
    std::mt19937 random(12345);
    std::uniform_int_distribution<size_t> smallSize(0, 300);
    std::uniform_int_distribution<size_t> anySize(0, 5000);
    std::vector<Block> live;
    unsigned char nextFill = 1;

    for (int round = 0; round < 20000; ++round) {
        bool allocate = live.empty() || random() % 100 < 55;
        if (allocate) {
            size_t size = random() % 10 == 0 ? anySize(random) : smallSize(random);
            auto* data = static_cast<unsigned char*>(allocator.Allocate(size));
            ASSERT_NE(data, nullptr);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(data) % FastChunk::kAlignment, 0u);
            std::memset(data, nextFill, size);
            live.push_back({data, size, nextFill});
            nextFill = static_cast<unsigned char>(nextFill % 250 + 1);
        } else {
            size_t index = random() % live.size();
            ExpectFilled(live[index]);
            allocator.Free(live[index].data);
            live[index] = live.back();
            live.pop_back();
        }
        ASSERT_EQ(allocator.LiveBlocks(), live.size());
    }
    for (const Block& block : live) {
        ExpectFilled(block);
        allocator.Free(block.data);
    }
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

TEST(FastChunkTest, FreedBlocksAreReusedBeforeNewChunks) {
    FastChunk allocator;
    std::vector<void*> blocks;
    for (int i = 0; i < 1000; ++i) blocks.push_back(allocator.Allocate(40));
    size_t chunks = allocator.ChunkCount();
    for (void* block : blocks) allocator.Free(block);
    for (int i = 0; i < 1000; ++i) blocks[i] = allocator.Allocate(33 + i % 15);  // same size class
    EXPECT_EQ(allocator.ChunkCount(), chunks);
    for (void* block : blocks) allocator.Free(block);
}

TEST(FastChunkTest, EdgeSizesAndHarmlessFrees) {
    // Misuse is reported in the diagnostics log; keep it out of the user's folder.
    testing_support::TempFolder home;
    testing_support::ScopedEnvironment configHome("QUORIN_CONFIG_HOME", home.String());
    testing::internal::CaptureStderr();
    FastChunk allocator;
    allocator.Free(nullptr);

    void* zero = allocator.Allocate(0);
    void* zeroToo = allocator.Allocate(0);
    ASSERT_NE(zero, nullptr);
    EXPECT_NE(zero, zeroToo);

    void* largest = allocator.Allocate(FastChunk::kLargestSmallBlock);
    void* large = allocator.Allocate(FastChunk::kLargestSmallBlock + 1);
    void* huge = allocator.Allocate(1 << 20);
    ASSERT_NE(largest, nullptr);
    ASSERT_NE(large, nullptr);
    ASSERT_NE(huge, nullptr);
    std::memset(largest, 0xAA, FastChunk::kLargestSmallBlock);
    std::memset(large, 0xBB, FastChunk::kLargestSmallBlock + 1);
    std::memset(huge, 0xCC, 1 << 20);
    EXPECT_EQ(allocator.LiveBlocks(), 5u);

    // An impossible size fails instead of throwing.
    EXPECT_EQ(allocator.Allocate(static_cast<size_t>(-1)), nullptr);

    // A small block freed twice, or handed to the wrong allocator, is ignored.
    allocator.Free(zero);
    allocator.Free(zero);
    FastChunk other;
    other.Free(zeroToo);
    EXPECT_EQ(allocator.LiveBlocks(), 4u);
    EXPECT_EQ(other.LiveBlocks(), 0u);
    std::string reports = testing::internal::GetCapturedStderr();
    EXPECT_NE(reports.find("freed twice"), std::string::npos) << reports;
    EXPECT_NE(reports.find("did not allocate"), std::string::npos) << reports;

    // Still sound afterwards: the block freed twice is handed out once only.
    void* again = allocator.Allocate(0);
    void* another = allocator.Allocate(0);
    EXPECT_NE(again, another);

    allocator.Free(again);
    allocator.Free(another);
    allocator.Free(zeroToo);
    allocator.Free(largest);
    allocator.Free(large);
    allocator.Free(huge);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

TEST(FastChunkTest, DestructionReleasesBlocksStillInUse) {
    // LeakSanitizer checks at exit that nothing of this allocator is left behind.
    auto* allocator = new FastChunk;
    for (int i = 0; i < 500; ++i) allocator->Allocate(static_cast<size_t>(i * 7 % 2000));
    delete allocator;
    SUCCEED();
}

#if defined(__SANITIZE_ADDRESS__)
// Blocks live inside big chunks, so without poisoning a use after free would go unnoticed.
TEST(FastChunkDeathTest, UseOfAFreedBlockIsCaught) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            FastChunk allocator;
            auto* block = static_cast<volatile char*>(allocator.Allocate(48));
            allocator.Free(const_cast<char*>(block));
            block[0] = 1;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            FastChunk allocator;
            auto* block = static_cast<volatile char*>(allocator.Allocate(48));
            allocator.Allocate(48);
            block[48] = 1;  // just past the block: the header of its live neighbour
        },
        "use-after-poison");
}
#endif

TEST(FastChunkTest, SharedInstanceServes) {
    void* block = FastChunk::Shared().Allocate(24);
    ASSERT_NE(block, nullptr);
    FastChunk::Shared().Free(block);
}

}  // namespace
