// The Colour, Scaling and Viewing switches of a parsed request carried out in
// the converter's order: corrections, scaling, reduction, write, view.
#include "converter/pipeline/operations.h"
#include "converter/formats/formats.h"
#include "converter/image/indexed_image.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace kalvine;

namespace {

// A substring search over report lines, so an expectation can quote just the telling part of a
// line and survive rewording around it. An empty list gives false.
bool mentions(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// The three steps before the write.
void beforeWrite(Magick::Image& image, const Request& r, Report& report) {
    // The order matters to the colour counts checked below: a scaling filter blends neighbouring
    // pixels into new colours, so scaling after the reduction could leave more colours than the
    // request allows.
    correctColours(image, r, report);
    scaleImage(image, r, report);
    reduceColours(image, r, report);
}

// Writes a picture one row high with one pixel for each entry of colours, and returns its path.
// The extension in name makes the library write the format, so callers pass a name ending in .gif.
std::string writeGif(const std::string& name, const std::vector<Rgb>& colours) {
    Magick::Image source = testimages::painted(colours.size(), 1,
                                               [&](std::size_t x, std::size_t) { return colours[x]; });
    const std::string file = testimages::temporaryFile(name);
    source.write(file);
    return file;
}

}  // namespace

TEST(Operations, EveryColourScalingAndViewingSwitchTogetherGivesAWrittenImage) {
    // With no display to open, the viewing step at the end has to come out as the "not viewed"
    // warning, even on a machine with a desktop.
    unsetenv("DISPLAY");
    Request r;
    r.blackAndWhite = true;
    r.negate = true;
    r.paletteMode = PaletteMode::Paletted;
    // Two of the 16 colours are held back, which leaves 14 for the image. That is the bound
    // checked on the file read back.
    r.colourCount = 16, r.reservedColours = 2;
    r.dither = {true, true, DitherType::Stucki, 5};
    // Gammas are held in tenths: 22 is reported as "input gamma 2.2".
    r.inputGammaTenths = 22, r.outputGammaTenths = 10, r.paletteGammaTenths = 12;
    r.paletteSelection = {true, PaletteSort::Popularity, BoxSelection::Median, IndexSwap::Ibm};
    r.stretch = Stretch::Histogram;
    // The test expects this switch to end as a warning naming -C and the file, without stopping
    // the steps that follow.
    r.undercolourFile = "UCR.DAT";
    r.horizontal = {true, ScaleType::Lanczos3, 2, SizeUnit::Inches};
    r.vertical = {true, ScaleType::Linear, 30, SizeUnit::Pixels};
    // Makes the two sizes a box to fit within: the 80x40 source takes the smaller of 144/80 = 1.8
    // and 30/40 = 0.75, which gives 60x30.
    r.preserveAspect = true;
    r.flip = r.mirror = true;
    r.imageOffsetGiven = true;
    r.imageOffsetX = {1, OffsetUnit::Centimetres}, r.imageOffsetY = {4, OffsetUnit::Pixels};
    r.dpiX = 100, r.dpiY = 50;
    r.viewMode = ViewMode::TrueColourScaled, r.viewWidth = 1024;
    r.viewOffsetGiven = true, r.viewOffsetX = 10, r.viewOffsetY = 20;

    Magick::Image image = testimages::colourful(80, 40);
    Report report;
    beforeWrite(image, r, report);
    const std::string file = testimages::temporaryFile("all.gif");
    image.write(file);
    // Takes the file's name, not the image, so it has to follow the write.
    viewImage(file, r, report);

    // Read back from disk, so the checks see what the GIF really holds and not the image in
    // memory.
    const Magick::Image back(file);
    EXPECT_EQ(back.columns(), 60u);  // 2 inches at 72 dpi is 144, within 30 rows: 60x30
    EXPECT_EQ(back.rows(), 30u);
    EXPECT_LE(testimages::colours(back).size(), 14u);
    for (const auto& [red, green, blue] : testimages::colours(back)) EXPECT_TRUE(red == green && green == blue);
    for (const char* done : {"grey", "negated", "input gamma 2.2", "histogram stretched", "scaled to 60x30", "flipped",
                             "mirrored", "offset", "resolution 100x50", "16 colours", "Stucki"})
        EXPECT_TRUE(mentions(report.done, done)) << done;
    EXPECT_TRUE(mentions(report.warnings, "-C 'UCR.DAT'"));
    EXPECT_TRUE(mentions(report.warnings, "not viewed"));
}

// With no palette mode or colour count beside it, the switch goes all the way to pure black and
// white. Together with a count of 16, as in the test above, it gives greys instead.
TEST(Operations, BlackAndWhiteAloneGivesTwoColours) {
    Request r;
    r.blackAndWhite = true;
    Magick::Image image = testimages::colourful(32, 32);
    Report report;
    beforeWrite(image, r, report);
    EXPECT_EQ(testimages::colours(image), (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {255, 255, 255}}));
}

