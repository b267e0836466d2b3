// A modal window keeps the keyboard: when a window it holds becomes active
// (as a window manager may make the owner of a message box active), the
// modal window is made active again; a window it does not hold (the help
// viewer) keeps the keyboard it was given.
#include "platform/qt/help_viewer.h"
#include "program_road.h"
#include "resources/control_ids.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <string>
#include <vector>

using namespace win;
using qttest::DriverTest;

namespace {

QWindow* focusWindow() { return QGuiApplication::focusWindow(); }

// Every window that had the keyboard, in order, while it lives.
class FocusLog {
public:
    FocusLog() {
        connection_ = QObject::connect(qApp, &QGuiApplication::focusWindowChanged,
                                       [this](QWindow* w) { windows_.push_back(w); });
    }
    ~FocusLog() { QObject::disconnect(connection_); }
    void clear() { windows_.clear(); }
    // Waits (up to a few seconds) until the keyboard went to `first` and from
    // there to `then`, and stays with `then`.
    bool wentFromTo(QWindow* first, QWindow* then) {
        return QTest::qWaitFor([&] {
            auto at = std::find(windows_.begin(), windows_.end(), first);
            return at != windows_.end() && std::find(at, windows_.end(), then) != windows_.end() &&
                   focusWindow() == then;
        });
    }

private:
    QMetaObject::Connection connection_;
    std::vector<QWindow*> windows_;
};

// Rejects every message box that opens while it runs, so that a test whose key
// went astray ends instead of waiting.
class BoxCloser {
public:
    BoxCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) open->reject();
        });
    }
    void start() { timer_.start(20); }
    QTimer& timer() { return timer_; }

private:
    QTimer timer_;
};

}  // namespace

// The path dialog's Help box is owned by the main window. It has the keyboard
// when it opens, and again after the main window or the path dialog was made
// active; Return closes it, and the path dialog has the keyboard again.
TEST_F(DriverTest, AMessageBoxTakesTheKeyboardBackFromTheWindowsItHolds) {
    FocusLog log;
    BoxCloser closer;
    QPointer<QMessageBox> box;
    QWindow* pathWindow = nullptr;
    session.step([&] { qttest::mainMenuItem(session, "Kalvine &Path")->trigger(); })
        .step([&] {
            pathWindow = session.widget(session.activeDialog())->windowHandle();
            ASSERT_NE(pathWindow, nullptr);
            QWindow* mainWindow = session.widget(shell::mainWindow)->windowHandle();
            // Runs while the box does.
            QTimer::singleShot(0, &closer.timer(), [&, mainWindow] {
                if (!QTest::qWaitFor([&] {
                        box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                        return box != nullptr;
                    })) {
                    ADD_FAILURE() << "no box opened";
                    closer.start();
                    return;
                }
                QWindow* boxWindow = box->windowHandle();
                EXPECT_TRUE(QTest::qWaitFor([&] { return focusWindow() == boxWindow; })) << "as it opened";
                for (QWindow* held : {mainWindow, pathWindow}) {
                    log.clear();
                    held->requestActivate();
                    EXPECT_TRUE(log.wentFromTo(held, boxWindow)) << held->title().toStdString();
                }
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !box || !box->isVisible(); })) << "Return reached the box";
                closer.start();
            });
            QTest::mouseClick(session.widget(session.control(ids::path::Help)), Qt::LeftButton);  // opens the box
        })
        .step([&] {
            EXPECT_TRUE(QTest::qWaitFor([&] { return focusWindow() == pathWindow; }));
            QTest::mouseClick(session.widget(session.control(IDCANCEL)), Qt::LeftButton);
        })
        .step([&] { qttest::mainMenuItem(session, "E&xit")->trigger(); });
    EXPECT_EQ(qttest::runProgramOnQt(), 0);
    EXPECT_TRUE(session.scriptDone());
}

// The help viewer stays usable while a dialog runs: activated, it keeps the
// keyboard; the dialog's owner, activated, gives it to the dialog.
TEST_F(DriverTest, TheHelpViewerKeepsTheKeyboardWhileADialogRuns) {
    FocusLog log;
    session.step([&] { qttest::mainMenuItem(session, "&Run Kalvine")->trigger(); })
        .step([&] { QTest::mouseClick(session.widget(session.control(ids::main::Help)), Qt::LeftButton); })
        .step([&] {
            ASSERT_NE(session.helpViewer(), nullptr);
            QWindow* viewer = session.helpViewer()->windowHandle();
            QWindow* dialog = session.widget(session.activeDialog())->windowHandle();
            viewer->requestActivate();
            EXPECT_TRUE(QTest::qWaitFor([&] { return focusWindow() == viewer; }));
            // Given time to take it back, the dialog leaves it there.
            QTest::qWait(100);
            EXPECT_EQ(focusWindow(), viewer);
            log.clear();
            QWindow* mainWindow = session.widget(shell::mainWindow)->windowHandle();
            mainWindow->requestActivate();
            EXPECT_TRUE(log.wentFromTo(mainWindow, dialog));
            QTest::mouseClick(session.widget(session.control(IDCANCEL)), Qt::LeftButton);  // Exit
        })
        .step([&] { qttest::mainMenuItem(session, "E&xit")->trigger(); });
    EXPECT_EQ(qttest::runProgramOnQt(), 0);
    EXPECT_TRUE(session.scriptDone());
}
