// A binding table drives its dialog: a row shows its box as the record's flag
// stands, stores the box's tick (on OK, or at once when clicked), and gives
// F1 its topic on the box and on the controls that go with it. A dialog of
// the test's own with a procedure written as an option dialog's, run by the
// layer under the scripted driver with the program's F1 filter.
#include "controls/dialog_bindings.h"
#include "controls/context_help.h"
#include "platform/driver.h"
#include "platform/resource_table.h"
#include "platform/win_api.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <vector>

using namespace win;
using namespace controls;
using test::ScriptedDriver;

namespace {

struct Options {
    uint16_t mirror = 0;
    uint16_t border = 0;
};
Options options;

constexpr int kMirror = 101, kBorder = 102, kBorderWidth = 103, kUnbound = 104;
constexpr uint32_t kDialogTopic = 500, kMirrorTopic = 501, kBorderTopic = 502;

constexpr Binding<Options> kRows[] = {
    {{kMirror}, &Options::mirror, kMirrorTopic},
    {{kBorder, kBorderWidth}, &Options::border, kBorderTopic},
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
const ControlTemplate kControls[] = {
    {"BUTTON", "OK", IDOK, 100, 5, 40, 14, kChild | BS_DEFPUSHBUTTON},
    {"BUTTON", "Mirror", kMirror, 5, 5, 60, 10, kChild | BS_AUTOCHECKBOX},
    {"BUTTON", "Border", kBorder, 5, 17, 60, 10, kChild | BS_AUTOCHECKBOX},
    {"EDIT", "", kBorderWidth, 5, 29, 40, 12, kChild | WS_BORDER},
    {"BUTTON", "Unbound", kUnbound, 5, 43, 60, 10, kChild | BS_AUTOCHECKBOX},
};
const DialogTemplate kOptionsDialog = {
    "BINDDLG", "Bound", 0, 0, 150, 60, WS_POPUP | WS_VISIBLE | WS_CAPTION, "MS Sans Serif", 8, kControls};

BOOL optionsProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (isHelpRequest(msg)) {
        chooseHelpContext(contextOf(kRows, focusedControlId(), kDialogTopic));
        return TRUE;
    }
    switch (msg) {
    case WM_INITDIALOG:
        showTicks(dialog, kRows, options);
        return TRUE;
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            storeTicks(dialog, kRows, options);
            endDialog(dialog, IDOK);
            return TRUE;
        case kBorder:  // stored at once, as a box that switches controls on is
            storeTick(dialog, kRows, options, kBorder);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

TEST(DialogBindings, ARowShowsItsFlagStoresItsTickAndGivesF1ItsTopic) {
    helpRequestMessage = registerWindowMessage("HelpHookMessage");
    helpHook = setWindowsHookEx(WH_MSGFILTER, HELPMESSAGEFILTERHOOK, 0, getWindowTask(0));
    options = {1, 0};
    ScriptedDriver s;
    s.expect([&] {
        EXPECT_TRUE(s.checked(kMirror));
        EXPECT_FALSE(s.checked(kBorder));
    });
    s.focus(kMirror).key(VK_F1).focus(kBorderWidth).key(VK_F1).focus(kUnbound).key(VK_F1);
    s.click(kMirror).expect([] { EXPECT_EQ(options.mirror, 1) << "a box the procedure leaves is stored by OK"; });
    s.click(kBorder).expect([] { EXPECT_EQ(options.border, 1); });
    s.click(kUnbound).click(IDOK);

    setDriver(&s);
    EXPECT_EQ(dialogBoxIndirect(0, kOptionsDialog, 0, optionsProc), IDOK);
    setDriver(nullptr);
    unhookWindowsHookEx(helpHook);

    EXPECT_TRUE(s.scriptDone());
    EXPECT_EQ(options.mirror, 0);
    EXPECT_EQ(options.border, 1);
    std::vector<DWORD> topics;
    for (const auto& h : s.helpRequests) topics.push_back(h.data);
    EXPECT_EQ(topics, (std::vector<DWORD>{kMirrorTopic, kBorderTopic, kDialogTopic}));
    EXPECT_EQ(helpContext, kDialogTopic);
}

TEST(DialogBindings, F1CanLeaveTheContextAsItIs) {
    constexpr Binding<Options> rows[] = {{{kMirror}, nullptr, kContextStays}};
    EXPECT_EQ(contextOf(rows, kMirror, kDialogTopic), kContextStays);
    EXPECT_EQ(contextOf(rows, 0, kDialogTopic), kDialogTopic) << "no focus gives the dialog's topic";
}

}  // namespace
