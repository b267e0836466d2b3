/*
 * Drives the layer from a queue of steps. The layer calls waitForInput whenever it has nothing to
 * do; that first lets Qt and the layer finish what is pending, then runs one step, so each step
 * sees the settled result of the one before. The modal hooks keep a stack of running dialogs,
 * through which steps find the controls of the innermost one. runDialog clears the shared command
 * record, which recordingDialogProc then fills.
 */
#include "qt_session.h"

#include "support/program_resources.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>

namespace qttest {

// QApplication keeps references to argc and argv, so they are static like the application itself.
QApplication& app() {
    static int argc = 1;
    static char name[] = "test_qt";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

QtSession::QtSession() { win::setDriver(this); }

QtSession::~QtSession() { win::setDriver(nullptr); }

QtSession& QtSession::step(std::function<void()> s) {
    steps_.push_back(std::move(s));
    return *this;
}

void QtSession::waitForInput() {
    // Qt may hold reports for a later turn (a list's close-up): deliver them
    // before the next step.
    for (int round = 0; round < 4; ++round) {
        // A message found for the layer ends the wait at once, before any step runs. It is left in
        // the queue for the layer to take.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        win::MSG msg;
        if (win::peekMessage(msg, false)) return;
    }
    if (!steps_.empty()) {
        // Taken off the queue before it runs, so a step that waits for input itself goes on with
        // the following step and not with itself again.
        auto next = std::move(steps_.front());
        steps_.pop_front();
        idleRounds_ = 0;
        next();
        return;
    }
    // The first 49 idle calls in a row are let pass and the fiftieth fails the test; each step
    // that runs starts the count anew.
    if (++idleRounds_ < 50) return;
    ADD_FAILURE() << "the program still waits, and the script has run dry";
    idleRounds_ = 0;
    if (win::HWND d = activeDialog())
        win::endDialog(d, -1);
    else
        win::postQuitMessage(1);  // the program's own loop
}

void QtSession::modalStarted(win::HWND dialog) {
    modal_.push_back(dialog);
    QtDriver::modalStarted(dialog);
}

void QtSession::modalEnded(win::HWND dialog) {
    modal_.erase(std::remove(modal_.begin(), modal_.end(), dialog), modal_.end());
    QtDriver::modalEnded(dialog);
}

win::HWND QtSession::control(int id) const {
    win::HWND d = activeDialog();
    return d ? win::getDlgItem(d, id) : 0;
}

std::vector<Command>& commands() {
    static std::vector<Command> seen;
    return seen;
}

win::BOOL recordingDialogProc(win::HWND, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
    switch (msg) {
    case win::WM_INITDIALOG:
        return win::TRUE;
    case win::WM_COMMAND:
        // The id is the low 16 bits taken as signed, and the notification code is the high word of
        // lParam: 0x00010234 gives code 1.
        commands().push_back(Command{static_cast<int16_t>(wParam), win::HIWORD(static_cast<win::DWORD>(lParam))});
        return win::TRUE;
    default:
        return win::FALSE;
    }
}

int runDialog(std::span<const win::ControlTemplate> controls, win::DLGPROC proc, win::HWND owner) {
    commands().clear();
    win::DialogTemplate tpl{"TESTDLG",
                            "Test dialog",
                            10,
                            10,
                            200,
                            120,
                            win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::DS_MODALFRAME,
                            "MS Sans Serif",
                            8,
                            controls};
    // A dialog of the program's module: an icon static shows the program's icon.
    test::handOverProgramResources();
    return win::dialogBoxIndirect(test::kProgramInstance, tpl, owner, proc);
}

}  // namespace qttest
