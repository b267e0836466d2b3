// Texts between the widgets and the layer: typing reaches the dialog, the
// program's texts and states reach the widgets.
#include "qt_session.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>

#include <string>
#include <vector>

using namespace win;
using qttest::DriverTest;
using qttest::kChild;

namespace {

// Checks both directions between Qt's widgets and the layer's controls: typing must arrive in the
// dialog, and texts, limits, positions and states set in the layer must show in the widgets. A
// test queues steps on the session, and runDialog() opens the dialog in which they run; the last
// step ends it, and scriptDone() confirms that the script got through. What is typed in one step
// is checked in the layer in the next, because the layer takes it in between, while changes made
// through the layer are checked at once. The list of updates is shared by the tests, so one that
// reads it clears it first.
std::vector<std::string>& updates() {
    static std::vector<std::string> seen;
    return seen;
}

// Notes the edit's text at every EN_UPDATE of edit 100.
BOOL updateRecordingProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The control's id fills wParam and the notification sits in the high half of lParam, the
    // 16-bit packing of WM_COMMAND; Win32 code packs them differently.
    if (msg == WM_COMMAND && wParam == 100 && HIWORD(static_cast<DWORD>(lParam)) == EN_UPDATE)
        updates().push_back(getWindowText(getDlgItem(dialog, 100)));
    // The message is passed on in any case, so noting the text changes nothing in how the dialog
    // answers.
    return qttest::recordingDialogProc(dialog, msg, wParam, lParam);
}

