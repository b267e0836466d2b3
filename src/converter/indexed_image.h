// An image whose pixels are indexes into a colour map, made through the
// library's own colour map and index queue.
#pragma once

#include "converter/nearest_colour.h"

#include <Magick++.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kalvine {

// The nearest palette entry of every pixel, row by row.
std::vector<std::uint16_t> nearestIndexes(const Magick::Image& image, const NearestColour& nearest);

// How many pixels use each entry.
std::vector<std::size_t> countUses(const std::vector<std::uint16_t>& indexes, std::size_t entries);

// Makes the image a paletted one: `reserved` black entries free at the start
// of its colour map, then the palette, each pixel the entry its index names.
void writeIndexed(Magick::Image& image, const Palette& palette, unsigned reserved,
                  const std::vector<std::uint16_t>& indexes);

// The image's colour map in index order (empty when it has none).
Palette colourMap(const Magick::Image& image);

}  // namespace kalvine
