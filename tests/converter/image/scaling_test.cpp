// The scaling step: sizes from each unit, aspect, flip and mirror, the page
// offset and the resolution written into the file.
#include "converter/image/scaling.h"
#include "test_images.h"

#include <gtest/gtest.h>

using namespace kalvine;
using testimages::pixel;

namespace {

// The leading true marks the axis as asked for, unlike the default-made `none`. The filter
// defaults to nearest neighbour because the size checks do not depend on it.
AxisScale axis(unsigned size, SizeUnit unit, ScaleType type = ScaleType::NearestNeighbour) {
    return {true, type, size, unit};
}

// An axis that was not given. With the aspect not kept, such an axis stays at the image's own
// length; with it kept, it follows the other axis.
const AxisScale none{};

}  // namespace

TEST(ScaledSize, FromEachUnitWithAndWithoutTheAspectKept) {
    // The two axes differ so that taking the wrong one changes the result: 3 inches across are 300
    // pixels, but would be 762 at the vertical 254.
    const Resolution dpi{100, 254, true};  // 1 cm down is 100 pixels
    struct Case {
        AxisScale x, y;
        bool keep;
        Size expected;
    } cases[] = {
        {axis(320, SizeUnit::Pixels), none, false, {320, 300}},
        {axis(320, SizeUnit::Pixels), none, true, {320, 240}},
        {axis(3, SizeUnit::Inches), none, false, {300, 300}},
        {none, axis(2, SizeUnit::Centimetres), false, {400, 200}},
        {none, axis(2, SizeUnit::Centimetres), true, {267, 200}},
        {axis(2, SizeUnit::Factor), none, true, {800, 600}},
        {axis(3, SizeUnit::Factor), axis(1, SizeUnit::Factor), false, {1200, 300}},
        {axis(200, SizeUnit::Pixels), axis(200, SizeUnit::Pixels), false, {200, 200}},
        {axis(200, SizeUnit::Pixels), axis(200, SizeUnit::Pixels), true, {200, 150}},  // fits within both
        {axis(800, SizeUnit::Pixels), axis(1, SizeUnit::Inches), true, {339, 254}},
        {none, none, true, {400, 300}},
    };
    for (const Case& c : cases) {
        // The image is 400x300, or 4:3. With the aspect kept, 2 cm down give 200 rows and 200 * 4
        // / 3 = 266.67, rounded to 267 columns. When both axes are given, the tighter one decides:
        // 1 inch down is 254 rows and so 339 columns, which is within the 800 allowed.
        const Size got = scaledSize({400, 300}, dpi, c.x, c.y, c.keep);
        EXPECT_EQ(got, c.expected) << c.x.size << "/" << c.y.size << (c.keep ? " kept" : "") << ": " << got.width << "x"
                                   << got.height;
    }
}

TEST(Scale, EachFilterGivesTheAskedSize) {
    for (auto type : {ScaleType::NearestNeighbour, ScaleType::Linear, ScaleType::Lanczos2, ScaleType::Lanczos3}) {
        Magick::Image image = testimages::colourful(40, 20);
        std::vector<std::string> warnings;
        // Only the width is given, so the 5 rows checked below come from the kept 2:1 aspect. A
        // size in pixels needs no resolution, so nothing may be warned about even though the image
        // states none.
        scale(image, axis(10, SizeUnit::Pixels, type), none, true, resolutionOf(image),
              [&](const std::string& w) { warnings.push_back(w); });
        EXPECT_EQ(image.columns(), 10u) << int(type);
        EXPECT_EQ(image.rows(), 5u) << int(type);
        EXPECT_TRUE(warnings.empty());
    }
    // Nearest neighbour keeps the pixels' own colours; linear blends them.
    auto stripes = [] {
        // Odd columns are white and even ones black, so neighbouring pixels always differ and any
        // blending shows.
        return testimages::painted(4, 1, [](std::size_t x, std::size_t) { return x % 2 ? Rgb{255, 255, 255} : Rgb{}; });
    };
    Magick::Image nearest = stripes(), linear = stripes();
    // Doubling the width forces new columns to be made up. The resolution and the warning callback
    // can be left empty because the size is in pixels.
    scale(nearest, axis(8, SizeUnit::Pixels, ScaleType::NearestNeighbour), none, false, {}, {});
    scale(linear, axis(8, SizeUnit::Pixels, ScaleType::Linear), none, false, {}, {});
    for (const auto& [r, g, b] : testimages::colours(nearest)) EXPECT_TRUE(r == 0 || r == 255) << r;
    // Only two colours went in, so a third can come only from blending.
    EXPECT_GT(testimages::colours(linear).size(), 2u);
}

TEST(Scale, InchesWithoutAResolutionAreTakenAt72DpiWithAWarning) {
    Magick::Image image = testimages::colourful(100, 50);
    std::vector<std::string> warnings;
    const auto warn = [&](const std::string& w) { warnings.push_back(w); };
    // 2 inches at the assumed 72 are 144 columns.
    scale(image, axis(2, SizeUnit::Inches), none, false, resolutionOf(image), warn);
    EXPECT_EQ(image.columns(), 144u);
    EXPECT_EQ(warnings.size(), 1u);

    Magick::Image stated = testimages::colourful(100, 50);
    setResolution(stated, 50, 50);
    // Both calls report through the same list, so the first warning has to go before the second
    // call is checked.
    warnings.clear();
    scale(stated, axis(2, SizeUnit::Inches), none, false, resolutionOf(stated), warn);
    EXPECT_EQ(stated.columns(), 100u);
    EXPECT_TRUE(warnings.empty());
}

