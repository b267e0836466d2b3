// Colour reduction and dithering, after scaling: a palette is chosen or
// given, each pixel mapped to an entry (nearest, error diffusion or ordered
// dither), the entries ordered, and the image written back as a paletted one
// with any reserved entries free at the start of its colour map.
#pragma once

#include "converter/command/request.h"
#include "converter/image/palette.h"

#include <Magick++.h>

namespace kalvine {

enum class PaletteChoice { FromImage, BlackAndWhite, Ega, Uniform, Given };

// The colour map holds at most `colours` entries, whatever the palette: its
// first `reserved` are left free, and the palette's colours take the others
// (a fixed palette that has more is cut to its first ones).
struct Reduction {
    PaletteChoice choice = PaletteChoice::FromImage;
    unsigned colours = 256;  // entries of the colour map at most, the reserved ones included
    unsigned reserved = 0;
    Palette given;  // for PaletteChoice::Given
    // Black and white asked: a fixed palette's greys only (black and white
    // when it has fewer than two), a uniform palette of greys.
    bool grey = false;
    Dither dither;
    // On: the colours come from a median cut with the selection's pick, and
    // are sorted and swapped; off: the library's quantizer picks them.
    PaletteSelection selection;
    double paletteGamma = 0;  // 0: none
};

// The fixed palette a plan maps onto (black and white, EGA, uniform, given)
// as the colour map takes it: its greys only for `grey`, cut to `room`.
Palette fixedPalette(const Reduction& plan, unsigned room);

// Throws std::invalid_argument when the reserved entries leave no room.
void reduceToPalette(Magick::Image& image, const Reduction& plan);

// Each entry encoded for a display of this gamma.
void correctPaletteGamma(Palette& palette, double gamma);

}  // namespace kalvine
