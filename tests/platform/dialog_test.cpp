// The dialog manager: building from a template, the modal loop, nesting,
// focus, and the dialog's keys (Enter, Esc, Tab, arrows, Space, Close).
#include "test_dialogs.h"

namespace layertest {
namespace {

// Runs dialogs from templates and checks where the focus goes, which button a key answers with,
// and what the modal call returns. A typical test queues its keys, clicks and checks first and
// then calls runDialog, which plays them while the dialog is open. A lambda given to expect
// therefore runs inside the modal loop, not at the place where it is written. Steps act on the
// focus and state left by the steps before them, so their order matters. The dialog procedure
// follows the settings in record and notes there what it receives, for checks during and after the
// run.
class DialogTest : public LayerTest {};

LRESULT plainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return defWindowProc(hwnd, msg, wParam, lParam);
}

// Gives an owner for dialogs that is visible and takes the focus when shown. The caller destroys
// it.
HWND makeMainWindow() {
    WNDCLASS cls;
    cls.lpfnWndProc = plainWindowProc;
    cls.lpszClassName = "DialogTestMain";
    registerClass(cls);  // already there from an earlier test: fine
    HWND main = createWindow("DialogTestMain", "Main", WS_OVERLAPPEDWINDOW, 100, 50, 400, 300, 0, 0, 1);
    showWindow(main, SW_SHOWNORMAL);
    return main;
}

TEST_F(DialogTest, FocusStartsOnTheFirstTabStopWhichInitDialogIsGiven) {
    s.expect([&] {
        EXPECT_EQ(getFocus(), item(IDOK));
        EXPECT_EQ(record.initFocusParam, item(IDOK));
        EXPECT_EQ(s.activeWindow(), dialogOf());
        EXPECT_EQ(s.activeCaption(), "Form");
        EXPECT_TRUE(isWindowVisible(dialogOf()));
    });
    s.key(VK_RETURN);
    EXPECT_EQ(runDialog(s, kForm), IDOK);
    EXPECT_FALSE(isWindow(dialogOf())) << "the dialog is destroyed when it ends";
}

TEST_F(DialogTest, FirstFocusPassesOverDisabledTabStops) {
    // Must be set before runDialog, because the procedure disables these controls while the dialog
    // is being initialised. OK and Cancel are the first two tab stops, so Apply is the first one
    // left.
    record.disableOnInit = {IDOK, IDCANCEL};
    s.expect([&] { EXPECT_EQ(getFocus(), item(kApply)); });
    s.click(kApply).click(IDOK);  // a disabled OK ignores the click
    s.expect([&] { EXPECT_TRUE(isWindow(dialogOf())); });
    s.key(VK_ESCAPE);  // nor does a disabled Cancel answer Esc
    s.expect([&] {
        EXPECT_TRUE(isWindow(dialogOf()));
        // Without this the second Esc would be ignored like the first, and the dialog would stay
        // open.
        enableWindow(item(IDCANCEL), true);
    });
    s.key(VK_ESCAPE);
    EXPECT_EQ(runDialog(s, kForm), IDCANCEL);
}

TEST_F(DialogTest, InitDialogReturningFalseKeepsTheFocusItChose) {
    // FALSE as the answer to WM_INITDIALOG means that the procedure has set the focus itself, so
    // the manager must leave it there and not move it to OK.
    record.initResult = FALSE;
    record.focusOnInit = kCheck;
    s.expect([&] {
        EXPECT_EQ(getFocus(), item(kCheck));
        // No button takes part here: the 5 given to endDialog comes back unchanged as the result
        // of the modal call.
        endDialog(dialogOf(), 5);
    });
    EXPECT_EQ(runDialog(s, kForm), 5);
}

TEST_F(DialogTest, ControlsArePlacedInPixelsFromDialogUnits) {
    // Base units 6 x 13: x and width by 6/4, y and height by 13/8, rounded.
    s.expect([&] {
        RECT ok = windowInfo(item(IDOK))->rect;
        EXPECT_EQ(ok.left, 225);   // 150 * 1.5
        EXPECT_EQ(ok.top, 8);      // 5 * 1.625 = 8.125
        // The right and bottom edges are the position plus the size, each rounded by itself: 225 +
        // 75 = 300 across, and 8 + 23 = 31 down.
        EXPECT_EQ(ok.right, 300);  // + 50 * 1.5
        EXPECT_EQ(ok.bottom, 31);  // + 14 * 1.625 = 22.75 -> 23
        RECT cancel = windowInfo(item(IDCANCEL))->rect;
        EXPECT_EQ(cancel.top, 36);  // 22 * 1.625 = 35.75
        RECT dlg = windowInfo(dialogOf())->rect;
        EXPECT_EQ(dlg.left, 15);  // 10 * 1.5, from the screen's origin without an owner
        EXPECT_EQ(dlg.top, 33);   // 20 * 1.625 = 32.5, a half rounds up
        // The width in dialog units is 210, and 210 * 1.5 = 315.
        EXPECT_EQ(dlg.right - dlg.left, 315);
        EXPECT_EQ(dlg.bottom - dlg.top, 211);  // 130 * 1.625 = 211.25
        // This is the class name Windows itself gives to dialog windows.
        EXPECT_EQ(windowInfo(dialogOf())->className, "#32770");
        EXPECT_TRUE(windowInfo(dialogOf())->isDialog);
    });
    s.key(VK_RETURN);
    runDialog(s, kForm);
}

TEST_F(DialogTest, NestedDialogsDisableTheirOwnersAndGiveTheFocusBack) {
    HWND main = makeMainWindow();
    // The main window has to hold the focus before the dialog opens, or the last check could not
    // tell that the focus was given back.
    ASSERT_EQ(getFocus(), main);
    // A click on Apply makes the procedure open a second dialog from within the first. The steps
    // after the click are then played in the inner modal loop until Enter ends it, and the later
    // ones in the outer loop again.
    record.openInnerOn = kApply;
    s.click(kApply);
    s.expect([&] {
        HWND inner = s.activeWindow();
        EXPECT_EQ(s.activeCaption(), "Inner");
        EXPECT_EQ(getParent(inner), dialogOf());
        EXPECT_FALSE(isWindowEnabled(dialogOf()));
        EXPECT_FALSE(isWindowEnabled(main));
        EXPECT_EQ(getFocus(), getDlgItem(inner, IDOK));
    });
    s.key(VK_RETURN);
    s.expect([&] {
        EXPECT_EQ(record.innerResult, 77);
        EXPECT_EQ(s.activeCaption(), "Form");
        EXPECT_TRUE(isWindowEnabled(dialogOf()));
        // Ending the inner dialog enables only its direct owner. The main window belongs to the
        // outer dialog and stays disabled until that one ends too.
        EXPECT_FALSE(isWindowEnabled(main));
        EXPECT_EQ(getFocus(), item(kApply)) << "the focus goes back to where it was in the owner";
    });
    s.key(VK_ESCAPE);
    EXPECT_EQ(runDialog(s, kForm, recordingProc, main), IDCANCEL);
    EXPECT_TRUE(isWindowEnabled(main));
    EXPECT_EQ(getFocus(), main);
    destroyWindow(main);
}

// The layer also publishes that button as the default one, for the driver to show.
TEST_F(DialogTest, EnterAnswersWithTheFocusedPushButtonElseTheDefaultOne) {
    struct Case {
        const char* name;
        int focusId;
        int expectedId;
    };
    const Case cases[] = {
        {"an edit has the focus: the default button", kEdit, IDOK},
        {"a check box has the focus: the default button", kCheck, IDOK},
        {"a push button has the focus: that button", kApply, kApply},
        {"Cancel has the focus: Cancel", IDCANCEL, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with an empty record and a driver of its own, so that the single click
        // counted below can only come from this row.
        record = Record{};
        test::ScriptedDriver d;
        d.focus(c.focusId).expect([&] {
            // Just one of the three buttons may be marked as the default at a time. With the focus
            // on Apply it is Apply and no longer OK; with the focus on the edit it is OK.
            for (int id : {IDOK, IDCANCEL, kApply})
                EXPECT_EQ(windowInfo(item(id))->isDefault, id == c.expectedId) << id;
        });
        d.key(VK_RETURN);
        // OK and Cancel have already closed the dialog at this point. Apply leaves it open, so the
        // script has to end it, or the modal loop would go on waiting.
        if (c.expectedId != IDOK && c.expectedId != IDCANCEL) d.expect([&] { endDialog(dialogOf(), 0); });
        runDialog(d, kForm);
        ASSERT_EQ(clicks().size(), 1u);
        const Command cmd = clicks().back();
        EXPECT_EQ(cmd.id, c.expectedId);
        EXPECT_EQ(cmd.code, BN_CLICKED);
        EXPECT_NE(cmd.from, 0);
    }
}

TEST_F(DialogTest, EnterWithoutADefaultButtonSendsIdOk) {
    // The edit is the first tab stop and gets the focus, so no push button is focused when Enter
    // comes, and Go is not marked as the default. That leaves plain IDOK as the answer.
    static const win::ControlTemplate controls[] = {
        {"EDIT", "", 5, 5, 5, 40, 12, kChild | WS_TABSTOP | WS_BORDER},
        {"BUTTON", "Go", 6, 50, 5, 40, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    };
    static const win::DialogTemplate plain = {"PLAIN", "Plain", 0, 0, 100, 30, WS_POPUP | WS_CAPTION, "", 8, controls};
    s.key(VK_RETURN);
    EXPECT_EQ(runDialog(s, plain), IDOK);
    ASSERT_EQ(clicks().size(), 1u);
    EXPECT_EQ(clicks()[0].id, IDOK);
    EXPECT_EQ(clicks()[0].from, 0) << "no control has the id IDOK";
}

TEST_F(DialogTest, EscapeSendsCancelWithTheCancelButton) {
    s.key(VK_ESCAPE);
    EXPECT_EQ(runDialog(s, kForm), IDCANCEL);
    ASSERT_EQ(record.commands.size(), 1u);
    EXPECT_EQ(record.commands[0].id, IDCANCEL);
    EXPECT_EQ(record.commands[0].code, BN_CLICKED);
    EXPECT_NE(record.commands[0].from, 0);
}

TEST_F(DialogTest, CloseOnTheSystemMenuBecomesCancel) {
    s.close();
    EXPECT_EQ(runDialog(s, kForm), IDCANCEL);
    // Close takes the same path as Esc: one IDCANCEL command, not a second way of ending the
    // dialog.
    ASSERT_EQ(record.commands.size(), 1u);
    EXPECT_EQ(record.commands[0].id, IDCANCEL);
}

TEST_F(DialogTest, EscapeAndCloseDoNothingWhenCancelIsNotHandled) {
    // The procedure now notes IDCANCEL but does not end the dialog. Esc and Close each leave one
    // command, which makes the two counted below, and OK is needed to get out.
    record.closeOnCancel = false;
    s.key(VK_ESCAPE).close();
    s.expect([&] {
        EXPECT_TRUE(isWindow(dialogOf()));
        EXPECT_EQ(codesFrom(IDCANCEL).size(), 2u);
    });
    s.click(IDOK);
    EXPECT_EQ(runDialog(s, kForm), IDOK);
}

TEST_F(DialogTest, TabAndShiftTabWalkTheTabStopsInTemplateOrderAndWrap) {
    record.disableOnInit = {kCheck};
    // Tab stops: OK, Cancel, Apply, edit, (check box disabled), radio A, list,
    // read-only edit; the other radio buttons and the static have none. The
    // group D, E has no tab stop at all: Tab enters it at D, its first.
    const int forward[] = {IDCANCEL, kApply, kEdit, kRadioA, kRadioD, kList, kReadOnly, IDOK};
    for (int id : forward) {
        s.key(VK_TAB);
        // The id is captured by value because the check runs later, in runDialog, when this loop
        // variable no longer exists; a reference to it would dangle.
        s.expect([&, id] { EXPECT_EQ(getDlgCtrlID(getFocus()), id); });
    }
    // The forward walk ended on OK, so the first Shift+Tab wraps to the last stop, the read-only
    // edit. The last step goes from radio A to the edit, past the disabled check box.
    const int backward[] = {kReadOnly, kList, kRadioD, kRadioA, kEdit};
    for (int id : backward) {
        s.key(VK_TAB, true);
        s.expect([&, id] { EXPECT_EQ(getDlgCtrlID(getFocus()), id); });
    }
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
    // The one click is Cancel's, from the closing Esc; the thirteen Tab steps add none.
    EXPECT_EQ(clicks().size(), 1u) << "Tab clicks nothing";
}

TEST_F(DialogTest, ARadioGroupWithoutATabStopIsEnteredAtItsChosenButton) {
    // E is chosen first, and then the focus goes to the list, so that Shift+Tab enters the group
    // from behind. With no button chosen the group would be entered at D, as in the test above.
    s.click(kRadioE).focus(kList);
    s.key(VK_TAB, true);
    s.expect([&] { EXPECT_EQ(getDlgCtrlID(getFocus()), kRadioE); });
    s.key(VK_UP);  // the arrows go on from there, choosing as they go
    s.expect([&] {
        EXPECT_EQ(getDlgCtrlID(getFocus()), kRadioD);
        EXPECT_TRUE(s.checked(kRadioD));
        EXPECT_FALSE(s.checked(kRadioE));
    });
    // Tab leaves the group as a whole: from D it goes to the list and does not stop at E.
    s.key(VK_TAB);
    s.expect([&] { EXPECT_EQ(getDlgCtrlID(getFocus()), kList); });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(DialogTest, ArrowsMoveThroughARadioGroupCheckingAndClicking) {
    s.click(kRadioA);
    s.key(VK_DOWN);
    s.expect([&] {
        EXPECT_EQ(getFocus(), item(kRadioB));
        EXPECT_TRUE(s.checked(kRadioB));
        EXPECT_FALSE(s.checked(kRadioA));
        ASSERT_FALSE(record.commands.empty());
        EXPECT_EQ(record.commands.back().id, kRadioB);
        EXPECT_EQ(record.commands.back().code, BN_CLICKED);
        EXPECT_EQ(record.commands.back().checkThen, BST_CHECKED) << "checked before the parent hears of it";
    });
    s.key(VK_RIGHT).key(VK_DOWN);  // C, then around to A: the static ends the group
    s.expect([&] {
        EXPECT_EQ(getFocus(), item(kRadioA));
        EXPECT_TRUE(s.checked(kRadioA));
        EXPECT_FALSE(s.checked(kRadioC));
        // Disabled only now, because the steps before had to pass through C. Going up from A would
        // otherwise wrap around to C.
        enableWindow(item(kRadioC), false);
    });
    s.key(VK_UP);  // C is disabled: passed over
    s.expect([&] { EXPECT_EQ(getFocus(), item(kRadioB)); });
    s.key(VK_LEFT);
    s.expect([&] {
        EXPECT_EQ(getFocus(), item(kRadioA));
        EXPECT_FALSE(s.checked(kRadioD)) << "the other group is untouched";
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(DialogTest, ArrowsStayWithAnEdit) {
    // An edit needs the arrow keys itself, so the manager must not use them to move the focus.
    s.focus(kEdit).key(VK_DOWN).key(VK_UP);
    s.expect([&] { EXPECT_EQ(getFocus(), item(kEdit)); });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(DialogTest, ArrowsOnPushButtonsMoveWithinTheirGroupWithoutClicking) {
    s.key(VK_DOWN);
    s.expect([&] {
        EXPECT_EQ(getFocus(), item(IDCANCEL));
        // Unlike radio buttons, push buttons act when clicked, so moving onto Cancel must not send
        // its command; that would close the dialog.
        EXPECT_TRUE(record.commands.empty());
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(DialogTest, TheFocusGivenToTheDialogGoesOnToItsLastFocusedControl) {
    s.focus(kEdit);
    s.expect([&] {
        // The dialog window is only a container. If it kept the focus itself, the keys typed next
        // would not reach the edit.
        setFocus(dialogOf());
        EXPECT_EQ(getFocus(), item(kEdit));
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(DialogTest, SpaceClicksTheFocusedButton) {
    s.focus(kCheck).key(VK_SPACE);
    s.expect([&] {
        EXPECT_TRUE(s.checked(kCheck));
        // Comparing the whole list shows that one press gives exactly one click.
        EXPECT_EQ(codesFrom(kCheck), std::vector<WORD>{BN_CLICKED});
    });
    s.focus(IDCANCEL).key(VK_SPACE);
    EXPECT_EQ(runDialog(s, kForm), IDCANCEL);
}

TEST_F(DialogTest, TheDialogProcedureSeesRegisteredMessagesPostedToIt) {
    // The number is handed out at run time, so the test compares with the returned value and not
    // with a constant.
    UINT help = registerWindowMessage("DialogTestMessage");
    // Posted, not sent: the message has to come through the queue and the modal loop, so its
    // arrival is checked in a separate step.
    s.expect([&] { postMessage(dialogOf(), help, 0, 0); });
    s.expect([&] {
        ASSERT_EQ(record.others.size(), 1u);
        EXPECT_EQ(record.others[0].first, help);
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(DialogTest, AQuitEndsTheModalLoopAndReachesTheLoopBelow) {
    s.expect([] { postQuitMessage(3); });
    runDialog(s, kForm);
    EXPECT_FALSE(isWindow(dialogOf()));
    MSG msg;
    // The modal loop uses up the WM_QUIT that ends it, so it has to be put back for the loop below
    // to end as well, with its exit code 3 intact.
    ASSERT_TRUE(peekMessage(msg, true));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3);
}

// The result -1 tells a dialog that could not be opened from one that was cancelled, which gives
// IDCANCEL.
TEST_F(DialogTest, AMissingTemplateGivesMinusOne) { EXPECT_EQ(dialogBox(0, "NO SUCH DIALOG", 0, recordingProc), -1); }

TEST_F(DialogTest, ADialogWithAnUnknownControlClassFails) {
    static const win::ControlTemplate controls[] = {
        {"NoSuchClass", "", 5, 5, 5, 40, 12, kChild},
    };
    static const win::DialogTemplate broken = {"BROKEN", "Broken", 0, 0, 100, 30, WS_POPUP, "", 8, controls};
    // Comparing the number of windows covers the dialog window itself as well as its controls.
    size_t before = allWindows().size();
    EXPECT_EQ(dialogBoxIndirect(0, broken, 0, recordingProc), -1);
    EXPECT_EQ(allWindows().size(), before) << "nothing is left behind";
    EXPECT_TRUE(record.dialogs.empty());
}

}  // namespace
}  // namespace layertest
