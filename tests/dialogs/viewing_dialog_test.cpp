// The Viewing options dialog, driven as a user would from the main command dialog.
#include "controls/context_help.h"
#include "model/viewing_options.h"
#include "resources/control_ids.h"
#include "resources/help_contexts.h"
#include "support/option_road.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace ids;

using namespace win;
using test::ScriptedDriver;

// Everything here is this file's own: the case tables of the dialog tests share names.
namespace {

using test::Actions;
using test::focusedId;
using test::shownCommandLine;


const std::vector<std::string> kNormalResolutions = {"320x200", "360x480",  "640x480",
                                                     "800x600", "1024x768", "1280x1024"};
// The list for the two true colour modes lacks the two smallest sizes, so 640x480 is its first
// entry but the third of the normal list. A default chosen by position would therefore differ
// between the two.
const std::vector<std::string> kTrueColourResolutions = {"640x480", "800x600", "1024x768", "1280x1024"};

// Opens the main command dialog and the Viewing dialog, runs `body` (which
// must close the Viewing dialog), then leaves the program.
int viewingRoad(ScriptedDriver& s, const Actions& body) {
    return test::optionDialogRoad(s, main::ViewingOptions, body);
}


TEST(ViewingDialog, OpensWithNoModeNoResolutionAndNoOffset) {
    ScriptedDriver s;
    EXPECT_EQ(
        viewingRoad(
            s,
            [](ScriptedDriver& s) {
                s.expect([&] {
                     EXPECT_EQ(s.activeCaption(), "Viewing Options");
                     EXPECT_EQ(focusedId(), 1);
                     EXPECT_EQ(controls::helpContext, help::viewing::Dialog);
                     for (int id : {viewing::ViewImage, viewing::ViewScaled, viewing::ViewTrueColour,
                                    viewing::ViewScaledTrueColour, viewing::OffsetView})
                         EXPECT_FALSE(s.checked(id)) << id;
                     EXPECT_TRUE(s.items(viewing::Resolution).empty());
                     EXPECT_FALSE(s.enabled(viewing::Resolution));
                     for (int id : {viewing::OffsetX, viewing::OffsetXLabel, viewing::OffsetY, viewing::OffsetYLabel})
                         EXPECT_FALSE(s.enabled(id)) << id;
                     EXPECT_EQ(s.text(viewing::OffsetX), "");
                     EXPECT_EQ(s.text(viewing::OffsetY), "");
                 })
                    .click(IDOK)
                    .expect([&] {
                        EXPECT_EQ(s.activeCaption(), "Kalvine Command");
                        EXPECT_EQ(model::viewingOptions.viewingFragment, "");
                        EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE");
                    });
            }),
        0);
}

// ---- picking a mode ----

struct ModeCase {
    // Serves as both the id of the control to click and the value expected in viewMode after OK.
    int mode;
    // Points at one of the two lists above and does not own it; those live as long as the program,
    // so the pointer stays good.
    const std::vector<std::string>* resolutions;
    // Starts with a blank because the test appends it directly to "KALVINE.EXE".
    const char* fragment;  // with the default resolution
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ModeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.mode; }

class ViewingMode : public testing::TestWithParam<ModeCase> {};

TEST_P(ViewingMode, PickingAModeOffersItsResolutionsWith640Chosen) {
    const ModeCase& c = GetParam();
    ScriptedDriver s;
    viewingRoad(s, [&](ScriptedDriver& s) {
        s.click(c.mode).expect([&] {
            EXPECT_TRUE(s.checked(c.mode));
            EXPECT_TRUE(s.enabled(viewing::Resolution));
            // Compares the whole vector, so a missing entry, an extra one or a changed order fails
            // alike.
            EXPECT_EQ(s.items(viewing::Resolution), *c.resolutions);
            EXPECT_EQ(s.selectedText(viewing::Resolution), "640x480");
            EXPECT_EQ(model::viewingOptions.viewMode, 0);  // the mode is stored on OK only
        });
        s.click(IDOK).expect([&] {
            EXPECT_EQ(model::viewingOptions.viewMode, c.mode);
            // The record keeps "640x" and not the full "640x480", while the fragment carries just
            // the number: " -v640".
            EXPECT_EQ(model::viewingOptions.resolutionEntry, "640x");
            EXPECT_EQ(s.text(main::CommandLine), std::string("KALVINE.EXE") + c.fragment);
        });
    });
}

INSTANTIATE_TEST_SUITE_P(Viewing, ViewingMode,
                         testing::Values(ModeCase{viewing::ViewImage, &kNormalResolutions, " -v640"},
                                         ModeCase{viewing::ViewScaled, &kNormalResolutions, " -V640"},
                                         ModeCase{viewing::ViewTrueColour, &kTrueColourResolutions, " --v640"},
                                         ModeCase{viewing::ViewScaledTrueColour, &kTrueColourResolutions, " --V640"}),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                             return "Mode" + std::to_string(info.param.mode);
                         });

