// The Colour options dialog's six spin-served edits: where their buttons sit
// and what one step does to the edit and the record.
#include "dialogs/colour_session.h"
#include "resources/control_ids.h"

#include <gtest/gtest.h>

#include <string>

using namespace ids;

using namespace win;
using colour_test::fragment;
using colour_test::session;
using colour_test::spin;
using model::colourOptions;
using test::ScriptedDriver;

// Plays a user at the Colour options dialog and checks its spin buttons: their place beside each
// edit, the effect of one step on typed text, and repeated steps while a button is held. Each test
// begins with freshSettingsDir and passes its steps to session. The lambdas given to expect run in
// turn between the inputs, once the dialog is open, and the body has to finish with an accepted
// OK. Checks read both the edit's text and the global colourOptions record, because the two can
// differ after a step that is refused.
TEST(ColourSpin, EachEditHasItsPairFlushAgainstItsRightEdge) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.expect([&] {
            // Two buttons for each of the six edits. spinButton pairs buttons with edits purely by
            // position, so a wrong count ends this check before the rectangles below are compared
            // with the wrong edit.
            ASSERT_EQ(colour_test::spinButtons(s).size(), 12u);
            for (int id : colour_test::kSpunEdits) {
                const RECT edit = s.info(id).rect;
                const RECT up = windowInfo(colour_test::spinButton(s, id, true))->rect;
                const RECT down = windowInfo(colour_test::spinButton(s, id, false))->rect;
                EXPECT_EQ(up.left, edit.right) << id;
                EXPECT_EQ(up.top, edit.top) << id;
                EXPECT_EQ(up.right - up.left, 11) << id;
                EXPECT_EQ(down.left, edit.right) << id;
                EXPECT_EQ(down.bottom, edit.bottom) << id;
                // Integer division: beside an edit 13 high the up button must be 6 high.
                EXPECT_EQ(up.bottom - up.top, (edit.bottom - edit.top) / 2) << id;
            }
        });
        s.click(IDOK);
    });
}

namespace {

// One row of the count table: tick `box`, put `typed` into `edit`, click one spin button, then
// compare. `shown` and `stored` are separate columns because they can disagree: "x" stays in the
// edit while the record holds 0.
struct CountStep {
    int edit;
    int box;  // the box that enables the edit
    const char* typed;
    bool up;
    const char* shown;
    // A member pointer lets one test body read whichever count the row is about.
    uint16_t model::ColourOptions::*field;
    uint16_t stored;
};

class ColourCountSpin : public ::testing::TestWithParam<CountStep> {};

// gtest finds this overload through the namespace of CountStep, so it has to stay beside the type.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const CountStep& c, std::ostream* os) { *os << colour_test::stepName(c.edit, c.typed, c.up); }

}  // namespace

// Each direction minds only its own limit. An up step is refused at or above the top, so 300 stays
// 300, yet a down step from 300 gives 299, although that is still above 256. In the same way 0
// spun up gives 1, which is below the lowest count OK accepts.
TEST_P(ColourCountSpin, StepsWithinTheRangeFromWhatTheEditShows) {
    const CountStep& c = GetParam();
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [&](ScriptedDriver& s) {
        // The box goes first, since its edit is disabled until then and a disabled edit is not
        // stepped.
        s.click(c.box).replaceText(c.edit, c.typed);
        spin(s, c.edit, c.up).expect([&] {
            EXPECT_EQ(s.text(c.edit), c.shown);
            // Read while the dialog is still open, so the value comes from the typing and the step
            // and not from OK.
            EXPECT_EQ(colourOptions.*c.field, c.stored);
            EXPECT_TRUE(s.messageBoxes.empty());
        });
        // Rows such as 1 or 299 end outside 2..256, where OK would show a message and keep the
        // dialog open. Clear removes the value first, so the session can end.
        s.click(common::Clear).click(IDOK);
    });
}

using model::ColourOptions;

