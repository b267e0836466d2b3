// Error diffusion and ordered dithering onto small palettes.
#include "converter/image/error_diffusion.h"
#include "converter/image/ordered_dither.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace kalvine;
using testimages::solid;

namespace {

// The palette black (0) and white (1), as a row of letters.
std::string row(const std::vector<std::uint16_t>& indexes, std::size_t width, std::size_t y) {
    std::string s;
    for (std::size_t x = 0; x < width; ++x) s += indexes[y * width + x] ? 'W' : 'B';
    return s;
}

std::size_t whites(const std::vector<std::uint16_t>& indexes) {
    return std::size_t(std::count(indexes.begin(), indexes.end(), 1));
}

const NearestColour blackAndWhite{blackAndWhitePalette()};

}  // namespace

// On the first row only the shares along the row count. Worked by hand on a
// flat grey, white chosen from 127.5 up:
//  Floyd-Steinberg at 99: 99 B (err 99, 7/16 on), 142.3 W (err -112.7), 49.7 B, 120.7 B
//  Floyd-Steinberg at 70: 70, 100.6, 114.0, 119.9: all B
//  Stucki at 99: 99 B, 117.9 B, 130.9 W, 86.6 B
//  Jarvis, Judice & Ninke at 99: 99 B, 113.4 B, 125.9 B, 129.2 W
//  Stevenson and Arce at 99 (32/200 two along): 99, 99, 114.8, 114.8: all B
//  Sierra Lite at 70 (1/2 on): 70 B, 105 B, 122.5 B, 131.3 W
TEST(ErrorDiffusion, FirstRowOfEachKernelMatchesTheWorkedCase) {
    struct Case {
        DiffusionKernel kernel;
        float grey;
        const char* firstRow;
    } cases[] = {
        {DiffusionKernel::FloydSteinberg, 99, "BWBB"}, {DiffusionKernel::FloydSteinberg, 70, "BBBB"},
        {DiffusionKernel::Stucki, 99, "BBWB"},         {DiffusionKernel::JarvisJudiceNinke, 99, "BBBW"},
        {DiffusionKernel::StevensonArce, 99, "BBBB"},  {DiffusionKernel::SierraLite, 70, "BBBW"},
    };
    for (const Case& c : cases) {
        const auto out = diffuseError(solid(4, 4, {c.grey, c.grey, c.grey}), blackAndWhite, c.kernel, false, 0);
        EXPECT_EQ(row(out, 4, 0), c.firstRow) << diffusionKernel(c.kernel).name << " at " << c.grey;
    }
}

TEST(ErrorDiffusion, SerpentineRunsTheOddRowsRightToLeft) {
    // A black first row leaves no error, so the second row starts afresh: run
    // backwards it must come out as the mirrored image's row run forwards,
    // mirrored back.
    const float levels[] = {205, 205, 125, 30, 80, 185};
    auto image = [&](bool mirrored) {
        return testimages::painted(6, 2, [&](std::size_t x, std::size_t y) {
            const float v = y == 0 ? 0.0f : levels[mirrored ? 5 - x : x];
            return Rgb{v, v, v};
        });
    };
    for (auto kernel : {DiffusionKernel::FloydSteinberg, DiffusionKernel::Stucki, DiffusionKernel::JarvisJudiceNinke,
                        DiffusionKernel::StevensonArce, DiffusionKernel::SierraLite}) {
        const std::string forward = row(diffuseError(image(false), blackAndWhite, kernel, false, 0), 6, 1);
        const std::string serpentine = row(diffuseError(image(false), blackAndWhite, kernel, true, 0), 6, 1);
        const std::string mirrored = row(diffuseError(image(true), blackAndWhite, kernel, false, 0), 6, 1);
        EXPECT_EQ(serpentine, std::string(mirrored.rbegin(), mirrored.rend())) << diffusionKernel(kernel).name;
        EXPECT_NE(serpentine, forward) << diffusionKernel(kernel).name << ": the case must tell the directions apart";
    }
}

TEST(ErrorDiffusion, KeepsTheMeanLevelOfAGreyRamp) {
    // Error that leaks or piles up shows as a drift of the mean.
    const auto ramp = testimages::painted(64, 64, [](std::size_t x, std::size_t) {
        const float v = 255.0f * float(x) / 63.0f;
        return Rgb{v, v, v};
    });
    const double want = testimages::meanLevel(ramp);
    for (auto kernel : {DiffusionKernel::FloydSteinberg, DiffusionKernel::Stucki, DiffusionKernel::JarvisJudiceNinke,
                        DiffusionKernel::StevensonArce, DiffusionKernel::SierraLite})
        for (bool serpentine : {false, true}) {
            const auto out = diffuseError(ramp, blackAndWhite, kernel, serpentine, 0);
            const double got = 255.0 * double(whites(out)) / double(out.size());
            EXPECT_NEAR(got, want, 2.0) << diffusionKernel(kernel).name << (serpentine ? " serpentine" : "");
        }
}

