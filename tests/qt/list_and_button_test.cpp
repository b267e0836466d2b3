// Drop-down lists and buttons: the user's choices reach the layer in the
// original order, and what the widgets show is the layer's state.
#include "qt_session.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace win;
using qttest::Command;
using qttest::DriverTest;
using qttest::kChild;

namespace {

// Fills the list while the dialog is being set up, so the entries are there before the first step
// of a script runs. Every message, WM_INITDIALOG included, then goes on to recordingDialogProc,
// which supplies the return value and records the commands.
BOOL listDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        // The style has no CBS_SORT, so the entries keep this order and "three" has index 2;
        // sorted, it would come before "two".
        for (const char* entry : {"one", "two", "three"})
            sendDlgItemMessage(dialog, 200, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        // Starts at "one" (index 0), so a single Down in the tests below gives index 1.
        sendDlgItemMessage(dialog, 200, CB_SETCURSEL, 0, 0);
    }
    return qttest::recordingDialogProc(dialog, msg, wParam, lParam);
}

// The list is the first tab stop, so it gets the focus when the dialog opens.
const win::ControlTemplate kList[] = {
    {"COMBOBOX", "", 200, 10, 10, 80, 60, kChild | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST},
    {"BUTTON", "OK", 1, 100, 10, 40, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
};

// The list's selection and close-up notifications, in order.
std::vector<WORD> listNotifications() {
    // Other codes and other ids are left out, so the tests depend on the order of these two
    // notifications and not on whatever else the list reports. runDialog clears the record, so the
    // result covers one dialog.
    std::vector<WORD> codes;
    for (const Command& c : qttest::commands())
        if (c.id == 200 && (c.code == CBN_SELCHANGE || c.code == CBN_CLOSEUP)) codes.push_back(c.code);
    return codes;
}

}  // namespace

// The steps are queued first and run inside runDialog, which returns after a step has ended the
// dialog. This holds for the other tests here as well.
TEST_F(DriverTest, AListShowsTheLayersEntriesAndSelection) {
    session
        .step([&] {
            auto* list = session.widgetOf<QComboBox>(200);
            ASSERT_NE(list, nullptr);
            EXPECT_FALSE(list->isEditable());
            ASSERT_EQ(list->count(), 3);
            EXPECT_EQ(list->itemText(2), QStringLiteral("three"));
            EXPECT_EQ(list->currentIndex(), 0);
            // 0xFFFF is -1 in 16 bits: the search starts at the top of the list. It matches by
            // prefix, so "tw" finds "two" at index 1 and passes over "three".
            sendDlgItemMessage(session.activeDialog(), 200, CB_SELECTSTRING, 0xFFFF, reinterpret_cast<LPARAM>("tw"));
            EXPECT_EQ(list->currentIndex(), 1);
            sendDlgItemMessage(session.activeDialog(), 200, CB_RESETCONTENT, 0, 0);
            EXPECT_EQ(list->count(), 0);
            // The program's own changes are no choices of the user.
            EXPECT_TRUE(listNotifications().empty());
        })
        .step([&] {
            // Looked at again one step later, because a notification that Qt or the layer had
            // queued would arrive between the two steps.
            EXPECT_TRUE(listNotifications().empty());
            endDialog(session.activeDialog(), 0);
        });
    qttest::runDialog(kList, listDialogProc);
    // A step leaves the queue as it starts, so an empty queue means that the last step, the one
    // ending the dialog, was reached.
    EXPECT_TRUE(session.scriptDone());
}

// Each case is judged by three things: the notifications in order, the layer's selection and the
// widget's. A program that reads the selection at close-up relies on the change having been
// reported before it.
TEST_F(DriverTest, AChoiceInTheDroppedDownListComesBeforeItsCloseUp) {
    struct Case {
        const char* name;
        std::function<void(QComboBox*)> act;
        std::vector<WORD> expected;
        int selection;
    };
    const std::vector<Case> cases = {
        {"picked in the open list",
         [](QComboBox* list) {
             // While the list is open its keys belong to the view, not to the combo box. Down
             // moves the highlight from 0 to 1, and Return picks that entry and closes the list.
             list->showPopup();
             QAbstractItemView* view = list->view();
             QTest::keyClick(view, Qt::Key_Down);
             QTest::keyClick(view, Qt::Key_Return);
         },
         {CBN_SELCHANGE, CBN_CLOSEUP},
         1},
        {"open list left with Esc",
         [](QComboBox* list) {
             // Nothing is picked, so the selection stays 0 and the close-up comes without a
             // selection change.
             list->showPopup();
             QTest::keyClick(list->view(), Qt::Key_Escape);
         },
         {CBN_CLOSEUP},
         0},
        {"stepped in the closed list",
         [](QComboBox* list) { QTest::keyClick(list, Qt::Key_Down); },
         {CBN_SELCHANGE},
         1},
    };
    // Each case runs a dialog of its own: listDialogProc fills the list afresh with selection 0,
    // and runDialog clears the commands, so no case sees what another left behind.
    for (const Case& c : cases) {
        // The action and its checks are separate steps because Qt may report the close-up in a
        // later turn, which waitForInput delivers in between. Capturing c by reference works
        // because the dialog runs before the loop moves on.
        session.step([&] { c.act(session.widgetOf<QComboBox>(200)); }).step([&] {
            EXPECT_EQ(listNotifications(), c.expected) << c.name;
            EXPECT_EQ(sendDlgItemMessage(session.activeDialog(), 200, CB_GETCURSEL, 0, 0), c.selection) << c.name;
            EXPECT_EQ(session.widgetOf<QComboBox>(200)->currentIndex(), c.selection) << c.name;
            endDialog(session.activeDialog(), 0);
        });
        qttest::runDialog(kList, listDialogProc);
        EXPECT_TRUE(session.scriptDone()) << c.name;
    }
}

