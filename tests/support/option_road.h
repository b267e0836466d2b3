// The roads through the main command dialog and its option dialogs that the
// dialogs' tests share, and their table of fragment cases.
#pragma once

#include "support/scripted_driver.h"

#include <functional>
#include <ostream>
#include <string>

namespace test {

using Actions = std::function<void(ScriptedDriver&)>;

// From fresh settings: File > Run Kalvine, `body` in the main command dialog
// (which must leave it active), Exit and File > Exit; the exit code.
int mainDialogRoad(ScriptedDriver& s, const Actions& body);
// The same through an option dialog opened by its button in the main
// command dialog; `body` must close the option dialog.
int optionDialogRoad(ScriptedDriver& s, int button, const Actions& body);

// The command line the main command dialog shows while an option dialog is open above it.
std::string shownCommandLine();
// The id of the focused control, 0 when none.
int focusedId();

// What a user does in an option dialog before OK, and the fragment OK builds.
struct FragmentCase {
    std::string name;
    Actions actions;
    std::string fragment;
};
void PrintTo(const FragmentCase& c, std::ostream* os);

// Clicks OK, then expects the option dialog gone without a message, `built`
// (the model's fragment) to be `fragment` and the command line to end with it.
void okBuildsFragment(ScriptedDriver& s, std::function<std::string()> built, const std::string& fragment);

}  // namespace test
