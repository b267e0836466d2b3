#include "converter/image/colour_corrections.h"

#include "converter/image/indexed_image.h"

#include <algorithm>

namespace kalvine {

// Transparency is kept: the writer says whether its format holds it.
void makeBlackAndWhite(Magick::Image& image) {
    image.type(image.matte() ? Magick::GrayscaleMatteType : Magick::GrayscaleType);
}

void negate(Magick::Image& image) { image.negate(); }

// The library's gamma raises each level to 1/gamma.
void correctInputGamma(Magick::Image& image, double gamma) { image.gamma(1.0 / gamma); }

void correctOutputGamma(Magick::Image& image, double gamma) { image.gamma(gamma); }

namespace {

// The darkest and lightest levels over all channels, leaving out pixels that
// are pure black or pure white when asked to.
std::pair<double, double> levelRange(const Magick::Image& image, bool ignoreBlackAndWhite) {
    double lo = quantumRange, hi = 0;
    const std::size_t w = image.columns(), h = image.rows();
    for (std::size_t y = 0; y < h; ++y) {
        const Magick::PixelPacket* row = image.getConstPixels(0, ssize_t(y), w, 1);
        for (std::size_t x = 0; x < w; ++x) {
            const auto& p = row[x];
            const bool black = p.red == 0 && p.green == 0 && p.blue == 0;
            const bool white = p.red == quantumRange && p.green == quantumRange && p.blue == quantumRange;
            if (ignoreBlackAndWhite && (black || white)) continue;
            lo = std::min({lo, double(p.red), double(p.green), double(p.blue)});
            hi = std::max({hi, double(p.red), double(p.green), double(p.blue)});
        }
    }
    return {lo, hi};
}

}  // namespace

void stretch(Magick::Image& image, Stretch how) {
    readAsRgb(image);
    switch (how) {
    case Stretch::None:
        return;
    case Stretch::Linearize:
        image.equalize();
        return;
    case Stretch::Histogram:
    case Stretch::HistogramIgnoringBlackAndWhite: {
        // One range for all channels, so that hues stay as they were. Ignored
        // black and white stay where they are: they lie outside the range.
        const auto [lo, hi] = levelRange(image, how == Stretch::HistogramIgnoringBlackAndWhite);
        if (lo < hi) image.level(lo, hi);
        return;
    }
    }
}

Palette falseColourRamp(const Magick::Image& source) {
    Palette ramp = colourMap(source);
    if (!ramp.empty()) return ramp;
    const Magick::PixelPacket* row = source.getConstPixels(0, 0, source.columns(), 1);
    const float scale = 255.0f / quantumRange;
    for (std::size_t x = 0; x < source.columns(); ++x)
        ramp.push_back({float(row[x].red) * scale, float(row[x].green) * scale, float(row[x].blue) * scale});
    return ramp;
}

void falseColour(Magick::Image& image, const Palette& ramp) {
    if (ramp.empty()) return;
    Magick::Image lookup(Magick::Geometry(ramp.size(), 1), Magick::Color(0, 0, 0));
    lookup.modifyImage();
    Magick::PixelPacket* row = lookup.getPixels(0, 0, ramp.size(), 1);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        const auto q = [](float v) {
            return MagickCore::ClampToQuantum(MagickCore::MagickRealType(v) * quantumRange / 255.0);
        };
        row[i].red = q(ramp[i].r), row[i].green = q(ramp[i].g), row[i].blue = q(ramp[i].b);
        row[i].opacity = 0;
    }
    lookup.syncPixels();
    // Each grey level takes one entry, never a blend of two.
    lookup.interpolate(Magick::NearestNeighborInterpolatePixel);
    readAsRgb(image);
    image.type(Magick::GrayscaleType);
    image.type(Magick::TrueColorType);
    image.clut(lookup);
}

}  // namespace kalvine
