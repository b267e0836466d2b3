// The General options dialog, driven as a user would from the main command dialog.
#include "controls/context_help.h"
#include "model/composer.h"
#include "model/general_options.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "resources/help_contexts.h"
#include "support/option_road.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

using namespace ids;

using namespace win;
using test::ScriptedDriver;

namespace {


// Drives the General options dialog from the main command dialog and checks what its boxes and two
// lists put on the command line. Each test hands its steps to session, which resets the global
// generalOptions record and starts in the main dialog, so the body opens the options dialog
// itself. Ticking a box changes only the dialog; OK stores the choices, builds the fragment and
// recomposes the line. Checks made before OK therefore look mostly at the controls, and those
// after it at the record and the main dialog's text.
const int kAllBoxes[] = {general::ConserveMemory,     general::DisplayImageStats, general::KeepOutputName,
                         general::ProgramInformation, general::Overwrite,         general::Quiet,
                         general::Warnings,           general::Wildcard,          general::ConverterHelp,
                         general::OverrideInputType};

// Returns the result of mainDialogRoad, which some tests compare with 0. Without the reset, the
// second row of EachBoxGivesItsSwitch would still have the first row's box stored and give " -$
// -x" where " -x" is expected.
int session(ScriptedDriver& s, const std::function<void(ScriptedDriver&)>& body) {
    // Tests that run several sessions in one process start each from the start state.
    model::resetGeneralOptions();
    return test::mainDialogRoad(s, body);
}

// A list is off when it is both empty and disabled. It reads the controls at once, so call it from
// within an expect step while the dialog is open.
void expectListOff(const ScriptedDriver& s, int list) {
    EXPECT_TRUE(s.items(list).empty()) << list;
    EXPECT_FALSE(s.enabled(list)) << list;
}

}  // namespace

// The focus starts on OK, so the first Tab reaches Clear and the thirteenth comes back to OK. The
// two lists are missing from the order because they are disabled while their boxes are unticked,
// and Tab passes over disabled controls.
TEST(GeneralDialog, TabTakesTheFocusThroughTheBoxesInTemplateOrder) {
    // The layer's focus is what the focused box shows its mark by.
    ScriptedDriver s;
    const int order[] = {common::Clear,
                         common::Help,
                         general::ConserveMemory,
                         general::DisplayImageStats,
                         general::KeepOutputName,
                         general::ProgramInformation,
                         general::Overwrite,
                         general::Quiet,
                         general::Warnings,
                         general::Wildcard,
                         general::ConverterHelp,
                         general::OverrideInputType,
                         common::Ok};
    EXPECT_EQ(session(s,
                      [&](ScriptedDriver& s) {
                          s.click(main::GeneralOptions);
                          // `id` is captured by value because the lambda runs later, when the loop
                          // has moved on.
                          for (int id : order) s.key(VK_TAB).expect([id] { EXPECT_EQ(getDlgCtrlID(getFocus()), id); });
                          // One step backwards from OK, to show that the order also holds in the
                          // other direction.
                          s.key(VK_TAB, true).expect([] {
                              EXPECT_EQ(getDlgCtrlID(getFocus()), general::OverrideInputType);
                          });
                          s.click(common::Ok);
                      }),
              0);
}

// Confirming an untouched dialog must add nothing: the fragment is empty and the line is the
// program's name alone.
TEST(GeneralDialog, OpensOnTheStartStateWithTheFocusOnOk) {
    ScriptedDriver s;
    EXPECT_EQ(session(s,
                      [](ScriptedDriver& s) {
                          s.click(main::GeneralOptions).expect([&] {
                              EXPECT_EQ(s.activeCaption(), "General Options");
                              for (int id : kAllBoxes) {
                                  EXPECT_FALSE(s.checked(id)) << id;
                                  EXPECT_TRUE(s.enabled(id)) << id;
                              }
                              expectListOff(s, general::HelpTopicList);
                              expectListOff(s, general::InputTypeList);
                              EXPECT_EQ(getDlgCtrlID(getFocus()), IDOK);
                              // Opening the dialog makes its own topic the current one, before any
                              // control has been used.
                              EXPECT_EQ(controls::helpContext, help::general::Dialog);
                          });
                          s.click(IDOK).expect([&] {
                              EXPECT_EQ(model::generalOptions.generalFragment.view(), "");
                              EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE");
                          });
                      }),
              0);
}