TEST(ErrorDiffusion, PerturbationBreaksUpThePatternRepeatablyAndKeepsTheLevel) {
    const auto grey = solid(64, 64, {64, 64, 64});
    const auto plain = diffuseError(grey, blackAndWhite, DiffusionKernel::FloydSteinberg, false, 0);
    const auto jittered = diffuseError(grey, blackAndWhite, DiffusionKernel::FloydSteinberg, false, 60);
    EXPECT_NE(plain, jittered);
    EXPECT_EQ(jittered, diffuseError(grey, blackAndWhite, DiffusionKernel::FloydSteinberg, false, 60));
    EXPECT_NEAR(double(whites(jittered)) / double(jittered.size()), 64.0 / 255.0, 0.03);
}

TEST(OrderedDither, EachMatrixRanksEveryCellOnce) {
    for (auto m : {DitherMatrix::Halftone, DitherMatrix::Bayer, DitherMatrix::Halftone2}) {
        ThresholdMatrix t = thresholdMatrix(m);
        ASSERT_EQ(t.ranks.size(), std::size_t(t.size * t.size));
        std::sort(t.ranks.begin(), t.ranks.end());
        std::vector<int> all(t.ranks.size());
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(t.ranks, all);
    }
}

TEST(OrderedDither, AFlatGreyLightsItsShareOfEachTile) {
    struct Case {
        DitherMatrix matrix;
        float grey;
        double share;
    } cases[] = {
        {DitherMatrix::Halftone, 64, 4.0 / 16},
        {DitherMatrix::Bayer, 64, 16.0 / 64},
        {DitherMatrix::Bayer, 192, 48.0 / 64},
        {DitherMatrix::Halftone2, 128, 32.0 / 64},
    };
    for (const Case& c : cases) {
        const auto out = orderedDither(solid(16, 16, {c.grey, c.grey, c.grey}), blackAndWhite, c.matrix);
        EXPECT_DOUBLE_EQ(double(whites(out)) / double(out.size()), c.share) << int(c.matrix) << " at " << c.grey;
    }
}

TEST(OrderedDither, BayerSpreadsAndHalftoneClustersTheDots) {
    // At a quarter grey the dispersed dot lights no two neighbours in a row,
    // the clustered dot lights neighbours together.
    auto neighbours = [](const std::vector<std::uint16_t>& out) {
        int n = 0;
        for (std::size_t y = 0; y < 16; ++y)
            for (std::size_t x = 0; x + 1 < 16; ++x) n += out[y * 16 + x] && out[y * 16 + x + 1];
        return n;
    };
    const auto grey = solid(16, 16, {64, 64, 64});
    EXPECT_EQ(neighbours(orderedDither(grey, blackAndWhite, DitherMatrix::Bayer)), 0);
    EXPECT_GT(neighbours(orderedDither(grey, blackAndWhite, DitherMatrix::Halftone)), 0);
}

TEST(Dithering, TinyAndNarrowImagesStayWithinTheirPixels) {
    // One pixel, one column, one row: the shares that fall outside must be
    // dropped, never written elsewhere (the sanitizer build watches).
    const NearestColour ega{egaPalette()};
    for (auto size : {std::pair<std::size_t, std::size_t>{1, 1}, {1, 7}, {7, 1}, {2, 5}}) {
        const auto image = testimages::colourful(std::max<std::size_t>(size.first, 2), size.second);
        const auto cropped = [&] {
            Magick::Image c = image;
            c.crop(Magick::Geometry(size.first, size.second));
            c.page(Magick::Geometry(0, 0, 0, 0));
            return c;
        }();
        for (auto kernel :
             {DiffusionKernel::FloydSteinberg, DiffusionKernel::Stucki, DiffusionKernel::JarvisJudiceNinke,
              DiffusionKernel::StevensonArce, DiffusionKernel::SierraLite})
            for (bool serpentine : {false, true}) {
                const auto out = diffuseError(cropped, ega, kernel, serpentine, 127);
                ASSERT_EQ(out.size(), size.first * size.second);
                for (auto i : out) EXPECT_LT(i, 16u);
            }
        for (auto m : {DitherMatrix::Halftone, DitherMatrix::Bayer, DitherMatrix::Halftone2})
            EXPECT_EQ(orderedDither(cropped, ega, m).size(), size.first * size.second);
    }
}
