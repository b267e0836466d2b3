// Ordered dithers onto a palette: a threshold matrix shifts each pixel before
// its nearest entry is taken, by up to the palette's own step.
#pragma once

#include "converter/image/nearest_colour.h"

#include <Magick++.h>

#include <cstdint>
#include <vector>

namespace kalvine {

enum class DitherMatrix {
    Halftone,   // 4x4 clustered dot
    Bayer,      // 8x8 dispersed dot
    Halftone2,  // 8x8 clustered dot on a 45 degree screen
};

struct ThresholdMatrix {
    int size;
    std::vector<int> ranks;  // size*size ranks, 0..size*size-1, row by row
};

ThresholdMatrix thresholdMatrix(DitherMatrix matrix);

// The step between neighbouring palette entries: the mean, over the entries,
// of the largest channel difference to the nearest other entry.
float paletteStep(const Palette& palette);

std::vector<std::uint16_t> orderedDither(const Magick::Image& image, const NearestColour& nearest, DitherMatrix matrix);

}  // namespace kalvine
