// The converter's own resize: the library's separable filters (point,
// triangle, Lanczos of two and three lobes) with the library's very weights,
// made with float arithmetic the compiler vectorises and spread over the
// converter's threads. The library's resize takes each output column in turn
// through the whole image, which neither uses the caches nor scales across
// the cores; this one works row by row.
#pragma once

#include <Magick++.h>

#include <cstddef>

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

}  // namespace kalvine
