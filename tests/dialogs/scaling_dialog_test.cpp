// The Scaling options dialog, driven as a user would from the main command dialog.
#include "controls/context_help.h"
#include "model/scaling_options.h"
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
using test::FragmentCase;
using test::focusedId;
using test::shownCommandLine;


// Scripts a user's actions in the Scaling dialog and checks the controls, the scaling record and
// the command line of the main dialog. The scripts run through scalingRoad, which opens the
// dialog; a body must close it again, so a script with a refused or missing number corrects it or
// uses Clear before the last OK. Group switches and the aspect-or-resolution choice reach the
// record on the click, while typed numbers and list codes wait for OK, which checks them and
// builds the fragment. Longer sequences have tests of their own, and four tables drive fragments,
// group switching, the choice and the range checks.
const std::vector<std::string> kScaleTypes = {"a nearest neighbor*", "b averaging/linear interpolation", "c lanczos2",
                                              "d lanczos3"};
// The first character of an entry is the code that enters the switch: "i Inches" gives the i in
// -Xc640i. The star does not mean a preselection in this dialog, since a group with nothing stored
// opens its lists with nothing chosen.
const std::vector<std::string> kSizeUnits = {"p Pixels*", "i Inches", "c Centimeters", "x Factor"};
// Offsets know no factor, so the x entry of the size units is missing here.
const std::vector<std::string> kOffsetUnits = {"p Pixels*", "i Inches", "c Centimeters"};

// Opens the main command dialog and the Scaling dialog, runs `body` (which
// must close the Scaling dialog), then leaves the program.
int scalingRoad(ScriptedDriver& s, const Actions& body) {
    // The body starts with the Scaling dialog already open. A test that needs it a second time
    // clicks main::ScalingOptions itself after an OK.
    return test::optionDialogRoad(s, main::ScalingOptions, body);
}


// Goes over the untouched dialog control by control, then presses OK to show that the start state
// is accepted as it is and adds nothing to the line.
TEST(ScalingDialog, OpensInTheStartStateWithEveryGroupOff) {
    ScriptedDriver s;
    EXPECT_EQ(scalingRoad(s,
                          [](ScriptedDriver& s) {
                              s.expect([&] {
                                   EXPECT_EQ(s.activeCaption(), "Scaling Options");
                                   EXPECT_EQ(focusedId(), 1);  // OK is the first tab stop
                                   EXPECT_EQ(controls::helpContext, help::scaling::Dialog);
                                   for (int id :
                                        {scaling::PreserveAspect, scaling::ScaleHorizontally, scaling::ScaleVertically,
                                         scaling::SpecifyAspectRatio, scaling::SpecifyResolution, scaling::Flip,
                                         scaling::Mirror, scaling::Offset}) {
                                       SCOPED_TRACE(id);
                                       EXPECT_FALSE(s.checked(id));
                                   }
                                   // Neither forms one choice with the aspect ratio and the
                                   // resolution, so with those two unchecked it has to be the
                                   // checked one.
                                   EXPECT_TRUE(s.checked(scaling::Neither));
                                   // The loop runs over consecutive control ids and so depends on
                                   // their numbering. A control whose id falls into this range
                                   // must start disabled or be left out by the condition below.
                                   for (int id = scaling::HorizontalTypeLabel; id <= scaling::OffsetYLabel; ++id) {
                                       if (id == scaling::ScaleVertically ||
                                           (id >= scaling::SpecifyAspectRatio && id <= scaling::Offset))
                                           continue;  // the switches stay usable
                                       SCOPED_TRACE(id);
                                       EXPECT_FALSE(s.enabled(id));
                                   }
                                   for (int id :
                                        {scaling::HorizontalType, scaling::VerticalType, scaling::HorizontalUnits,
                                         scaling::VerticalUnits, scaling::OffsetXUnits, scaling::OffsetYUnits})
                                       EXPECT_TRUE(s.items(id).empty()) << id;
                                   // The numbers in the start record are shown as empty edits, not
                                   // as 0.
                                   for (int id : {scaling::HorizontalSize, scaling::VerticalSize, scaling::AspectRatio,
                                                  scaling::DpiX, scaling::DpiY, scaling::OffsetX, scaling::OffsetY})
                                       EXPECT_EQ(s.text(id), "") << id;
                               })
                                  .click(IDOK)
                                  .expect([&] {
                                      EXPECT_EQ(s.activeCaption(), "Kalvine Command");
                                      EXPECT_EQ(model::scalingOptions.scalingFragment, "");
                                      EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE");
                                  });
                          }),
              0);
}

