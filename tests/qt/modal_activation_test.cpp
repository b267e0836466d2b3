// A modal window keeps the keyboard: when a window it holds becomes active
// (as a window manager may make the owner of a message box active), the
// modal window is made active again; a window it does not hold (the help
// viewer) keeps the keyboard it was given.
#include "platform/qt/help_viewer.h"
#include "program_road.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <vector>

using namespace win;
using qttest::DriverTest;

namespace {

// Runs the actions one after another from the event loop, each once the
// window system has caught up with the one before; none after `context` is gone.
void inTurn(QObject* context, std::vector<std::function<void()>> actions) {
    int delay = 0;
    for (std::function<void()>& action : actions) QTimer::singleShot(delay += 20, context, std::move(action));
}

QWindow* focusWindow() { return QGuiApplication::focusWindow(); }

}  // namespace

// The path dialog's Help box is owned by the main window. Whichever window
// is activated meanwhile, the box has the keyboard again, until the help
// viewer, which no dialog holds, is activated; closing the box gives the
// keyboard back to the path dialog.
TEST_F(DriverTest, AMessageBoxTakesTheKeyboardBackFromTheWindowsItHolds) {
    QPointer<QMessageBox> box;
    QTimer closer;
    QWindow* boxWindow = nullptr;
    QWindow* pathWindow = nullptr;
    std::vector<std::string> seen;  // what had the keyboard after each activation
    auto record = [&] {
        QWindow* w = focusWindow();
        seen.push_back(!w ? "none" : w == boxWindow ? "box" : w == pathWindow ? "path dialog" : w->title().toStdString());
    };
    session
        .step([&] { qttest::mainMenuItem(session, "Kalvine &Path")->trigger(); })
        .step([&] {
            pathWindow = session.widget(session.activeDialog())->windowHandle();
            ASSERT_NE(pathWindow, nullptr);
            QWidget* main = session.widget(shell::mainWindow);
            inTurn(&closer, {
                [&, main] {
                    box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    ASSERT_NE(box, nullptr);
                    boxWindow = box->windowHandle();
                    record();  // as it opened
                    main->windowHandle()->requestActivate();
                },
                [&] { record(); pathWindow->requestActivate(); },
                [&] { record(); },
                // Return reaches the box and closes it.
                [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
                [&] {
                    if (box && box->isVisible()) ADD_FAILURE() << "Return did not reach the box";
                    // Whatever the key reached instead, no box is left to wait for.
                    QObject::connect(&closer, &QTimer::timeout, [] {
                        if (auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) open->reject();
                    });
                    closer.start(20);
                },
            });
            QTest::mouseClick(session.widget(session.control(1002)), Qt::LeftButton);  // opens the box
        })
        .step([&] {
            EXPECT_EQ(seen.size(), 3u);
            EXPECT_EQ(focusWindow(), pathWindow);
            QTest::mouseClick(session.widget(session.control(IDCANCEL)), Qt::LeftButton);
        })
        .step([&] { qttest::mainMenuItem(session, "E&xit")->trigger(); });
    EXPECT_EQ(qttest::runProgramOnQt(), 0);
    EXPECT_TRUE(session.scriptDone());
    EXPECT_EQ(seen, (std::vector<std::string>{"box", "box", "box"}));
}

// The help viewer stays usable while a dialog runs: activated, it keeps the
// keyboard.
TEST_F(DriverTest, TheHelpViewerKeepsTheKeyboardWhileADialogRuns) {
    session
        .step([&] { qttest::mainMenuItem(session, "&Run Kalvine")->trigger(); })
        .step([&] { QTest::mouseClick(session.widget(session.control(1002)), Qt::LeftButton); })  // Help
        .step([&] {
            ASSERT_NE(session.helpViewer(), nullptr);
            session.helpViewer()->windowHandle()->requestActivate();
            QTest::qWait(50);
            EXPECT_EQ(focusWindow(), session.helpViewer()->windowHandle());
            // The dialog's own owner, activated, gives the keyboard to the dialog.
            session.widget(shell::mainWindow)->windowHandle()->requestActivate();
            QTest::qWait(50);
            EXPECT_EQ(focusWindow(), session.widget(session.activeDialog())->windowHandle());
            QTest::mouseClick(session.widget(session.control(IDCANCEL)), Qt::LeftButton);  // Exit
        })
        .step([&] { qttest::mainMenuItem(session, "E&xit")->trigger(); });
    EXPECT_EQ(qttest::runProgramOnQt(), 0);
    EXPECT_TRUE(session.scriptDone());
}
