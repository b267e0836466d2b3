// The keys the layer handles (F1, Enter, Esc, Tab, arrows on buttons) and
// the focus moves between Qt and the layer.
#include "qt_session.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <vector>

using namespace win;
using qttest::Command;
using qttest::DriverTest;
using qttest::kChild;

namespace {

// Holds copies of what the hook was handed, so a later step can look at a call after its message
// is gone.
struct HookCall {
    int16_t code;
    UINT message;
    WPARAM wParam;
    HWND hwnd;
};
// The hook is a plain function with no place for state of its own, so its records live here, where
// both it and the test steps reach them. They outlast a single test, which is why SetUp empties
// the list.
std::vector<HookCall>& hookCalls() {
    static std::vector<HookCall> calls;
    return calls;
}
// Set in SetUp; the hook needs it to pass calls on, and TearDown needs it to remove the hook.
HHOOK testHook = 0;

// Notes each F1 key-down a modal loop filters and consumes it, as the
// program's help hook does.
LRESULT f1Hook(int16_t code, WPARAM wParam, const MSG* msg) {
    // A negative code must be passed on unexamined, by the rule for Windows hooks. The pointer is
    // tested before its fields are read, and since only the key-down matches, one press of F1
    // leaves one record.
    if (code >= 0 && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
        hookCalls().push_back(HookCall{code, msg->message, msg->wParam, msg->hwnd});
        // A nonzero result tells the loop that the message is dealt with, so it is not dispatched
        // to the control as well.
        return 1;
    }
    return callNextHookEx(testHook, code, wParam, msg);
}

// Counts the F1 presses that reach a widget.
class F1Counter : public QObject {
public:
    int seen = 0;

protected:
    // Returning false lets the event go on to the widget, so counting a press does not change what
    // the press does.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) ++seen;
        return false;
    }
};

