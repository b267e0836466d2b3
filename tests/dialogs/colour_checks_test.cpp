// The Colour options dialog's OK checks: their order, their messages, the
// substitute values of the failing fields, and a dialog that stays open.
#include "dialogs/colour_session.h"
#include "model/composer.h"
#include "resources/control_ids.h"

#include <gtest/gtest.h>

#include <string>

using namespace ids;

using namespace win;
using colour_test::fragment;
using colour_test::session;
using test::ScriptedDriver;

namespace {

// Messages are compared whole, line break included, so a change of wording in the dialog must be
// made here as well.
constexpr const char* kColoursMessage = "Colours must be\nin the range 2..256";
constexpr const char* kReservedMessage = "Reserved colours must be\nin the range 0..255";
constexpr const char* kPerturbationMessage = "Perturbation must be\nin the range 0..127";
constexpr const char* kGammaMessage = "Gamma value must be\nin the range 0.0 to 4.0";
constexpr const char* kFileMessage = "Filename must be supplied";

// Call it while the Colour dialog is still open after a refused OK. Exactly one box shows both
// that a check failed and that no later check added its own message.
void expectOneWarning(ScriptedDriver& s, const std::string& text) {
    // ASSERT leaves this helper when the count is wrong, so the index below cannot run past the
    // end. It does not stop the calling test.
    ASSERT_EQ(s.messageBoxes.size(), 1u);
    const auto& box = s.messageBoxes[0];
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.caption, "VIViro");
    EXPECT_EQ(box.style, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(box.owner, s.activeWindow());
    EXPECT_TRUE(colour_test::hasColourDialogOpen(s));
    EXPECT_EQ(getDlgCtrlID(getFocus()), 1);  // the focus stays where it was: OK
}

}  // namespace

