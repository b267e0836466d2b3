// The colour corrections done before scaling, read back pixel by pixel.
#include "converter/image/colour_corrections.h"
#include "converter/image/true_colour.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kalvine;
using testimages::pixel;

namespace {

// Checks the colour corrections by painting small images in code, running one correction on each
// and reading pixels or mean levels back. The corrections change the image they are given, so a
// test that needs the starting state keeps a copy or measures it first. Expected values follow
// from the painted formula: the ramp made here runs evenly from 0 to 255, so its mean is 127.5 and
// there is room to move either way.
Magick::Image greyRamp() {
    return testimages::painted(64, 4, [](std::size_t x, std::size_t) {
        const float v = 255.0f * float(x) / 63.0f;
        return Rgb{v, v, v};
    });
}

// Sizes come from the first image alone, so the second must be at least as large. The comparison
// is exact, with no tolerance for rounding.
bool samePixels(const Magick::Image& a, const Magick::Image& b) {
    for (std::size_t y = 0; y < a.rows(); ++y)
        for (std::size_t x = 0; x < a.columns(); ++x)
            if (!(pixel(a, x, y) == pixel(b, x, y))) return false;
    return true;
}

}  // namespace

TEST(Negate, TwiceGivesTheOriginalAndOnceTurnsBlackWhite) {
    const Magick::Image original = testimages::colourful(16, 16);
    // The copy is what gets negated; the original must stay untouched as the reference for both
    // comparisons.
    Magick::Image image = original;
    negate(image);
    EXPECT_FALSE(samePixels(image, original));
    EXPECT_EQ(pixel(image, 0, 0), (Rgb{255, 255, 255}));  // the corner was black
    negate(image);
    EXPECT_TRUE(samePixels(image, original));
}

TEST(BlackAndWhite, LeavesOnlyGreys) {
    Magick::Image image = testimages::colourful(16, 16);
    makeBlackAndWhite(image);
    for (const auto& [r, g, b] : testimages::colours(image)) {
        EXPECT_EQ(r, g);
        EXPECT_EQ(g, b);
    }
}

TEST(Gamma, MovesTheMeanTheWayItsHelpSays) {
    struct Case {
        bool input;
        double gamma;
        int direction;  // -1 darker, 0 the same, +1 lighter
    } cases[] = {{true, 2.2, -1}, {true, 0.5, +1}, {false, 2.2, +1}, {false, 0.4, -1}, {true, 1.0, 0}, {false, 1.0, 0}};
    // The same gamma pulls opposite ways for input and output: 2.2 darkens as input and lightens
    // as output. A gamma of 1 must leave the mean alone.
    for (const Case& c : cases) {
        Magick::Image image = greyRamp();
        const double before = testimages::meanLevel(image);
        c.input ? correctInputGamma(image, c.gamma) : correctOutputGamma(image, c.gamma);
        const double after = testimages::meanLevel(image);
        const char* which = c.input ? "input " : "output ";
        if (c.direction == 0)
            EXPECT_NEAR(after, before, 0.5) << which << c.gamma;
        else
            EXPECT_GT((after - before) * c.direction, 10.0) << which << c.gamma;
    }
}