// The resolutions picked here, 1024 and then 1280, stand in both lists, so they could have
// survived the change of mode. The test pins that they do not: a refill goes back to 640x480.
TEST(ViewingDialog, MovingBetweenNormalAndTrueColourRefillsTheListAndChooses640Again) {
    ScriptedDriver s;
    viewingRoad(s, [](ScriptedDriver& s) {
        s.click(viewing::ViewImage)
            .pick(viewing::Resolution, "1024")
            .click(viewing::ViewTrueColour)
            .expect([&] {
                EXPECT_EQ(s.items(viewing::Resolution), kTrueColourResolutions);
                EXPECT_EQ(s.selectedText(viewing::Resolution), "640x480");
                // The modes exclude one another: picking the second takes the mark off the first.
                EXPECT_FALSE(s.checked(viewing::ViewImage));
            })
            .pick(viewing::Resolution, "1280")
            .click(viewing::ViewScaled)
            .expect([&] {
                // Going back to a normal mode brings the two small sizes back as well, so the list
                // is filled anew in both directions.
                EXPECT_EQ(s.items(viewing::Resolution), kNormalResolutions);
                EXPECT_EQ(s.selectedText(viewing::Resolution), "640x480");
            })
            .click(IDOK)
            .expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -V640"); });
    });
}

// ---- the fragments a user's choices give ----

struct FragmentCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters and
    // digits.
    const char* name;
    // Runs with the dialog open and must leave it open, since the test itself presses OK
    // afterwards.
    Actions actions;
    const char* fragment;
};

void PrintTo(const FragmentCase& c, std::ostream* os) { *os << c.name; }

class ViewingFragment : public testing::TestWithParam<FragmentCase> {};

TEST_P(ViewingFragment, OkBuildsTheFragmentAndRecomposes) {
    const FragmentCase& c = GetParam();
    ScriptedDriver s;
    EXPECT_EQ(viewingRoad(s,
                          [&](ScriptedDriver& s) {
                              c.actions(s);
                              s.click(IDOK).expect([&] {
                                  EXPECT_EQ(s.activeCaption(), "Kalvine Command");
                                  EXPECT_TRUE(s.messageBoxes.empty());
                                  EXPECT_EQ(model::viewingOptions.viewingFragment, c.fragment);
                                  EXPECT_EQ(s.text(main::CommandLine), std::string("KALVINE.EXE") + c.fragment);
                              });
                          }),
              0);
}