// Each box alone, checked and confirmed with OK.
TEST(GeneralDialog, EachBoxGivesItsSwitch) {
    // The wildcard flag has a column of its own because that box leaves the fragment empty; its
    // "--" is put on the line from the flag.
    struct Case {
        int box;
        std::string_view fragment;
        uint16_t wildcardFlag;
        const char* line;
    };
    // The two boxes with lists differ when nothing is picked: ConverterHelp gives -h0, since
    // ticking it selects the first topic, while OverrideInputType gives a bare -= with no type.
    const Case cases[] = {
        {general::ConserveMemory, " -$", 0, "KALVINE.EXE -$"},
        {general::DisplayImageStats, " -x", 0, "KALVINE.EXE -x"},
        {general::KeepOutputName, " -.", 0, "KALVINE.EXE -."},
        {general::ProgramInformation, " -?", 0, "KALVINE.EXE -?"},
        {general::Overwrite, " -o", 0, "KALVINE.EXE -o"},
        {general::Quiet, " -Q", 0, "KALVINE.EXE -Q"},
        {general::Warnings, " --W", 0, "KALVINE.EXE --W"},
        {general::Wildcard, "", 1, "KALVINE.EXE --"},
        {general::ConverterHelp, " -h0", 0, "KALVINE.EXE -h0"},
        {general::OverrideInputType, " -=", 0, "KALVINE.EXE -="},
    };
    // Each round has its own driver, but the options record is shared by the whole process, which
    // is why session resets it. The trace adds the box's id to a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        ScriptedDriver s;
        session(s, [&](ScriptedDriver& s) {
            s.click(main::GeneralOptions).click(c.box).click(IDOK).expect([&] {
                EXPECT_EQ(model::generalOptions.generalFragment.view(), c.fragment);
                EXPECT_EQ(model::generalOptions.wildcardFlag, c.wildcardFlag);
                EXPECT_EQ(s.text(main::CommandLine), c.line);
            });
        });
    }
}

TEST(GeneralDialog, EverythingOnGivesEverySwitchInOrder) {
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.type(main::InputFile, "*.GIF").click(main::GeneralOptions);
        for (int id : kAllBoxes) s.click(id);
        // Type codes are two characters wide, so a one-digit code ends in a blank: "1 " is the
        // code of "1  GIF".
        s.pick(general::HelpTopicList, "3").pick(general::InputTypeList, "1 ").click(IDOK).expect([&] {
            const auto& g = model::generalOptions;
            EXPECT_EQ(g.generalFragment.view(), " -$ -x -. -? -o -Q --W -h3 -=1 ");
            // Six switches of 3 characters make 18, then " --W" and " -h3" add 4 each and " -=1 "
            // adds 5, which gives 31. The blank at the end belongs to the type code and is kept.
            EXPECT_EQ(g.generalFragment.size(), 31u);
            EXPECT_EQ(g.helpTopic.view(), "3");
            EXPECT_EQ(g.inputType.view(), "1 ");
            EXPECT_EQ(g.wildcardFlag, 1);
            // The wildcard switch stands before the input file, the fragment after it.
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -- *.GIF -$ -x -. -? -o -Q --W -h3 -=1 ");
        });
    });
}

// Ticking the box fills and enables the list and selects topic 0 at once, but the record stays as
// it was until OK.
TEST(GeneralDialog, CheckingHelpOffersTheTopicsWithTheFirstChosen) {
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(main::GeneralOptions).click(general::ConverterHelp).expect([&] {
            std::vector<std::string> topics = s.items(general::HelpTopicList);
            // Ends the check on a wrong count, since front() and back() may not be called on an
            // empty vector.
            ASSERT_EQ(topics.size(), 8u);
            EXPECT_EQ(topics.front(), "0 Geneal help*");
            EXPECT_EQ(topics.back(), "7 PostScript input options");
            EXPECT_EQ(s.selectedText(general::HelpTopicList), "0 Geneal help*");
            EXPECT_TRUE(s.enabled(general::HelpTopicList));
            EXPECT_EQ(model::generalOptions.converterHelp, 0);  // stored only by OK
        });
        s.pick(general::HelpTopicList, "6").click(IDOK).expect([&] {
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -h6");
        });
    });
}

// Unlike the help topics, the types come with nothing selected, and OK accepts that: the code is
// stored empty and the switch is written without one.
TEST(GeneralDialog, OverridingTheInputTypeOffersTheTypesWithNoneChosen) {
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(main::GeneralOptions).click(general::OverrideInputType).expect([&] {
            std::vector<std::string> types = s.items(general::InputTypeList);
            ASSERT_EQ(types.size(), 56u);
            // The list is not in order of the codes: 24 stands first and 33 last.
            EXPECT_EQ(types.front(), "24 ADEX");
            EXPECT_EQ(types.back(), "33 XWD");
            EXPECT_EQ(s.selection(general::InputTypeList), -1);
            EXPECT_TRUE(s.enabled(general::InputTypeList));
        });
        s.click(IDOK).expect([&] {
            EXPECT_EQ(model::generalOptions.inputType.view(), "");
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -=");
        });
        // The box is still ticked from the first visit, so its list can be used straight away.
        // Another click on the box would untick it and empty the list.
        s.click(main::GeneralOptions).pick(general::InputTypeList, "9 ").click(IDOK).expect([&] {
            EXPECT_EQ(model::generalOptions.inputType.view(), "9 ");
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -=9 ");
        });
    });
}