// The order of the rows is the tab order. Ids 1 and 2 are IDOK and IDCANCEL, which Enter and Esc
// answer with. WS_GROUP on 400 opens the group of radio buttons and WS_GROUP on 101 ends it, so
// the arrows move between 400 and 401 only; 401 has no WS_TABSTOP of its own.
const win::ControlTemplate kDialog[] = {
    {"EDIT", "", 100, 10, 10, 100, 13, kChild | WS_BORDER | WS_TABSTOP},
    {"BUTTON", "OK", 1, 120, 10, 40, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"BUTTON", "Cancel", 2, 120, 28, 40, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {"BUTTON", "Check", 300, 10, 30, 60, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
    {"BUTTON", "First", 400, 10, 44, 60, 10, kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON},
    {"BUTTON", "Second", 401, 10, 56, 60, 10, kChild | BS_AUTORADIOBUTTON},
    {"EDIT", "", 101, 10, 70, 100, 13, kChild | WS_GROUP | WS_BORDER | WS_TABSTOP},
};

class KeysTest : public DriverTest {
protected:
    void SetUp() override {
        hookCalls().clear();
        // Installed before any dialog runs, so the hook is in place for the first key a step
        // sends.
        testHook = setWindowsHookEx(WH_MSGFILTER, f1Hook, 0, 0);
    }
    void TearDown() override { unhookWindowsHookEx(testHook); }
};

}  // namespace

TEST_F(KeysTest, F1GoesToTheHookAndNeverToTheControl) {
    // Declared outside the steps because these run later, inside runDialog, and hold references to
    // both counters.
    F1Counter edit, check;
    session
        .step([&] {
            session.widget(session.control(100))->installEventFilter(&edit);
            session.widget(session.control(300))->installEventFilter(&check);
            QTest::keyClick(session.widget(session.control(100)), Qt::Key_F1);
            setFocus(session.control(300));
            QTest::keyClick(session.widget(session.control(300)), Qt::Key_F1);
        })
        .step([&] {
            // An assertion that stops the step, since the lines below index both records.
            ASSERT_EQ(hookCalls().size(), 2u);
            // This code marks a message filtered by a dialog's loop, as opposed to that of a
            // message box or a menu.
            EXPECT_EQ(hookCalls()[0].code, MSGF_DIALOGBOX);
            EXPECT_EQ(hookCalls()[0].hwnd, session.control(100));
            EXPECT_EQ(hookCalls()[1].hwnd, session.control(300));
            EXPECT_EQ(edit.seen, 0);
            EXPECT_EQ(check.seen, 0);
            // The key did nothing else: the check box is as it was.
            EXPECT_EQ(isDlgButtonChecked(session.activeDialog(), 300), BST_UNCHECKED);
            EXPECT_FALSE(qobject_cast<QCheckBox*>(session.widget(session.control(300)))->isChecked());
            endDialog(session.activeDialog(), 0);
        });
    qttest::runDialog(kDialog);
    // The expectations sit in steps; if a step never ran, they would be skipped without a failure.
    // This check rules that out.
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(KeysTest, F1InAnOpenDropDownListIsTheLists) {
    const win::ControlTemplate controls[] = {
        {"COMBOBOX", "", 200, 10, 10, 80, 60, kChild | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST},
    };
    session
        .step([&] {
            // Qt opens no popup for an empty combo box, so the list needs an entry before it can
            // be dropped down.
            sendDlgItemMessage(session.activeDialog(), 200, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("entry"));
            auto* list = session.widgetOf<QComboBox>(200);
            list->showPopup();
            // The key goes to the popup's view, a widget other than the combo box. The record must
            // still name control 200, the one the layer knows.
            QTest::keyClick(list->view(), Qt::Key_F1);
        })
        .step([&] {
            ASSERT_EQ(hookCalls().size(), 1u);
            EXPECT_EQ(hookCalls()[0].hwnd, session.control(200));
            endDialog(session.activeDialog(), 0);
        });
    qttest::runDialog(controls);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(KeysTest, F1InAMessageBoxIsNotTheProgramsAndTheBoxShowsItsStyle) {
    // Filled in while the box is up and compared after the dialog has ended, when the box can no
    // longer be asked.
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool modalToOwner = false;
    int answer = 0;
    session
        .step([&] {
            // Has to be set up before messageBox, which does not return until the box is answered:
            // the timer fires inside the box's own event loop.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                title = box->windowTitle();
                text = box->text();
                icon = box->icon();
                modalToOwner = box->windowModality() == Qt::WindowModal &&
                               box->parentWidget() == session.widget(session.activeDialog());
                QTest::keyClick(box, Qt::Key_F1);
                // Answers the box, which lets the waiting messageBox call return IDOK. F1 is
                // pressed before this, while the box is still open.
                box->button(QMessageBox::Ok)->click();
            });
            answer = messageBox(session.activeDialog(), "Colours must be\nin the range 2..256", "VIViro",
                                MB_OK | MB_ICONEXCLAMATION);
        })
        .step([&] { endDialog(session.activeDialog(), 0); });
    qttest::runDialog(kDialog);
    EXPECT_TRUE(session.scriptDone());
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(title, QStringLiteral("VIViro"));
    EXPECT_EQ(text, QStringLiteral("Colours must be\nin the range 2..256"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_TRUE(modalToOwner);
    // The hook was installed all along, so an empty list means that the F1 in the box was not
    // offered to it.
    EXPECT_TRUE(hookCalls().empty());
}

TEST_F(KeysTest, EnterAndEscapeAnswerAsTheDialogsButtonsDo) {
    struct Case {
        int focus;
        Qt::Key key;
        int command;       // the WM_COMMAND id that results
        int shownDefault;  // the push button drawn as the default meanwhile
    };
    // Enter in the edit or on the check box presses the default button, OK. With the focus on
    // Cancel, that button becomes the default and Enter gives IDCANCEL. Esc gives IDCANCEL even
    // while OK is drawn as the default.
    const std::vector<Case> cases = {
        {100, Qt::Key_Return, IDOK, 1},   {100, Qt::Key_Enter, IDOK, 1},      {300, Qt::Key_Return, IDOK, 1},
        {2, Qt::Key_Return, IDCANCEL, 2}, {100, Qt::Key_Escape, IDCANCEL, 1},
    };
    for (const Case& c : cases) {
        session
            .step([&] {
                setFocus(session.control(c.focus));
                for (int id : {1, 2})
                    EXPECT_EQ(qobject_cast<QPushButton*>(session.widget(session.control(id)))->isDefault(),
                              id == c.shownDefault)
                        << c.focus << ", button " << id;
                // Emptied after the focus move, so that notifications sent by it, or left from the
                // previous case's dialog, do not count towards the single command expected below.
                qttest::commands().clear();
                QTest::keyClick(session.widget(session.control(c.focus)), c.key);
            })
            .step([&] {
                ASSERT_EQ(qttest::commands().size(), 1u) << c.focus << ", key " << c.key;
                EXPECT_EQ(qttest::commands()[0], (Command{c.command, BN_CLICKED})) << c.focus << ", key " << c.key;
                endDialog(session.activeDialog(), 0);
            });
        qttest::runDialog(kDialog);
        EXPECT_TRUE(session.scriptDone());
    }
}

TEST_F(KeysTest, TabAndTheArrowsMoveTheFocusAsTheLayerDecides) {
    struct Case {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int to;
        bool checksIt;  // an automatic radio button reached by an arrow is chosen
    };
    // Tab from 100 goes to 1, the next row of the template with a tab stop, and Shift+Tab goes
    // back. Each case opens a fresh dialog, so the Up case does not rely on the Down case having
    // chosen 401.
    const std::vector<Case> cases = {
        {100, Qt::Key_Tab, Qt::NoModifier, 1, false},
        {1, Qt::Key_Backtab, Qt::ShiftModifier, 100, false},
        {400, Qt::Key_Down, Qt::NoModifier, 401, true},
        {401, Qt::Key_Up, Qt::NoModifier, 400, true},
    };
    for (const Case& c : cases) {
        session
            .step([&] {
                setFocus(session.control(c.from));
                QTest::keyClick(session.widget(session.control(c.from)), c.key, c.mods);
            })
            .step([&] {
                // The layer and Qt each keep a focus of their own; both must have arrived at the
                // same control.
                EXPECT_EQ(getFocus(), session.control(c.to)) << c.from << " key " << c.key;
                EXPECT_TRUE(session.widget(session.control(c.to))->hasFocus()) << c.from << " key " << c.key;
                if (c.checksIt) {
                    EXPECT_EQ(isDlgButtonChecked(session.activeDialog(), c.to), BST_CHECKED);
                    EXPECT_TRUE(qobject_cast<QAbstractButton*>(session.widget(session.control(c.to)))->isChecked());
                }
                endDialog(session.activeDialog(), 0);
            });
        qttest::runDialog(kDialog);
        EXPECT_TRUE(session.scriptDone());
    }
}

TEST_F(KeysTest, TheArrowsStayWithEditsAndTypingReachesThem) {
    session
        .step([&] {
            setFocus(session.control(100));
            QWidget* edit = session.widget(session.control(100));
            QTest::keyClicks(edit, QStringLiteral("ab"));
            // The caret goes from behind "ab" to between the letters, so the X gives "aXb". Were
            // the arrow ignored, the text would be "abX"; were it taken for navigation, the focus
            // would leave the edit.
            QTest::keyClick(edit, Qt::Key_Left);
            QTest::keyClicks(edit, QStringLiteral("X"));
        })
        .step([&] {
            EXPECT_EQ(getWindowText(session.control(100)), "aXb");
            EXPECT_EQ(getFocus(), session.control(100));
            endDialog(session.activeDialog(), 0);
        });
    qttest::runDialog(kDialog);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(KeysTest, AClickMovesTheLayersFocusAndTheLayersFocusMovesQts) {
    session
        .step([&] {
            // The dialog opened with the focus on its first tab stop.
            EXPECT_EQ(getFocus(), session.control(100));
            EXPECT_TRUE(session.widget(session.control(100))->hasFocus());
            // The first direction: Qt moves its focus on the click, and the next step looks
            // whether the layer followed.
            QTest::mouseClick(session.widget(session.control(101)), Qt::LeftButton);
        })
        .step([&] {
            EXPECT_EQ(getFocus(), session.control(101));
            // The other direction, checked within the same step: Qt's focus must have moved by the
            // time setFocus returns.
            setFocus(session.control(2));
            EXPECT_TRUE(session.widget(session.control(2))->hasFocus());
            EXPECT_EQ(QApplication::focusWidget(), session.widget(session.control(2)));
        })
        .step([&] {
            // Qt's move that followed the layer was not reported back.
            EXPECT_EQ(getFocus(), session.control(2));
            endDialog(session.activeDialog(), 0);
        });
    qttest::runDialog(kDialog);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(KeysTest, QtsOwnFocusMovesAreNotTheUsers) {
    session
        .step([&] {
            setFocus(session.control(100));
            // Qt hands the focus of a hidden widget on; the layer keeps it.
            showWindow(session.control(100), SW_HIDE);
            EXPECT_FALSE(session.widget(session.control(100))->isVisible());
        })
        .step([&] {
            // Looked at a step later, so that a report of Qt's move would have had time to change
            // the layer's focus.
            EXPECT_EQ(getFocus(), session.control(100));
            endDialog(session.activeDialog(), 0);
        });
    qttest::runDialog(kDialog);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(KeysTest, ClosingTheDialogsWindowIsTheLayersCancel) {
    session
        .step([&] {
            // The window's Close button: Qt keeps the window, the layer hears it.
            EXPECT_FALSE(session.widget(session.activeDialog())->close());
            EXPECT_TRUE(session.widget(session.activeDialog())->isVisible());
        })
        .step([&] {
            // Guards the call of back() below, which needs at least one entry.
            ASSERT_FALSE(qttest::commands().empty());
            // Only the last command counts, as notifications from the opening of the dialog may
            // stand before it.
            EXPECT_EQ(qttest::commands().back().id, IDCANCEL);
            endDialog(session.activeDialog(), 0);
        });
    qttest::runDialog(kDialog);
    EXPECT_TRUE(session.scriptDone());
}

namespace {

// Go is a plain push button beside the default OK, so Space on it must send 500 and not the
// default's id. The edit comes first and takes the opening focus.
const win::ControlTemplate kSpaceDialog[] = {
    {"EDIT", "", 100, 10, 10, 100, 13, kChild | WS_BORDER | WS_TABSTOP},
    {"COMBOBOX", "", 200, 10, 30, 80, 60, kChild | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST},
    {"BUTTON", "Check", 300, 10, 50, 60, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
    {"BUTTON", "Go", 500, 120, 28, 40, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {"BUTTON", "OK", 1, 120, 10, 40, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
};

// Fills the list before the first step runs, then hands each message on, WM_INITDIALOG included,
// so commands are recorded as in the other dialogs. Three entries are just enough for a held Down
// to step from no selection to index 2.
BOOL spaceDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG)
        for (const char* entry : {"one", "two", "three"})
            sendDlgItemMessage(dialog, 200, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    return qttest::recordingDialogProc(dialog, msg, wParam, lParam);
}

// Presses a key and holds it for two repeats before letting it go.
void holdKey(QWidget* w, Qt::Key key) {
    // An edit inserts the text a key event carries, so Space must bring its blank; the other keys
    // used here bring none.
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    // Three presses in all: the first is a fresh one, the next two are marked as automatic
    // repeats.
    for (bool repeat : {false, true, true}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, repeat);
        // sendEvent delivers before it returns and takes no ownership, so an event on the stack
        // will do.
        QApplication::sendEvent(w, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

}  // namespace

// Space and the arrows reach the layer, which presses buttons and steps a
// closed list; in an edit Space is a blank and in a list it drops the list down.
TEST_F(KeysTest, SpaceAndTheArrowsTakeTheLayersOnePath) {
    struct Case {
        const char* what;
        int focus;
        Qt::Key key;
        bool held;
        std::vector<Command> commands;  // what the dialog procedure gets
        const char* editText;           // what the edit shows and holds
        int selection;                  // of the list
        bool listOpen;
    };
    // A held key sends three presses. Buttons must answer them with one BN_CLICKED, while the
    // closed list takes a step for each: from -1 to 0, 1 and 2, with three CBN_SELCHANGE. Dropping
    // the list down sends none of the commands compared and leaves the selection at -1.
    const std::vector<Case> cases = {
        {"Space on a push button", 500, Qt::Key_Space, false, {{500, BN_CLICKED}}, "", -1, false},
        {"Space held on a push button presses it once", 500, Qt::Key_Space, true, {{500, BN_CLICKED}}, "", -1, false},
        {"Space held on a check box ticks it once", 300, Qt::Key_Space, true, {{300, BN_CLICKED}}, "", -1, false},
        {"Space in an edit is a blank",
         100,
         Qt::Key_Space,
         false,
         {{100, EN_UPDATE}, {100, EN_CHANGE}},
         " ",
         -1,
         false},
        {"Down in the closed list steps it", 200, Qt::Key_Down, false, {{200, CBN_SELCHANGE}}, "", 0, false},
        {"Down held steps it at each repeat",
         200,
         Qt::Key_Down,
         true,
         {{200, CBN_SELCHANGE}, {200, CBN_SELCHANGE}, {200, CBN_SELCHANGE}},
         "",
         2,
         false},
        {"Right in the closed list steps it too", 200, Qt::Key_Right, false, {{200, CBN_SELCHANGE}}, "", 0, false},
        {"Space drops the list down", 200, Qt::Key_Space, false, {}, "", -1, true},
    };
    for (const Case& c : cases) {
        session
            .step([&] {
                setFocus(session.control(c.focus));
                qttest::commands().clear();
                QWidget* w = session.widget(session.control(c.focus));
                if (c.held)
                    holdKey(w, c.key);
                else
                    QTest::keyClick(w, c.key);
            })
            .step([&] {
                // Focus notifications are left out, so the table needs to name only what the key
                // itself brought about. The filter goes by code alone, and no expected command
                // uses one of these codes.
                std::vector<Command> got;
                for (const Command& k : qttest::commands())
                    if (k.code != EN_SETFOCUS && k.code != EN_KILLFOCUS && k.code != CBN_SETFOCUS &&
                        k.code != CBN_KILLFOCUS)
                        got.push_back(k);
                EXPECT_EQ(got, c.commands) << c.what;
                // The text is asked of the layer and then of Qt's widget, to show that the two
                // copies agree.
                EXPECT_EQ(getWindowText(session.control(100)), c.editText) << c.what;
                EXPECT_EQ(session.widgetOf<QLineEdit>(100)->text(), QString::fromUtf8(c.editText)) << c.what;
                auto* list = session.widgetOf<QComboBox>(200);
                // With nothing selected the layer answers CB_ERR and Qt answers -1, so the table's
                // -1 is translated for the layer and compared as it is with Qt's index.
                EXPECT_EQ(sendDlgItemMessage(session.activeDialog(), 200, CB_GETCURSEL, 0, 0),
                          c.selection < 0 ? CB_ERR : c.selection)
                    << c.what;
                EXPECT_EQ(list->currentIndex(), c.selection) << c.what;
                EXPECT_EQ(list->view()->isVisible(), c.listOpen) << c.what;
                // Closes the popup while its dialog still stands, before the dialog is ended.
                if (c.listOpen) list->hidePopup();
                endDialog(session.activeDialog(), 0);
            });
        qttest::runDialog(kSpaceDialog, spaceDialogProc);
        EXPECT_TRUE(session.scriptDone()) << c.what;
    }
}
