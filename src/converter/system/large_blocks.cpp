#include "converter/system/large_blocks.h"

#include "converter/system/parallel_rows.h"

#include <Magick++.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace kalvine {
namespace {

constexpr std::size_t kLargeBlock = 1u << 20;
// A block this large, asked for while no other large one is held, is the
// pixels of the image being read, every byte of which the decoder writes
// before anything is let go: its pages are faulted in at once. One asked for
// beside another (a copy of an image, the pixels of its next form) may be
// written in part until the other is let go, and a smaller one may be a
// buffer used in part: their pages come as they are used, so that they do
// not raise the conversion's peak of memory.
constexpr std::size_t kPixelsBlock = 8u << 20;
// The pages are faulted in by pieces of this size, taken in turn by the threads.
constexpr std::size_t kPiece = 64u << 10;

struct Block {
    void* start;
    std::size_t size;
    bool inUse;
};

std::atomic<bool> keeping{false};
std::atomic<std::size_t> largest{0};

std::mutex& blocksLock() {
    static std::mutex lock;
    return lock;
}

std::vector<Block>& blocks() {
    static std::vector<Block> mapped;
    return mapped;
}

std::size_t pageSize() {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

// A fresh mapping of `size` bytes, with all its pages there when `whole`. On
// one thread the kernel faults them in within the call, which spares a trap
// a page; on several the threads touch a piece each in turn.
void* freshBlock(std::size_t size, bool whole) {
    const unsigned threads = whole ? conversionThreads() : 0;
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | (threads == 1 ? MAP_POPULATE : 0), -1, 0);
    if (p == MAP_FAILED) return nullptr;
    if (threads > 1) {
        volatile char* bytes = static_cast<volatile char*>(p);
        const std::size_t page = pageSize();
        forRowBands((size + kPiece - 1) / kPiece, [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from * kPiece; i < std::min(size, to * kPiece); i += page) bytes[i] = 0;
        });
    }
    return p;
}

void* acquireBlock(const std::size_t size, const std::size_t alignment) {
    for (std::size_t seen = largest.load(); size > seen && !largest.compare_exchange_weak(seen, size);) {
    }
    if (size < kLargeBlock || alignment > pageSize()) {
        void* p = nullptr;
        return ::posix_memalign(&p, std::max(alignment, sizeof(void*)), size) == 0 ? p : nullptr;
    }
    const std::lock_guard<std::mutex> hold(blocksLock());
    std::vector<Block>& mapped = blocks();
    Block* best = nullptr;
    for (Block& b : mapped)
        if (!b.inUse && b.size >= size && (!best || b.size < best->size)) best = &b;
    if (best) {
        best->inUse = true;
        return best->start;
    }
    // None kept is large enough: the free ones smaller than this are
    // outgrown (a batch takes its largest files first).
    std::erase_if(mapped, [&](const Block& b) {
        if (b.inUse || b.size >= size) return false;
        ::munmap(b.start, b.size);
        return true;
    });
    const std::size_t length = (size + pageSize() - 1) / pageSize() * pageSize();
    const bool alone = std::none_of(mapped.begin(), mapped.end(), [](const Block& b) { return b.inUse; });
    void* p = freshBlock(length, alone && size >= kPixelsBlock);
    if (!p) return nullptr;
    try {
        mapped.push_back({p, length, true});
    } catch (const std::bad_alloc&) {
        ::munmap(p, length);
        return nullptr;
    }
    return p;
}

void relinquishBlock(void* p) {
    if (!p) return;
    {
        const std::lock_guard<std::mutex> hold(blocksLock());
        std::vector<Block>& mapped = blocks();
        for (auto b = mapped.begin(); b != mapped.end(); ++b)
            if (b->start == p) {
                if (keeping) {
                    b->inUse = false;
                } else {
                    ::munmap(b->start, b->size);
                    mapped.erase(b);
                }
                return;
            }
    }
    std::free(p);  // a small block, or one the library had before these methods
}

}  // namespace

void mapLargeBlocks() {
    keeping = false;
    MagickCore::SetMagickAlignedMemoryMethods(acquireBlock, relinquishBlock);
}

void keepLargeBlocks() {
    MagickCore::SetMagickAlignedMemoryMethods(acquireBlock, relinquishBlock);
    keeping = true;
}

std::size_t largestBlockAskedFor() { return largest.exchange(0); }

std::size_t largeBlocksInUse() {
    const std::lock_guard<std::mutex> hold(blocksLock());
    return static_cast<std::size_t>(
        std::count_if(blocks().begin(), blocks().end(), [](const Block& b) { return b.inUse; }));
}

}  // namespace kalvine
