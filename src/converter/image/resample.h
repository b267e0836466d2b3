// The converter's own resize: the library's separable filters (point,
// triangle, Lanczos of two and three lobes) with the library's very weights,
// made with float arithmetic the compiler vectorises and spread over the
// converter's threads. The library's resize takes each output column in turn
// through the whole image, which neither uses the caches nor scales across
// the cores; this one works row by row.
#pragma once

#include <Magick++.h>

#include <cstddef>
#include <functional>
#include <memory>

namespace kalvine {

// Resizes the image to width x height as the library's resize does with this
// filter: the same weights (the support widened by the reduction, each output
// sample centred at (x + 0.5) / factor, the weights normalised by their sum
// and clipped at the image's edges), the same order of the two passes, each
// clamped to the quantum, colour weighted by alpha, CMYK's black channel
// filtered too, a palette image made direct-class, every other attribute
// kept. Returns false, the image untouched, where it leaves the work to the
// library's resize: another filter, or an intermediate image too large.
bool resample(Magick::Image& image, std::size_t width, std::size_t height, Magick::FilterTypes filter);

// The same resize of an opaque colour image's rows as they come, from a
// decoder: each output row made from the source rows under it, with the
// very weights, passes and arithmetic of resample() on those pixels.
class RowResampler {
public:
    // Not usable() where resample() would leave the work to the library, or
    // for the point filter.
    RowResampler(std::size_t fromWidth, std::size_t fromHeight, std::size_t toWidth, std::size_t toHeight,
                 Magick::FilterTypes filter);
    bool usable() const { return plan_ != nullptr; }

    // The source rows under output row y: [firstRow(y), endRow(y)), both
    // growing with y.
    std::size_t firstRow(std::size_t y) const;
    std::size_t endRow(std::size_t y) const;

    // Makes output rows [y0, y1) in turn: each source row as the library
    // holds it (fromWidth pixels, no alpha) from source(y), each output row
    // to sink(y, pixels). Threads may each make rows of their own at once.
    void rows(std::size_t y0, std::size_t y1, const std::function<const MagickCore::PixelPacket*(std::size_t)>& source,
              const std::function<void(std::size_t, const MagickCore::PixelPacket*)>& sink) const;

private:
    struct Plan;
    std::shared_ptr<const Plan> plan_;
};

}  // namespace kalvine
