// Modeless dialogs (createDialog): their keys go through the dialog manager
// also while a modal dialog runs, they take no owner's input away, and when
// one that had the focus goes, the focus goes back to the modal dialog. And
// the edit's append (EM_SETSEL, EM_REPLACESEL) that a driver shows piece by
// piece.
#include "test_dialogs.h"

namespace layertest {
namespace {

inline constexpr int kText = 80, kPress = 81;

const win::ControlTemplate kPanelControls[] = {
    {"EDIT", "", kText, 5, 5, 120, 40, kChild | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_READONLY},
    {"BUTTON", "&Press", kPress, 5, 50, 40, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
};
const win::DialogTemplate kPanel = {"PANELDLG",
                                    "Panel",
                                    0,
                                    0,
                                    130,
                                    70,
                                    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                    "MS Sans Serif",
                                    8,
                                    kPanelControls};

// What the modeless panel's procedure saw.
struct PanelRecord {
    std::vector<int> commands;
    LPARAM initParam = 0;
    std::vector<std::pair<WORD, WORD>> sizes;
};
PanelRecord panel;

BOOL panelProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        panel.initParam = lParam;
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(static_cast<DWORD>(lParam)) != BN_CLICKED) return TRUE;  // the edit's notifications
        panel.commands.push_back(static_cast<int16_t>(wParam));
        if (wParam == IDCANCEL) destroyWindow(dialog);
        return TRUE;
    case WM_SIZE:
        panel.sizes.emplace_back(LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
        return TRUE;
    default:
        return FALSE;
    }
}

// A driver that records what it is told of one window's text.
class AppendRecorder : public test::ScriptedDriver {
public:
    HWND watched = 0;
    std::vector<std::pair<Change, std::string>> seen;  // Text: the whole text; Appended: what was new
    void windowChanged(HWND hwnd, Change what) override {
        ScriptedDriver::windowChanged(hwnd, what);
        if (hwnd != watched) return;
        const WindowInfo* info = windowInfo(hwnd);
        if (what == Change::Text) seen.emplace_back(what, info->text);
        if (what == Change::Appended) seen.emplace_back(what, info->text.substr(info->appendedFrom));
    }
};

class ModelessDialogTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        panel = PanelRecord{};
    }
};

TEST_F(ModelessDialogTest, ItsKeysAreItsOwnWhileAModalDialogRunsAndItsEndGivesTheFocusBack) {
    HWND modeless = 0;
    s.expect([&] {
        modeless = createDialogIndirectParam(0, kPanel, 0, panelProc, 1234);
        ASSERT_NE(modeless, 0);
        EXPECT_EQ(panel.initParam, 1234);
        EXPECT_TRUE(isWindowVisible(modeless)) << "a template with WS_VISIBLE shows";
        EXPECT_EQ(getFocus(), getDlgItem(modeless, kText)) << "WM_INITDIALOG said TRUE: its first tab stop";
        EXPECT_TRUE(isWindowEnabled(dialogOf())) << "the modal dialog is not held";
    });
    // Tab and Esc in the panel: its dialog manager's, not the modal dialog's.
    s.key(VK_TAB).expect([&] { EXPECT_EQ(getFocus(), getDlgItem(modeless, kPress)); });
    s.key(VK_RETURN).expect([&] {
        EXPECT_EQ(panel.commands, std::vector<int>{kPress}) << "Enter presses the focused button";
        EXPECT_TRUE(record.commands.empty()) << "nothing reached the modal dialog";
    });
    s.key(VK_ESCAPE).expect([&] {
        EXPECT_EQ(panel.commands, (std::vector<int>{kPress, IDCANCEL}));
        EXPECT_FALSE(isWindow(modeless));
        EXPECT_EQ(getFocus(), item(IDOK)) << "the focus is back where it was in the modal dialog";
    });
    s.key(VK_RETURN);
    EXPECT_EQ(runDialog(s, kForm), IDOK);
}

