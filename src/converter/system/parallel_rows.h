// Work on an image's rows spread over the threads the library may use (its
// thread limit, one in a batch's busy worker), and the reading of pixels
// from several threads at once.
#pragma once

#include <Magick++.h>

#include <atomic>
#include <cstddef>
#include <functional>

namespace kalvine {

// The threads a conversion may use: the library's own limit.
unsigned conversionThreads();

// In a batch's worker: the library's threads follow `share`, which the batch
// raises as other workers finish; takeThreadShare() takes it up between the
// steps of a conversion. Outside a batch neither does anything.
void followThreadShare(const std::atomic<unsigned>* share);
void takeThreadShare();

// Calls work(begin, end) for bands of rows that cover [0, rows) once, on up
// to conversionThreads() threads; an exception in a band is thrown again here.
void forRowBands(std::size_t rows, const std::function<void(std::size_t begin, std::size_t end)>& work);

// Reads rows of an image through a view of its own: one per thread.
class PixelRows {
public:
    explicit PixelRows(const Magick::Image& image);
    ~PixelRows();
    PixelRows(const PixelRows&) = delete;
    PixelRows& operator=(const PixelRows&) = delete;

    // The pixels of row y; valid until the next call.
    const MagickCore::PixelPacket* row(std::size_t y);

private:
    MagickCore::CacheView* view_;
    MagickCore::ExceptionInfo* exception_;
    std::size_t width_;
};

}  // namespace kalvine
