#include "converter/image/bilevel.h"

#include "converter/image/colour_reduction.h"

namespace kalvine {

using MagickCore::Quantum;  // QuantumRange names it

bool blackAndWhiteOnly(const Magick::Image& image) {
    const std::size_t w = image.columns(), h = image.rows();
    for (std::size_t y = 0; y < h; ++y) {
        const Magick::PixelPacket* row = image.getConstPixels(0, ssize_t(y), w, 1);
        for (std::size_t x = 0; x < w; ++x) {
            const Magick::PixelPacket& p = row[x];
            if (p.red != p.green || p.red != p.blue || (p.red != 0 && p.red != QuantumRange)) return false;
        }
    }
    return true;
}

void makeBilevel(Magick::Image& image) {
    // Transparency is dropped, as the library's coders drop it: each pixel's colour counts.
    if (image.matte()) image.matte(false);
    if (blackAndWhiteOnly(image)) {
        // Held as grey, as the coders then see it: of one bit.
        if (image.constImage()->colorspace != MagickCore::GRAYColorspace) image.type(Magick::GrayscaleType);
        return;
    }
    image.type(Magick::GrayscaleType);
    image.normalize();
    Reduction plan;
    plan.choice = PaletteChoice::BlackAndWhite;
    plan.colours = 2;
    plan.grey = true;
    plan.dither.on = true;
    plan.dither.type = DitherType::FloydSteinberg;
    reduceToPalette(image, plan);
}

}  // namespace kalvine