// A resolution given with D is the one inches and centimetres are taken
// at, as the file will say: 2 inches at D300 are 600 pixels.
TEST(Scale, InchesAreTakenAtTheResolutionTheFileIsGiven) {
    // A zero stands for an option not given. The pixel aspect alone changes the horizontal value,
    // 72 * 100 / 50 = 144, but does not make the resolution count as stated.
    struct Case {
        unsigned aspect, dpiX, dpiY;
        double expectedX, expectedY;
        bool stated;
    } cases[] = {
        {0, 300, 300, 300, 300, true},
        {0, 300, 150, 300, 150, true},
        {50, 0, 0, 144, 72, false},  // the pixel aspect on the 72 assumed
        {0, 0, 0, 72, 72, false},
    };
    for (const Case& c : cases) {
        Request r;
        r.pixelAspectPercent = c.aspect, r.dpiX = c.dpiX, r.dpiY = c.dpiY;
        const Resolution dpi = resolutionForSizes(testimages::colourful(4, 4), r);
        EXPECT_EQ(dpi.x, c.expectedX) << c.aspect << " " << c.dpiX;
        EXPECT_EQ(dpi.y, c.expectedY) << c.aspect << " " << c.dpiX;
        EXPECT_EQ(dpi.stated, c.stated) << c.aspect << " " << c.dpiX;
    }
    Request r;
    r.dpiX = r.dpiY = 300;
    Magick::Image image = testimages::colourful(100, 50);
    std::vector<std::string> warnings;
    // The image itself states no resolution; the requested 300 is enough to prevent the warning
    // about 72.
    scale(image, axis(2, SizeUnit::Inches), none, false, resolutionForSizes(image, r),
          [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_EQ(image.columns(), 600u);
    EXPECT_TRUE(warnings.empty());
}

TEST(FlipAndMirror, MoveTheCornerPixel) {
    const Rgb red{255, 0, 0}, grey{128, 128, 128};
    auto marked = [&] {
        // A single red pixel at the top left of a 5x3 image: flipping takes it to the last row (0,
        // 2), mirroring to the last column (4, 0), and both to (4, 2).
        return testimages::painted(5, 3, [&](std::size_t x, std::size_t y) { return x == 0 && y == 0 ? red : grey; });
    };
    Magick::Image flipped = marked(), mirrored = marked(), both = marked();
    flip(flipped);
    mirror(mirrored);
    flip(both), mirror(both);
    EXPECT_EQ(pixel(flipped, 0, 2), red);
    // The old corner must have turned grey, which shows that the pixel moved and was not merely
    // copied.
    EXPECT_EQ(pixel(flipped, 0, 0), grey);
    EXPECT_EQ(pixel(mirrored, 4, 0), red);
    EXPECT_EQ(pixel(mirrored, 0, 0), grey);
    EXPECT_EQ(pixel(both, 4, 2), red);
}

TEST(Resolution, IsWrittenIntoTheFile) {
    struct Case {
        const char* format;
        unsigned x, y;
    } cases[] = {{"PNG", 300, 150}, {"TIFF", 72, 600}, {"JPEG", 200, 200}, {"BMP3", 254, 127}};
    for (const Case& c : cases) {
        Magick::Image image = testimages::colourful(8, 8);
        setResolution(image, c.x, c.y);
        // A blob has no file name to take a format from, so the format is set before writing.
        image.magick(c.format);
        Magick::Blob blob;
        image.write(&blob);
        const Resolution back = resolutionOf(Magick::Image(blob));
        // The tolerance covers formats that store whole pixels per metre: in PNG, 300 per inch
        // becomes 11811 per metre, which reads back as 299.9994.
        EXPECT_NEAR(back.x, c.x, 1.0) << c.format;
        EXPECT_NEAR(back.y, c.y, 1.0) << c.format;
    }
}

TEST(PixelAspect, MakesTheHorizontalResolutionFiner) {
    Magick::Image image = testimages::colourful(8, 8);
    setResolution(image, 100, 100);
    // The horizontal value is the vertical one times 100 / aspect: 100 * 100 / 50 = 200. Below, an
    // image without a resolution starts from 72, giving 72 * 100 / 75 = 96.
    setPixelAspect(image, 50);
    EXPECT_NEAR(resolutionOf(image).x, 200, 0.5);
    EXPECT_NEAR(resolutionOf(image).y, 100, 0.5);
    Magick::Image unstated = testimages::colourful(8, 8);
    setPixelAspect(unstated, 75);
    EXPECT_NEAR(resolutionOf(unstated).x, 96, 0.5);
    EXPECT_NEAR(resolutionOf(unstated).y, 72, 0.5);
}

TEST(PageOffset, InEachUnitAtTheImagesResolution) {
    Magick::Image image = testimages::colourful(10, 10);
    setResolution(image, 100, 254);
    // Each offset uses its own axis: 2 inches at 100 are 200 pixels, and 3 cm at 254 are 3 * 254 /
    // 2.54 = 300.
    offsetOnPage(image, {2, OffsetUnit::Inches}, {3, OffsetUnit::Centimetres}, resolutionOf(image), {});
    EXPECT_EQ(image.page().xOff(), 200);
    EXPECT_EQ(image.page().yOff(), 300);
    // The page grows to hold the shifted image: 200 of offset plus 10 columns.
    EXPECT_EQ(image.page().width(), 210u);

    // Written and read back from a PNG, the offset is still there.
    Magick::Image pixels = testimages::colourful(10, 10);
    offsetOnPage(pixels, {7, OffsetUnit::Pixels}, {15, OffsetUnit::Pixels}, resolutionOf(pixels), {});
    pixels.magick("PNG");
    Magick::Blob blob;
    pixels.write(&blob);
    const Magick::Image back(blob);
    EXPECT_EQ(back.page().xOff(), 7);
    EXPECT_EQ(back.page().yOff(), 15);
}
