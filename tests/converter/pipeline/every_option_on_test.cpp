// Command lines composed by the dialogs with every Colour, Scaling and Viewing
// option on, run through the converter to a written image.
#include "base/command_line.h"
#include "converter_fixture.h"
#include "model/colour_options.h"
#include "model/composer.h"
#include "model/general_options.h"
#include "model/output_options.h"
#include "model/scaling_options.h"
#include "model/viewing_options.h"

#include <set>

namespace converter_test {
namespace {

class Pipeline : public ConverterTest {
protected:
    // The line the main dialog shows after each option dialog's OK, as the
    // converter receives it: split at blanks, the converter's name dropped.
    std::vector<std::string> composed(uint16_t paletteMode, uint16_t mapping) {
        using namespace model;
        commandRecord = CommandRecord{};
        commandRecord.inputFileName = path("in.png").c_str();
        commandRecord.outputFileName = path("out.gif").c_str();
        outputOptions = OutputOptions{};
        outputOptions.formatEntry = " -g GIF";
        selectOutputFormat(" -g GIF");
        buildOutputFragment();
        generalOptions = GeneralOptions{};
        generalOptions.warnings = generalOptions.overwrite = 1;
        buildGeneralFragment();

        colourOptions = ColourOptions{};
        ColourOptions& c = colourOptions;
        c.blackAndWhite = c.negate = c.specifyColours = c.dither = c.serpentine = 1;
        c.inputGamma = c.outputGamma = c.paletteGamma = c.paletteSelection = c.undercolourRemoval = 1;
        c.paletteMode = paletteMode;
        c.colourCount = 32;
        c.reservedColours = 4;
        c.ditherType = "3";
        c.perturbation = 12;
        c.inputGammaText = "1.8";
        c.outputGammaText = "2.2";
        c.paletteGammaText = "1.1";
        c.sortType = "4";
        c.selectionType = "1";
        c.swapType = "1";
        c.colourMapping = mapping;
        c.spiffType = "c";
        c.mappingFile = path("pal.gif").c_str();
        c.undercolourFile = "UCR.DAT";
        buildColourFragment();

        scalingOptions = ScalingOptions{};
        ScalingOptions& s = scalingOptions;
        s.preserveAspectRatio = s.flipImage = s.mirrorImage = s.scaleHorizontally = s.scaleVertically = 1;
        s.horizontalScaleType = "c";
        s.horizontalSize = 2;
        s.horizontalUnits = "x";
        s.verticalScaleType = "d";
        s.verticalSize = 18;
        s.verticalUnits = "p";
        s.offsetImage = 1;
        s.xOffset = 1;
        s.xOffsetUnits = "c";
        s.yOffset = 3;
        s.yOffsetUnits = "p";
        s.aspectOrResolution = 1116;
        s.dpiX = 150;
        s.dpiY = 300;
        buildScalingFragment();

        viewingOptions = ViewingOptions{};
        viewingOptions.viewMode = 1131;
        viewingOptions.resolutionEntry = "800x";
        viewingOptions.offsetView = 1;
        viewingOptions.viewOffsetX = 10;
        viewingOptions.viewOffsetY = 20;
        buildViewingFragment();

        composeCommandLine();
        // Split as Execute splits it.
        std::vector<std::string> args = base::splitCommandLine(commandRecord.commandLine.view()).arguments;
        args.erase(args.begin());
        return args;
    }
};

TEST_F(Pipeline, EveryPaletteModeWithEveryOtherOptionWritesTheImage) {
    ::unsetenv("DISPLAY");
    makeImage("in.png", "24x18");
    Magick::Image pal(Magick::Geometry(8, 1), Magick::Color("white"));
    pal.read("gradient:black-orange");
    pal.extent(Magick::Geometry(8, 1));
    pal.quantizeColors(8);
    pal.quantize();
    pal.write(path("pal.gif"));

    for (uint16_t mapping : std::initializer_list<uint16_t>{1069, 1070, 1071})  // Spiff, Match Palette, False Colour
        for (uint16_t mode = 1060; mode <= 1067; ++mode) {                      // 15 bits ... none
            const auto args = composed(mode, mapping);
            std::string line;
            for (const auto& a : args) line += " " + a;
            const Outcome o = kalvine(args);
            ASSERT_EQ(o.status, 0) << line << "\n" << o.out << o.err;
            const Magick::Image back = readBack("out.gif");
            // Twice as wide by Lanczos 2, 18 rows by Lanczos 3, then the aspect
            // kept within both: 24x18 fits 48x18 at 24x18.
            EXPECT_EQ(back.columns(), 24u) << line;
            EXPECT_EQ(back.rows(), 18u) << line;
            EXPECT_EQ(back.page().xOff(), 59) << line;  // 1 cm at the 150 dpi across that D gives the file
            EXPECT_NE((o.out + o.err).find("not viewed"), std::string::npos) << line;
            EXPECT_NE((o.out + o.err).find("-C 'UCR.DAT'"), std::string::npos) << line;
        }
}

// The Scaling dialog leaves the offset units empty until one is picked; the
// line it composes then still reads as X 10 and Y 20 pixels.
TEST_F(Pipeline, AnOffsetWithItsUnitsLeftUnchosenIsCarriedOutInPixels) {
    using namespace model;
    makeImage("in.png");
    commandRecord = CommandRecord{};
    commandRecord.inputFileName = path("in.png").c_str();
    commandRecord.outputFileName = path("out.png").c_str();
    resetOutputOptions();
    resetGeneralOptions();
    resetColourOptions();
    resetViewingOptions();
    resetScalingOptions();
    scalingOptions.offsetImage = 1;
    scalingOptions.xOffset = 10;
    scalingOptions.yOffset = 20;
    buildScalingFragment();
    composeCommandLine();
    std::vector<std::string> args = base::splitCommandLine(commandRecord.commandLine.view()).arguments;
    args.erase(args.begin());
    const Outcome o = kalvine(args);
    ASSERT_EQ(o.status, 0) << o.err;
    const Magick::Image back = readBack("out.png");
    EXPECT_EQ(back.page().xOff(), 10);
    EXPECT_EQ(back.page().yOff(), 20);
}

}  // namespace
}  // namespace converter_test
