// The message-filter hook, and input that the layer drops: aimed at disabled
// windows or at the owner of an open modal dialog.
#include "test_dialogs.h"

#include <stdexcept>

namespace layertest {
namespace {

// Runs scripted dialogs to check what a WH_MSGFILTER hook does with keys before the focused
// control sees them, and which input is dropped because its target is disabled or owns an open
// modal dialog. Steps are queued on s before the dialog runs, and each expect step checks the
// state left by the steps ahead of it. Hook and window procedures are plain functions, so they
// report through file-level variables, which a test clears before it relies on them. Hooks listed
// in hooks are removed in TearDown, even after an assertion has ended a test early.
class HookInputTest : public LayerTest {
protected:
    void TearDown() override {
        for (HHOOK h : hooks) unhookWindowsHookEx(h);
        LayerTest::TearDown();
    }
    std::vector<HHOOK> hooks;
};

// A control that records the keys it is given.
std::vector<WPARAM> keysSeen;
// A recorded key stops here and gets no default handling; every other message does.
LRESULT keyLogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN) {
        keysSeen.push_back(wParam);
        return 0;
    }
    return defWindowProc(hwnd, msg, wParam, lParam);
}

void registerKeyLog() {
    WNDCLASS cls;
    cls.lpfnWndProc = keyLogProc;
    cls.lpszClassName = "KeyLog";
    registerClass(cls);
}

