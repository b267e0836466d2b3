// Runs the real Qt driver (offscreen) under the real layer from a script.
// Each time the program waits and neither Qt nor the layer holds anything
// more, the next step runs; a script that runs dry while a dialog still waits
// fails the test and ends the dialog.
#pragma once

#include "platform/qt/qt_driver.h"
#include "platform/resource_table.h"
#include "platform/win_api.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace qttest {

// The test program's one application (the platform comes from CTest: offscreen).
QApplication& app();

class QtSession : public QtDriver {
public:
    QtSession();  // installs itself as the layer's driver
    ~QtSession() override;

    QtSession& step(std::function<void()> s);
    bool scriptDone() const { return steps_.empty(); }

    void waitForInput() override;
    void modalStarted(win::HWND dialog) override;
    void modalEnded(win::HWND dialog) override;

    win::HWND activeDialog() const { return modal_.empty() ? 0 : modal_.back(); }
    // A control of the active dialog, and its widget.
    win::HWND control(int id) const;
    template <class W>
    W* widgetOf(int id) const {
        return qobject_cast<W*>(widget(control(id)));
    }

private:
    std::deque<std::function<void()>> steps_;
    std::vector<win::HWND> modal_;
    int idleRounds_ = 0;
};

// A WM_COMMAND as a dialog procedure got it.
struct Command {
    int id;
    win::WORD code;
    bool operator==(const Command&) const = default;
};
// What recordingDialogProc saw, in order (cleared by runDialog).
std::vector<Command>& commands();
// Records every WM_COMMAND and ends the dialog on none of them; returns TRUE
// for WM_INITDIALOG, so the focus goes to the first tab stop.
win::BOOL recordingDialogProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// Runs a dialog of these controls (dialog units) modally.
int runDialog(std::span<const win::ControlTemplate> controls, win::DLGPROC proc = recordingDialogProc,
              win::HWND owner = 0);

inline constexpr uint32_t kChild = win::WS_CHILD | win::WS_VISIBLE;

// A test with the application and a session driver installed.
class DriverTest : public ::testing::Test {
protected:
    QApplication& application_ = app();
    QtSession session;
};

}  // namespace qttest