// The limits bound what the range checks of OK can meet from the keyboard: four characters end at
// 9999, which is the upper bound itself, while three characters still let an aspect ratio of 101
// through.
TEST(ScalingDialog, EditsTakeFourCharactersAndTheAspectRatioThree) {
    struct Case {
        int edit;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {{scaling::HorizontalSize, "12345", "1234"},
                          {scaling::VerticalSize, "12345", "1234"},
                          {scaling::OffsetX, "12345", "1234"},
                          {scaling::OffsetY, "12345", "1234"},
                          {scaling::AspectRatio, "1234", "123"}};
    // The resolution edits need a pass of their own: choosing the resolution disables the aspect
    // ratio edit and the reverse, so the two cannot be typed into together.
    const Case resolutionCases[] = {{scaling::DpiX, "12345", "1234"}, {scaling::DpiY, "12345", "1234"}};
    ScriptedDriver s;
    scalingRoad(s, [&](ScriptedDriver& s) {
        s.click(scaling::ScaleHorizontally)
            .click(scaling::ScaleVertically)
            .click(scaling::Offset)
            .click(scaling::SpecifyAspectRatio);
        for (const Case& c : cases) s.type(c.edit, c.typed);
        s.expect([&] {
            for (const Case& c : cases) EXPECT_EQ(s.text(c.edit), c.kept) << c.edit;
        });
        s.click(scaling::SpecifyResolution);
        for (const Case& c : resolutionCases) s.type(c.edit, c.typed);
        s.expect([&] {
            for (const Case& c : resolutionCases) EXPECT_EQ(s.text(c.edit), c.kept) << c.edit;
        });
        // Clear resets the controls first, so the closing OK does not depend on the numbers typed
        // above.
        s.click(common::Clear).click(IDOK);
    });
}

// ---- the fragments a user's choices give ----

class ScalingFragment : public testing::TestWithParam<FragmentCase> {};

// A row's actions leave the dialog open and in a state that OK accepts; the closing OK and the
// comparison are left to the shared helper.
TEST_P(ScalingFragment, OkBuildsTheFragmentAndRecomposes) {
    const FragmentCase& c = GetParam();
    ScriptedDriver s;
    EXPECT_EQ(scalingRoad(s,
                          [&](ScriptedDriver& s) {
                              c.actions(s);
                              // The fragment is passed as a function and not as a value, because
                              // OK has not built it yet when the script is written.
                              test::okBuildsFragment(
                                  s, [] { return std::string(model::scalingOptions.scalingFragment.view()); },
                                  c.fragment);
                          }),
              0);
}

// Whatever the order of the clicks, the parts come out as horizontal, vertical, offset, preserve,
// flip, mirror and last the aspect ratio or resolution. The row's name becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Scaling, ScalingFragment,
    testing::Values(
        FragmentCase{"Nothing", [](ScriptedDriver&) {}, ""},
        FragmentCase{"BothScalingsAndMirror",
                     [](ScriptedDriver& s) {
                         // A size part is built as switch, type code, number and unit code: -X, b,
                         // 640 and p give -Xb640p.
                         s.click(scaling::ScaleHorizontally)
                             .pick(scaling::HorizontalType, "b")
                             .type(scaling::HorizontalSize, "640")
                             .pick(scaling::HorizontalUnits, "p");
                         s.click(scaling::ScaleVertically)
                             .pick(scaling::VerticalType, "b")
                             .type(scaling::VerticalSize, "480")
                             .pick(scaling::VerticalUnits, "p");
                         s.click(scaling::Mirror);
                     },
                     " -Xb640p -Yb480p --^"},
        FragmentCase{"VerticalOffsetPreserveFlipAndResolution",
                     [](ScriptedDriver& s) {
                         s.click(scaling::ScaleVertically)
                             .pick(scaling::VerticalType, "a")
                             .type(scaling::VerticalSize, "2")
                             .pick(scaling::VerticalUnits, "x");
                         // Both offsets share one switch, each number followed directly by its own
                         // unit and with no blank between the pairs: 0 p and 15 c give -_0p15c.
                         s.click(scaling::Offset)
                             .type(scaling::OffsetX, "0")
                             .pick(scaling::OffsetXUnits, "p")
                             .type(scaling::OffsetY, "15")
                             .pick(scaling::OffsetYUnits, "c");
                         s.click(scaling::PreserveAspect).click(scaling::Flip);
                         // The resolution and the aspect ratio use the same letter D. Two numbers
                         // with a blank between them are a resolution, a single one, as in the
                         // next row, is an aspect ratio.
                         s.click(scaling::SpecifyResolution).type(scaling::DpiX, "300").type(scaling::DpiY, "150");
                     },
                     " -Ya2x -_0p15c -+ -^ D300 150"},
        FragmentCase{"AspectRatio",
                     [](ScriptedDriver& s) { s.click(scaling::SpecifyAspectRatio).type(scaling::AspectRatio, "75"); },
                     " D75"},
        FragmentCase{"HorizontalWithoutListChoices",
                     [](ScriptedDriver& s) {
                         // The type and the unit are optional: OK leaves an unchosen code out and
                         // asks just for the number.
                         s.click(scaling::ScaleHorizontally).type(scaling::HorizontalSize, "640");
                     },
                     " -X640"},
        FragmentCase{"BothOffsetsZero",
                     [](ScriptedDriver& s) {
                         // Zero is a valid offset, and a group that is switched on is written even
                         // when both of its numbers are 0.
                         s.click(scaling::Offset)
                             .type(scaling::OffsetX, "0")
                             .pick(scaling::OffsetXUnits, "p")
                             .type(scaling::OffsetY, "0")
                             .pick(scaling::OffsetYUnits, "p");
                     },
                     " -_0p0p"},
        // Set in the reverse of the fragment's order: the order stays fixed.
        FragmentCase{"EverythingAtItsLongestInReverseOrder",
                     [](ScriptedDriver& s) {
                         // Four digits in each number give the longest fragment this dialog can
                         // build. The resolution is used because its two numbers take more room
                         // than an aspect ratio, which ends at 100.
                         s.click(scaling::SpecifyResolution).type(scaling::DpiX, "9999").type(scaling::DpiY, "9999");
                         s.click(scaling::Mirror).click(scaling::Flip).click(scaling::PreserveAspect);
                         s.click(scaling::Offset)
                             .type(scaling::OffsetX, "9999")
                             .pick(scaling::OffsetXUnits, "p")
                             .type(scaling::OffsetY, "9999")
                             .pick(scaling::OffsetYUnits, "p");
                         s.click(scaling::ScaleVertically)
                             .pick(scaling::VerticalType, "a")
                             .type(scaling::VerticalSize, "9999")
                             .pick(scaling::VerticalUnits, "p");
                         s.click(scaling::ScaleHorizontally)
                             .pick(scaling::HorizontalType, "a")
                             .type(scaling::HorizontalSize, "9999")
                             .pick(scaling::HorizontalUnits, "p");
                     },
                     " -Xa9999p -Ya9999p -_9999p9999p -+ -^ --^ D9999 9999"},
        FragmentCase{
            "GroupSwitchedOffAgainAddsNothing",
            [](ScriptedDriver& s) {
                // Switching a group off empties its edits, and an empty size or offset would be
                // refused in an active group. That OK passes here shows that it skips the numbers
                // of a group that is off.
                s.click(scaling::ScaleHorizontally)
                    .type(scaling::HorizontalSize, "640")
                    .click(scaling::ScaleHorizontally);
                s.click(scaling::Offset).type(scaling::OffsetX, "1").type(scaling::OffsetY, "2").click(scaling::Offset);
            },
            ""},
        FragmentCase{"NeitherAfterAnAspectRatioAddsNothing",
                     [](ScriptedDriver& s) {
                         // Neither drops the typed 50, and OK then asks for no number at all in
                         // this part of the dialog.
                         s.click(scaling::SpecifyAspectRatio).type(scaling::AspectRatio, "50").click(scaling::Neither);
                     },
                     ""}),
    [](const testing::TestParamInfo<FragmentCase>& info) { return info.param.name; });

