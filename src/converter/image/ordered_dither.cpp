/*
 * Maps each pixel to a palette index after adding a position-dependent offset, so that flat areas
 * become a mix of entries. A rank matrix is chosen, its ranks are scaled by the palette's mean
 * step into signed offsets, and bands of rows then look up the shifted colours. The offset table
 * and the finder are shared and only read by the bands.
 */
#include "converter/image/ordered_dither.h"

#include "converter/system/parallel_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kalvine {

namespace {

// Doubling from 1 gives 0 2 / 3 1 first. A size that is not a power of two would come out as the
// next one up.
ThresholdMatrix bayer(int size) {
    ThresholdMatrix m{1, {0}};
    while (m.size < size) {
        // Each step doubles the side: 4*M, then the same shifted by 2, 3 and 1.
        const int n = m.size;
        ThresholdMatrix next{2 * n, std::vector<int>(std::size_t(4 * n * n))};
        static constexpr int shift[2][2] = {{0, 2}, {3, 1}};
        for (int y = 0; y < 2 * n; ++y)
            for (int x = 0; x < 2 * n; ++x)
                next.ranks[std::size_t(y * 2 * n + x)] = 4 * m.ranks[std::size_t((y % n) * n + x % n)] +
                                                         shift[y / n][x / n];
        m = std::move(next);
    }
    return m;
}

}  // namespace

ThresholdMatrix thresholdMatrix(DitherMatrix matrix) {
    switch (matrix) {
    case DitherMatrix::Halftone:
        return {4,
                {12, 5, 6, 13,  //
                 4, 0, 1, 7,    //
                 11, 3, 2, 8,   //
                 15, 10, 9, 14}};
    case DitherMatrix::Bayer:
        return bayer(8);
    case DitherMatrix::Halftone2:
        // Even ranks 0..30 fill the upper left quadrant and odd ranks 1..31 the lower right;
        // 32..63 fill the other two.
        return {8, {24, 10, 12, 26, 35, 47, 49, 37,  //
                    8,  0,  2,  14, 45, 59, 61, 51,  //
                    22, 6,  4,  16, 43, 57, 63, 53,  //
                    30, 20, 18, 28, 33, 41, 55, 39,  //
                    34, 46, 48, 36, 25, 11, 13, 27,  //
                    44, 58, 60, 50, 9,  1,  3,  15,  //
                    42, 56, 62, 52, 23, 7,  5,  17,  //
                    32, 40, 54, 38, 31, 21, 19, 29}};
    }
    return bayer(8);
}

float paletteStep(const Palette& palette) {
    if (palette.size() < 2) return 0;
    double total = 0;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        float best = std::numeric_limits<float>::max();
        for (std::size_t j = 0; j < palette.size(); ++j) {
            if (i == j) continue;
            const float d = std::max({std::abs(palette[i].r - palette[j].r), std::abs(palette[i].g - palette[j].g),
                                      std::abs(palette[i].b - palette[j].b)});
            // Duplicates are passed over, as a zero distance would shrink the step. Greys 0, 10
            // and 30 give 10, 10 and 20, a mean of 13.3.
            if (d > 0) best = std::min(best, d);
        }
        if (best < std::numeric_limits<float>::max()) total += best;
    }
    return float(total / double(palette.size()));
}

std::vector<std::uint16_t> orderedDither(const Magick::Image& image, const NearestColour& nearest, DitherMatrix which) {
    const ThresholdMatrix m = thresholdMatrix(which);
    const float step = paletteStep(nearest.palette());
    const float cells = float(m.size * m.size);
    std::vector<float> shift(m.ranks.size());
    // The half centres the offsets on zero: 16 ranks and a step of 255 give -119.5 to 119.5. A
    // one-entry palette has step 0, hence no shift.
    for (std::size_t i = 0; i < shift.size(); ++i) shift[i] = ((float(m.ranks[i]) + 0.5f) / cells - 0.5f) * step;

    const std::size_t w = image.columns(), h = image.rows();
    const float scale = 255.0f / quantumRange;
    std::vector<std::uint16_t> out(w * h);
    forRowBands(h, [&](std::size_t begin, std::size_t end) {
        PixelRows rows(image);
        for (std::size_t y = begin; y < end; ++y) {
            const MagickCore::PixelPacket* row = rows.row(y);
            // The row is taken from the image's own y, not the band's, so the pattern runs on
            // unbroken across bands.
            const float* line = &shift[(y % std::size_t(m.size)) * std::size_t(m.size)];
            for (std::size_t x = 0; x < w; ++x) {
                // A high rank needs a brighter pixel to round up, so it is subtracted.
                const float s = -line[x % std::size_t(m.size)];
                // Bands write separate rows, so no lock is needed. The finder clamps shifted
                // channels, and its limit of 65536 entries keeps the index within 16 bits.
                out[y * w + x] = std::uint16_t(nearest.find(
                    {float(row[x].red) * scale + s, float(row[x].green) * scale + s, float(row[x].blue) * scale + s}));
            }
        }
    });
    return out;
}

}  // namespace kalvine