namespace {

// WS_GROUP on "First" opens the radio group and WS_GROUP on "OK" starts the next one, so 400 to
// 402 exclude each other and the check boxes stay out of it. "Auto" toggles itself when pressed,
// while "Manual" leaves that to the program.
const win::ControlTemplate kButtons[] = {
    {"BUTTON", "Auto", 300, 10, 10, 60, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
    {"BUTTON", "Manual", 301, 10, 22, 60, 10, kChild | WS_TABSTOP | BS_CHECKBOX},
    {"BUTTON", "First", 400, 10, 34, 60, 10, kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON},
    {"BUTTON", "Second", 401, 10, 46, 60, 10, kChild | BS_AUTORADIOBUTTON},
    {"BUTTON", "Third", 402, 10, 58, 60, 10, kChild | BS_AUTORADIOBUTTON},
    {"BUTTON", "OK", 1, 100, 10, 40, 14, kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON},
};
// The buttons that can be checked; OK has no check state and is left out.
const int kCheckIds[] = {300, 301, 400, 401, 402};

// Where a button is pressed: on its box, in the blank end of its rectangle,
// in its bottom right corner, or with Space.
enum class How { OnTheBox, AtTheFarEnd, AtTheCorner, Space };

// The cast to the common base class serves check boxes and radio buttons alike. The id must be
// that of a button in the dialog now running.
bool widgetChecked(const qttest::QtSession& s, int id) {
    return qobject_cast<QAbstractButton*>(s.widget(s.control(id)))->isChecked();
}

}  // namespace

// All rows run in one dialog, so each starts from the state the row before it left, and their
// order matters.
TEST_F(DriverTest, AClickedButtonShowsTheCheckStateTheLayerGaveIt) {
    struct Case {
        const char* action;
        int id;
        How how;
        std::vector<int> checked;  // ids checked afterwards
    };
    // Followed through for 300: the click checks it, the second unchecks it, Space checks it, the
    // far end unchecks it and the corner checks it. From there on it stays checked, which is why
    // 300 appears in every later row.
    const std::vector<Case> cases = {
        {"click the auto check box", 300, How::OnTheBox, {300}},
        {"click it again", 300, How::OnTheBox, {}},
        {"Space on it", 300, How::Space, {300}},
        // Anywhere in the rectangle, far to the right of the text too.
        {"click the blank end of the check box", 300, How::AtTheFarEnd, {}},
        {"click its bottom right corner", 300, How::AtTheCorner, {300}},
        // The program checks a plain check box itself; this one does not.
        {"click the plain check box", 301, How::OnTheBox, {300}},
        {"click the blank end of the plain check box", 301, How::AtTheFarEnd, {300}},
        {"click the second radio button", 401, How::OnTheBox, {300, 401}},
        {"click the third", 402, How::OnTheBox, {300, 402}},
        {"click the third again", 402, How::OnTheBox, {300, 402}},
        {"click the blank end of the first", 400, How::AtTheFarEnd, {300, 400}},
        {"click the bottom right corner of the second", 401, How::AtTheCorner, {300, 401}},
    };
    // Two steps are queued for each row before the dialog starts. They hold references into cases,
    // which lives until runDialog has returned.
    for (const Case& c : cases) {
        session
            .step([&] {
                QWidget* w = session.widget(session.control(c.id));
                switch (c.how) {
                case How::Space:
                    setFocus(session.control(c.id));
                    QTest::keyClick(w, Qt::Key_Space);
                    break;
                case How::OnTheBox:
                    // Four pixels from the left edge, at half height, is on the box itself and not
                    // on the text.
                    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
                    break;
                case How::AtTheFarEnd:
                    // Far beyond the end of the short text.
                    ASSERT_GT(w->width(),
                              2 * w->fontMetrics().horizontalAdvance(qobject_cast<QAbstractButton*>(w)->text()));
                    // The assertion above keeps the case meaningful: with a width of 100 the text
                    // takes less than 50, and the click lands at x 98.
                    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 2, w->height() / 2));
                    break;
                case How::AtTheCorner:
                    // Coordinates run from 0 to width - 1, so this is the last pixel that still
                    // belongs to the widget.
                    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 1, w->height() - 1));
                    break;
                }
            })
            .step([&] {
                // Every button is compared, not just the one pressed, so a button that changed by
                // mistake is noticed. The layer and the widget are checked apart, since either
                // could be right alone.
                for (int id : kCheckIds) {
                    bool expected = std::count(c.checked.begin(), c.checked.end(), id) > 0;
                    EXPECT_EQ(isDlgButtonChecked(session.activeDialog(), id) == BST_CHECKED, expected)
                        << c.action << ": layer, " << id;
                    EXPECT_EQ(widgetChecked(session, id), expected) << c.action << ": widget, " << id;
                }
                // Stops the step here when nothing was recorded, because back() needs an element.
                ASSERT_FALSE(qttest::commands().empty()) << c.action;
                // The commands pile up over the rows, so the latest one is compared. A press that
                // changes no check state, as on "Manual" or on the radio button already chosen,
                // must report its click too.
                EXPECT_EQ(qttest::commands().back(), (Command{c.id, BN_CLICKED})) << c.action;
            });
    }
    // Queued after the rows, so the dialog stays open until the last of them has been checked.
    session.step([&] { endDialog(session.activeDialog(), 0); });
    qttest::runDialog(kButtons);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(DriverTest, TheProgramsCheckStatesReachTheWidgets) {
    session
        .step([&] {
            HWND d = session.activeDialog();
            checkDlgButton(d, 301, BST_CHECKED);
            // Checks 402 and unchecks the rest of the range 400 to 402.
            checkRadioButton(d, 400, 402, 402);
            for (int id : kCheckIds) EXPECT_EQ(widgetChecked(session, id), id == 301 || id == 402) << id;
            // Qt itself never unchecks the others: the layer does.
            auto* radio = session.widgetOf<QRadioButton>(400);
            EXPECT_FALSE(radio->autoExclusive());
        })
        .step([&] { endDialog(session.activeDialog(), 0); });
    qttest::runDialog(kButtons);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(DriverTest, AListIsShownAtTheLayersClosedFieldAndDropsDownWithinItsHeight) {
    const win::ControlTemplate controls[] = {
        {"COMBOBOX", "", 200, 10, 10, 80, 60, kChild | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST},
    };
    session
        .step([&] {
            // Far more entries than the dropped height has room for, so the popup must be cut to
            // that height and scroll.
            for (int i = 0; i < 40; ++i)
                sendDlgItemMessage(session.activeDialog(), 200, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("entry"));
            auto* list = session.widgetOf<QComboBox>(200);
            // The layer's rectangle for the list is the closed field alone; the height from the
            // template is kept apart as droppedHeight. The widget's geometry must match the
            // rectangle exactly.
            const WindowInfo* info = windowInfo(session.control(200));
            const RECT& r = info->rect;
            EXPECT_EQ(list->geometry(), QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
            EXPECT_LT(r.bottom - r.top, info->droppedHeight);
            list->showPopup();
        })
        .step([&] {
            auto* list = session.widgetOf<QComboBox>(200);
            QWidget* popup = list->view()->window();
            ASSERT_TRUE(popup->isVisible());
            // The popup is a window of its own with screen coordinates, so the field's corner is
            // converted to them before the two are compared.
            const QPoint fieldTop = list->mapToGlobal(QPoint(0, 0));
            // The dropped height counts from the top of the field, not from its bottom edge.
            const int droppedBottom = fieldTop.y() + windowInfo(session.control(200))->droppedHeight;
            // Below the field, at most a frame past the height the list was made with, and
            // showing some entries of the forty (it scrolls).
            EXPECT_GE(popup->geometry().top(), fieldTop.y() + list->height() - 1);
            // With the field's top at y 100 and a dropped height of 90, the popup may reach down
            // to y 194.
            EXPECT_LE(popup->geometry().bottom(), droppedBottom + 4);
            EXPECT_GT(popup->geometry().height(), list->height());
            list->hidePopup();
            endDialog(session.activeDialog(), 0);
        });
    qttest::runDialog(controls);
    EXPECT_TRUE(session.scriptDone());
}
