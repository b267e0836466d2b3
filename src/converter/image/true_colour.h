// True-colour depths: 15 (5-5-5), 16 (5-6-5), 24 and 32 bits per pixel.
#pragma once

#include <Magick++.h>

namespace kalvine {

// Takes the image to the depth: 15 and 16 bits keep 5 or 6 bits of each
// channel (and ask a BMP writer for that layout), 24 drops any alpha, 32
// keeps an alpha channel (opaque when the image had none). Other values
// change nothing and give false.
bool setTrueColourDepth(Magick::Image& image, unsigned bits);

}  // namespace kalvine
