// An image whose pixels are indexes into a colour map, made through the
// library's own colour map and index queue.
#pragma once

#include "converter/image/nearest_colour.h"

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
// The palette's entry `transparent` (if not -1) is marked transparent, as
// are its pixels; every other entry is opaque.
void writeIndexed(Magick::Image& image, const Palette& palette, unsigned reserved,
                  const std::vector<std::uint16_t>& indexes, int transparent = -1);

// The pixels more than half transparent, row by row; empty when the image has none.
std::vector<bool> transparentPixels(const Magick::Image& image);
// Whether any pixel is neither opaque nor wholly transparent.
bool partlyTransparent(const Magick::Image& image);

// Makes an opaque true-colour image of at most `most` colours a paletted one
// holding exactly its colours, in the order met; false, and the image left
// as it was, when it has more colours or any transparency.
bool indexExactly(Magick::Image& image, std::size_t most);

// Makes the image one that a coder holding only a colour map of `most`
// entries writes as it is, without quantizing it: a true-colour one as
// indexExactly does, a grey paletted one marked as colour (its entries are
// the same); false when it cannot be.
bool heldAsColourMap(Magick::Image& image, std::size_t most);

// The image's colour map in index order (empty when it has none).
Palette colourMap(const Magick::Image& image);

}  // namespace kalvine