TEST(Stretch, EachModeSpreadsTheLevels) {
    // Levels 50 to 200 in a ramp, with one pure black and one pure white pixel.
    const auto image = testimages::painted(32, 2, [](std::size_t x, std::size_t y) {
        float v = 50.0f + 150.0f * float(x) / 31.0f;
        if (y == 1 && x == 0) v = 0;
        if (y == 1 && x == 31) v = 255;
        return Rgb{v, v, v};
    });
    // Reads row 0 only, which holds the plain ramp; the black and white pixels sit in row 1.
    auto level = [](const Magick::Image& i, std::size_t x) { return std::lround(pixel(i, x, 0).r); };

    Magick::Image plain = image;
    stretch(plain, Stretch::Histogram);  // black and white already span the range
    EXPECT_EQ(level(plain, 0), 50);
    EXPECT_EQ(level(plain, 31), 200);

    Magick::Image ignoring = image;
    // With the two extremes left out of the search, 50 goes to 0 and 200 to 255. The extremes
    // themselves must still end at 0 and 255.
    stretch(ignoring, Stretch::HistogramIgnoringBlackAndWhite);
    EXPECT_EQ(level(ignoring, 0), 0);
    EXPECT_EQ(level(ignoring, 31), 255);
    EXPECT_EQ(std::lround(pixel(ignoring, 0, 1).r), 0);
    EXPECT_EQ(std::lround(pixel(ignoring, 31, 1).r), 255);

    // The same ramp without the extremes, so the plain histogram stretch now has 50 and 200 as its
    // ends and must widen them.
    Magick::Image narrow = testimages::painted(32, 1, [](std::size_t x, std::size_t) {
        const float v = 50.0f + 150.0f * float(x) / 31.0f;
        return Rgb{v, v, v};
    });
    stretch(narrow, Stretch::Histogram);
    EXPECT_EQ(level(narrow, 0), 0);
    EXPECT_EQ(level(narrow, 31), 255);

    // Linearisation: a dark-heavy image comes out with its mean near mid-grey.
    Magick::Image dark = testimages::painted(64, 4, [](std::size_t x, std::size_t) {
        // The fourth power puts the mean near 52 although the levels already reach from 0 to 255,
        // so merely stretching the ends could not bring it to 127.5.
        const float v = 255.0f * std::pow(float(x) / 63.0f, 4.0f);
        return Rgb{v, v, v};
    });
    stretch(dark, Stretch::Linearize);
    EXPECT_NEAR(testimages::meanLevel(dark), 127.5, 12.0);
}

TEST(FalseColour, GreyLevelsPickColoursOfTheRamp) {
    const Palette ramp{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Black, a red whose grey level is mid-grey, white.
    const Rgb input[] = {{0, 0, 0}, {200, 100, 100}, {255, 255, 255}};
    Magick::Image image = testimages::painted(3, 1, [&](std::size_t x, std::size_t) { return input[x]; });
    falseColour(image, ramp);
    EXPECT_EQ(pixel(image, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel(image, 2, 0), (Rgb{0, 0, 255}));
    const Rgb mid = pixel(image, 1, 0);
    // Bounds, not an exact green: with the common luma weights the middle pixel is 0.299 * 200 +
    // 0.701 * 100 = 129.9, slightly past the centre, so a little of a neighbouring ramp colour is
    // allowed.
    EXPECT_GT(mid.g, 200.0f);
    EXPECT_LT(mid.r + mid.b, 60.0f);
}

TEST(FalseColour, TheRampIsTheFilesColourMapElseItsTopRow) {
    Magick::Image strip = testimages::painted(3, 2, [](std::size_t x, std::size_t y) {
        // The second row has a different colour, so reading beyond the top row would show in the
        // palette.
        return y == 0 ? Rgb{float(x) * 100, 0, 0} : Rgb{0, 0, 9};
    });
    EXPECT_EQ(falseColourRamp(strip), (Palette{{0, 0, 0}, {100, 0, 0}, {200, 0, 0}}));
}

TEST(TrueColour, EachDepthKeepsItsBitsPerChannel) {
    struct Case {
        unsigned bits;
        std::size_t redLevels, greenLevels;
        bool alpha;
    } cases[] = {{15, 32, 32, false}, {16, 32, 64, false}, {24, 256, 256, false}, {32, 256, 256, true}};
    for (const Case& c : cases) {
        Magick::Image image = testimages::painted(256, 1, [](std::size_t x, std::size_t) {
            return Rgb{float(x), float(x), float(x)};
        });
        ASSERT_TRUE(setTrueColourDepth(image, c.bits));
        std::set<long> red, green;
        for (std::size_t x = 0; x < 256; ++x) {
            // Counting in hundredths keeps neighbouring levels apart while merging tiny float
            // differences within one level.
            red.insert(std::lround(pixel(image, x, 0).r * 100));
            green.insert(std::lround(pixel(image, x, 0).g * 100));
        }
        EXPECT_EQ(red.size(), c.redLevels) << c.bits;
        EXPECT_EQ(green.size(), c.greenLevels) << c.bits;
        EXPECT_EQ(image.matte(), c.alpha) << c.bits;
    }
}