namespace {

// One refused entry. After the failure the record and the control differ, so they are checked
// apart: substitute looks at the record, while fieldId and typed describe the text left on screen.
struct FailingCase {
    std::string name;
    std::function<void(ScriptedDriver&)> drive;  // works the dialog, ending before OK
    std::string message;
    std::function<void()> substitute;  // checks the failing field's value afterwards
    int fieldId;                       // the control that keeps what was typed
    std::string typed;
};

class ColourCheck : public ::testing::TestWithParam<FailingCase> {};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailingCase. Without it, a failing case would be printed as raw bytes.
void PrintTo(const FailingCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

// Runs once for each case: works the dialog, presses OK, checks the warning and both values, then
// clears the dialog so that the session can end.
TEST_P(ColourCheck, StopsWithItsMessageAndSubstitute) {
    const FailingCase& c = GetParam();
    test::freshSettingsDir();
    ScriptedDriver s;
    EXPECT_EQ(session(s,
                      [&](ScriptedDriver& s) {
                          c.drive(s);
                          s.click(IDOK).expect([&] {
                              expectOneWarning(s, c.message);
                              c.substitute();
                              EXPECT_EQ(s.text(c.fieldId), c.typed);
                              EXPECT_EQ(fragment(), "");  // nothing was built
                          });
                          s.click(common::Clear).click(IDOK);  // Clear: now OK passes and closes
                      }),
              0);
}

using model::colourOptions;

// Test names come from the name field, so names must be unique and hold only letters, digits and
// underscores. 65538 is tried because it would become 2, a valid count, if cut to 16 bits; 12a
// must fail as a whole and not be read as 12. Match palette and false colour share one file field,
// so both cases look at MatchFile.
INSTANTIATE_TEST_SUITE_P(
    Fields, ColourCheck,
    ::testing::Values(
        FailingCase{"ColoursAbove256",
                    [](ScriptedDriver& s) { s.click(colour::SpecifyColours).replaceText(colour::Colours, "300"); },
                    kColoursMessage, [] { EXPECT_EQ(colourOptions.colourCount, 0); }, colour::Colours, "300"},
        FailingCase{"ColoursBelow2",
                    [](ScriptedDriver& s) { s.click(colour::SpecifyColours).replaceText(colour::Colours, "1"); },
                    kColoursMessage, [] { EXPECT_EQ(colourOptions.colourCount, 0); }, colour::Colours, "1"},
        FailingCase{"ColoursEmpty",
                    [](ScriptedDriver& s) { s.click(colour::SpecifyColours).replaceText(colour::Colours, ""); },
                    kColoursMessage, [] { EXPECT_EQ(colourOptions.colourCount, 0); }, colour::Colours, ""},
        FailingCase{"ColoursNotANumber",
                    [](ScriptedDriver& s) { s.click(colour::SpecifyColours).replaceText(colour::Colours, "12a"); },
                    kColoursMessage, [] { EXPECT_EQ(colourOptions.colourCount, 0); }, colour::Colours, "12a"},
        FailingCase{"ColoursAbove65535",
                    [](ScriptedDriver& s) { s.click(colour::SpecifyColours).replaceText(colour::Colours, "65538"); },
                    kColoursMessage, [] { EXPECT_EQ(colourOptions.colourCount, 0); }, colour::Colours, "65538"},
        FailingCase{
            "ReservedAbove255",
            [](ScriptedDriver& s) {
                // The colour count is valid here so that the check gets as far as the reserved
                // colours. 256 is one past their upper end.
                s.click(colour::SpecifyColours).replaceText(colour::Colours, "200").replaceText(colour::Reserve, "256");
            },
            kReservedMessage,
            [] {
                EXPECT_EQ(colourOptions.colourCount, 200);  // read before the failure
                EXPECT_EQ(colourOptions.reservedColours, 0);
            },
            colour::Reserve, "256"},
        FailingCase{"PerturbationAbove127",
                    [](ScriptedDriver& s) { s.click(colour::Dither).replaceText(colour::Perturbation, "128"); },
                    kPerturbationMessage, [] { EXPECT_EQ(colourOptions.perturbation, 0); }, colour::Perturbation,
                    "128"},
        FailingCase{"InputGammaAbove4",
                    [](ScriptedDriver& s) { s.click(colour::InputGamma).replaceText(colour::InputGammaValue, "4.5"); },
                    kGammaMessage, [] { EXPECT_EQ(colourOptions.inputGammaText.view(), "0.0"); },
                    colour::InputGammaValue, "4.5"},
        FailingCase{"OutputGammaWithAComma",
                    [](ScriptedDriver& s) {
                        // Only a point is taken as the decimal sign; a comma is refused whatever
                        // the digits around it.
                        s.click(colour::OutputGamma).replaceText(colour::OutputGammaValue, "1,0");
                    },
                    kGammaMessage, [] { EXPECT_EQ(colourOptions.outputGammaText.view(), "0.0"); },
                    colour::OutputGammaValue, "1,0"},
        FailingCase{"PaletteGamma4Point1",
                    [](ScriptedDriver& s) {
                        // The first one-decimal value past the upper end; 4.0 itself is accepted,
                        // as TheRangesEndsAreAccepted shows.
                        s.click(colour::PaletteGamma).replaceText(colour::PaletteGammaValue, "4.1");
                    },
                    kGammaMessage, [] { EXPECT_EQ(colourOptions.paletteGammaText.view(), "0.0"); },
                    colour::PaletteGammaValue, "4.1"},
        FailingCase{"PaletteGammaTooShort",
                    [](ScriptedDriver& s) {
                        // As a number 1 lies within 0.0 to 4.0, yet it is refused for its form.
                        // The 1.5 is typed before the palette box is ticked, and ticking that box
                        // refills all three gamma fields from the record, so the 1.5 is lost.
                        s.click(colour::InputGamma)
                            .replaceText(colour::InputGammaValue, "1.5")
                            .click(colour::PaletteGamma)
                            .replaceText(colour::PaletteGammaValue, "1");
                    },
                    kGammaMessage,
                    [] {
                        EXPECT_EQ(colourOptions.inputGammaText.view(), "0.0");  // retyped by the Palette box
                        EXPECT_EQ(colourOptions.paletteGammaText.view(), "0.0");
                    },
                    colour::PaletteGammaValue, "1"},
        FailingCase{"MatchPaletteWithoutAFile", [](ScriptedDriver& s) { s.click(colour::MatchPalette); }, kFileMessage,
                    [] { EXPECT_EQ(colourOptions.mappingFile.view(), ""); }, colour::MatchFile, ""},
        FailingCase{"FalseColourWithoutAFile", [](ScriptedDriver& s) { s.click(colour::FalseColour); }, kFileMessage,
                    [] { EXPECT_EQ(colourOptions.mappingFile.view(), ""); }, colour::MatchFile, ""},
        FailingCase{"UndercolourRemovalWithoutAFile", [](ScriptedDriver& s) { s.click(colour::UndercolourRemoval); },
                    kFileMessage, [] { EXPECT_EQ(colourOptions.undercolourFile.view(), ""); }, colour::UndercolourFile,
                    ""}),
    [](const auto& info) { return info.param.name; });

// Shows the order in which OK works: boxes first, then colours, gammas, palette selection and file
// name, stopping at the first failure. Three faults are set up at once and mended in turn.
TEST(ColourChecks, OnlyTheFirstFailureIsShownAndNothingAfterItIsRead) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(colour::BlackAndWhite);                                       // a box: stored before any check
        s.click(colour::SpecifyColours).replaceText(colour::Colours, "300");  // fails first
        // Both boxes are ticked before either value is typed, because ticking one refills the
        // gamma fields and would wipe what was typed.
        s.click(colour::InputGamma).click(colour::OutputGamma);
        s.replaceText(colour::InputGammaValue, "4.5");                  // would fail
        s.replaceText(colour::OutputGammaValue, "2.5");                 // valid, but never read
        s.click(colour::PaletteSelection).pick(colour::SortType, "3");  // never read
        s.click(colour::MatchPalette);                                  // no file name: would fail
        s.click(IDOK).expect([&] {
            expectOneWarning(s, kColoursMessage);
            EXPECT_EQ(colourOptions.colourCount, 0);
            // The next three values come from boxes, which are stored even though a field then
            // fails.
            EXPECT_EQ(colourOptions.blackAndWhite, 1);
            EXPECT_EQ(colourOptions.paletteSelection, 1);
            // The record holds the control ID of the chosen mapping, not a yes or no.
            EXPECT_EQ(colourOptions.colourMapping, colour::MatchPalette);
            // 0.0 is also the substitute for a bad gamma, so this value alone cannot show that the
            // check was never reached; the single warning does. The valid 2.5 missing from the
            // output gamma below shows it too.
            EXPECT_EQ(colourOptions.inputGammaText.view(), "0.0");
            EXPECT_EQ(colourOptions.outputGammaText.view(), "0.0");
            EXPECT_EQ(colourOptions.sortType.view(), "0");
            EXPECT_EQ(s.text(colour::InputGammaValue), "4.5");
        });
        // Mended one at a time, each OK shows the next failure.
        s.replaceText(colour::Colours, "64").click(IDOK).expect([&] {
            // The list of boxes grows over the session, so the second OK must bring it to two,
            // with the new message last.
            ASSERT_EQ(s.messageBoxes.size(), 2u);
            EXPECT_EQ(s.messageBoxes[1].text, kGammaMessage);
            EXPECT_EQ(colourOptions.colourCount, 64);
        });
        // With both gammas valid, OK reads on through the output gamma and the sort type and stops
        // only at the missing file name.
        s.replaceText(colour::InputGammaValue, "1.5").click(IDOK).expect([&] {
            ASSERT_EQ(s.messageBoxes.size(), 3u);
            EXPECT_EQ(s.messageBoxes[2].text, kFileMessage);
            EXPECT_EQ(colourOptions.outputGammaText.view(), "2.5");
            EXPECT_EQ(colourOptions.sortType.view(), "3");
        });
        s.type(colour::MatchFile, "STD.PAL").click(IDOK).expect([&] {
            // Still three: this OK raised no warning, so the dialog closed and the main window's
            // command line can be read.
            EXPECT_EQ(s.messageBoxes.size(), 3u);
            // The reserved count was never typed and appears as 0. The selection and swap types
            // were not picked, so they are empty, but their separating spaces remain: hence three
            // spaces between -z3 and -f.
            EXPECT_EQ(fragment(), " -b -c64 0 Gi1.5 Go2.5 -z3   -f STD.PAL");
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -b -c64 0 Gi1.5 Go2.5 -z3   -f STD.PAL");
        });
    });
}

