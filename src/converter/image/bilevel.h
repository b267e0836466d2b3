// An image made black and white for a format of one bit a pixel, in the
// library's steps (grey, its contrast stretched, dithered to two levels) but
// dithered by the converter's own error diffusion: the library's quantizer
// takes 128 MiB of tables for any image, the smallest too.
#pragma once

#include <Magick++.h>

namespace kalvine {

// True when every pixel is pure black or pure white.
bool blackAndWhiteOnly(const Magick::Image& image);

// Makes the image black and white (a colour map of the two) unless it is already.
void makeBilevel(Magick::Image& image);

}  // namespace kalvine
