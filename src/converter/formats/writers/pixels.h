// An image's pixels as the writers of our own take them: 8-bit RGB, or a
// palette of at most 256 colours and an index a pixel.
#pragma once

#include <Magick++.h>

#include <array>
#include <cstdint>
#include <vector>

namespace kalvine {

struct RgbPixels {
    std::size_t width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // row after row, top first
};
RgbPixels rgbPixels(const Magick::Image& image);

struct PalettedPixels {
    std::size_t width = 0, height = 0;
    std::vector<std::array<std::uint8_t, 3>> palette;  // in the order of first use
    std::vector<std::uint8_t> indexes;                 // row after row, top first
};
// Throws Failure (status 1) for an image of more than 256 colours: the row's
// settings reduce it first.
PalettedPixels palettedPixels(const Magick::Image& image);

}  // namespace kalvine