// ---- switching a group on and off ----

struct GroupCase {
    const char* name;
    // Id of the check box that switches the whole group.
    int check;
    // List ids, each with the entries it must hold while the group is on. While the group is off
    // the list is empty and not merely disabled.
    std::vector<std::pair<int, std::vector<std::string>>> lists;
    std::vector<int> edits;
    // Labels follow the switch in being enabled or disabled, but their text is not checked.
    std::vector<int> labels;
};

// Googletest finds this overload through the argument's type and prints the name of the row.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

// The fixture has no state of its own; it ties the tests to the table through the parameter type.
class ScalingGroup : public testing::TestWithParam<GroupCase> {};

// Three clicks on the switch: on, off and on again. The second time the group is filled from the
// record, where no OK has stored a number, so the edits come back empty.
TEST_P(ScalingGroup, SwitchingFillsAndEnablesThenEmptiesAndDisables) {
    const GroupCase& g = GetParam();
    ScriptedDriver s;
    scalingRoad(s, [&](ScriptedDriver& s) {
        s.click(g.check).expect([&] {
            for (const auto& [list, entries] : g.lists) {
                SCOPED_TRACE(list);
                EXPECT_EQ(s.items(list), entries);
                EXPECT_EQ(s.selection(list), -1);  // nothing stored, nothing chosen
                EXPECT_TRUE(s.enabled(list));
            }
            for (int id : g.edits) {
                EXPECT_TRUE(s.enabled(id)) << id;
                EXPECT_EQ(s.text(id), "") << id;
            }
            for (int id : g.labels) EXPECT_TRUE(s.enabled(id)) << id;
        });
        // A text in each edit gives the emptiness checks after the next two clicks something to
        // prove. 7 would pass every range check, so it is missing later because it was dropped,
        // not because it was refused.
        for (int id : g.edits) s.type(id, "7");
        // Off again: the switch is stored at once; on again shows the record, not what was typed.
        s.click(g.check).expect([&] {
            for (const auto& [list, entries] : g.lists) {
                EXPECT_TRUE(s.items(list).empty()) << list;
                EXPECT_FALSE(s.enabled(list)) << list;
            }
            for (int id : g.edits) {
                EXPECT_FALSE(s.enabled(id)) << id;
                EXPECT_EQ(s.text(id), "") << id;
            }
            for (int id : g.labels) EXPECT_FALSE(s.enabled(id)) << id;
        });
        s.click(g.check).expect([&] {
            for (const auto& [list, entries] : g.lists) {
                EXPECT_EQ(s.items(list), entries) << list;
                EXPECT_TRUE(s.enabled(list)) << list;
            }
            for (int id : g.edits) EXPECT_EQ(s.text(id), "") << id;
        });
        // The third click leaves the group on with empty edits, which OK would refuse. Clear
        // switches the group off so that the dialog can close.
        s.click(common::Clear).click(IDOK);
    });
}