// The rows sit at the ends of each range and one step inside them: 256 up and 2 down hold, 255 up
// reaches 256, 3 down reaches 2. Reserve is stepped within 0..255 and Perturbation within 0..127.
// Test names are built from edit, typed text and direction, so two rows may not agree in all
// three.
INSTANTIATE_TEST_SUITE_P(
    Edits, ColourCountSpin,
    ::testing::Values(
        CountStep{colour::Colours, colour::SpecifyColours, "256", true, "256", &ColourOptions::colourCount, 256},
        CountStep{colour::Colours, colour::SpecifyColours, "2", false, "2", &ColourOptions::colourCount, 2},
        CountStep{colour::Colours, colour::SpecifyColours, "255", true, "256", &ColourOptions::colourCount, 256},
        CountStep{colour::Colours, colour::SpecifyColours, "3", false, "2", &ColourOptions::colourCount, 2},
        CountStep{colour::Colours, colour::SpecifyColours, "16", true, "17", &ColourOptions::colourCount, 17},
        CountStep{colour::Colours, colour::SpecifyColours, "0", true, "1", &ColourOptions::colourCount, 1},
        CountStep{colour::Colours, colour::SpecifyColours, "300", false, "299", &ColourOptions::colourCount, 299},
        CountStep{colour::Colours, colour::SpecifyColours, "300", true, "300", &ColourOptions::colourCount, 300},
        CountStep{colour::Colours, colour::SpecifyColours, "x", true, "x", &ColourOptions::colourCount, 0},
        CountStep{colour::Reserve, colour::SpecifyColours, "255", true, "255", &ColourOptions::reservedColours, 255},
        CountStep{colour::Reserve, colour::SpecifyColours, "0", false, "0", &ColourOptions::reservedColours, 0},
        CountStep{colour::Reserve, colour::SpecifyColours, "254", true, "255", &ColourOptions::reservedColours, 255},
        CountStep{colour::Reserve, colour::SpecifyColours, "7", true, "8", &ColourOptions::reservedColours, 8},
        CountStep{colour::Perturbation, colour::Dither, "127", true, "127", &ColourOptions::perturbation, 127},
        CountStep{colour::Perturbation, colour::Dither, "0", false, "0", &ColourOptions::perturbation, 0},
        CountStep{colour::Perturbation, colour::Dither, "126", true, "127", &ColourOptions::perturbation, 127},
        CountStep{colour::Perturbation, colour::Dither, "1", false, "0", &ColourOptions::perturbation, 0},
        CountStep{colour::Perturbation, colour::Dither, "5", false, "4", &ColourOptions::perturbation, 4}),
    [](const auto& info) { return colour_test::stepName(info.param.edit, info.param.typed, info.param.up); });

namespace {

// The gamma counterpart of CountStep, with text on the stored side as well. "4.5" spun down, for
// example, stays in the edit while the record holds "0.0".
struct GammaStep {
    int edit;
    int box;
    const char* typed;
    bool up;
    const char* shown;
    model::FixedText<4> ColourOptions::*field;
    const char* stored;
};

class ColourGammaSpin : public ::testing::TestWithParam<GammaStep> {};

void PrintTo(const GammaStep& c, std::ostream* os) { *os << colour_test::stepName(c.edit, c.typed, c.up); }

}  // namespace

// Only the first three characters count: "2.25" is read as 2.2, and a tenth up gives "2.3". The
// result keeps one decimal even when it is whole, as 3.9 spun up gives "4.0".
TEST_P(ColourGammaSpin, StepsATenthFromTheFirstThreeCharacters) {
    const GammaStep& c = GetParam();
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [&](ScriptedDriver& s) {
        s.click(c.box).replaceText(c.edit, c.typed);
        spin(s, c.edit, c.up).expect([&] {
            EXPECT_EQ(s.text(c.edit), c.shown);
            // Compared as text, so "4" would not pass for "4.0".
            EXPECT_EQ((colourOptions.*c.field).view(), c.stored);
            EXPECT_TRUE(s.messageBoxes.empty());
        });
        // After Clear, whether OK is accepted no longer depends on what the row typed.
        s.click(common::Clear).click(IDOK);
    });
}

