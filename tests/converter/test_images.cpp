/*
 * Paints test images from a function of the coordinates and reads pixels back as levels. The
 * makers go through painted, which turns levels into quanta; the level readers go through pixel,
 * which applies the inverse scale. A namespace-scope constant starts the library, so callers need
 * no set-up of their own.
 */
#include "test_images.h"

#include "converter/system/library.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace testimages {

namespace {

// The converter's own start: its policy must be read before any other.
const int initialised = (kalvine::initializeLibrary("kalvine"), 0);

// Rounds to the nearest quantum instead of cutting. Nothing is clamped, so paint functions must
// keep to 0..255.
Magick::Quantum toQuantum(float v) { return Magick::Quantum(std::lround(double(v) * kalvine::quantumRange / 255.0)); }

}  // namespace

Magick::Image painted(std::size_t w, std::size_t h, const std::function<Rgb(std::size_t, std::size_t)>& paint) {
    (void)initialised;
    Magick::Image image(Magick::Geometry(w, h), Magick::Color(0, 0, 0));
    image.type(Magick::TrueColorType);
    // Makes this object the sole holder of the pixel data, which Magick++ requires before pixels
    // are written through a pointer.
    image.modifyImage();
    for (std::size_t y = 0; y < h; ++y) {
        Magick::PixelPacket* row = image.getPixels(0, ssize_t(y), w, 1);
        for (std::size_t x = 0; x < w; ++x) {
            const Rgb c = paint(x, y);
            row[x].red = toQuantum(c.r), row[x].green = toQuantum(c.g), row[x].blue = toQuantum(c.b);
            // Opacity counts the other way from alpha in this library: 0 is fully opaque.
            row[x].opacity = 0;
        }
        // Writes the row back to the image; it must come before the next getPixels, which may
        // reuse the same buffer.
        image.syncPixels();
    }
    return image;
}

Magick::Image solid(std::size_t w, std::size_t h, Rgb c) {
    return painted(w, h, [&](std::size_t, std::size_t) { return c; });
}

// Needs w and h of at least 2, as it divides by w - 1 and h - 1. In a 5x3 image, pixel (2, 1) is
// 127.5 in all three channels: 2/4, 1/2 and 3/6 of 255.
Magick::Image colourful(std::size_t w, std::size_t h) {
    return painted(w, h, [&](std::size_t x, std::size_t y) {
        return Rgb{255.0f * float(x) / float(w - 1), 255.0f * float(y) / float(h - 1),
                   255.0f * float(x + y) / float(w + h - 2)};
    });
}

Magick::Image noise(std::size_t w, std::size_t h) {
    return painted(w, h, [](std::size_t x, std::size_t y) {
        const auto sample = [&](std::uint32_t channel) {
            // Unsigned products wrap, which is well defined, so the same size gives the same image
            // on every run.
            std::uint32_t v = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ channel * 83492791u;
            v ^= v >> 13;
            v *= 0x5bd1e995u;
            v ^= v >> 15;
            return float(v & 255u);
        };
        return Rgb{sample(1), sample(2), sample(3)};
    });
}

Rgb pixel(const Magick::Image& image, std::size_t x, std::size_t y) {
    const Magick::PixelPacket* p = image.getConstPixels(ssize_t(x), ssize_t(y), 1, 1);
    const float s = 255.0f / kalvine::quantumRange;
    return {float(p->red) * s, float(p->green) * s, float(p->blue) * s};
}

std::set<std::tuple<int, int, int>> colours(const Magick::Image& image) {
    std::set<std::tuple<int, int, int>> out;
    for (std::size_t y = 0; y < image.rows(); ++y)
        for (std::size_t x = 0; x < image.columns(); ++x) {
            const Rgb c = pixel(image, x, y);
            // Rounding keeps tiny float differences from the scaling from counting as separate
            // colours.
            out.insert({int(std::lround(c.r)), int(std::lround(c.g)), int(std::lround(c.b))});
        }
    return out;
}

double meanLevel(const Magick::Image& image) {
    double sum = 0;
    for (std::size_t y = 0; y < image.rows(); ++y)
        for (std::size_t x = 0; x < image.columns(); ++x) {
            const Rgb c = pixel(image, x, y);
            sum += (c.r + c.g + c.b) / 3.0;
        }
    return sum / double(image.rows() * image.columns());
}

std::vector<unsigned> indexes(const Magick::Image& image) {
    std::vector<unsigned> out;
    for (std::size_t y = 0; y < image.rows(); ++y) {
        // The returned pointer is not needed, but the call is: getConstIndexes gives the indexes
        // of the region last fetched.
        image.getConstPixels(0, ssize_t(y), image.columns(), 1);
        const Magick::IndexPacket* index = image.getConstIndexes();
        for (std::size_t x = 0; x < image.columns(); ++x) out.push_back(unsigned(index[x]));
    }
    return out;
}

std::string temporaryFile(const std::string& name) {
    // Made on the first call only, so all names in one process share the directory.
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kalvine-ops-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        std::filesystem::path d = made ? made : pattern;
        // Static, so its destructor runs at process exit, not when the lambda returns. The
        // error_code overload keeps a failed removal from throwing out of the destructor.
        static struct Remover {
            std::filesystem::path p;
            ~Remover() {
                std::error_code ec;
                std::filesystem::remove_all(p, ec);
            }
        } remover{d};
        return d;
    }();
    return (dir / name).string();
}

}  // namespace testimages