TEST(Operations, MatchPaletteAndFalseColourReadTheirFile) {
    // Four colours: a GIF's colour map holds a power of two.
    const std::string file = writeGif("ramp.gif", {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}});
    const std::set<std::tuple<int, int, int>> four{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    struct Case {
        ColourMapping mapping;
        const char* done;
    } cases[] = {{ColourMapping::MatchPalette, "4 colours"}, {ColourMapping::FalseColour, "false colour"}};
    // Each case gets its own image and report, because the steps change the image in place and add
    // to the report.
    for (const Case& c : cases) {
        Request r;
        r.mapping = c.mapping;
        r.mappingFile = file;
        Magick::Image image = testimages::colourful(16, 16);
        Report report;
        beforeWrite(image, r, report);
        EXPECT_TRUE(mentions(report.done, c.done)) << c.done;
        const auto got = testimages::colours(image);
        // std::includes needs both ranges sorted, which the sets guarantee. It proves that no
        // colour outside the palette file appears, but a picture of one colour would pass too,
        // hence the lower bound of three that follows.
        EXPECT_TRUE(std::includes(four.begin(), four.end(), got.begin(), got.end())) << c.done;
        EXPECT_GE(got.size(), 3u) << c.done;
    }
    Request missing;
    missing.mapping = ColourMapping::MatchPalette;
    missing.mappingFile = testimages::temporaryFile("none.gif");
    Magick::Image image = testimages::colourful(4, 4);
    Report report;
    // Caught by hand because both the status and the message are checked. ADD_FAILURE covers the
    // run that throws nothing.
    try {
        beforeWrite(image, missing, report);
        ADD_FAILURE() << "a missing palette file must end the conversion";
    } catch (const Failure& f) {
        EXPECT_EQ(f.status(), kExitInputError);
        EXPECT_NE(std::string(f.what()).find("none.gif"), std::string::npos);
    }
}

TEST(Operations, SwitchesWithNothingToDoWarnInsteadOfFailing) {
    struct Case {
        Request request;
        const char* warning;
    };
    std::vector<Case> cases;
    // Zero is a value given, not a switch left out, and the warning quotes it as it would be
    // typed: 0 tenths is "Gi0.0".
    Request gamma0;
    gamma0.inputGammaTenths = 0;
    cases.push_back({gamma0, "Gi0.0"});
    // 15 tenths is a usable gamma, but no reduction is asked and the image was not quantized
    // first. The test further down that quantizes its image sees a palette gamma applied.
    Request paletteGamma;
    paletteGamma.paletteGammaTenths = 15;
    cases.push_back({paletteGamma, "Gp1.5"});
    Request paletteGamma0;
    paletteGamma0.paletteGammaTenths = 0;
    // The longer text tells this warning, about the value itself, from the one for a gamma with no
    // palette to work on.
    cases.push_back({paletteGamma0, "Gp0.0: a gamma of 0"});
    // Keeping the aspect is asked without a size on either axis, so there is no scaling for it to
    // govern.
    Request keep;
    keep.preserveAspect = true;
    cases.push_back({keep, "-+"});
    // The EGA mode brings its own fixed palette, so a count of 8 beside it has no say and is named
    // as "-c8".
    Request egaCount;
    egaCount.paletteMode = PaletteMode::Ega;
    egaCount.colourCount = 8;
    cases.push_back({egaCount, "-c8"});
    for (const Case& c : cases) {
        Magick::Image image = testimages::colourful(8, 8);
        Report report;
        beforeWrite(image, c.request, report);
        EXPECT_TRUE(mentions(report.warnings, c.warning)) << c.warning;
    }
}

