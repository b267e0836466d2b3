// The system keys: Alt with a control's mnemonic in a dialog, Alt with a
// letter that is no mnemonic (never text), and Alt+F4 closing the window it
// is pressed in.
#include "test_dialogs.h"

#include <optional>

namespace layertest {
namespace {

inline constexpr int kSet = 11, kReset = 12, kName = 21, kOff = 13, kBoxed = 31, kPair = 32, kRadio1 = 46, kRadio2 = 47,
                     kNameLabel = 51, kBox = 52;

const win::ControlTemplate kMnemonicControls[] = {
    {"BUTTON", "OK", IDOK, 150, 5, 50, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"BUTTON", "&Cancel", IDCANCEL, 150, 22, 50, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {"BUTTON", "Se&t", kSet, 150, 40, 50, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {"BUTTON", "Rese&t", kReset, 150, 58, 50, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {"BUTTON", "&Disabled", kOff, 150, 76, 50, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON | WS_DISABLED},
    {"EDIT", "&z", kEdit, 5, 5, 80, 12, kChild | WS_BORDER | WS_TABSTOP},
    {"BUTTON", "C&heck", kCheck, 5, 20, 60, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
    {"BUTTON", "Black && White", kPair, 5, 32, 60, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
    {"BUTTON", "Radio &1", kRadio1, 5, 44, 40, 10, kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON},
    {"BUTTON", "Radio &2", kRadio2, 5, 56, 40, 10, kChild | BS_AUTORADIOBUTTON},
    {"STATIC", "&Name", kNameLabel, 5, 70, 40, 8, kChild | WS_GROUP | SS_LEFT},
    {"EDIT", "", kName, 5, 80, 80, 12, kChild | WS_BORDER | WS_TABSTOP},
    {"BUTTON", "&Box", kBox, 90, 70, 50, 40, kChild | BS_GROUPBOX},
    {"BUTTON", "Inside", kBoxed, 95, 82, 40, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
    {"COMBOBOX", "", kList, 5, 96, 80, 40, kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
};

const win::DialogTemplate kMnemonics = {"KEYSDLG",
                                        "Keys",
                                        10,
                                        20,
                                        210,
                                        130,
                                        WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                        "MS Sans Serif",
                                        8,
                                        kMnemonicControls};

class SystemKeysTest : public LayerTest {};

TEST(Mnemonics, AreTakenOutOfShownTexts) {
    struct Case {
        std::string text, shown;
        std::optional<size_t> underlined;  // where the marked character begins in the shown text
    };
    const Case cases[] = {
        {"&Execute", "Execute", 0},
        {"Black && White", "Black & White", std::nullopt},
        {"E&xit", "Exit", 1},
        {"no marker", "no marker", std::nullopt},
        {"trailing &", "trailing ", std::nullopt},
        {"&&&a", "&a", 1},
        {"&One &Two", "One Two", 0},
        {"\xC3\xA9t&\xC3\xA9", "\xC3\xA9t\xC3\xA9", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withoutMnemonics(c.text), c.shown) << c.text;
        ShownText shown = shownText(c.text);
        EXPECT_EQ(shown.text, c.shown) << c.text;
        EXPECT_EQ(shown.mnemonic, c.underlined) << c.text;
    }
}

TEST_F(SystemKeysTest, AltWithAMnemonicActsOnItsControl) {
    struct Case {
        WPARAM key;
        bool shift;
        int focus;                 // where the focus is afterwards
        std::optional<int> click;  // the one command that came, if any
        int checked;               // a box or radio button to find checked (0: none)
    };
    const Case cases[] = {
        {'H', false, kCheck, kCheck, kCheck},     // a check box takes the focus and ticks
        {'H', true, kCheck, kCheck, kCheck},      // the mnemonic has no case
        {'2', false, kRadio2, kRadio2, kRadio2},  // a radio button is chosen
        {'T', false, kSet, kSet, 0},              // a push button is pressed
        {'N', false, kName, std::nullopt, 0},     // a text hands the focus to the control after it
        {'B', false, kBoxed, std::nullopt, 0},    // and so does a group box
        {'W', false, kEdit, std::nullopt, 0},     // "&&" marks nothing
        {'D', false, kEdit, std::nullopt, 0},     // a disabled control is passed over
        {'Z', false, kEdit, std::nullopt, 0},     // an edit's text is its content, not a label
        {'Q', false, kEdit, std::nullopt, 0},     // no control has it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Alt+" << static_cast<char>(c.key) << (c.shift ? " with Shift" : ""));
        record = Record{};
        test::ScriptedDriver script;
        script.focus(kEdit).altKey(c.key, c.shift);
        script.expect([&] {
            EXPECT_EQ(getDlgCtrlID(getFocus()), c.focus);
            std::vector<Command> got = clicks();
            if (c.click) {
                ASSERT_EQ(got.size(), 1u);
                EXPECT_EQ(got[0].id, *c.click);
            } else {
                EXPECT_TRUE(got.empty());
            }
            for (int id : {kCheck, kPair, kRadio1, kRadio2, kBoxed})
                EXPECT_EQ(isDlgButtonChecked(dialogOf(), id) != 0, id == c.checked) << "control " << id;
            EXPECT_EQ(getWindowText(getDlgItem(dialogOf(), kEdit)), "&z");
            endDialog(dialogOf(), 0);
        });
        runDialog(script, kMnemonics);
    }
}

TEST_F(SystemKeysTest, ALetterAloneIsAMnemonicWhereTheFocusTypesNoText) {
    s.focus(kSet).key('H');
    s.expect([&] {
        EXPECT_EQ(getFocus(), item(kCheck));
        EXPECT_EQ(isDlgButtonChecked(dialogOf(), kCheck), BST_CHECKED);
        EXPECT_FALSE(inputKey(item(kCheck), 'N')) << "a check box types nothing: the layer takes it";
        EXPECT_TRUE(inputKey(item(kName), 'H')) << "an edit types it";
        EXPECT_TRUE(inputKey(item(kList), 'H')) << "a list finds its entry by it";
    });
    s.expect([&] { EXPECT_EQ(getFocus(), item(kName)) << "the N of \"&Name\""; });
    s.key('H').key('2');
    s.expect([&] {
        EXPECT_EQ(getWindowText(item(kName)), "h2") << "typed, no mnemonic";
        EXPECT_EQ(isDlgButtonChecked(dialogOf(), kCheck), BST_CHECKED);
        EXPECT_EQ(isDlgButtonChecked(dialogOf(), kRadio2), BST_UNCHECKED);
    });
    s.key(VK_ESCAPE);
    EXPECT_EQ(runDialog(s, kMnemonics), IDCANCEL);
}

TEST_F(SystemKeysTest, ControlsSharingAMnemonicTakeTurnsFromTheFocus) {
    s.focus(kEdit).altKey('T');
    s.expect([&] { EXPECT_EQ(getFocus(), item(kSet)); });
    s.altKey('T');
    s.expect([&] { EXPECT_EQ(getFocus(), item(kReset)); });
    s.altKey('T');
    s.expect([&] {
        EXPECT_EQ(getFocus(), item(kSet));
        std::vector<int> ids;
        for (const Command& c : clicks()) ids.push_back(c.id);
        EXPECT_EQ(ids, (std::vector<int>{kSet, kReset, kSet}));
    });
    s.key(VK_ESCAPE);
    EXPECT_EQ(runDialog(s, kMnemonics), IDCANCEL);
}

TEST_F(SystemKeysTest, AltWithALetterIsNeverTextAndOnlyAListKeepsAltWithAnArrow) {
    // What the layer answers is whether the widget may have the key: an edit
    // never gets Alt with a letter, whatever the letter.
    s.type(kName, "abc");
    s.expect([&] {
        for (WPARAM key : {WPARAM('Q'), WPARAM('Z'), WPARAM('K'), WPARAM('O'), WPARAM('G'), WPARAM('N')})
            EXPECT_FALSE(inputSysKey(item(kName), key)) << static_cast<char>(key);
        EXPECT_FALSE(inputSysKey(item(kName), VK_DOWN));
        EXPECT_TRUE(inputSysKey(item(kList), VK_DOWN)) << "Alt+Down drops the list down";
        EXPECT_TRUE(inputSysKey(item(kList), VK_UP));
        EXPECT_FALSE(inputSysKey(item(kList), 'Q'));
    });
    s.expect([&] {
        EXPECT_EQ(getWindowText(item(kName)), "abc");
        EXPECT_EQ(getFocus(), item(kName));
        // The Alt+N among them chose the "&Name" text, which hands the focus
        // on to this very edit; nothing else happened.
        EXPECT_TRUE(clicks().empty());
    });
    s.key(VK_ESCAPE);
    EXPECT_EQ(runDialog(s, kMnemonics), IDCANCEL);
    EXPECT_EQ(codesFrom(kName), (std::vector<WORD>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE,
                                                   EN_CHANGE, EN_KILLFOCUS}))
        << "three letters typed, then nothing until the dialog closed";
}

TEST_F(SystemKeysTest, AltF4InADialogIsItsClose) {
    s.focus(kName).altKey(VK_F4);
    EXPECT_EQ(runDialog(s, kMnemonics), IDCANCEL);
    ASSERT_EQ(record.commands.size(), 3u);  // the edit's focus, then Cancel, then the focus leaving
    EXPECT_EQ(record.commands[1].id, IDCANCEL);
    EXPECT_EQ(record.commands[1].code, BN_CLICKED);
}

TEST_F(SystemKeysTest, AltF4DoesNothingInADialogThatIgnoresCancel) {
    record.closeOnCancel = false;
    s.altKey(VK_F4).altKey(VK_F4, true);
    s.expect([&] {
        EXPECT_TRUE(isWindow(dialogOf()));
        EXPECT_EQ(codesFrom(IDCANCEL).size(), 2u);
    });
    s.key(VK_RETURN);
    EXPECT_EQ(runDialog(s, kMnemonics), IDOK);
}

LRESULT plainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) postQuitMessage(0);
    return defWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(SystemKeysTest, AltF4ClosesAWindowWithNoWindowManagerOfItsOwn) {
    WNDCLASS cls;
    cls.lpfnWndProc = plainWindowProc;
    cls.lpszClassName = "SystemKeysMain";
    registerClass(cls);
    setDriver(&s);
    HWND main = createWindow("SystemKeysMain", "Main", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, 0, 0, 1);
    showWindow(main, SW_SHOWNORMAL);
    s.altKey('X').expect([&] { EXPECT_TRUE(isWindow(main)) << "Alt with a letter closes nothing"; });
    s.altKey(VK_F1).expect([&] { EXPECT_TRUE(isWindow(main)); });
    s.altKey(VK_F4);
    MSG msg;
    while (getMessage(msg)) {
        translateMessage(msg);
        dispatchMessage(msg);
    }
    EXPECT_FALSE(isWindow(main));
    EXPECT_TRUE(s.scriptDone());
    EXPECT_TRUE(s.menusOpened.empty()) << "the window has no menu";
}

}  // namespace
}  // namespace layertest
