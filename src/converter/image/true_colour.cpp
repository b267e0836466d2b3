#include "converter/image/true_colour.h"

#include <cstdint>

namespace kalvine {
namespace {

// Each channel on `levels` levels, each level's quantum rounded up: the
// writers that take a quantum's top bits (the bitmap's, the Targa's) get the
// level itself, and those that round get it too.
void toLevels(Magick::Image& image, std::uint32_t redLevels, std::uint32_t greenLevels, std::uint32_t blueLevels) {
    constexpr std::uint64_t range = (std::uint64_t(1) << MAGICKCORE_QUANTUM_DEPTH) - 1;
    auto level = [](Magick::Quantum q, std::uint64_t levels) {
        const std::uint64_t top = levels - 1;
        const std::uint64_t i = (std::uint64_t(q) * top * 2 + range) / (range * 2);  // the nearest level
        return static_cast<Magick::Quantum>((i * range + top - 1) / top);
    };
    image.modifyImage();
    const std::size_t w = image.columns(), h = image.rows();
    for (std::size_t y = 0; y < h; ++y) {
        Magick::PixelPacket* row = image.getPixels(0, static_cast<ssize_t>(y), w, 1);
        for (std::size_t x = 0; x < w; ++x) {
            row[x].red = level(row[x].red, redLevels);
            row[x].green = level(row[x].green, greenLevels);
            row[x].blue = level(row[x].blue, blueLevels);
        }
        image.syncPixels();
    }
}

}  // namespace

bool setTrueColourDepth(Magick::Image& image, unsigned bits) {
    switch (bits) {
    // Transparency is kept: the format's writer says whether its file holds it at the depth.
    case 15:
    case 16:
        image.type(image.matte() ? Magick::TrueColorMatteType : Magick::TrueColorType);
        toLevels(image, 32, bits == 16 ? 64 : 32, 32);
        image.defineValue("bmp", "subtype", bits == 16 ? "RGB565" : "RGB555");
        return true;
    case 24:
        image.type(image.matte() ? Magick::TrueColorMatteType : Magick::TrueColorType);
        image.depth(8);
        return true;
    case 32:
        image.type(Magick::TrueColorMatteType);
        image.depth(8);
        return true;
    default:
        return false;
    }
}

}  // namespace kalvine