TEST(Operations, ReservingEveryColourIsAUsageError) {
    Request r;
    // 16 less 16 leaves nothing to quantize to. The fault lies in the switches and not in the
    // picture, so the status expected is the usage one.
    r.colourCount = 16, r.reservedColours = 16;
    Magick::Image image = testimages::colourful(8, 8);
    Report report;
    try {
        reduceColours(image, r, report);
        ADD_FAILURE() << "no colour is left for the image";
    } catch (const Failure& f) {
        EXPECT_EQ(f.status(), kExitUsage);
    }
}

// The depth is the writer's last step before the file: it knows whether the file holds it.
TEST(Operations, TrueColourModesAfterAReduction) {
    Request r;
    r.paletteMode = PaletteMode::Bits24;
    r.colourCount = 4;
    Magick::Image image = testimages::colourful(16, 16);
    Report report;
    beforeWrite(image, r, report);
    EXPECT_FALSE(mentions(report.done, "24 bits"));
    // Only the output's name is needed for the plan; no file is written here.
    prepareForWriting(image, planOutput(r, "out.png"), r, report);
    // Four colours would fit a palette, yet the 24-bit mode must leave direct pixels. The count
    // checked next shows that the earlier reduction still holds.
    EXPECT_EQ(image.classType(), Magick::DirectClass);
    EXPECT_LE(testimages::colours(image).size(), 4u);
    EXPECT_TRUE(mentions(report.done, "24 bits"));
}

TEST(Operations, PaletteGammaCorrectsAPaletteReadWithTheImage) {
    Magick::Image image = testimages::colourful(16, 16);
    image.quantizeColors(16);
    image.quantize();
    // An assertion that stops the test, since the checks after it mean nothing on an image without
    // a palette.
    ASSERT_EQ(image.classType(), Magick::PseudoClass);
    const double before = testimages::meanLevel(image);
    Request r;
    r.paletteGammaTenths = 20;
    Report report;
    reduceColours(image, r, report);
    EXPECT_TRUE(mentions(report.done, "palette gamma 2.0"));
    // A gamma of 2.0 lightens the middle tones: with the usual exponent of 1/2, level 64 of 255
    // becomes about 128. The margin of 10 keeps rounding from passing as a correction.
    EXPECT_GT(testimages::meanLevel(image), before + 10);
    // The entries of the palette are corrected where they stand; the image must not turn into
    // direct pixels on the way.
    EXPECT_EQ(image.classType(), Magick::PseudoClass);
}

TEST(Operations, ScalingBeyondTheLimitsIsRefusedBeforeAnyPixelIsMade) {
    // On an 8x8 image the factor 9999 asks for 79992 columns. In the last case each side is below
    // the 20000 refused on its own, but together they make 256 million pixels. An empty {} leaves
    // that axis unscaled.
    struct Case {
        AxisScale x, y;
    } cases[] = {
        {{true, ScaleType::Linear, 9999, SizeUnit::Factor}, {}},
        {{}, {true, ScaleType::Linear, 20000, SizeUnit::Pixels}},
        {{true, ScaleType::Linear, 9999, SizeUnit::Inches}, {}},
        {{true, ScaleType::Linear, 16000, SizeUnit::Pixels}, {true, ScaleType::Linear, 16000, SizeUnit::Pixels}},
    };
    for (const Case& c : cases) {
        Request r;
        r.horizontal = c.x, r.vertical = c.y;
        Magick::Image image = testimages::colourful(8, 8);
        Report report;
        try {
            scaleImage(image, r, report);
            ADD_FAILURE() << c.x.size << "/" << c.y.size << " was scaled";
        } catch (const Failure& f) {
            EXPECT_EQ(f.status(), kExitInputError);
            EXPECT_NE(std::string(f.what()).find("limits"), std::string::npos);
        }
        // Checked after the exception: a refusal must leave the image at its old width.
        EXPECT_EQ(image.columns(), 8u);
    }
}