// A refused field keeps the typed text on screen while the record holds the substitute. Switching
// its box off and on refills the field from the record, which brings the substitute into view.
TEST(ColourChecks, AFailedFieldShowsItsSubstituteWhenSwitchedOnAgain) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        // The first click on OK is refused and stores 0 for the 300. The next two clicks turn the
        // box off and on again.
        s.click(colour::SpecifyColours)
            .replaceText(colour::Colours, "300")
            .click(IDOK)
            .click(colour::SpecifyColours)
            .click(colour::SpecifyColours)
            .expect([&] { EXPECT_EQ(s.text(colour::Colours), "0"); });
        // The 0 now shown is itself outside 2..256, so a valid count has to be typed before OK can
        // pass.
        s.replaceText(colour::Colours, "2")
            .click(colour::InputGamma)
            .replaceText(colour::InputGammaValue, "2.0")
            .click(IDOK)
            .expect([&] { EXPECT_EQ(fragment(), " -c2 0 Gi2.0"); });
        // The reopened dialog still has the gamma box ticked, so 9.9 can be typed at once. OK
        // refuses it, and the last two clicks switch the box off and on.
        s.click(ids::main::ColourOptions)
            .replaceText(colour::InputGammaValue, "9.9")
            .click(IDOK)
            .click(colour::InputGamma)
            .click(colour::InputGamma);
        s.expect([&] { EXPECT_EQ(s.text(colour::InputGammaValue), "0.0"); });
        // Unlike the colour count's 0, the gamma substitute 0.0 lies in its range, so OK accepts
        // it and it takes the place of the earlier 2.0.
        s.click(IDOK).expect([&] { EXPECT_EQ(fragment(), " -c2 0 Gi0.0"); });
    });
}

