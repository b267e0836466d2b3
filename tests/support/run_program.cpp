// Runs the whole program under a scripted driver. Kept apart from the driver
// so that tests of the layer alone do not link the program.
#include "controls/context_help.h"
#include "resources/control_ids.h"
#include "shell/shell.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

namespace test {

namespace {

// A run cut short leaves the program's windows, hook and messages behind;
// they go, so that a later run in the same process starts clean.
void clearAfterFailedRun() {
    if (controls::helpHook) {
        win::unhookWindowsHookEx(controls::helpHook);
        controls::helpHook = 0;
    }
    for (win::HWND h : win::allWindows()) {
        const win::WindowInfo* info = win::windowInfo(h);
        if (info && !(info->style & win::WS_CHILD)) win::destroyWindow(h);
    }
    win::MSG msg;
    while (win::peekMessage(msg, true)) {
    }
}

}  // namespace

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
        clearAfterFailedRun();
        result = -1;
    }
    win::setDriver(nullptr);
    return result;
}

int runInMainDialog(ScriptedDriver& driver, const std::function<void(ScriptedDriver&)>& body) {
    driver.menu(ids::menu::RunConverter);
    body(driver);
    driver.click(ids::main::Exit).menu(ids::menu::Exit);
    return runProgram(driver);
}

}  // namespace test