// The tests find these controls by id. The styles matter too: the read-only test relies on those
// of 101, a multi-line edit with a scroll bar and no automatic horizontal scrolling.
const win::ControlTemplate kEdits[] = {
    {"EDIT", "", 100, 10, 10, 100, 13, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {"EDIT", "", 101, 10, 30, 150, 35, kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY},
    {"STATIC", "Label", 102, 10, 70, 80, 8, kChild | SS_LEFT},
    {"BUTTON", "Push", 103, 100, 70, 50, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {"BUTTON", "Check", 104, 10, 85, 80, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
    {"BUTTON", "Group", 105, 100, 85, 80, 30, kChild | BS_GROUPBOX},
};

}  // namespace

TEST_F(DriverTest, TypingInALineEditReachesTheDialogAsOneUpdatePerKey) {
    updates().clear();
    session
        .step([&] {
            QLineEdit* edit = session.widgetOf<QLineEdit>(100);
            QTest::keyClicks(edit, QStringLiteral("A"));
            // A key beyond ASCII, as a keyboard layout gives it.
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Eacute, QStringLiteral("\u00e9"), Qt::NoModifier);
        })
        .step([&] {
            // Each key brings the whole text so far, not just the new letter. The second letter is
            // one character in Qt and the two bytes C3 A9 of UTF-8 in the layer.
            EXPECT_EQ(updates(), (std::vector<std::string>{"A", "A\xC3\xA9"}));
            EXPECT_EQ(getWindowText(session.control(100)), "A\xC3\xA9");
            endDialog(session.activeDialog(), 0);
        });
    // The result is the value given to endDialog().
    EXPECT_EQ(qttest::runDialog(kEdits, updateRecordingProc), 0);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(DriverTest, TypingAheadOfTheLayerKeepsTheTextAndTheCaret) {
    updates().clear();
    session
        .step([&] {
            // Three changes before the layer takes the first: its echoes of
            // the older texts must not reset the widget.
            QLineEdit* edit = session.widgetOf<QLineEdit>(100);
            // After "AC" the caret stands at 2, Left moves it to 1, and "B" makes "ABC" with the
            // caret at 2.
            QTest::keyClicks(edit, QStringLiteral("AC"));
            QTest::keyClick(edit, Qt::Key_Left);
            QTest::keyClicks(edit, QStringLiteral("B"));
        })
        .step([&] {
            QLineEdit* edit = session.widgetOf<QLineEdit>(100);
            EXPECT_EQ(edit->text(), QStringLiteral("ABC"));
            // Setting a line edit's text anew would put the caret at the end, 3, so 2 shows that
            // no echo rewrote the widget.
            EXPECT_EQ(edit->cursorPosition(), 2);
            EXPECT_EQ(getWindowText(session.control(100)), "ABC");
            // The older states are still reported in order, though the widget was already ahead;
            // moving the caret adds no update.
            EXPECT_EQ(updates(), (std::vector<std::string>{"A", "AC", "ABC"}));
            endDialog(session.activeDialog(), 0);
        });
    qttest::runDialog(kEdits, updateRecordingProc);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(DriverTest, TheProgramsTextsReachTheWidgets) {
    struct Case {
        int id;
        const char* text;
        // Reads one property of the widget, so the same control can appear in several cases, once
        // for its text and once for its accessible name.
        std::function<QString(QWidget*)> shown;
        QString expected;
    };
    // A static with a marked letter becomes rich text, so its '&' is escaped as &amp;. Without a
    // marker the text stays plain and shows a bare '&'.
    const std::vector<Case> cases = {
        {100, "IN.GIF", [](QWidget* w) { return qobject_cast<QLineEdit*>(w)->text(); }, "IN.GIF"},
        {101, "KALVINE.EXE IN.GIF OUT.JPG -j32",
         [](QWidget* w) { return qobject_cast<QPlainTextEdit*>(w)->toPlainText(); }, "KALVINE.EXE IN.GIF OUT.JPG -j32"},
        // Statics show "&&" as '&' and underline the letter a lone marker marks.
        {102, "Black && &White",
         [](QWidget* w) { return QTextDocumentFragment::fromHtml(qobject_cast<QLabel*>(w)->text()).toPlainText(); },
         "Black & White"},
        {102, "Black && &White", [](QWidget* w) { return qobject_cast<QLabel*>(w)->text(); },
         "Black &amp; <u>W</u>hite"},
        {102, "Black && White", [](QWidget* w) { return qobject_cast<QLabel*>(w)->text(); }, "Black & White"},
        // Buttons keep the marker: Qt reads it as the mnemonic, to underline.
        {103, "&Execute", [](QWidget* w) { return qobject_cast<QPushButton*>(w)->text(); }, "&Execute"},
        {103, "&Execute", [](QWidget* w) { return w->accessibleName(); }, "Execute"},
        {104, "Black && White", [](QWidget* w) { return w->accessibleName(); }, "Black & White"},
        {105, "Options", [](QWidget* w) { return qobject_cast<QGroupBox*>(w)->title(); }, "Options"},
    };
    // The steps capture the cases by reference. That holds because they run inside runDialog(),
    // before this function returns.
    session
        .step([&] {
            for (const Case& c : cases) {
                setDlgItemText(session.activeDialog(), c.id, c.text);
                QWidget* w = session.widget(session.control(c.id));
                // A failed assertion leaves only this step; ending the dialog is a step of its
                // own.
                ASSERT_NE(w, nullptr) << c.id;
                EXPECT_EQ(c.shown(w), c.expected) << c.id;
            }
            setWindowText(session.activeDialog(), "Kalvine Command");
            EXPECT_EQ(session.widget(session.activeDialog())->windowTitle(), QStringLiteral("Kalvine Command"));
        })
        .step([&] { endDialog(session.activeDialog(), 0); });
    qttest::runDialog(kEdits);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(DriverTest, EnablingShowingAndMovingReachTheWidgets) {
    session
        .step([&] {
            HWND d = session.activeDialog();
            QWidget* dialog = session.widget(d);
            RECT client{};
            getClientRect(d, client);
            // A client rectangle starts at 0,0, so its right and bottom are the width and height.
            // The widget's size is compared with the client area, without the frame.
            EXPECT_EQ(dialog->size(), QSize(client.right, client.bottom));

            QWidget* edit = session.widget(session.control(100));
            RECT r{};
            getWindowRect(session.control(100), r);
            POINT topLeft{r.left, r.top};
            // The window rectangle is in screen coordinates, while a child widget's geometry is
            // relative to its parent. Only the corner needs converting, since the size comes from
            // differences.
            screenToClient(d, topLeft);
            EXPECT_EQ(edit->geometry(), QRect(topLeft.x, topLeft.y, r.right - r.left, r.bottom - r.top));

            moveWindow(session.control(100), 7, 9, 40, 21, true);
            EXPECT_EQ(edit->geometry(), QRect(7, 9, 40, 21));
            enableWindow(session.control(103), false);
            EXPECT_FALSE(session.widget(session.control(103))->isEnabled());
            enableWindow(session.control(103), true);
            EXPECT_TRUE(session.widget(session.control(103))->isEnabled());
            showWindow(session.control(104), SW_HIDE);
            // isHidden() asks about the widget's own state; isVisible() would also be false merely
            // because a parent is not shown.
            EXPECT_TRUE(session.widget(session.control(104))->isHidden());
        })
        .step([&] { endDialog(session.activeDialog(), 0); });
    qttest::runDialog(kEdits);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(DriverTest, AnEditsLimitIsTheLayersInBytesAndEditsAreNamedByTheirLabels) {
    // Each edit follows the static that names it, so the order of the entries matters here. The
    // '&' marker is not part of the accessible name.
    const win::ControlTemplate controls[] = {
        {"STATIC", "&Filename", -1, 10, 2, 80, 8, kChild | SS_LEFT},
        {"EDIT", "", 100, 10, 10, 100, 13, kChild | WS_BORDER | WS_TABSTOP},
        {"STATIC", "MSDOS command line", -1, 10, 28, 80, 8, kChild | SS_LEFT},
        {"EDIT", "", 101, 10, 36, 150, 35, kChild | WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_READONLY},
    };
    // Set in the first step and used by the later ones, so it lives outside the lambdas; it is
    // valid only while the dialog is open.
    QLineEdit* edit = nullptr;
    session
        .step([&] {
            sendDlgItemMessage(session.activeDialog(), 100, EM_LIMITTEXT, 3, 0);
            edit = session.widgetOf<QLineEdit>(100);
            setFocus(session.control(100));
            QTest::keyClicks(edit, QStringLiteral("ABCD"));
            EXPECT_EQ(edit->accessibleName(), QStringLiteral("Filename"));
            EXPECT_EQ(session.widget(session.control(101))->accessibleName(), QStringLiteral("MSDOS command line"));
        })
        .step([&] {
            EXPECT_EQ(getWindowText(session.control(100)), "ABC");
            EXPECT_EQ(edit->text(), QStringLiteral("ABC")) << "the widget shows what the layer kept";
            // Typed in the middle of the full edit: refused, the caret back where it was.
            edit->setCursorPosition(1);
            // The text already fills its 3 bytes, so the layer refuses the letter and the widget
            // has to go back to "ABC" with the caret at 1.
            QTest::keyClicks(edit, QStringLiteral("X"));
        })
        .step([&] {
            EXPECT_EQ(getWindowText(session.control(100)), "ABC");
            EXPECT_EQ(edit->text(), QStringLiteral("ABC"));
            EXPECT_EQ(edit->cursorPosition(), 1);
            // A paste in the middle keeps what fits, and the caret after it.
            sendDlgItemMessage(session.activeDialog(), 100, EM_LIMITTEXT, 5, 0);
            edit->setCursorPosition(1);
            // Three of the 5 bytes are in use, so two letters of "xyz" fit: "A" + "xy" + "BC",
            // with the caret at 1 + 2 = 3.
            edit->insert(QStringLiteral("xyz"));
        })
        .step([&] {
            EXPECT_EQ(getWindowText(session.control(100)), "AxyBC");
            EXPECT_EQ(edit->text(), QStringLiteral("AxyBC"));
            EXPECT_EQ(edit->cursorPosition(), 3);
            // The limit counts bytes: two of the three letters of two bytes fit in four.
            setDlgItemText(session.activeDialog(), 100, "");
            sendDlgItemMessage(session.activeDialog(), 100, EM_LIMITTEXT, 4, 0);
            for (int i = 0; i < 3; ++i)
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("\u00e9"), Qt::NoModifier);
        })
        .step([&] {
            // Three letters would take 6 bytes; two take exactly 4. A limit counted in characters
            // would have let all three in.
            EXPECT_EQ(getWindowText(session.control(100)), "\xc3\xa9\xc3\xa9");
            EXPECT_EQ(edit->text(), QStringLiteral("\u00e9\u00e9"));
            endDialog(session.activeDialog(), 0);
        });
    qttest::runDialog(controls);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(DriverTest, AnIconStaticShowsItsIconAtTheIconsSize) {
    const win::ControlTemplate controls[] = {
        {"STATIC", "#400", -1, 78, 6, 18, 20, kChild | SS_ICON},
        {"BUTTON", "OK", 1, 71, 60, 32, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
    };
    session
        .step([&] {
            std::vector<HWND> children = childWindows(session.activeDialog());
            // The static has the id -1 and cannot be told by it, so it is taken as the dialog's
            // first child, in the template's order.
            ASSERT_FALSE(children.empty());
            auto* icon = qobject_cast<QLabel*>(session.widget(children.front()));
            ASSERT_NE(icon, nullptr);
            ASSERT_FALSE(icon->pixmap().isNull());
            const Bitmap* picture = iconBitmap(400);
            ASSERT_NE(picture, nullptr);
            // The size comes from the icon, not from the 18 by 20 in the template.
            EXPECT_EQ(icon->size(), QSize(picture->width, picture->height));
            // The mask drops Qt's alpha byte and leaves the colour. The layer's pixels lie row by
            // row, so column 5 of row 7 is at 7 * width + 5; with a width of 32 that would be 229.
            EXPECT_EQ(icon->pixmap().toImage().pixel(5, 7) & 0xFFFFFFu, picture->pixels[7 * picture->width + 5]);
        })
        .step([&] { endDialog(session.activeDialog(), 0); });
    qttest::runDialog(controls);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(DriverTest, TheCommandLineFieldIsReadOnlyAndWraps) {
    session
        .step([&] {
            auto* line = session.widgetOf<QPlainTextEdit>(101);
            ASSERT_NE(line, nullptr);
            EXPECT_TRUE(line->isReadOnly());
            EXPECT_EQ(line->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            EXPECT_EQ(line->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            // Read-only stops the user's keys but not the program, whose text must still arrive.
            setDlgItemText(session.activeDialog(), 101, "KALVINE.EXE");
            QTest::keyClicks(line, QStringLiteral("xyz"));
            EXPECT_EQ(line->toPlainText(), QStringLiteral("KALVINE.EXE"));
        })
        .step([&] {
            // The widget ignored the keys in the step before; here the layer must not have
            // received them either.
            EXPECT_EQ(getWindowText(session.control(101)), "KALVINE.EXE");
            endDialog(session.activeDialog(), 0);
        });
    qttest::runDialog(kEdits);
    EXPECT_TRUE(session.scriptDone());
}