INSTANTIATE_TEST_SUITE_P(
    Viewing, ViewingFragment,
    testing::Values(
        FragmentCase{"Nothing", [](ScriptedDriver&) {}, ""},
        FragmentCase{"ScaledTrueColour1024",
                     [](ScriptedDriver& s) {
                         s.click(viewing::ViewScaledTrueColour).pick(viewing::Resolution, "1024");
                     },
                     " --V1024"},
        FragmentCase{"TrueColour1280",
                     [](ScriptedDriver& s) { s.click(viewing::ViewTrueColour).pick(viewing::Resolution, "1280"); },
                     " --v1280"},
        FragmentCase{"Image320",
                     [](ScriptedDriver& s) { s.click(viewing::ViewImage).pick(viewing::Resolution, "320"); }, " -v320"},
        FragmentCase{"Scaled360",
                     [](ScriptedDriver& s) { s.click(viewing::ViewScaled).pick(viewing::Resolution, "360"); },
                     " -V360"},
        FragmentCase{"Scaled800",
                     [](ScriptedDriver& s) { s.click(viewing::ViewScaled).pick(viewing::Resolution, "800"); },
                     " -V800"},
        // The two offsets are kept apart by a blank: X 10 and Y 20 never read as 1020.
        FragmentCase{"ImageWithOffsets",
                     [](ScriptedDriver& s) {
                         s.click(viewing::ViewImage)
                             .click(viewing::OffsetView)
                             .type(viewing::OffsetX, "10")
                             .type(viewing::OffsetY, "20");
                     },
                     " -v640 -_10 20"},
        FragmentCase{"OffsetsAlone",
                     [](ScriptedDriver& s) {
                         s.click(viewing::OffsetView).type(viewing::OffsetX, "102").type(viewing::OffsetY, "0");
                     },
                     " -_102 0"},
        FragmentCase{"OffsetsAtTheirEnds",
                     [](ScriptedDriver& s) {
                         s.click(viewing::OffsetView).type(viewing::OffsetX, "0").type(viewing::OffsetY, "9999");
                     },
                     " -_0 9999"},
        FragmentCase{"OffsetSwitchedOffAgain",
                     [](ScriptedDriver& s) {
                         s.click(viewing::OffsetView)
                             .type(viewing::OffsetX, "1")
                             .type(viewing::OffsetY, "2")
                             .click(viewing::OffsetView);
                     },
                     ""}),
    [](const testing::TestParamInfo<FragmentCase>& info) { return std::string(info.param.name); });

TEST(ViewingDialog, OffsetViewIsStoredAtOnceAndSwitchesItsControls) {
    ScriptedDriver s;
    viewingRoad(s, [](ScriptedDriver& s) {
        s.click(viewing::OffsetView)
            .expect([&] {
                EXPECT_EQ(model::viewingOptions.offsetView, 1);
                for (int id : {viewing::OffsetX, viewing::OffsetXLabel, viewing::OffsetY, viewing::OffsetYLabel})
                    EXPECT_TRUE(s.enabled(id)) << id;
                EXPECT_EQ(s.text(viewing::OffsetX), "");
                EXPECT_EQ(s.text(viewing::OffsetY), "");
            })
            .type(viewing::OffsetX, "12345")  // four characters at most
            .type(viewing::OffsetY, "67890")
            .expect([&] {
                EXPECT_EQ(s.text(viewing::OffsetX), "1234");
                EXPECT_EQ(s.text(viewing::OffsetY), "6789");
            })
            .click(viewing::OffsetView)
            .expect([&] {
                EXPECT_EQ(model::viewingOptions.offsetView, 0);
                for (int id : {viewing::OffsetX, viewing::OffsetXLabel, viewing::OffsetY, viewing::OffsetYLabel})
                    EXPECT_FALSE(s.enabled(id)) << id;
                EXPECT_EQ(s.text(viewing::OffsetX), "");
                EXPECT_EQ(s.text(viewing::OffsetY), "");
                EXPECT_EQ(s.activeCaption(), "Viewing Options");
            })
            .click(IDOK);
    });
}

// ---- the two range checks of OK ----