TEST_F(ModelessDialogTest, AResizableFrameTakesTheUsersSizeAndAFixedOneDoesNot) {
    setDriver(&s);
    HWND modeless = createDialogIndirectParam(0, kPanel, 0, panelProc, 0);
    ASSERT_NE(modeless, 0);
    inputSize(modeless, 300, 200);
    RECT client{};
    getClientRect(modeless, client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_EQ(panel.sizes, (std::vector<std::pair<WORD, WORD>>{{300, 200}}));
    inputSize(modeless, 300, 200);
    EXPECT_EQ(panel.sizes.size(), 1u) << "the same size again is no change";
    destroyWindow(modeless);

    // A modal dialog's frame is of a fixed size.
    s.expect([&] {
        RECT before{};
        getClientRect(dialogOf(), before);
        inputSize(dialogOf(), 500, 400);
        RECT after{};
        getClientRect(dialogOf(), after);
        EXPECT_EQ(after.right, before.right);
        EXPECT_EQ(after.bottom, before.bottom);
    });
    s.key(VK_RETURN);
    runDialog(s, kForm);
}

TEST_F(ModelessDialogTest, AnEditGrowsAtItsEndPieceByPieceAndElsewhereAsAWhole) {
    AppendRecorder driver;
    setDriver(&driver);
    HWND modeless = createDialogIndirectParam(0, kPanel, 0, panelProc, 0);
    HWND text = getDlgItem(modeless, kText);
    driver.watched = text;
    setWindowText(text, "one\n");
    const auto append = [&](LPARAM selection, const char* added) {
        sendMessage(text, EM_SETSEL, 0, selection);
        sendMessage(text, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(added));
    };
    append(MAKELONG(0xFFFF, 0xFFFF), "two\n");
    append(MAKELONG(0xFFFF, 0xFFFF), "three");
    append(MAKELONG(0, 3), "ONE");  // a selection inside: the whole text anew
    append(MAKELONG(9, 5), "-");    // given backwards: the same selection
    EXPECT_EQ(getWindowText(text), "ONE\nt-hree");
    const std::vector<std::pair<Change, std::string>> expected = {
        {Change::Text, "one\n"},           {Change::Appended, "two\n"},   {Change::Appended, "three"},
        {Change::Text, "ONE\ntwo\nthree"}, {Change::Text, "ONE\nt-hree"},
    };
    EXPECT_EQ(driver.seen, expected);
    // A text longer than EM_SETSEL's positions: 0xFFFF still stands for its end.
    const std::string big(70000, 'x');
    setWindowText(text, big);
    append(MAKELONG(0xFFFF, 0xFFFF), "end");
    EXPECT_EQ(driver.seen.back(), (std::pair<Change, std::string>{Change::Appended, "end"}));
    EXPECT_EQ(windowInfo(text)->text.size(), big.size() + 3);
    destroyWindow(modeless);
}

TEST_F(ModelessDialogTest, TheFixedPitchFontIsAStockFontAControlIsGiven) {
    setDriver(&s);
    HWND modeless = createDialogIndirectParam(0, kPanel, 0, panelProc, 0);
    HWND text = getDlgItem(modeless, kText);
    EXPECT_FALSE(windowInfo(text)->fixedPitch);
    HGDIOBJ fixed = getStockObject(ANSI_FIXED_FONT);
    EXPECT_NE(fixed, 0);
    EXPECT_NE(fixed, getStockObject(WHITE_BRUSH));
    sendMessage(text, WM_SETFONT, fixed, 0);
    EXPECT_TRUE(windowInfo(text)->fixedPitch);
    sendMessage(text, WM_SETFONT, 0, 0);
    EXPECT_FALSE(windowInfo(text)->fixedPitch) << "no font: the dialog's again";
    destroyWindow(modeless);
}

}  // namespace
}  // namespace layertest