// Both lists get a real choice first, 4 and 24, so that a code surviving the second click on its
// box would show in the record or on the line.
TEST(GeneralDialog, UncheckingABoxEmptiesItsListAndOkStoresNoCode) {
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(main::GeneralOptions)
            .click(general::ConverterHelp)
            .pick(general::HelpTopicList, "4")
            .click(general::OverrideInputType)
            .pick(general::InputTypeList, "24")
            .click(general::ConverterHelp)
            .click(general::OverrideInputType)
            .expect([&] {
                expectListOff(s, general::HelpTopicList);
                expectListOff(s, general::InputTypeList);
            });
        s.click(IDOK).expect([&] {
            const auto& g = model::generalOptions;
            EXPECT_EQ(g.converterHelp, 0);
            EXPECT_EQ(g.helpTopic.view(), "");
            EXPECT_EQ(g.overrideInputType, 0);
            EXPECT_EQ(g.inputType.view(), "");
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE");
        });
    });
}

// Reopening has to rebuild everything from the record: the ticks, the contents of both lists and
// the selected entries. The rows include a one-digit type code and the first and last topics.
TEST(GeneralDialog, ReopeningShowsTheStoredChoices) {
    // `type` and `topic` are the codes to pick; the other two are the full entries that must be
    // selected on the second visit.
    struct Case {
        const char* type;
        const char* shownType;
        const char* topic;
        const char* shownTopic;
    };
    const Case cases[] = {
        {"15", "15 HP PCL", "5", "5 Scaling options"},
        {"1 ", "1  GIF", "0", "0 Geneal help*"},
        {"33", "33 XWD", "7", "7 PostScript input options"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownType);
        ScriptedDriver s;
        session(s, [&](ScriptedDriver& s) {
            s.click(main::GeneralOptions)
                .click(general::Quiet)
                .click(general::ConverterHelp)
                .pick(general::HelpTopicList, c.topic)
                .click(general::OverrideInputType)
                .pick(general::InputTypeList, c.type)
                .click(IDOK)
                .click(main::GeneralOptions)
                .expect([&] {
                    EXPECT_TRUE(s.checked(general::Quiet));
                    // A box that was never clicked, so ticking everything on reopening would not
                    // pass.
                    EXPECT_FALSE(s.checked(general::Overwrite));
                    EXPECT_TRUE(s.checked(general::ConverterHelp));
                    EXPECT_TRUE(s.checked(general::OverrideInputType));
                    EXPECT_EQ(s.items(general::HelpTopicList).size(), 8u);
                    EXPECT_EQ(s.selectedText(general::HelpTopicList), c.shownTopic);
                    EXPECT_EQ(s.items(general::InputTypeList).size(), 56u);
                    EXPECT_EQ(s.selectedText(general::InputTypeList), c.shownType);
                });
            // Closes the second visit, so that the body ends in the main command dialog.
            s.click(IDOK);
        });
    }
}

// Clear resets the controls and the stored flag at once, but the composed line keeps its old
// switches until OK. The Wildcard box is ticked too because its flag is kept apart from the
// fragment and has to be reset as well.
TEST(GeneralDialog, ClearShowsTheStartStateAndTheClosingOkRecomposes) {
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(main::GeneralOptions)
            .click(general::Overwrite)
            .click(general::Wildcard)
            .click(general::ConverterHelp)
            .click(general::OverrideInputType)
            .click(IDOK);
        s.expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -- -o -h0 -="); });
        s.click(main::GeneralOptions).click(common::Clear).expect([&] {
            for (int id : kAllBoxes) EXPECT_FALSE(s.checked(id)) << id;
            expectListOff(s, general::HelpTopicList);
            expectListOff(s, general::InputTypeList);
            // Clear itself does not recompose the main dialog's line.
            EXPECT_EQ(model::commandRecord.commandLine.view(), "KALVINE.EXE -- -o -h0 -=");
            EXPECT_EQ(model::generalOptions.wildcardFlag, 0);
        });
        s.click(IDOK).expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE"); });
    });
}