// The two size groups have a type list, a unit list and one edit. The offset group has two edits
// with a unit list each and no type list.
INSTANTIATE_TEST_SUITE_P(
    Scaling, ScalingGroup,
    testing::Values(GroupCase{"Horizontal",
                              scaling::ScaleHorizontally,
                              {{scaling::HorizontalType, kScaleTypes}, {scaling::HorizontalUnits, kSizeUnits}},
                              {scaling::HorizontalSize},
                              {scaling::HorizontalTypeLabel}},
                    GroupCase{"Vertical",
                              scaling::ScaleVertically,
                              {{scaling::VerticalType, kScaleTypes}, {scaling::VerticalUnits, kSizeUnits}},
                              {scaling::VerticalSize},
                              {scaling::VerticalTypeLabel}},
                    GroupCase{"Offset",
                              scaling::Offset,
                              {{scaling::OffsetXUnits, kOffsetUnits}, {scaling::OffsetYUnits, kOffsetUnits}},
                              {scaling::OffsetX, scaling::OffsetY},
                              {scaling::OffsetXLabel, scaling::OffsetYLabel}}),
    [](const testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

// The first visit fills the record through OK, so the refill after off and on has values to show,
// and the typed 123 has to give way to them.
TEST(ScalingDialog, SwitchingAGroupOffAndOnShowsTheStoredValuesNotTheTyped) {
    ScriptedDriver s;
    scalingRoad(s, [](ScriptedDriver& s) {
        s.click(scaling::ScaleHorizontally)
            .pick(scaling::HorizontalType, "c")
            .type(scaling::HorizontalSize, "640")
            .pick(scaling::HorizontalUnits, "i")
            .click(IDOK);
        // On the second visit 123 replaces the shown 640 but does not reach the record. Switching
        // off clears the flag alone; the size and both codes stay stored, and the next click
        // brings them back.
        s.click(main::ScalingOptions)
            .replaceText(scaling::HorizontalSize, "123")
            .click(scaling::ScaleHorizontally)
            .expect([&] { EXPECT_EQ(model::scalingOptions.scaleHorizontally, 0); })
            .click(scaling::ScaleHorizontally)
            .expect([&] {
                EXPECT_EQ(model::scalingOptions.scaleHorizontally, 1);
                EXPECT_EQ(s.text(scaling::HorizontalSize), "640");
                EXPECT_EQ(s.selectedText(scaling::HorizontalType), "c lanczos2");
                EXPECT_EQ(s.selectedText(scaling::HorizontalUnits), "i Inches");
            })
            .click(IDOK)
            .expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -Xc640i"); });
    });
}

// The paired lists get different codes: types c and d, size units i and c, offset units c and i. A
// list filled from its neighbour's field would therefore show the wrong entry.
TEST(ScalingDialog, ReopeningShowsEveryStoredValueEachListWithItsOwnCode) {
    ScriptedDriver s;
    scalingRoad(s, [](ScriptedDriver& s) {
        s.click(scaling::ScaleHorizontally)
            .pick(scaling::HorizontalType, "c")
            .type(scaling::HorizontalSize, "100")
            .pick(scaling::HorizontalUnits, "i");
        s.click(scaling::ScaleVertically)
            .pick(scaling::VerticalType, "d")
            .type(scaling::VerticalSize, "200")
            .pick(scaling::VerticalUnits, "c");
        s.click(scaling::Offset)
            .type(scaling::OffsetX, "3")
            .pick(scaling::OffsetXUnits, "c")
            .type(scaling::OffsetY, "4")
            .pick(scaling::OffsetYUnits, "i");
        s.click(scaling::PreserveAspect)
            .click(scaling::Mirror)
            .click(scaling::SpecifyResolution)
            .type(scaling::DpiX, "72")
            .type(scaling::DpiY, "96")
            .click(IDOK);
        s.click(main::ScalingOptions).expect([&] {
            EXPECT_TRUE(s.checked(scaling::PreserveAspect));
            EXPECT_FALSE(s.checked(scaling::Flip));
            EXPECT_TRUE(s.checked(scaling::Mirror));
            EXPECT_TRUE(s.checked(scaling::ScaleHorizontally));
            EXPECT_EQ(s.selectedText(scaling::HorizontalType), "c lanczos2");
            EXPECT_EQ(s.text(scaling::HorizontalSize), "100");
            EXPECT_EQ(s.selectedText(scaling::HorizontalUnits), "i Inches");
            EXPECT_TRUE(s.checked(scaling::ScaleVertically));
            EXPECT_EQ(s.selectedText(scaling::VerticalType), "d lanczos3");
            EXPECT_EQ(s.text(scaling::VerticalSize), "200");
            EXPECT_EQ(s.selectedText(scaling::VerticalUnits), "c Centimeters");
            EXPECT_TRUE(s.checked(scaling::Offset));
            EXPECT_EQ(s.text(scaling::OffsetX), "3");
            EXPECT_EQ(s.selectedText(scaling::OffsetXUnits), "c Centimeters");
            EXPECT_EQ(s.text(scaling::OffsetY), "4");
            EXPECT_EQ(s.selectedText(scaling::OffsetYUnits), "i Inches");
            EXPECT_TRUE(s.checked(scaling::SpecifyResolution));
            EXPECT_FALSE(s.checked(scaling::SpecifyAspectRatio));
            EXPECT_FALSE(s.checked(scaling::Neither));
            // The aspect ratio was not the stored choice, so its edit is empty and disabled while
            // the resolution shows both of its numbers.
            EXPECT_EQ(s.text(scaling::AspectRatio), "");
            EXPECT_EQ(s.text(scaling::DpiX), "72");
            EXPECT_EQ(s.text(scaling::DpiY), "96");
            EXPECT_TRUE(s.enabled(scaling::DpiX));
            EXPECT_FALSE(s.enabled(scaling::AspectRatio));
        });
        // An OK without changes builds the same fragment again.
        s.click(IDOK).expect(
            [&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -Xc100i -Yd200c -_3c4i -+ --^ D72 96"); });
    });
}

// ---- the aspect-or-resolution choice stores at once ----

struct ChoiceCase {
    const char* name;
    Actions first;  // chosen and stored with OK
    // Id of the choice clicked after reopening. The record keeps this same id as its choice, so
    // the test compares the two directly.
    int switchTo;
    uint16_t aspectRatio, dpiX, dpiY;  // in the record right after the switch
    std::vector<int> enabledControls, disabledControls;
    // The fragment built by the first OK, with its leading blank. The switch must leave it as it
    // is.
    const char* firstFragment;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ScalingChoice : public testing::TestWithParam<ChoiceCase> {};

// One choice is stored with OK, then another is clicked after reopening, and the checks run before
// the next OK. The numbers of the old choice are gone from the record by then, while the fragment
// and the line still show them.
TEST_P(ScalingChoice, MovingToAnotherChoiceZeroesTheOthersAtOnce) {
    const ChoiceCase& c = GetParam();
    ScriptedDriver s;
    scalingRoad(s, [&](ScriptedDriver& s) {
        c.first(s);
        s.click(IDOK).click(main::ScalingOptions).click(c.switchTo).expect([&] {
            const auto& r = model::scalingOptions;
            EXPECT_EQ(r.aspectOrResolution, c.switchTo);
            EXPECT_EQ(r.aspectRatio, c.aspectRatio);
            EXPECT_EQ(r.dpiX, c.dpiX);
            EXPECT_EQ(r.dpiY, c.dpiY);
            for (int id : c.enabledControls) EXPECT_TRUE(s.enabled(id)) << id;
            for (int id : c.disabledControls) {
                EXPECT_FALSE(s.enabled(id)) << id;
                // A label keeps its caption when it is disabled, so a check for an empty text on
                // it would fail.
                if (id == scaling::AspectRatio || id == scaling::DpiX || id == scaling::DpiY) {  // edits, not labels
                    EXPECT_EQ(s.text(id), "") << id;
                }
            }
            // The line keeps the last OK's switches until the next OK.
            EXPECT_EQ(shownCommandLine(), std::string("KALVINE.EXE") + c.firstFragment);
            EXPECT_EQ(r.scalingFragment, c.firstFragment);
        });
        // After a move the edits of the new choice are empty, which OK would refuse. Clear goes
        // back to Neither first.
        s.click(common::Clear).click(IDOK);
    });
}

// The rows move from a stored aspect ratio or resolution to each of the two other choices. The
// last row clicks the choice that is already stored, and it is the one where a number, 75, must
// survive.
INSTANTIATE_TEST_SUITE_P(
    Scaling, ScalingChoice,
    testing::Values(
        ChoiceCase{"AspectToResolution",
                   [](ScriptedDriver& s) { s.click(scaling::SpecifyAspectRatio).type(scaling::AspectRatio, "75"); },
                   scaling::SpecifyResolution,
                   0,
                   0,
                   0,
                   {scaling::DpiX, scaling::DpiXLabel, scaling::DpiY, scaling::DpiYLabel},
                   {scaling::AspectRatio, scaling::AspectRatioLabel},
                   " D75"},
        ChoiceCase{"ResolutionToAspect",
                   [](ScriptedDriver& s) {
                       s.click(scaling::SpecifyResolution).type(scaling::DpiX, "300").type(scaling::DpiY, "150");
                   },
                   scaling::SpecifyAspectRatio,
                   0,
                   0,
                   0,
                   {scaling::AspectRatio, scaling::AspectRatioLabel},
                   {scaling::DpiX, scaling::DpiXLabel, scaling::DpiY, scaling::DpiYLabel},
                   " D300 150"},
        ChoiceCase{"ResolutionToNeither",
                   [](ScriptedDriver& s) {
                       s.click(scaling::SpecifyResolution).type(scaling::DpiX, "300").type(scaling::DpiY, "150");
                   },
                   scaling::Neither,
                   0,
                   0,
                   0,
                   {},
                   {scaling::AspectRatio, scaling::AspectRatioLabel, scaling::DpiX, scaling::DpiXLabel, scaling::DpiY,
                    scaling::DpiYLabel},
                   " D300 150"},
        ChoiceCase{"AspectToNeither",
                   [](ScriptedDriver& s) { s.click(scaling::SpecifyAspectRatio).type(scaling::AspectRatio, "75"); },
                   scaling::Neither,
                   0,
                   0,
                   0,
                   {},
                   {scaling::AspectRatio, scaling::AspectRatioLabel, scaling::DpiX, scaling::DpiXLabel, scaling::DpiY,
                    scaling::DpiYLabel},
                   " D75"},
        // Clicking the stored choice again keeps its number.
        ChoiceCase{"AspectAgain",
                   [](ScriptedDriver& s) { s.click(scaling::SpecifyAspectRatio).type(scaling::AspectRatio, "75"); },
                   scaling::SpecifyAspectRatio,
                   75,
                   0,
                   0,
                   {scaling::AspectRatio, scaling::AspectRatioLabel},
                   {scaling::DpiX, scaling::DpiXLabel, scaling::DpiY, scaling::DpiYLabel},
                   " D75"}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// The way to the resolution and back is made without an OK, so the loss of the stored 75 comes
// from the clicks alone.
TEST(ScalingDialog, SwitchingBackFromResolutionShowsAnEmptyAspectEdit) {
    ScriptedDriver s;
    scalingRoad(s, [](ScriptedDriver& s) {
        s.click(scaling::SpecifyAspectRatio).type(scaling::AspectRatio, "75").click(IDOK).click(main::ScalingOptions);
        s.expect([&] { EXPECT_EQ(s.text(scaling::AspectRatio), "75"); })
            .click(scaling::SpecifyResolution)
            .click(scaling::SpecifyAspectRatio)
            .expect([&] {
                // The move to the resolution set the stored ratio to 0, and a 0 is shown as an
                // empty edit.
                EXPECT_EQ(s.text(scaling::AspectRatio), "");
                EXPECT_TRUE(s.enabled(scaling::AspectRatio));
            })
            .click(IDOK)
            .expect([&] {
                EXPECT_EQ(s.activeCaption(), "Scaling Options");  // the empty aspect ratio fails
                ASSERT_EQ(s.messageBoxes.size(), 1u);
                EXPECT_EQ(s.messageBoxes[0].text, "aspect ratio must be\nin the range 1..100");
            })
            .type(scaling::AspectRatio, "80")
            .click(IDOK)
            .expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE D80"); });
    });
}

// ---- the range checks of OK ----

struct RangeCase {
    const char* name;
    int choice;  // scaling::SpecifyAspectRatio or scaling::SpecifyResolution: which numbers count besides the groups'
    // The one edit that gets the row's text; the other numbers keep their valid 5.
    int edit;
    const char* text;
    const char* message;  // null: the value passes
    // A pointer to the record field behind the edit, so that one test body can read a different
    // field for each row. It is not read in rows that pass.
    uint16_t model::ScalingOptions::*field;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class ScalingRange : public testing::TestWithParam<RangeCase> {};

// Every number is first stored as 5; then one edit is changed and OK pressed.
TEST_P(ScalingRange, OkChecksTheNumber) {
    const RangeCase& c = GetParam();
    ScriptedDriver s;
    // Declared outside the script body because two steps share it: one keeps the handle of the
    // open dialog, a later one compares it with the owner of the message box.
    HWND dialog = 0;
    scalingRoad(s, [&](ScriptedDriver& s) {
        // With every group on, OK has to check all sizes and offsets. 5 lies within each of the
        // ranges, so a message can come only from the edit under test.
        s.click(scaling::ScaleHorizontally)
            .type(scaling::HorizontalSize, "5")
            .click(scaling::ScaleVertically)
            .type(scaling::VerticalSize, "5");
        s.click(scaling::Offset).type(scaling::OffsetX, "5").type(scaling::OffsetY, "5");
        // The aspect ratio and the resolution exclude each other, so a row can have numbers for
        // just one of them.
        if (c.choice == scaling::SpecifyAspectRatio)
            s.click(scaling::SpecifyAspectRatio).type(scaling::AspectRatio, "5");
        else
            s.click(scaling::SpecifyResolution).type(scaling::DpiX, "5").type(scaling::DpiY, "5");
        // The first OK puts 5 into the record. A 0 found in the field after a refusal was
        // therefore written by the failed check and is not left over from the start state.
        s.click(IDOK).click(main::ScalingOptions).replaceText(c.edit, c.text).expect([&] {
            dialog = s.activeWindow();
        });
        s.click(IDOK).expect([&] {
            // A passing OK has closed the dialog, so its edit can no longer be read and the step
            // ends here.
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
            EXPECT_EQ(s.activeCaption(), "Scaling Options");
            EXPECT_EQ(focusedId(), 1);  // the focus stays where it was
            // A refused number leaves 0 in its field, also when it could be read: an aspect ratio
            // of 101 is not kept, unlike a JPEG quality of 101 in the Output dialog.
            EXPECT_EQ(model::scalingOptions.*c.field, 0);
            EXPECT_EQ(s.text(c.edit), c.text);  // the user's text stays for correcting
        });
        // 6 is valid for every one of these edits and lets the refused rows close the dialog. The
        // passing rows are already back in the main dialog.
        if (c.message != nullptr) s.replaceText(c.edit, "6").click(IDOK);
        s.expect([&] { EXPECT_EQ(s.activeCaption(), "Kalvine Command"); });
    });
}

using SO = model::ScalingOptions;
// The rows stand at the edges of the ranges: 1..9999 for sizes and resolution, 0..9999 for
// offsets, 1..100 for the aspect ratio. An offset of 0 passes but an empty one does not, so OK
// must tell an empty text from a zero. Numbers above 9999 have no row, as the edits take four
// characters.
INSTANTIATE_TEST_SUITE_P(
    Scaling, ScalingRange,
    testing::Values(
        RangeCase{"XSizeEmpty", scaling::SpecifyAspectRatio, scaling::HorizontalSize, "",
                  "X pixels must be\nin the range 1..9999", &SO::horizontalSize},
        RangeCase{"XSizeZero", scaling::SpecifyAspectRatio, scaling::HorizontalSize, "0",
                  "X pixels must be\nin the range 1..9999", &SO::horizontalSize},
        RangeCase{"XSizeNotANumber", scaling::SpecifyAspectRatio, scaling::HorizontalSize, "12a",
                  "X pixels must be\nin the range 1..9999", &SO::horizontalSize},
        RangeCase{"XSizeOne", scaling::SpecifyAspectRatio, scaling::HorizontalSize, "1", nullptr, &SO::horizontalSize},
        RangeCase{"XSizeTop", scaling::SpecifyAspectRatio, scaling::HorizontalSize, "9999", nullptr,
                  &SO::horizontalSize},
        RangeCase{"YSizeEmpty", scaling::SpecifyAspectRatio, scaling::VerticalSize, "",
                  "Y pixels must be\nin the range 1..9999", &SO::verticalSize},
        RangeCase{"YSizeZero", scaling::SpecifyAspectRatio, scaling::VerticalSize, "0",
                  "Y pixels must be\nin the range 1..9999", &SO::verticalSize},
        RangeCase{"YSizeTop", scaling::SpecifyAspectRatio, scaling::VerticalSize, "9999", nullptr, &SO::verticalSize},
        RangeCase{"XOffsetEmpty", scaling::SpecifyAspectRatio, scaling::OffsetX, "",
                  "X offset must be\nin the range 0..9999", &SO::xOffset},
        RangeCase{"XOffsetZero", scaling::SpecifyAspectRatio, scaling::OffsetX, "0", nullptr, &SO::xOffset},
        RangeCase{"XOffsetTop", scaling::SpecifyAspectRatio, scaling::OffsetX, "9999", nullptr, &SO::xOffset},
        RangeCase{"YOffsetEmpty", scaling::SpecifyAspectRatio, scaling::OffsetY, "",
                  "Y offset must be\nin the range 0..9999", &SO::yOffset},
        RangeCase{"YOffsetNotANumber", scaling::SpecifyAspectRatio, scaling::OffsetY, "x",
                  "Y offset must be\nin the range 0..9999", &SO::yOffset},
        RangeCase{"AspectZero", scaling::SpecifyAspectRatio, scaling::AspectRatio, "0",
                  "aspect ratio must be\nin the range 1..100", &SO::aspectRatio},
        RangeCase{"AspectAboveHundred", scaling::SpecifyAspectRatio, scaling::AspectRatio, "101",
                  "aspect ratio must be\nin the range 1..100", &SO::aspectRatio},
        RangeCase{"AspectEmpty", scaling::SpecifyAspectRatio, scaling::AspectRatio, "",
                  "aspect ratio must be\nin the range 1..100", &SO::aspectRatio},
        RangeCase{"AspectHundred", scaling::SpecifyAspectRatio, scaling::AspectRatio, "100", nullptr, &SO::aspectRatio},
        RangeCase{"AspectOne", scaling::SpecifyAspectRatio, scaling::AspectRatio, "1", nullptr, &SO::aspectRatio},
        RangeCase{"DpiXZero", scaling::SpecifyResolution, scaling::DpiX, "0", "dpiX must be\nin the range 1..9999",
                  &SO::dpiX},
        RangeCase{"DpiXEmpty", scaling::SpecifyResolution, scaling::DpiX, "", "dpiX must be\nin the range 1..9999",
                  &SO::dpiX},
        RangeCase{"DpiXTop", scaling::SpecifyResolution, scaling::DpiX, "9999", nullptr, &SO::dpiX},
        RangeCase{"DpiYEmpty", scaling::SpecifyResolution, scaling::DpiY, "", "dpiY must be\nin the range 1..9999",
                  &SO::dpiY},
        RangeCase{"DpiYZero", scaling::SpecifyResolution, scaling::DpiY, "0", "dpiY must be\nin the range 1..9999",
                  &SO::dpiY},
        RangeCase{"DpiYOne", scaling::SpecifyResolution, scaling::DpiY, "1", nullptr, &SO::dpiY}),
    [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

// OK stores while it checks and stops at the first bad number, so a refusal leaves the record
// partly updated. The vertical size sits in the middle of that order: what comes before it is
// already new, what comes after it still has its start value.
TEST(ScalingDialog, ABadVerticalSizeStoresWhatComesBeforeItAndNothingAfter) {
    ScriptedDriver s;
    scalingRoad(s, [](ScriptedDriver& s) {
        // The first visit gives the record a set mirror flag and a fragment that is not empty.
        // Without them the later checks could not tell an untouched fragment from one that was
        // rebuilt or emptied.
        s.click(scaling::Mirror).click(IDOK).expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE --^"); });
        s.click(main::ScalingOptions).click(scaling::Mirror);  // mirror off again, stored only by a passing OK
        s.click(scaling::PreserveAspect).click(scaling::Flip);
        s.click(scaling::ScaleHorizontally)
            .pick(scaling::HorizontalType, "b")
            .type(scaling::HorizontalSize, "640")
            .pick(scaling::HorizontalUnits, "p");
        // The 0 is the one bad value here. The type and the unit are valid choices, picked to show
        // that they are stored after the size and so are not reached.
        s.click(scaling::ScaleVertically)
            .pick(scaling::VerticalType, "b")
            .type(scaling::VerticalSize, "0")
            .pick(scaling::VerticalUnits, "p");
        s.click(scaling::Offset)
            .type(scaling::OffsetX, "5")
            .pick(scaling::OffsetXUnits, "c")
            .type(scaling::OffsetY, "7")
            .pick(scaling::OffsetYUnits, "i");
        s.click(scaling::SpecifyAspectRatio).type(scaling::AspectRatio, "50");
        s.click(IDOK).expect([&] {
            ASSERT_EQ(s.messageBoxes.size(), 1u);
            EXPECT_EQ(s.messageBoxes[0].text, "Y pixels must be\nin the range 1..9999");
            EXPECT_EQ(s.activeCaption(), "Scaling Options");
            const auto& r = model::scalingOptions;
            // Stored: the three boxes, the horizontal group and the vertical switch.
            EXPECT_EQ(r.preserveAspectRatio, 1);
            EXPECT_EQ(r.flipImage, 1);
            // The first OK stored 1 here, so the 0 shows that the refused OK had already written
            // the check boxes.
            EXPECT_EQ(r.mirrorImage, 0);
            EXPECT_EQ(r.scaleHorizontally, 1);
            EXPECT_EQ(r.horizontalSize, 640);
            EXPECT_EQ(r.horizontalScaleType, "b");
            EXPECT_EQ(r.horizontalUnits, "p");
            EXPECT_EQ(r.scaleVertically, 1);
            EXPECT_EQ(r.verticalSize, 0);
            // Not reached: the vertical codes, the offsets, the aspect ratio.
            EXPECT_EQ(r.verticalScaleType, "");
            EXPECT_EQ(r.verticalUnits, "");
            EXPECT_EQ(r.xOffset, 0);
            EXPECT_EQ(r.yOffset, 0);
            EXPECT_EQ(r.xOffsetUnits, "");
            EXPECT_EQ(r.yOffsetUnits, "");
            EXPECT_EQ(r.aspectRatio, 0);
            // Neither the fragment nor the line is rebuilt.
            EXPECT_EQ(r.scalingFragment, " --^");
            EXPECT_EQ(shownCommandLine(), "KALVINE.EXE --^");
        });
        // The refusal left the other controls as they were, so correcting one number is enough:
        // the offsets, the vertical codes and the aspect ratio now reach the record and the line.
        // Mirror is off, so --^ is gone.
        s.replaceText(scaling::VerticalSize, "480").click(IDOK).expect([&] {
            EXPECT_EQ(s.messageBoxes.size(), 1u);
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -Xb640p -Yb480p -_5c7i -+ -^ D50");
        });
    });
}

// A stored 0 is shown as an empty edit, and an empty offset is refused, so the zeros have to be
// typed again after reopening. X is checked before Y, and OK stops at the first failure, so each
// press reports one edit.
TEST(ScalingDialog, AStoredOffsetOfZeroShowsEmptyAndFailsUntilANumberIsTyped) {
    ScriptedDriver s;
    scalingRoad(s, [](ScriptedDriver& s) {
        s.click(scaling::Offset)
            .type(scaling::OffsetX, "0")
            .pick(scaling::OffsetXUnits, "p")
            .type(scaling::OffsetY, "0")
            .pick(scaling::OffsetYUnits, "p")
            .click(IDOK);
        s.expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -_0p0p"); });
        s.click(main::ScalingOptions).expect([&] {
            EXPECT_TRUE(s.checked(scaling::Offset));
            EXPECT_EQ(s.text(scaling::OffsetX), "");
            EXPECT_EQ(s.text(scaling::OffsetY), "");
        });
        s.click(IDOK).expect([&] {
            ASSERT_EQ(s.messageBoxes.size(), 1u);
            EXPECT_EQ(s.messageBoxes[0].text, "X offset must be\nin the range 0..9999");
        });
        // With X filled in, the check gets as far as Y. The list of boxes grows over the whole
        // script, so the new message is the second one.
        s.type(scaling::OffsetX, "0").click(IDOK).expect([&] {
            ASSERT_EQ(s.messageBoxes.size(), 2u);
            EXPECT_EQ(s.messageBoxes[1].text, "Y offset must be\nin the range 0..9999");
            EXPECT_EQ(s.activeCaption(), "Scaling Options");
        });
        // Both edits now hold a number. The count stays at two, and the line is the same as after
        // the first visit.
        s.type(scaling::OffsetY, "0").click(IDOK).expect([&] {
            EXPECT_EQ(s.messageBoxes.size(), 2u);
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -_0p0p");
        });
    });
}

// Clear empties the record and the fragment at once, but the line is composed on OK. Between the
// two the main dialog goes on showing the old switches.
TEST(ScalingDialog, ClearResetsTheControlsAndOnlyTheClosingOkRecomposes) {
    ScriptedDriver s;
    scalingRoad(s, [](ScriptedDriver& s) {
        // The first OK closes the dialog that scalingRoad opened, so that a file name can be typed
        // in the main dialog. The name has to outlast Clear, which concerns the scaling options
        // alone.
        s.click(IDOK).type(main::InputFile, "IN.GIF").click(main::ScalingOptions);
        s.click(scaling::ScaleHorizontally)
            .pick(scaling::HorizontalType, "a")
            .type(scaling::HorizontalSize, "10")
            .pick(scaling::HorizontalUnits, "p");
        s.click(scaling::ScaleVertically)
            .pick(scaling::VerticalType, "b")
            .type(scaling::VerticalSize, "20")
            .pick(scaling::VerticalUnits, "i");
        s.click(scaling::Offset)
            .type(scaling::OffsetX, "1")
            .pick(scaling::OffsetXUnits, "p")
            .type(scaling::OffsetY, "2")
            .pick(scaling::OffsetYUnits, "c");
        s.click(scaling::PreserveAspect)
            .click(scaling::Flip)
            .click(scaling::Mirror)
            .click(scaling::SpecifyAspectRatio)
            .type(scaling::AspectRatio, "30")
            .click(IDOK);
        s.expect(
            [&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE IN.GIF -Xa10p -Yb20i -_1p2c -+ -^ --^ D30"); });
        s.click(main::ScalingOptions).click(common::Clear).expect([&] {
            const auto& r = model::scalingOptions;
            EXPECT_EQ(r.scalingFragment, "");  // emptied at once
            EXPECT_EQ(r.scaleHorizontally, 0);
            // The choice holds a control id, so its reset value is the id of Neither.
            EXPECT_EQ(r.aspectOrResolution, scaling::Neither);
            EXPECT_EQ(r.horizontalUnits, "");
            // Clear alone leaves the shown line as it was.
            EXPECT_EQ(shownCommandLine(), "KALVINE.EXE IN.GIF -Xa10p -Yb20i -_1p2c -+ -^ --^ D30");
            for (int id : {scaling::PreserveAspect, scaling::ScaleHorizontally, scaling::ScaleVertically, scaling::Flip,
                           scaling::Mirror, scaling::Offset, scaling::SpecifyAspectRatio})
                EXPECT_FALSE(s.checked(id)) << id;
            EXPECT_TRUE(s.checked(scaling::Neither));
            // The lists are filled when their group is switched on, so Clear has to remove the
            // entries too and not just the selection.
            for (int id : {scaling::HorizontalType, scaling::VerticalType, scaling::HorizontalUnits,
                           scaling::VerticalUnits, scaling::OffsetXUnits, scaling::OffsetYUnits}) {
                EXPECT_TRUE(s.items(id).empty()) << id;
                EXPECT_FALSE(s.enabled(id)) << id;
            }
            for (int id : {scaling::HorizontalSize, scaling::VerticalSize, scaling::AspectRatio, scaling::OffsetX,
                           scaling::OffsetY})
                EXPECT_EQ(s.text(id), "") << id;
        });
        // With every group off and Neither chosen, OK finds no number to check. It composes the
        // line again, and the input name is all that remains after the program name.
        s.click(IDOK).expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE IN.GIF"); });
    });
}

}  // namespace
