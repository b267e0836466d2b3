// Runs the whole program under a scripted driver. Kept apart from the driver
// so that tests of the layer alone do not link the program.
#include "shell/shell.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

namespace test {

int runProgram(ScriptedDriver& driver) {
    win::setDriver(&driver);
    int result = -1;
    try {
        result = ::winMain(1, 0, "", win::SW_SHOWNORMAL);
        // A step that never ran is a check that never ran.
        if (!driver.scriptDone()) ADD_FAILURE() << "the program ended before its script did";
    } catch (const ScriptRanDry&) {
        ADD_FAILURE() << "the script ran dry while the program waited for input (active window \""
                      << driver.activeCaption() << "\")";
        result = -1;
    }
    win::setDriver(nullptr);
    return result;
}

}  // namespace test