// The text is cut, not rounded: 2.25 gives 2.2, where rounding half up would give 2.3. No warning
// is shown for the lost digit.
TEST(ColourChecks, AGammaLongerThanThreeCharactersIsCut) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(colour::InputGamma).replaceText(colour::InputGammaValue, "2.25").click(IDOK).expect([&] {
            EXPECT_TRUE(s.messageBoxes.empty());
            EXPECT_EQ(colourOptions.inputGammaText.view(), "2.2");
            EXPECT_EQ(fragment(), " Gi2.2");
        });
    });
}

// Takes the upper ends first and then the lower ones, with the two gammas covering 4.0 and 0.0 in
// a single pass.
TEST(ColourChecks, TheRangesEndsAreAccepted) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        // The two ranges are checked separately: 256 colours with 255 reserved is accepted, with
        // no limit on their sum.
        s.click(colour::SpecifyColours).replaceText(colour::Colours, "256").replaceText(colour::Reserve, "255");
        s.click(colour::Dither).replaceText(colour::Perturbation, "127");
        s.click(colour::InputGamma)
            .click(colour::OutputGamma)
            .replaceText(colour::InputGammaValue, "4.0")
            .replaceText(colour::OutputGammaValue, "0.0");
        s.click(IDOK).expect([&] {
            EXPECT_TRUE(s.messageBoxes.empty());
            // No dither type was picked, and the piece still carries type 1. Without the
            // serpentine box it reads -d1, not -ds1.
            EXPECT_EQ(fragment(), " -c256 255 -d1 127 Gi4.0 Go0.0");
        });
        // The boxes stay ticked from the first visit, so only the texts are replaced; clicking the
        // boxes again would switch them off.
        s.click(ids::main::ColourOptions)
            .replaceText(colour::Colours, "2")
            .replaceText(colour::Reserve, "0")
            .replaceText(colour::Perturbation, "0");
        s.click(IDOK).expect([&] {
            EXPECT_TRUE(s.messageBoxes.empty());
            // Zeros are written out, not dropped: reserved 0 and perturbation 0 both appear. The
            // gammas, left alone this time, carry over unchanged.
            EXPECT_EQ(fragment(), " -c2 0 -d1 0 Gi4.0 Go0.0");
        });
    });
}
