// Palettes: the fixed ones (black and white, EGA, uniform), the ones chosen
// from an image (the library's quantizer, or a median cut with a chosen
// representative per box), and their ordering (sort, then index swaps).
#pragma once

#include "converter/command/request.h"

#include <Magick++.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kalvine {

// The library's full level of a channel (its QuantumRange), as a number.
inline constexpr float quantumRange = float((1ull << MAGICKCORE_QUANTUM_DEPTH) - 1);

// A colour on the 0..255 scale of each channel, whatever the library's depth.
struct Rgb {
    float r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

using Palette = std::vector<Rgb>;

float luminance(const Rgb& c);

// The operations read the red, green and blue of the library's pixels: an
// image in another colour space (CMYK, Lab, ...) is turned to sRGB first.
// Grey images stay as they are: their pixels read as greys.
void readAsRgb(Magick::Image& image);

Palette blackAndWhitePalette();
Palette egaPalette();
// `count` evenly spaced greys, black to white.
Palette greyLevels(unsigned count);
// The entries that are grey (red, green and blue alike), each once, in their order.
Palette greysOf(const Palette& palette);
// A palette of evenly spaced levels per channel with at most `colours`
// entries: the grid of the most entries that fit (the axes may differ: 8-8-4
// for 256, 2-4-2 for 16, 3-3-3 for 27); below 8, as many greys.
Palette uniformPalette(unsigned colours);

// The colours of an image: its colour map when it has one, else the
// library's choice of at most `most` colours.
Palette paletteOfImage(const Magick::Image& image, unsigned most);

// What a palette chosen from an image is for: each pixel mapped to its
// nearest entry, or dithered.
enum class PaletteUse { Nearest, Dithering };

// The library's quantizer picks at most `count` colours from a sample of the
// image; for nearest mapping the entries are then refined on the sample.
Palette quantizedPalette(const Magick::Image& image, unsigned count, PaletteUse use = PaletteUse::Nearest);

// A median cut over the image's colours: boxes split at the median of their
// longest side until there are `count`; each box gives one entry: the mean
// of its pixels, their median per channel, or its corner (the least of each
// channel).
Palette medianCutPalette(const Magick::Image& image, unsigned count, BoxSelection pick);

// The new order of the entries: order[newIndex] = oldIndex, sorted, then
// with the swap's darkest and lightest entries put in their places (IBM: 0
// black, 7 white; Macintosh: 0 white, the last black; Sun: 0 white, 1
// black). `uses` counts the pixels of each entry (for the popularity sort).
std::vector<std::size_t> paletteOrder(const Palette& palette, const std::vector<std::size_t>& uses, PaletteSort sort,
                                      IndexSwap swap);

}  // namespace kalvine