// The steps move within 0.0 to 4.0. Unlike a count, a text above the range is not stepped back:
// "4.5" stays in both directions. In the refused rows the record keeps its starting "0.0" whatever
// the edit shows, so here it is the successful step, not the typing, that stores the text.
INSTANTIATE_TEST_SUITE_P(Edits, ColourGammaSpin,
                         ::testing::Values(GammaStep{colour::InputGammaValue, colour::InputGamma, "3.9", true, "4.0",
                                                     &ColourOptions::inputGammaText, "4.0"},
                                           GammaStep{colour::InputGammaValue, colour::InputGamma, "4.0", true, "4.0",
                                                     &ColourOptions::inputGammaText, "0.0"},
                                           GammaStep{colour::InputGammaValue, colour::InputGamma, "4.5", false, "4.5",
                                                     &ColourOptions::inputGammaText, "0.0"},
                                           GammaStep{colour::InputGammaValue, colour::InputGamma, "", true, "",
                                                     &ColourOptions::inputGammaText, "0.0"},
                                           GammaStep{colour::OutputGammaValue, colour::OutputGamma, "0.0", false, "0.0",
                                                     &ColourOptions::outputGammaText, "0.0"},
                                           GammaStep{colour::OutputGammaValue, colour::OutputGamma, "1.0", false, "0.9",
                                                     &ColourOptions::outputGammaText, "0.9"},
                                           GammaStep{colour::PaletteGammaValue, colour::PaletteGamma, "2.25", true,
                                                     "2.3", &ColourOptions::paletteGammaText, "2.3"},
                                           GammaStep{colour::PaletteGammaValue, colour::PaletteGamma, "4.5", true,
                                                     "4.5", &ColourOptions::paletteGammaText, "0.0"}),
                         [](const auto& info) {
                             return colour_test::stepName(info.param.edit, info.param.typed, info.param.up);
                         });

// No box is ticked, so both edits are disabled and empty. The record must keep its starting values
// too: a click that stepped the stored 16 would show up as 17.
TEST(ColourSpin, ADisabledEditIsNotStepped) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        spin(s, colour::Colours, true);
        spin(s, colour::InputGammaValue, true).expect([&] {
            EXPECT_EQ(s.text(colour::Colours), "");
            EXPECT_EQ(s.text(colour::InputGammaValue), "");
            EXPECT_EQ(colourOptions.colourCount, 16);
            EXPECT_EQ(colourOptions.inputGammaText.view(), "0.0");
        });
        s.click(IDOK);
    });
}

// Spinning up tests only the upper limit, which leaves it to OK to catch the 1. The refused OK
// keeps the dialog open, so the test can spin once more and close it with 2, the lowest count
// allowed.
TEST(ColourSpin, ZeroColoursSpunUpGivesOneWhichOkRejects) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(colour::SpecifyColours).replaceText(colour::Colours, "0");
        spin(s, colour::Colours, true).click(IDOK).expect([&] {
            ASSERT_EQ(s.messageBoxes.size(), 1u);
            EXPECT_EQ(s.messageBoxes[0].text, "Colours must be\nin the range 2..256");
            EXPECT_EQ(s.text(colour::Colours), "1");
            // The step had stored 1, as the row for "0" in the count table shows; after the
            // refused OK the record holds 0, while the edit still says 1.
            EXPECT_EQ(colourOptions.colourCount, 0);
        });
        // This step starts from the 1 in the edit. Had it started from the 0 in the record, the
        // result would be 1 again and OK would refuse it.
        spin(s, colour::Colours, true).click(IDOK).expect([&] { EXPECT_EQ(fragment(), " -c2 0"); });
    });
}

// The step replaces the four typed characters with "2.3", and it is this text that OK accepts and
// puts into the fragment.
TEST(ColourSpin, AGammaTextTypedLongIsSteppedAndThenAccepted) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(colour::InputGamma).replaceText(colour::InputGammaValue, "2.25");
        spin(s, colour::InputGammaValue, true).click(IDOK).expect([&] {
            EXPECT_TRUE(s.messageBoxes.empty());
            EXPECT_EQ(fragment(), " Gi2.3");
        });
    });
}

// The count starts at 16. The press makes it 17, and the repeats at 300 and 400 ms make it 18 and
// 19; the release at 450 ms comes before the next one, due at 500 ms.
TEST(ColourSpin, AHeldButtonKeepsStepping) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        // spin presses and releases within one step, so a hold has to be made of two mouse calls
        // with a wait between them.
        s.click(colour::SpecifyColours).expect([&] { colour_test::mouse(s, colour::Colours, true, WM_LBUTTONDOWN); });
        // Steps at the press, 300 ms later and every 100 ms after that.
        s.wait(450).expect([&] { colour_test::mouse(s, colour::Colours, true, WM_LBUTTONUP); });
        // Several repeat intervals long, so a timer still running after the release would carry
        // the count past 19.
        s.wait(500).expect([&] {
            EXPECT_EQ(s.text(colour::Colours), "19");
            EXPECT_EQ(colourOptions.colourCount, 19);
        });
        s.click(IDOK);
    });
}
