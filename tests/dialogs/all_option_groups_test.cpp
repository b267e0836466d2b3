// Every option group set through its dialog in one session,
// then the command line holds every piece in its fixed place.
#include "resources/control_ids.h"
#include "support/option_road.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace ids;

using namespace win;
using test::ScriptedDriver;

namespace {

// Compared exactly, spaces included: this piece ends in a space and the colour piece begins with
// one, so the line holds two spaces between them. It has nine switches for ten boxes; the expected
// line also has -- ahead of the names.
const std::string kGeneral = " -$ -x -. -? -o -Q --W -h3 -=1 ";
// Related fields share one switch: 256 and 16 become -c256 16, dither type 1 with the serpentine
// box and 5 becomes -ds1 5, and the three palette lists become -z1 2 3.
const std::string kColour = " -b -N -8 -c256 16 -ds1 5 Gi2.2 Go1.5 Gp1.0 -z1 2 3 -f C:\\PAL\\STD.PAL -C C:\\UCR.DAT";
// Type, size and units run together, so b, 640 and p give -Xb640p. The offset does the same for
// both axes: 0 p and 15 c give -_0p15c.
const std::string kScaling = " -Xb640p -Yb480p -_0p15c -+ -^ --^ D300 150";
// The view offset uses the same -_ switch as the scaling offset, but without unit letters and with
// a space between the numbers.
const std::string kViewing = " --V1024 -_10 20";

// Like the other group helpers, starts at the main dialog and ends with OK, which leads back to
// it. That is what lets the tests call them in either order.
void setOutput(ScriptedDriver& s, const std::string& format) {
    s.click(main::OutputOptions).pick(output::FormatList, format).click(IDOK);
}

// Every box of the General dialog, Wildcard included, and both lists.
void setGeneral(ScriptedDriver& s) {
    s.click(main::GeneralOptions);
    for (int id : {general::ConserveMemory, general::DisplayImageStats, general::KeepOutputName,
                   general::ProgramInformation, general::Overwrite, general::Quiet, general::Warnings,
                   general::Wildcard, general::ConverterHelp, general::OverrideInputType})
        s.click(id);
    // The lists are picked after the loop has ticked the help and input type boxes. Their choices
    // end up as -h3 and -=1.
    s.pick(general::HelpTopicList, "3").pick(general::InputTypeList, "1 ").click(IDOK);
}

void setColour(ScriptedDriver& s) {
    s.click(main::ColourOptions).click(colour::BlackAndWhite).click(colour::Negate).click(colour::Paletted);
    s.click(colour::SpecifyColours).replaceText(colour::Colours, "256").replaceText(colour::Reserve, "16");
    s.click(colour::Dither)
        .click(colour::Serpentine)
        .pick(colour::DitherType, "1 ")
        .replaceText(colour::Perturbation, "5");
    // Each gamma box shows the three values again from the record, so all are ticked before typing.
    s.click(colour::InputGamma)
        .click(colour::OutputGamma)
        .click(colour::PaletteGamma)
        .replaceText(colour::InputGammaValue, "2.2")
        .replaceText(colour::OutputGammaValue, "1.5")
        .replaceText(colour::PaletteGammaValue, "1.0");
    // The picks differ on purpose of the check: 1, 2 and 3 would show up in the wrong places in
    // -z1 2 3 if two lists were swapped.
    s.click(colour::PaletteSelection)
        .pick(colour::SortType, "1")
        .pick(colour::SelectionType, "2")
        .pick(colour::SwapType, "3");
    s.click(colour::MatchPalette).type(colour::MatchFile, "C:\\PAL\\STD.PAL");
    s.click(colour::UndercolourRemoval).type(colour::UndercolourFile, "C:\\UCR.DAT");
    s.click(IDOK);
}

void setScaling(ScriptedDriver& s) {
    s.click(main::ScalingOptions);
    // Width and height take the same type and units but different sizes, so 640 and 480 tell the
    // two axes apart in the line.
    s.click(scaling::ScaleHorizontally)
        .pick(scaling::HorizontalType, "b")
        .type(scaling::HorizontalSize, "640")
        .pick(scaling::HorizontalUnits, "p");
    s.click(scaling::ScaleVertically)
        .pick(scaling::VerticalType, "b")
        .type(scaling::VerticalSize, "480")
        .pick(scaling::VerticalUnits, "p");
    // The two axes get different units, p and c, so a mixed-up unit would show in -_0p15c. An X
    // offset of 0 is still written out.
    s.click(scaling::Offset)
        .type(scaling::OffsetX, "0")
        .pick(scaling::OffsetXUnits, "p")
        .type(scaling::OffsetY, "15")
        .pick(scaling::OffsetYUnits, "c");
    s.click(scaling::PreserveAspect).click(scaling::Flip).click(scaling::Mirror);
    // Becomes D300 150, a piece with no dash in front.
    s.click(scaling::SpecifyResolution).type(scaling::DpiX, "300").type(scaling::DpiY, "150");
    s.click(IDOK);
}

void setViewing(ScriptedDriver& s) {
    s.click(main::ViewingOptions)
        .click(viewing::ViewScaledTrueColour)
        .pick(viewing::Resolution, "1024")
        .click(viewing::OffsetView)
        .type(viewing::OffsetX, "10")
        .type(viewing::OffsetY, "20")
        .click(IDOK);
}

// These fields belong to the main dialog itself, so no group dialog may be open here. The
// additional options land at the very end of the line, after the viewing piece.
void typeNames(ScriptedDriver& s) {
    s.type(main::InputFile, "*.GIF").type(main::OutputFile, "OUT.GIF").type(main::AdditionalOptions, "--X 1");
}

// The palette switch stands between the names, and the Output group adds no fragment.
TEST(AllOptionGroups, EveryGroupWithThePaletteSwitch) {
    ScriptedDriver s;
    EXPECT_EQ(test::mainDialogRoad(s,
                                   [](ScriptedDriver& s) {
                                       typeNames(s);
                                       setOutput(s, " -L");
                                       setGeneral(s);
                                       setColour(s);
                                       setScaling(s);
                                       setViewing(s);
                                       // Every group dialog must have closed by now, since both
                                       // the caption and the command line are read from the main
                                       // window.
                                       s.expect([&] {
                                           EXPECT_TRUE(s.messageBoxes.empty());
                                           EXPECT_EQ(s.activeCaption(), "Kalvine Command");
                                           EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -- *.GIF -L OUT.GIF" +
                                                                                    kGeneral + kColour + kScaling +
                                                                                    kViewing + " --X 1");
                                       });
                                   }),
              0);
}

// Set in the reverse of the group order: the line keeps the group order.
TEST(AllOptionGroups, EveryGroupWithAnOutputFormatInReverseOrder) {
    ScriptedDriver s;
    EXPECT_EQ(test::mainDialogRoad(s,
                                   [](ScriptedDriver& s) {
                                       setViewing(s);
                                       setScaling(s);
                                       setColour(s);
                                       setGeneral(s);
                                       setOutput(s, " -j");
                                       // Typed last, yet the names still stand first in the line,
                                       // ahead of every group.
                                       typeNames(s);
                                       s.expect([&] {
                                           EXPECT_TRUE(s.messageBoxes.empty());
                                           // This format follows the output name, where -L stood
                                           // between the two names. The entry picked as -j comes
                                           // out as -j32.
                                           EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -- *.GIF OUT.GIF -j32" +
                                                                                    kGeneral + kColour + kScaling +
                                                                                    kViewing + " --X 1");
                                       });
                                       // The main dialog's Clear takes every group back out.
                                       s.click(common::Clear).expect([&] {
                                           // The names, the -- and the additional options go too,
                                           // leaving the program name alone.
                                           EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE");
                                       });
                                   }),
              0);
}

}  // namespace
