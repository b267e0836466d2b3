// The one keyboard path: each control says which keys it wants, the dialog
// manager asks it, and the layer tells the driver which keys the display
// itself carries out (an edit's caret, a character) and takes all others.
#include "test_dialogs.h"

namespace layertest {
namespace {

// Checks, while the form dialog is open, what each control answers to WM_GETDLGCODE, which keys
// inputKey leaves to the display or queues for the layer, and what presses and repeats then do to
// a button, an edit and a list. Tests call inputKey directly where its result or the repeat flag
// matters, and otherwise use the script's own key steps. What a queued key did is checked in a
// later step, after the dialog has handled it. Each script ends with Escape to close the dialog.
class KeyboardTest : public LayerTest {};

TEST_F(KeyboardTest, EachControlSaysWhichKeysItWants) {
    struct Case {
        int id;
        LRESULT code;
    };
    const Case cases[] = {
        {IDOK, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {IDCANCEL, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {kCheck, DLGC_BUTTON},
        {kRadioA, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {kLabel, DLGC_STATIC},
        {kEdit, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
        {kReadOnly, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
        {kList, DLGC_WANTCHARS | DLGC_WANTARROWS},
    };
    s.expect([&] {
        for (const Case& c : cases) EXPECT_EQ(sendMessage(item(c.id), WM_GETDLGCODE, 0, 0), c.code) << c.id;
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(KeyboardTest, TheLayerTakesEveryNavigationKeyButWhatTheDisplayDoes) {
    struct Case {
        int id;
        WPARAM key;
        bool display;  // the driver's widget carries it out; otherwise it is queued for the layer
    };
    // The same key can go either way: Space is the display's in the edit and the list, but the
    // layer's on a button or check box.
    const Case cases[] = {
        {kEdit, VK_LEFT, true},    {kEdit, VK_DOWN, true},    {kEdit, VK_SPACE, true},     {kEdit, VK_TAB, false},
        {kEdit, VK_RETURN, false}, {kEdit, VK_F1, false},     {kList, VK_DOWN, false},     {kList, VK_LEFT, false},
        {kList, VK_SPACE, true},   {kList, VK_ESCAPE, false}, {IDCANCEL, VK_SPACE, false}, {IDCANCEL, VK_RIGHT, false},
        {kCheck, VK_SPACE, false}, {kRadioA, VK_UP, false},
    };
    s.expect([&] {
        MSG drained;
        for (const Case& c : cases) {
            // Emptied before each case, so that a message from elsewhere is not taken for this
            // key.
            while (peekMessage(drained, true)) {
            }
            EXPECT_EQ(inputKey(item(c.id), c.key), c.display) << c.id << " key " << c.key;
            MSG queued;
            // Taking the message off the queue also keeps the dialog from acting on it; a queued
            // Escape would otherwise close the form in the middle of the table.
            bool taken = peekMessage(queued, true);
            EXPECT_EQ(taken, !c.display) << c.id << " key " << c.key;
            if (taken) {
                EXPECT_EQ(queued.message, WM_KEYDOWN);
                EXPECT_EQ(queued.wParam, c.key);
                EXPECT_EQ(queued.hwnd, item(c.id));
            }
        }
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(KeyboardTest, SpaceHeldDownPressesAButtonOnce) {
    s.focus(kCheck).expect([&] {
        inputKey(item(kCheck), VK_SPACE);
        inputKey(item(kCheck), VK_SPACE, false, true);  // the key repeats while held
        inputKey(item(kCheck), VK_SPACE, false, true);
    });
    // Three toggles would leave the box checked too, so it is the single BN_CLICKED that shows the
    // repeats pressed nothing.
    s.expect([&] {
        EXPECT_TRUE(s.checked(kCheck));
        EXPECT_EQ(codesFrom(kCheck), std::vector<WORD>{BN_CLICKED});
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(KeyboardTest, SpaceInAnEditIsABlankAndPressesNothing) {
    s.type(kEdit, "a").key(VK_SPACE).type(kEdit, "b");
    s.expect([&] {
        EXPECT_EQ(s.text(kEdit), "a b");
        EXPECT_TRUE(clicks().empty());
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(KeyboardTest, HeldArrowsStepAClosedListOnEachRepeat) {
    s.focus(kList).expect([&] {
        for (const char* entry : {"one", "two", "three"})
            sendDlgItemMessage(dialogOf(), kList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        inputKey(item(kList), VK_DOWN);
        inputKey(item(kList), VK_DOWN, false, true);
    });
    // With nothing selected at first, the press selects entry 0 and the repeat steps to 1.
    s.expect([&] { EXPECT_EQ(s.selection(kList), 1); });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

}  // namespace
}  // namespace layertest