// Control 5 is the first tab stop, so it has the focus when the dialog opens. It has no handling
// of its own for Enter, which is left to the default button.
const win::ControlTemplate kKeyControls[] = {
    {"KeyLog", "", 5, 5, 5, 40, 12, kChild | WS_TABSTOP},
    {"BUTTON", "OK", IDOK, 50, 5, 40, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
};
const win::DialogTemplate kKeyDialog = {"KEYDLG", "Keys", 0, 0, 100, 30, WS_POPUP | WS_CAPTION, "", 8, kKeyControls};

// The program's F1 hook in small: F1 in a dialog is consumed and becomes a
// posted request to the top-level window.
HHOOK f1Hook = 0;
UINT f1Request = 0;
std::vector<int16_t> f1Codes;
// Every code is noted before the filter, so a test can also check the codes of messages that are
// passed on. Returning 1 consumes the message.
LRESULT f1HookProc(int16_t code, WPARAM wParam, const MSG* msg) {
    f1Codes.push_back(code);
    if (code < 0 || !msg || code != MSGF_DIALOGBOX || msg->message != WM_KEYDOWN || msg->wParam != VK_F1)
        return callNextHookEx(f1Hook, code, wParam, msg);
    // Climbs from the focused control to the first window without WS_CHILD. The style test stops
    // the climb at a popup dialog, whose parent word could otherwise lead on to its owner.
    HWND top = msg->hwnd;
    while ((getWindowLong(top, GWL_STYLE) & WS_CHILD) && getWindowWord(top, GWW_HWNDPARENT))
        top = getWindowWord(top, GWW_HWNDPARENT);
    postMessage(top, f1Request, 0, 0);
    return 1;
}

// A newer hook that watches and passes everything on.
HHOOK watchHook = 0;
int watched = 0;
// Returns the older hook's answer unchanged; a plain 0 here would let through a key that
// f1HookProc had consumed.
LRESULT watchHookProc(int16_t code, WPARAM wParam, const MSG* msg) {
    ++watched;
    return callNextHookEx(watchHook, code, wParam, msg);
}

TEST_F(HookInputTest, TheHookConsumesF1BeforeTheFocusedControlSeesIt) {
    registerKeyLog();
    keysSeen.clear();
    f1Codes.clear();
    f1Request = registerWindowMessage("LayerTestHelp");
    f1Hook = setWindowsHookEx(WH_MSGFILTER, f1HookProc, 0, getWindowTask(0));
    ASSERT_NE(f1Hook, 0u);
    hooks.push_back(f1Hook);

    s.expect([&] { EXPECT_EQ(getDlgCtrlID(getFocus()), 5); });
    // Space follows F1 to show that the control does receive keys, so the missing F1 is the hook's
    // doing.
    s.key(VK_F1).key(VK_SPACE);
    s.expect([&] {
        EXPECT_EQ(keysSeen, std::vector<WPARAM>{VK_SPACE}) << "F1 never reaches the control";
        ASSERT_EQ(record.others.size(), 1u);
        EXPECT_EQ(record.others[0].first, f1Request);
        for (int16_t code : f1Codes) EXPECT_EQ(code, MSGF_DIALOGBOX);
    });
    s.key(VK_RETURN);
    runDialog(s, kKeyDialog);
}

TEST_F(HookInputTest, TheNewestHookIsCalledFirstAndPassesOn) {
    registerKeyLog();
    keysSeen.clear();
    f1Request = registerWindowMessage("LayerTestHelp");
    f1Hook = setWindowsHookEx(WH_MSGFILTER, f1HookProc, 0, 1);
    // Installed second, so it is called first and reaches f1HookProc only through callNextHookEx.
    watchHook = setWindowsHookEx(WH_MSGFILTER, watchHookProc, 0, 1);
    hooks = {f1Hook, watchHook};
    watched = 0;
    s.key(VK_F1);
    s.expect([&] {
        EXPECT_GT(watched, 0);
        EXPECT_TRUE(keysSeen.empty()) << "the older hook still consumed F1";
        EXPECT_EQ(record.others.size(), 1u);
        // The second call fails because the handle is already gone. The list is then cut to f1Hook
        // so that TearDown does not remove the watcher again.
        EXPECT_TRUE(unhookWindowsHookEx(watchHook));
        EXPECT_FALSE(unhookWindowsHookEx(watchHook));
        hooks = {f1Hook};
    });
    s.key(VK_RETURN);
    runDialog(s, kKeyDialog);
    EXPECT_EQ(callNextHookEx(f1Hook, 0, 0, nullptr), 0) << "the end of the chain";
}

TEST_F(HookInputTest, WithoutAHookF1ReachesTheControl) {
    registerKeyLog();
    keysSeen.clear();
    s.key(VK_F1);
    s.expect([&] { EXPECT_EQ(keysSeen, std::vector<WPARAM>{VK_F1}); });
    s.key(VK_RETURN);
    runDialog(s, kKeyDialog);
}

TEST_F(HookInputTest, DisabledControlsTakeNoInput) {
    s.expect([&] {
        // The list needs an entry before it is disabled: picking index 0 of an empty list would
        // leave -1 in any case and prove nothing.
        sendDlgItemMessage(dialogOf(), kList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("entry"));
        for (int id : {kCheck, kEdit, kList, kApply, kRadioB}) enableWindow(item(id), false);
    });
    s.click(kCheck).click(kApply).click(kRadioB).replaceText(kEdit, "typed").pick(kList, 0);
    s.expect([&] {
        EXPECT_TRUE(record.commands.empty());
        EXPECT_FALSE(s.checked(kCheck));
        EXPECT_FALSE(s.checked(kRadioB));
        EXPECT_EQ(s.text(kEdit), "");
        EXPECT_EQ(s.selection(kList), -1);
        EXPECT_EQ(getFocus(), item(IDOK)) << "nor the focus";
        enableWindow(item(kEdit), true);
    });
    s.replaceText(kEdit, "typed");  // the text dropped above is not delivered late
    s.expect([&] { EXPECT_EQ(s.text(kEdit), "typed"); });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

std::vector<WPARAM> mainCommands;
// WM_CLOSE is left to defWindowProc, which destroys the window, so isWindow tells whether a Close
// got through.
LRESULT mainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        mainCommands.push_back(wParam);
        return 0;
    }
    return defWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(HookInputTest, TheOwnerOfAnOpenDialogTakesNoMenuCloseOrMouse) {
    WNDCLASS cls;
    cls.lpfnWndProc = mainProc;
    cls.lpszClassName = "HookTestMain";  // the only top-level window: the scripted driver's main one
    registerClass(cls);
    HWND main = createWindow("HookTestMain", "Main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, 0, 1);
    mainCommands.clear();
    s.menu(7);
    s.expect([&] {
        inputClose(main);
        inputMouse(main, WM_LBUTTONDOWN, 5, 5);
    });
    // A step of its own, so that anything the input above had queued could have arrived before the
    // check.
    s.expect([&] {
        EXPECT_TRUE(mainCommands.empty());
        EXPECT_TRUE(isWindow(main));
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm, recordingProc, main);

    // Once the dialog is gone the main window takes its menu and Close again.
    test::ScriptedDriver d;
    d.menu(8);
    // The list was not cleared since the dialog ran, so exactly {8} also shows that menu command 7
    // was dropped and not delivered late.
    d.expect([&] { EXPECT_EQ(mainCommands, std::vector<WPARAM>{8}); });
    d.close();
    setDriver(&d);
    // isWindow is asked first, so the loop does not wait for another message once Close has
    // destroyed the window and the script is used up.
    MSG msg;
    while (isWindow(main) && getMessage(msg)) dispatchMessage(msg);
    EXPECT_FALSE(isWindow(main)) << "Close on the main window destroys it";
    EXPECT_TRUE(d.scriptDone());
}

TEST_F(HookInputTest, AScriptThatRunsDryFailsTheWait) {
    setDriver(&s);
    EXPECT_THROW(dialogBoxIndirect(0, kInner, 0, recordingProc), test::ScriptRanDry);
    // The exception leaves the modal call before the dialog was ended, so its window is destroyed
    // here.
    for (HWND dialog : record.dialogs) destroyWindow(dialog);
}

TEST_F(HookInputTest, WithoutADriverWaitingFailsLoudly) {
    setDriver(nullptr);
    MSG msg;
    // Emptied first, since getMessage would return a message still queued and not need to wait.
    while (peekMessage(msg, true)) {
    }
    EXPECT_THROW(getMessage(msg), std::runtime_error);
}

}  // namespace
}  // namespace layertest