struct RangeCase {
    const char* name;
    const char* x;
    const char* y;
    const char* message;        // null: both pass
    // An offset that fails its check is stored as 0, and one whose check was not reached keeps its
    // earlier 7.
    uint16_t storedX, storedY;  // in the record after the OK
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class ViewingRange : public testing::TestWithParam<RangeCase> {};

// Both offsets are first stored as 7; then the edits are changed and OK pressed.
TEST_P(ViewingRange, OkChecksXThenY) {
    const RangeCase& c = GetParam();
    ScriptedDriver s;
    HWND dialog = 0;
    viewingRoad(s, [&](ScriptedDriver& s) {
        s.click(viewing::OffsetView).type(viewing::OffsetX, "7").type(viewing::OffsetY, "7").click(IDOK);
        s.click(main::ViewingOptions)
            .click(viewing::ViewImage)
            .replaceText(viewing::OffsetX, c.x)
            .replaceText(viewing::OffsetY, c.y);
        s.expect([&] { dialog = s.activeWindow(); });
        s.click(IDOK).expect([&] {
            const auto& v = model::viewingOptions;
            EXPECT_EQ(v.viewOffsetX, c.storedX);
            EXPECT_EQ(v.viewOffsetY, c.storedY);
            if (c.message == nullptr) {
                EXPECT_TRUE(s.messageBoxes.empty());
                EXPECT_EQ(s.activeCaption(), "Kalvine Command");
                return;
            }
            ASSERT_EQ(s.messageBoxes.size(), 1u);
            const test::MessageBoxRecord& box = s.messageBoxes[0];
            EXPECT_EQ(box.text, c.message);
            EXPECT_EQ(box.caption, "VIViro");
            EXPECT_EQ(box.style, MB_OK | MB_ICONEXCLAMATION);
            EXPECT_EQ(box.owner, dialog);
            EXPECT_EQ(s.activeCaption(), "Viewing Options");
            EXPECT_EQ(focusedId(), 1);
            EXPECT_EQ(s.text(viewing::OffsetX), c.x);  // the user's texts stay
            EXPECT_EQ(s.text(viewing::OffsetY), c.y);
            // The mode and the fragment wait for a passing OK.
            EXPECT_EQ(v.viewMode, 0);
            EXPECT_EQ(v.viewingFragment, " -_7 7");
            EXPECT_EQ(shownCommandLine(), "KALVINE.EXE -_7 7");
        });
        if (c.message != nullptr) s.replaceText(viewing::OffsetX, "1").replaceText(viewing::OffsetY, "2").click(IDOK);
        s.expect([&] { EXPECT_EQ(s.activeCaption(), "Kalvine Command"); });
    });
}

INSTANTIATE_TEST_SUITE_P(
    Viewing, ViewingRange,
    testing::Values(RangeCase{"XEmpty", "", "5", "X offset must be\nin the range 0..9999", 0, 7},
                    RangeCase{"XNotANumber", "1a", "5", "X offset must be\nin the range 0..9999", 0, 7},
                    RangeCase{"BothEmptyReportsXOnly", "", "", "X offset must be\nin the range 0..9999", 0, 7},
                    RangeCase{"YEmpty", "5", "", "Y offset must be\nin the range 0..9999", 5, 0},
                    RangeCase{"YSigned", "5", "-1", "Y offset must be\nin the range 0..9999", 5, 0},
                    RangeCase{"ZeroAndTop", "0", "9999", nullptr, 0, 9999}),
    [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

// A stored 0 and an empty edit look the same on reopening, so an OK without changes is refused
// even though the record came from a passing one. messageBoxes gathers over the whole session,
// which is why the expected sizes go 1, 2, 2.
TEST(ViewingDialog, AStoredOffsetOfZeroShowsEmptyAndFailsUntilANumberIsTyped) {
    ScriptedDriver s;
    viewingRoad(s, [](ScriptedDriver& s) {
        s.click(viewing::OffsetView).type(viewing::OffsetX, "0").type(viewing::OffsetY, "0").click(IDOK);
        s.expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -_0 0"); });
        s.click(main::ViewingOptions).expect([&] {
            EXPECT_TRUE(s.checked(viewing::OffsetView));
            EXPECT_EQ(s.text(viewing::OffsetX), "");
            EXPECT_EQ(s.text(viewing::OffsetY), "");
        });
        s.click(IDOK).expect([&] {
            ASSERT_EQ(s.messageBoxes.size(), 1u);
            EXPECT_EQ(s.messageBoxes[0].text, "X offset must be\nin the range 0..9999");
        });
        // With "0" typed, X passes and the check moves on to Y, whose edit is still empty.
        s.type(viewing::OffsetX, "0").click(IDOK).expect([&] {
            ASSERT_EQ(s.messageBoxes.size(), 2u);
            EXPECT_EQ(s.messageBoxes[1].text, "Y offset must be\nin the range 0..9999");
        });
        s.type(viewing::OffsetY, "0").click(IDOK).expect([&] {
            // Still two: this OK added no message.
            EXPECT_EQ(s.messageBoxes.size(), 2u);
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -_0 0");
        });
    });
}

TEST(ViewingDialog, ReopeningShowsTheStoredModeResolutionAndOffsets) {
    ScriptedDriver s;
    viewingRoad(s, [](ScriptedDriver& s) {
        s.click(viewing::ViewScaledTrueColour)
            .pick(viewing::Resolution, "1280")
            .click(viewing::OffsetView)
            .type(viewing::OffsetX, "12")
            .type(viewing::OffsetY, "34")
            .click(IDOK);
        s.expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE --V1280 -_12 34"); });
        s.click(main::ViewingOptions).expect([&] {
            EXPECT_TRUE(s.checked(viewing::ViewScaledTrueColour));
            for (int id : {viewing::ViewImage, viewing::ViewScaled, viewing::ViewTrueColour})
                EXPECT_FALSE(s.checked(id)) << id;
            EXPECT_EQ(s.items(viewing::Resolution), kTrueColourResolutions);
            EXPECT_EQ(s.selectedText(viewing::Resolution), "1280x1024");
            EXPECT_TRUE(s.checked(viewing::OffsetView));
            EXPECT_EQ(s.text(viewing::OffsetX), "12");
            EXPECT_EQ(s.text(viewing::OffsetY), "34");
        });
        // A second OK from the same record builds the same fragment, nothing added.
        s.click(IDOK).expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE --V1280 -_12 34"); });
        s.click(main::ViewingOptions).click(viewing::ViewImage).click(IDOK).expect([&] {
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -v640 -_12 34");
        });
    });
}

TEST(ViewingDialog, ClearResetsTheControlsAndOnlyTheClosingOkRecomposes) {
    ScriptedDriver s;
    viewingRoad(s, [](ScriptedDriver& s) {
        s.click(viewing::ViewScaled)
            .pick(viewing::Resolution, "800")
            .click(viewing::OffsetView)
            .type(viewing::OffsetX, "3")
            .type(viewing::OffsetY, "4")
            .click(IDOK);
        s.expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -V800 -_3 4"); });
        s.click(main::ViewingOptions).click(common::Clear).expect([&] {
            const auto& v = model::viewingOptions;
            EXPECT_EQ(v.viewingFragment, "");
            EXPECT_EQ(v.viewMode, 0);
            EXPECT_EQ(v.offsetView, 0);
            EXPECT_EQ(v.resolutionEntry, "");
            EXPECT_EQ(shownCommandLine(), "KALVINE.EXE -V800 -_3 4");
            EXPECT_EQ(controls::helpContext, help::viewing::Dialog);
            for (int id : {viewing::ViewImage, viewing::ViewScaled, viewing::ViewTrueColour,
                           viewing::ViewScaledTrueColour, viewing::OffsetView})
                EXPECT_FALSE(s.checked(id)) << id;
            EXPECT_TRUE(s.items(viewing::Resolution).empty());
            EXPECT_FALSE(s.enabled(viewing::Resolution));
            EXPECT_EQ(s.text(viewing::OffsetX), "");
            EXPECT_FALSE(s.enabled(viewing::OffsetX));
        });
        s.click(IDOK).expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE"); });
    });
}

}  // namespace
