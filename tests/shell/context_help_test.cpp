// F1 and the Help buttons of the shell's windows.
#include "controls/context_help.h"
#include "resources/control_ids.h"
#include "resources/help_contexts.h"
#include "shell/shell.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

using namespace ids;

using namespace win;
using test::FileDialogAnswer;
using test::ScriptedDriver;

namespace {

// Keeps only the requests for a topic, in the order they were made and with repeats. Requests for
// the index or to quit help are left out, so tests can compare the exact list of topics.
std::vector<DWORD> contexts(const ScriptedDriver& s) {
    std::vector<DWORD> out;
    for (const auto& h : s.helpRequests)
        if (h.command == HELP_CONTEXT) out.push_back(h.data);
    return out;
}

}  // namespace

TEST(ContextHelp, F1IsConsumedAndNeverReachesTheControl) {
    test::freshSettingsDir();
    ScriptedDriver s;
    // Typing leaves the focus in the options field, so F1 must open that field's own topic and not
    // the dialog's.
    s.menu(menu::RunConverter).type(main::AdditionalOptions, "-x").key(VK_F1).expect([&] {
        EXPECT_EQ(s.text(main::AdditionalOptions), "-x");
        // The command line is rebuilt from the fields, so a key that slipped through to the edit
        // would show up here too.
        EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -x");
        EXPECT_EQ(contexts(s), std::vector<DWORD>{help::main::AdditionalOptions});
        EXPECT_EQ(controls::helpContext, help::main::AdditionalOptions);
    });
    s.click(IDCANCEL).menu(menu::Exit);
    test::runProgram(s);
}

TEST(ContextHelp, HelpButtonAndFileDialogHelpButtons) {
    test::freshSettingsDir();
    ScriptedDriver s;
    // Each file dialog has its Help pressed, then is cancelled.
    for (int i = 0; i < 2; ++i) {
        // Answers are used up in the order given, two for each file dialog: Help keeps the dialog
        // open, then Cancel closes it.
        s.answerFileDialog({FileDialogAnswer::Help, ""});
        s.answerFileDialog({FileDialogAnswer::Cancel, ""});
    }
    s.menu(menu::RunConverter)
        .click(common::Help)
        .click(main::BrowseInput)
        .click(main::BrowseOutput)
        .click(IDCANCEL)
        .menu(menu::Exit);
    ASSERT_EQ(test::runProgram(s), 0);
    // The order shows which button asked for what: the dialog's own Help first, then Browse for
    // the input and Browse for the output.
    EXPECT_EQ(contexts(s), (std::vector<DWORD>{help::main::Dialog, help::main::InputFile, help::main::OutputFile}));
}

TEST(ContextHelp, F1DoesNothingInThePathDialogAndTheAboutBox) {
    test::freshSettingsDir();
    ScriptedDriver s;
    // F1 is tried twice, on the control that has the focus at first and again in the path field,
    // since help is looked up by focus.
    s.menu(menu::ConverterPath).key(VK_F1).focus(path::Path).key(VK_F1).click(IDCANCEL);
    s.menu(menu::About).key(VK_F1).click(about::Ok);
    s.menu(menu::Exit);
    ASSERT_EQ(test::runProgram(s), 0);
    // Leaving the program sends HELP_QUIT, so the list need not be empty; what must not appear is
    // a request for a topic or the index.
    for (const auto& h : s.helpRequests) EXPECT_EQ(h.command, HELP_QUIT);
    EXPECT_TRUE(s.messageBoxes.empty());
}

TEST(ContextHelp, F1AndTheHelpMenuInTheMainWindowOpenTheIndex) {
    test::freshSettingsDir();
    ScriptedDriver s;
    // The focus is set inside a step because the main window exists only while the program runs.
    s.expect([&] { setFocus(s.activeWindow()); }).key(VK_F1).menu(menu::HelpContents).menu(menu::Exit);
    ASSERT_EQ(test::runProgram(s), 0);
    // One request from F1, one from the menu, and the one that closes help on exit.
    ASSERT_EQ(s.helpRequests.size(), 3u);
    EXPECT_EQ(s.helpRequests[0].command, HELP_INDEX);
    EXPECT_EQ(s.helpRequests[1].command, HELP_INDEX);
    EXPECT_EQ(s.helpRequests[2].command, HELP_QUIT);
}

TEST(ContextHelp, HelpFilePathIsTheProgramsDirectoryWithItsLengthRule) {
    struct Case {
        std::string module;
        std::string expected;
    };
    // One '/' at each end and 113 letters make 115, the longest directory that still gets the file
    // name added; with one letter more, "?" takes its place.
    const std::string dir115 = "/" + std::string(113, 'd') + "/";  // 115 characters with its final '/'
    const std::string dir116 = "/" + std::string(114, 'd') + "/";
    const Case cases[] = {
        {"/usr/lib/viviro/viviro", "/usr/lib/viviro/kv.hlp"},
        {dir115 + "viviro", dir115 + "kv.hlp"},
        {dir116 + "v", dir116 + "?"},
        {"/viviro", "/kv.hlp"},
    };
    for (const Case& c : cases) {
        // The override must be in place before the path is computed, as the directory is taken
        // from the module's name. The result lands in the shared controls::helpFilePath.
        setModuleFileNameOverride(c.module);
        shell::computeHelpFilePath();
        EXPECT_EQ(std::string(controls::helpFilePath), c.expected) << c.module;
    }
    // The override is global to the process and would otherwise reach the tests that run after
    // this one.
    setModuleFileNameOverride(std::nullopt);
}
