// The colour corrections done before scaling: black and white, negation,
// the input and output gammas, histogram stretching and false colour.
#pragma once

#include "converter/command/request.h"
#include "converter/image/palette.h"

#include <Magick++.h>

namespace kalvine {

// Grey levels only; the colour reduction later takes them to two.
void makeBlackAndWhite(Magick::Image& image);

void negate(Magick::Image& image);

// The input was encoded for a display of this gamma: decode it (darkens for a
// gamma above 1). Gamma must be above 0.
void correctInputGamma(Magick::Image& image, double gamma);

// Encode for a display of this gamma (brightens for a gamma above 1).
void correctOutputGamma(Magick::Image& image, double gamma);

// Histogram: the darkest level to black, the lightest to white. Linearize:
// every level used equally (equalisation). Ignoring black and white: as
// Histogram, measured without the pure black and pure white pixels.
void stretch(Magick::Image& image, Stretch how);

// The grey level of each pixel picks a colour of the ramp: black its first
// entry, white its last.
void falseColour(Magick::Image& image, const Palette& ramp);

// The ramp that a false-colour image gives: its colour map when it has one,
// else its top row, left to right.
Palette falseColourRamp(const Magick::Image& source);

}  // namespace kalvine
