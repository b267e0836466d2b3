// The system keys on the Qt driver: Alt with a letter reaches the layer and
// never an edit, a mnemonic acts once (the layer's, never also Qt's own
// shortcut), Alt+Down still drops a list down, and Alt+F4 closes a dialog and
// the main window with no window manager (the offscreen platform has none).
#include "platform/qt/help_viewer.h"
#include "program_road.h"
#include "qt_session.h"
#include "resources/control_ids.h"
#include "shell/shell.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace win;
using qttest::Command;
using qttest::DriverTest;
using qttest::kChild;

namespace {

// The mnemonics are A for button 10 and C for check box 300; "OK" has none. The edit is the first
// tab stop.
const win::ControlTemplate kDialog[] = {
    {"EDIT", "", 100, 10, 10, 100, 13, kChild | WS_BORDER | WS_TABSTOP},
    {"BUTTON", "OK", 1, 120, 10, 40, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"BUTTON", "&Apply", 10, 120, 28, 40, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {"BUTTON", "&Check", 300, 10, 30, 60, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
    {"COMBOBOX", "", 200, 10, 44, 80, 60, kChild | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST},
};

using SystemKeysTest = DriverTest;

// The buttons' commands among what the dialog procedure saw.
std::vector<Command> clicks() {
    // Drops the notifications of the edit and the list, which typing and focus changes may add, so
    // the tests can compare the exact list of presses.
    std::vector<Command> out;
    for (const Command& c : qttest::commands())
        if (c.code == BN_CLICKED) out.push_back(c);
    return out;
}

// Neither the widget nor the layer may take in the letters, so the text is compared on both sides.
TEST_F(SystemKeysTest, AltWithALetterNeverTypesIntoAnEdit) {
    session
        .step([&] {
            auto* edit = session.widgetOf<QLineEdit>(100);
            setFocus(session.control(100));
            QTest::keyClicks(edit, QStringLiteral("abc"));
        })
        .step([&] {
            auto* edit = session.widgetOf<QLineEdit>(100);
            // None of these letters is a mnemonic in kDialog, O included, so nothing should be
            // pressed and the focus should stay in the edit.
            for (Qt::Key key : {Qt::Key_Q, Qt::Key_Z, Qt::Key_K, Qt::Key_O, Qt::Key_G})
                QTest::keyClick(edit, key, Qt::AltModifier);
            // Shift with Alt is tried too, since it would yield a capital letter if it were typed.
            QTest::keyClick(edit, Qt::Key_Q, Qt::AltModifier | Qt::ShiftModifier);
        })
        .step([&] {
            EXPECT_EQ(session.widgetOf<QLineEdit>(100)->text(), QStringLiteral("abc"));
            EXPECT_EQ(getWindowText(session.control(100)), "abc");
            EXPECT_EQ(getFocus(), session.control(100));
            endDialog(session.activeDialog(), 0);
        });
    qttest::runDialog(kDialog);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(SystemKeysTest, AMnemonicActsOnceThroughTheLayer) {
    session
        .step([&] {
            setFocus(session.control(100));
            // Forgets what was recorded up to here, the focus change included, so the next step
            // sees what the key alone caused.
            qttest::commands().clear();
            QTest::keyClick(session.widgetOf<QLineEdit>(100), Qt::Key_C, Qt::AltModifier);
        })
        .step([&] {
            // Pressed once: Qt's own shortcut for "&Check" would have pressed it again.
            EXPECT_EQ(clicks(), (std::vector<Command>{{300, BN_CLICKED}}));
            // The state tells one press from two as well: a second press would have toggled the
            // box back to unchecked.
            EXPECT_EQ(isDlgButtonChecked(session.activeDialog(), 300), BST_CHECKED);
            EXPECT_TRUE(session.widgetOf<QCheckBox>(300)->isChecked());
            // A mnemonic also moves the focus to its button, in the layer and in Qt alike.
            EXPECT_EQ(getFocus(), session.control(300));
            EXPECT_TRUE(session.widget(session.control(300))->hasFocus());
            qttest::commands().clear();
            // The second mnemonic is sent from a check box, where the first was sent from an edit.
            QTest::keyClick(session.widget(session.control(300)), Qt::Key_A, Qt::AltModifier);
        })
        .step([&] {
            EXPECT_EQ(clicks(), (std::vector<Command>{{10, BN_CLICKED}}));
            EXPECT_EQ(getFocus(), session.control(10));
            endDialog(session.activeDialog(), 0);
        });
    qttest::runDialog(kDialog);
    EXPECT_TRUE(session.scriptDone());
}

// The same letter is tried twice without Alt: on the check box it presses "Apply", and in the edit
// it is text.
TEST_F(SystemKeysTest, ALetterAloneIsAMnemonicOnlyWhereNoTextIsTyped) {
    session
        .step([&] {
            setFocus(session.control(300));
            qttest::commands().clear();
            QTest::keyClick(session.widget(session.control(300)), Qt::Key_A);
        })
        .step([&] {
            EXPECT_EQ(clicks(), (std::vector<Command>{{10, BN_CLICKED}})) << "the check box types nothing";
            setFocus(session.control(100));
            qttest::commands().clear();
            // These are the two mnemonic letters of the dialog, so a letter wrongly taken as a
            // mnemonic would show up as a click on 10 or 300.
            QTest::keyClicks(session.widgetOf<QLineEdit>(100), QStringLiteral("ac"));
        })
        .step([&] {
            EXPECT_TRUE(clicks().empty()) << "an edit types the letters";
            EXPECT_EQ(session.widgetOf<QLineEdit>(100)->text(), QStringLiteral("ac"));
            EXPECT_EQ(getWindowText(session.control(100)), "ac");
            endDialog(session.activeDialog(), 0);
        });
    qttest::runDialog(kDialog);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(SystemKeysTest, AltDownStillDropsAListDown) {
    session
        .step([&] {
            // The default dialog procedure fills no list, so the step adds the entry that the list
            // drops down with.
            sendDlgItemMessage(session.activeDialog(), 200, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("entry"));
            setFocus(session.control(200));
        })
        .step([&] { QTest::keyClick(session.widgetOf<QComboBox>(200), Qt::Key_Down, Qt::AltModifier); })
        .step([&] {
            auto* list = session.widgetOf<QComboBox>(200);
            EXPECT_TRUE(list->view()->isVisible());
            // The popup is a window of its own and is closed before the dialog it belongs to ends.
            list->hidePopup();
            endDialog(session.activeDialog(), 0);
        });
    qttest::runDialog(kDialog);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(SystemKeysTest, AltF4IsTheDialogsClose) {
    session
        .step([&] {
            setFocus(session.control(100));
            qttest::commands().clear();
            // The key goes to the edit, as it would for a user who is typing; closing must work
            // wherever the focus is.
            QTest::keyClick(session.widgetOf<QLineEdit>(100), Qt::Key_F4, Qt::AltModifier);
        })
        .step([&] {
            // The close arrives as a press of IDCANCEL although the template has no button with
            // that id.
            EXPECT_EQ(clicks(), (std::vector<Command>{{IDCANCEL, BN_CLICKED}}));
            // The recording procedure ends the dialog on no command, so after the close was
            // reported the dialog still runs and is ended here.
            endDialog(session.activeDialog(), 0);
        });
    qttest::runDialog(kDialog);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(SystemKeysTest, TheMainWindowOpensItsMenuByAltAndClosesByAltF4) {
    // Noted while the menu is open and checked after the program has ended.
    bool fileShown = false;
    session
        .step([&] {
            QWidget* frame = session.widget(shell::mainWindow);
            ASSERT_NE(frame, nullptr);
            QTest::keyClick(frame, Qt::Key_F, Qt::AltModifier);
        })
        .step([&] {
            auto* frame = qobject_cast<QMainWindow*>(session.widget(shell::mainWindow));
            // value(0) yields null for an empty menu bar, which the assertion then reports.
            QAction* file = frame->menuBar()->actions().value(0);
            ASSERT_NE(file, nullptr);
            // The menu must be dropped down and also be the bar's active entry, as after a user's
            // Alt+F.
            fileShown = file->menu()->isVisible() && frame->menuBar()->activeAction() == file;
            // An open menu would hold the keyboard; it is closed so that Alt+F4 in the next step
            // is meant for the main window.
            file->menu()->hide();
        })
        .step([&] { QTest::keyClick(session.widget(shell::mainWindow), Qt::Key_F4, Qt::AltModifier); });
    // The script has no Exit command: the program leaves its loop because Alt+F4 closed the main
    // window, and still returns 0.
    EXPECT_EQ(qttest::runProgramOnQt(), 0);
    EXPECT_TRUE(fileShown) << "Alt+F drops the File menu down";
    EXPECT_FALSE(isWindow(shell::mainWindow));
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(SystemKeysTest, AltF4ClosesTheDriversOwnWindowsToo) {
    bool boxClosed = false;
    int answer = 0;
    session
        .step([&] {
            // Queued before the box opens, since messageBox does not return while the box is up.
            // The timer fires in the box's own event loop.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                QTest::keyClick(box, Qt::Key_F4, Qt::AltModifier);
                // Noted before the fallback below, which presses OK when the key did not work, so
                // that messageBox returns and the test fails instead of hanging.
                boxClosed = !box->isVisible();
                if (!boxClosed) box->button(QMessageBox::Ok)->click();
            });
            answer = messageBox(session.activeDialog(), "Colours must be\nin the range 2..256", "VIViro",
                                MB_OK | MB_ICONEXCLAMATION);
        })
        .step([&] {
            // Calls the driver directly, so the viewer opens without any program asking for it.
            session.help(VIVIRO_HELP_FILE, HELP_INDEX, 0);
            ASSERT_NE(session.helpViewer(), nullptr);
            EXPECT_TRUE(session.helpViewer()->isVisible());
            QTest::keyClick(session.helpViewer(), Qt::Key_F4, Qt::AltModifier);
            EXPECT_FALSE(session.helpViewer()->isVisible());
            endDialog(session.activeDialog(), 0);
        });
    qttest::runDialog(kDialog);
    EXPECT_TRUE(session.scriptDone());
    EXPECT_TRUE(boxClosed);
    // OK is the one button of the box, so closing it by key gives the same answer as pressing OK.
    EXPECT_EQ(answer, IDOK);
}

}  // namespace
