/*
 * Brings an image to 15, 16, 24 or 32 bits a pixel through its type, depth and channel levels;
 * another count gives false and leaves it untouched.
 */
#include "converter/true_colour.h"

namespace kalvine {

bool setTrueColourDepth(Magick::Image& image, unsigned bits) {
    switch (bits) {
    case 15:
    case 16:
        image.type(Magick::TrueColorType);
        image.posterizeChannel(Magick::RedChannel, 32);
        // Six bits of green give 64 levels at 16 bits; five give 32.
        image.posterizeChannel(Magick::GreenChannel, bits == 16 ? 64 : 32);
        image.posterizeChannel(Magick::BlueChannel, 32);
        image.defineValue("bmp", "subtype", bits == 16 ? "RGB565" : "RGB555");
        return true;
    case 24:
        image.matte(false);
        image.type(Magick::TrueColorType);
        image.depth(8);
        return true;
    case 32:
        image.type(Magick::TrueColorMatteType);
        image.depth(8);
        return true;
    default: return false;
    }
}

}  // namespace kalvine
