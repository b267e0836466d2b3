// Colour mapping on many threads: the nearest entry found by several threads
// at once, error diffusion in a wavefront of rows, and the palette refined
// for nearest mapping.
#include "converter/image/error_diffusion.h"
#include "converter/image/indexed_image.h"
#include "converter/image/nearest_colour.h"
#include "converter/image/ordered_dither.h"
#include "converter/image/palette.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>

using namespace kalvine;

namespace {

unsigned bruteForce(const Palette& palette, Rgb c) {
    c = {std::clamp(c.r, 0.0f, 255.0f), std::clamp(c.g, 0.0f, 255.0f), std::clamp(c.b, 0.0f, 255.0f)};
    unsigned best = 0;
    float bestDistance = 1e30f;
    for (unsigned i = 0; i < palette.size(); ++i) {
        const float dr = c.r - palette[i].r, dg = c.g - palette[i].g, db = c.b - palette[i].b;
        const float d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

// The library's thread limit for one test, put back after it.
class Threads {
public:
    explicit Threads(unsigned n) : before_(Magick::ResourceLimits::thread()) { Magick::ResourceLimits::thread(n); }
    ~Threads() { Magick::ResourceLimits::thread(before_); }

private:
    MagickCore::MagickSizeType before_;
};

// A photograph-like image: smooth shading with fine texture, wide enough
// for many blocks of a row and many rows in flight.
Magick::Image photoLike(std::size_t w, std::size_t h) {
    return testimages::painted(w, h, [](std::size_t x, std::size_t y) {
        const float fx = float(x), fy = float(y);
        return Rgb{127.5f + 120 * std::sin(fx * 0.013f + fy * 0.004f), 127.5f + 110 * std::cos(fy * 0.021f),
                   float((x * 7 + y * 13) % 256) * 0.3f + 80 * std::sin((fx + fy) * 0.05f) + 90};
    });
}

double squaredError(const Magick::Image& image, const Palette& palette, const std::vector<std::uint16_t>& indexes) {
    double sum = 0;
    for (std::size_t y = 0; y < image.rows(); ++y)
        for (std::size_t x = 0; x < image.columns(); ++x) {
            const Rgb a = testimages::pixel(image, x, y), b = palette[indexes[y * image.columns() + x]];
            sum += (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
        }
    return sum;
}

}  // namespace

TEST(NearestColour, ManyThreadsAtOnceFindWhatASearchOfEveryEntryFinds) {
    // Palettes whose entries crowd one small cell, repeat, or lie far apart:
    // the cells are made by whichever thread first needs them.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> level(0.0f, 255.0f), near(100.0f, 104.0f);
    Palette spread, crowded, repeated;
    for (int i = 0; i < 256; ++i) spread.push_back({level(random), level(random), level(random)});
    for (int i = 0; i < 200; ++i) crowded.push_back({near(random), near(random), near(random)});
    for (int i = 0; i < 56; ++i) crowded.push_back({level(random), level(random), level(random)});
    for (int i = 0; i < 64; ++i)
        repeated.push_back({float(i % 4) * 80, 40, float(i % 4) * 80});  // each colour 16 times
    for (const Palette* palette : {&spread, &crowded, &repeated}) {
        const NearestColour nearest(*palette);
        std::vector<std::thread> threads;
        std::vector<int> wrong(8, 0);
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                std::mt19937 own{unsigned(t)};
                std::uniform_real_distribution<float> wish(-30.0f, 285.0f), close(96.0f, 108.0f);
                for (int n = 0; n < 20000; ++n) {
                    const Rgb c = n % 2 ? Rgb{wish(own), wish(own), wish(own)}
                                        : Rgb{close(own), close(own), close(own)};
                    if (nearest.find(c) != bruteForce(*palette, c)) ++wrong[std::size_t(t)];
                }
            });
        for (std::thread& t : threads) t.join();
        for (int t = 0; t < 8; ++t)
            EXPECT_EQ(wrong[std::size_t(t)], 0) << "thread " << t << ", palette of " << palette->size();
    }
    // On a tie the lowest index wins, whichever entry a cell lists first.
    const NearestColour ties(repeated);
    EXPECT_EQ(ties.find({80, 40, 80}), 1u);
    EXPECT_EQ(ties.find({0, 40, 0}), 0u);
}

TEST(ColourMapping, RowsOnManyThreadsGiveWhatOneThreadGives) {
    // Error diffusion runs its rows in a wavefront; the shares must arrive in
    // the same order, so the result must be the same to the last index.
    const Magick::Image image = photoLike(700, 90);
    const NearestColour nearest(quantizedPalette(image, 64, PaletteUse::Dithering));
    for (auto kernel : {DiffusionKernel::FloydSteinberg, DiffusionKernel::Stucki, DiffusionKernel::JarvisJudiceNinke,
                        DiffusionKernel::StevensonArce, DiffusionKernel::SierraLite})
        for (unsigned perturbation : {0u, 40u}) {
            std::vector<std::uint16_t> one, many;
            {
                const Threads t(1);
                one = diffuseError(image, nearest, kernel, false, perturbation);
            }
            {
                const Threads t(8);
                many = diffuseError(image, nearest, kernel, false, perturbation);
            }
            EXPECT_EQ(one, many) << diffusionKernel(kernel).name << ", perturbation " << perturbation;
        }
    std::vector<std::uint16_t> one, many;
    {
        const Threads t(1);
        one = nearestIndexes(image, nearest);
        const std::vector<std::uint16_t> ordered = orderedDither(image, nearest, DitherMatrix::Bayer);
        one.insert(one.end(), ordered.begin(), ordered.end());
    }
    {
        const Threads t(8);
        many = nearestIndexes(image, nearest);
        const std::vector<std::uint16_t> ordered = orderedDither(image, nearest, DitherMatrix::Bayer);
        many.insert(many.end(), ordered.begin(), ordered.end());
    }
    EXPECT_EQ(one, many);
    for (std::size_t i = 0; i < image.columns() * image.rows(); i += 97) {
        const Rgb c = testimages::pixel(image, i % image.columns(), i / image.columns());
        ASSERT_EQ(one[i], bruteForce(nearest.palette(), c)) << "pixel " << i;
    }
}

TEST(ColourMapping, ThePaletteForNearestMappingHasNoMoreErrorThanTheLibrarysChoice) {
    // Below the sample's size both palettes come from every pixel, so the
    // refined one can only lower the error of nearest mapping.
    for (unsigned count : {8u, 64u, 256u}) {
        const Magick::Image image = photoLike(300, 200);
        const Palette chosen = quantizedPalette(image, count, PaletteUse::Dithering);
        const Palette refined = quantizedPalette(image, count, PaletteUse::Nearest);
        ASSERT_EQ(chosen.size(), refined.size());
        const double before = squaredError(image, chosen, nearestIndexes(image, NearestColour(chosen)));
        const double after = squaredError(image, refined, nearestIndexes(image, NearestColour(refined)));
        EXPECT_LE(after, before) << count << " colours";
        EXPECT_LT(after, before * 0.98) << count << " colours: the refinement should show";
    }
    // An image with few colours keeps them exactly.
    const Magick::Image few = testimages::painted(64, 64, [](std::size_t x, std::size_t y) {
        return Rgb{float((x / 16) * 80), float((y / 16) * 80), 200};
    });
    Palette p = quantizedPalette(few, 256, PaletteUse::Nearest);
    EXPECT_EQ(p.size(), 16u);
    const std::vector<std::uint16_t> idx = nearestIndexes(few, NearestColour(p));
    EXPECT_NEAR(squaredError(few, p, idx), 0.0, 1e-3);
}
