// What Escape, Close and the Help button do in each of the five option
// dialogs: OK is the only way out, and Help opens the dialog's topic. One
// row per dialog, each in a run of its own.
#include "controls/context_help.h"
#include "model/composer.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "resources/help_contexts.h"
#include "support/option_road.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace ids;

using namespace win;
using test::ScriptedDriver;

namespace {

struct OptionDialog {
    const char* name;
    int opener;  // its button in the main command dialog
    const char* caption;
    test::Actions change;  // a choice that OK puts on the command line
    const char* lineAfterOk;
    DWORD topic;  // the dialog's help topic
    // Whether Help opens the topic the last choice made current (a format,
    // a mapping) rather than choosing the dialog's own again.
    bool helpKeepsTheCurrentTopic;
};

void PrintTo(const OptionDialog& d, std::ostream* os) { *os << d.name; }

const OptionDialog kDialogs[] = {
    {"Output", main::OutputOptions, "Output Options", [](ScriptedDriver& s) { s.pick(output::FormatList, " -j"); },
     "KALVINE.EXE -j32", help::output::Dialog, true},
    {"General", main::GeneralOptions, "General Options", [](ScriptedDriver& s) { s.click(general::Overwrite); },
     "KALVINE.EXE -o", help::general::Dialog, false},
    {"Colour", main::ColourOptions, "Colour Options", [](ScriptedDriver& s) { s.click(colour::BlackAndWhite); },
     "KALVINE.EXE -b", help::colour::Dialog, true},
    {"Scaling", main::ScalingOptions, "Scaling Options", [](ScriptedDriver& s) { s.click(scaling::Mirror); },
     "KALVINE.EXE --^", help::scaling::Dialog, false},
    {"Viewing", main::ViewingOptions, "Viewing Options", [](ScriptedDriver& s) { s.click(viewing::ViewImage); },
     "KALVINE.EXE -v640", help::viewing::Dialog, false},
};

class EveryOptionDialog : public testing::TestWithParam<OptionDialog> {};

TEST_P(EveryOptionDialog, EscapeAndCloseLeaveItOpenAndOnlyOkRecomposes) {
    const OptionDialog& d = GetParam();
    ScriptedDriver s;
    const int exitCode = test::optionDialogRoad(s, d.opener, [&](ScriptedDriver& s) {
        d.change(s);
        s.key(VK_ESCAPE).expect([&] { EXPECT_EQ(s.activeCaption(), d.caption); });
        s.close().expect([&] {
            EXPECT_EQ(s.activeCaption(), d.caption);
            EXPECT_EQ(sendMessage(s.activeWindow(), WM_COMMAND, IDCANCEL, 0), FALSE);
            EXPECT_EQ(s.activeCaption(), d.caption);
            EXPECT_TRUE(s.messageBoxes.empty());
            EXPECT_EQ(model::commandRecord.commandLine.view(), "KALVINE.EXE");
        });
        s.click(IDOK).expect([&] { EXPECT_EQ(s.text(main::CommandLine), d.lineAfterOk); });
    });
    EXPECT_EQ(exitCode, 0);
}

TEST_P(EveryOptionDialog, HelpOpensTheDialogsTopicAndLeavesItOpen) {
    const OptionDialog& d = GetParam();
    ScriptedDriver s;
    test::optionDialogRoad(s, d.opener, [&](ScriptedDriver& s) {
        s.click(common::Help).expect([&] {
            ASSERT_EQ(s.helpRequests.size(), 1u);
            EXPECT_EQ(s.helpRequests[0].command, HELP_CONTEXT);
            EXPECT_EQ(s.helpRequests[0].data, d.topic);
            EXPECT_EQ(s.helpRequests[0].file, std::string(controls::helpFilePath));
            EXPECT_EQ(controls::helpContext, d.topic);
            EXPECT_EQ(s.activeCaption(), d.caption);
        });
        // With another topic made current (as F1 on a control does):
        s.expect([] { controls::helpContext = help::main::InputFile; }).click(common::Help).expect([&] {
            ASSERT_EQ(s.helpRequests.size(), 2u);
            const DWORD opened = d.helpKeepsTheCurrentTopic ? help::main::InputFile : d.topic;
            EXPECT_EQ(s.helpRequests[1].data, opened);
            EXPECT_EQ(controls::helpContext, opened);
        });
        s.click(IDOK);
    });
}

INSTANTIATE_TEST_SUITE_P(OptionDialogs, EveryOptionDialog, testing::ValuesIn(kDialogs),
                         [](const testing::TestParamInfo<OptionDialog>& info) { return std::string(info.param.name); });

}  // namespace
