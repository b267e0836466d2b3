/*
 * Spreads work on rows over threads that claim bands from a shared counter, and gives each thread
 * its own view to read pixels through. The number of threads comes from the library's limit, which
 * takeThreadShare() moves to the batch's current share.
 */
#include "converter/system/parallel_rows.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kalvine {

// hardware_concurrency() may return 0 when it cannot tell, so at least one core is assumed;
// std::clamp also needs that.
unsigned conversionThreads() {
    const MagickCore::MagickSizeType limit = MagickCore::GetMagickResourceLimit(MagickCore::ThreadResource);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return unsigned(std::clamp<MagickCore::MagickSizeType>(limit, 1, cores));
}

namespace {
const std::atomic<unsigned>* threadShare = nullptr;
unsigned threadsTaken = 0;
}  // namespace

void followThreadShare(const std::atomic<unsigned>* share) {
    threadShare = share;
    // A share is taken as at least 1, so 0 here makes the next call set the library's limit.
    threadsTaken = 0;
    takeThreadShare();
}

void takeThreadShare() {
    if (!threadShare) return;
    const unsigned threads = std::max(1u, threadShare->load());
    if (threads == threadsTaken) return;
    Magick::ResourceLimits::thread(threads);
    threadsTaken = threads;
}

void forRowBands(std::size_t rows, const std::function<void(std::size_t, std::size_t)>& work) {
    // Bands of at least 16 rows: fewer threads for a small image.
    const std::size_t threads = std::min<std::size_t>(conversionThreads(), (rows + 15) / 16);
    if (threads <= 1) {
        if (rows) work(0, rows);
        return;
    }
    // Several bands per thread, taken in turn, even out rows of unequal cost.
    const std::size_t bands = threads * 4, band = (rows + bands - 1) / bands;
    // For 1000 rows on 8 threads there are 32 bands of 32 rows; the last starts at 992 and is cut
    // at 1000.
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto run = [&] {
        // fetch_add gives each band to one thread. A failure does not stop the other bands, and
        // the first one caught is kept.
        for (std::size_t b; (b = next.fetch_add(1)) * band < rows;) {
            try {
                work(b * band, std::min(rows, (b + 1) * band));
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    // A thread that cannot be started leaves its bands to the others.
    std::vector<std::thread> pool;
    try {
        for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(run);
    } catch (const std::system_error&) {
    }
    // The calling thread works too, which is why the pool starts at 1. All are joined before the
    // failure is thrown, as they use this function's locals.
    run();
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
}

PixelRows::PixelRows(const Magick::Image& image)
    : view_(nullptr), exception_(MagickCore::AcquireExceptionInfo()), width_(image.columns()) {
    view_ = MagickCore::AcquireVirtualCacheView(image.constImage(), exception_);
    if (!view_) {
        // The destructor does not run when a constructor throws, so this is released by hand.
        MagickCore::DestroyExceptionInfo(exception_);
        throw std::bad_alloc();
    }
}

PixelRows::~PixelRows() {
    MagickCore::DestroyCacheView(view_);
    MagickCore::DestroyExceptionInfo(exception_);
}

const MagickCore::PixelPacket* PixelRows::row(std::size_t y) {
    const MagickCore::PixelPacket* p = MagickCore::GetCacheViewVirtualPixels(view_, 0, ssize_t(y), width_, 1,
                                                                             exception_);
    if (!p) throw Magick::ErrorCache("the image's pixels cannot be read");
    return p;
}

}  // namespace kalvine
