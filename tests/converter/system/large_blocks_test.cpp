// The library's large blocks: an image's pixels there with all their pages
// when the library has them, on one thread or several, and every block given
// back when let go (a batch's worker keeps them: batch_workers_test.cpp).
#include "converter/system/large_blocks.h"
#include "converter/system/library.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

TEST(LargeBlocks, AnImagesPixelsComeWithTheirPagesAndEveryBlockGoesBackWhenLetGo) {
    kalvine::initializeLibrary("test_converter");
    kalvine::mapLargeBlocks();
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const Magick::MagickSizeType threads = Magick::ResourceLimits::thread();
    for (const unsigned t : {1u, 4u}) {
        Magick::ResourceLimits::thread(t);
        const std::size_t size = (8u << 20) + 100;  // pixels, not a whole number of pages
        void* block = MagickCore::AcquireAlignedMemory(1, size);
        ASSERT_NE(block, nullptr) << t << " threads";
        EXPECT_EQ(kalvine::largeBlocksInUse(), 1u) << t << " threads";
        std::vector<unsigned char> resident((size + page - 1) / page);
        ASSERT_EQ(::mincore(block, size, resident.data()), 0);
        EXPECT_TRUE(std::all_of(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }))
            << t
            << " threads: " << std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return !(r & 1); })
            << " pages not there";
        // Each byte is the library's to write, and reads as zero first.
        const auto* bytes = static_cast<const unsigned char*>(block);
        EXPECT_TRUE(std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; }));
        MagickCore::RelinquishAlignedMemory(block);
        EXPECT_EQ(kalvine::largeBlocksInUse(), 0u);
        EXPECT_NE(::mincore(block, size, resident.data()), 0) << t << " threads: the block is still mapped";
    }
    // A block asked for beside another (the pixels of an image's next form)
    // gets its pages as they are used: it may be written in part until the
    // other is let go.
    void* first = MagickCore::AcquireAlignedMemory(1, 8u << 20);
    void* beside = MagickCore::AcquireAlignedMemory(1, 8u << 20);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(beside, nullptr);
    std::vector<unsigned char> resident((8u << 20) / page);
    ASSERT_EQ(::mincore(beside, 8u << 20, resident.data()), 0);
    EXPECT_TRUE(std::none_of(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
    MagickCore::RelinquishAlignedMemory(beside);
    MagickCore::RelinquishAlignedMemory(first);
    EXPECT_EQ(kalvine::largeBlocksInUse(), 0u);
    Magick::ResourceLimits::thread(threads);
    // Small blocks are the library's own, aligned as it asks.
    void* small = MagickCore::AcquireAlignedMemory(16, 64);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(small) % 64, 0u);
    EXPECT_EQ(kalvine::largeBlocksInUse(), 0u);
    MagickCore::RelinquishAlignedMemory(small);
}
