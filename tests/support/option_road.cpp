/*
 * Wraps a test's steps in the way into and out of the program's dialogs, so that the test supplies
 * only what happens inside. The option road runs within the main one, and both return the
 * program's exit code.
 */
#include "support/option_road.h"

#include "resources/control_ids.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

namespace test {

int mainDialogRoad(ScriptedDriver& s, const Actions& body) {
    freshSettingsDir();
    return runInMainDialog(s, body);
}

int optionDialogRoad(ScriptedDriver& s, int button, const Actions& body) {
    return mainDialogRoad(s, [&](ScriptedDriver& s) {
        s.click(button);
        body(s);
    });
}

// Asks the main dialog by handle, as the active window may be an option dialog.
std::string shownCommandLine() {
    return win::getWindowText(win::getDlgItem(shell::mainDialog, ids::main::CommandLine));
}

int focusedId() { return win::getFocus() != 0 ? win::getDlgCtrlID(win::getFocus()) : 0; }

void PrintTo(const FragmentCase& c, std::ostream* os) { *os << c.name; }

void okBuildsFragment(ScriptedDriver& s, std::function<std::string()> built, const std::string& fragment) {
    // The step runs later, so it owns copies of both values.
    s.click(win::IDOK).expect([&s, built = std::move(built), fragment] {
        EXPECT_TRUE(s.messageBoxes.empty());
        EXPECT_EQ(s.activeCaption(), "Kalvine Command");
        EXPECT_EQ(built(), fragment);
        // Joined without a blank: a fragment brings its own.
        EXPECT_EQ(s.text(ids::main::CommandLine), "KALVINE.EXE" + fragment);
    });
}

}  // namespace test
