// The scripted driver's own promises: what its steps post, and how a run of
// the program ends.
#include "test_dialogs.h"

#include "resources/control_ids.h"

#include <gtest/gtest-spi.h>

namespace layertest {
namespace {

class ScriptedDriverTest : public LayerTest {};

TEST_F(ScriptedDriverTest, TypingSendsOneChangePerCharacterWholeUtf8SequencesIncluded) {
    s.type(kEdit, "a\xC3\xA9z");  // a, é (two bytes), z
    // Steps are only queued here. Their bodies run in this order inside runDialog, so this one
    // sees the state after all the typing.
    s.expect([&] {
        std::vector<std::string> updates;
        // The edit also reports focus and EN_CHANGE. EN_UPDATE alone gives one entry per
        // character: three for these four bytes, with no entry holding half of the é.
        for (const Command& c : commandsFrom(kEdit))
            if (c.code == EN_UPDATE) updates.push_back(c.textThen);
        EXPECT_EQ(updates, (std::vector<std::string>{"a", "a\xC3\xA9", "a\xC3\xA9z"}));
        EXPECT_EQ(getFocus(), item(kEdit));
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(ScriptedDriverTest, PickByPrefixChoosesTheFirstEntryThatBeginsWithIt) {
    s.expect([&] {
        for (const char* e : {"1  GIF", "15 HP PCL", "2 other"})
            sendDlgItemMessage(dialogOf(), kList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
    });
    s.pick(kList, std::string("15"));
    s.expect([&] { EXPECT_EQ(s.selectedText(kList), "15 HP PCL"); });
    // Two entries begin with "1"; the upper one is chosen.
    s.pick(kList, std::string("1"));
    s.expect([&] { EXPECT_EQ(s.selectedText(kList), "1  GIF"); });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(ScriptedDriverTest, AStepNamingAMissingControlFailsTheTest) {
    // The failure doesn't stop the script: the Escape after it still ends the dialog.
    s.click(999);
    s.key(VK_ESCAPE);
    EXPECT_NONFATAL_FAILURE(runDialog(s, kForm), "click(999): no such control");
}

// A script presses only what a user can: the keys the layer takes, which
// the Qt driver asks too.
TEST_F(ScriptedDriverTest, AKeyTheLayerDoesNotTakeFailsTheTest) {
    s.key(VK_F4);     // F4 without Alt stays the widget's
    s.altKey(VK_F4);  // with Alt it is Close, which the layer takes
    // 115 is VK_F4. The macro wants exactly one failure, so this also shows that Alt+F4 was
    // accepted, and it is the step that closes the dialog.
    EXPECT_NONFATAL_FAILURE(runDialog(s, kForm), "key(115): a key the layer does not take");
}

TEST_F(ScriptedDriverTest, TheActiveWindowIsTheInnermostDialog) {
    // Makes the click on kApply open the inner dialog while the outer one is still running.
    record.openInnerOn = kApply;
    s.expect([&] { EXPECT_EQ(s.activeWindow(), dialogOf()); });
    s.click(kApply);
    s.expect([&] {
        EXPECT_EQ(s.activeCaption(), "Inner");
        EXPECT_EQ(s.control(kApply), 0) << "the outer dialog's controls are not the active ones";
        EXPECT_NE(s.control(IDOK), 0);
    });
    s.close();  // Close on the inner dialog: its IDCANCEL ends it
    s.expect([&] { EXPECT_EQ(s.activeCaption(), "Form"); });
    s.close();
    EXPECT_EQ(runDialog(s, kForm), IDCANCEL);
    // The inner dialog's 77 and the outer one's IDCANCEL differ, so the two results can't be
    // mistaken for each other.
    EXPECT_EQ(record.innerResult, 77);
}

TEST_F(ScriptedDriverTest, HeldMouseButtonsGoToTheCaptureWindow) {
    // Static because the window procedure is a lambda used as a plain function pointer and can't
    // capture locals. It keeps its contents between runs, hence the clear.
    static std::vector<std::pair<UINT, HWND>> mouse;
    mouse.clear();
    WNDCLASS cls;
    cls.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) {
            mouse.emplace_back(msg, hwnd);
            // The button-down takes the capture and the button-up gives it back, as a real push
            // control does.
            if (msg == WM_LBUTTONDOWN)
                setCapture(hwnd);
            else
                releaseCapture();
            return 0;
        }
        return defWindowProc(hwnd, msg, wParam, lParam);
    };
    cls.lpszClassName = "Presser";
    registerClass(cls);
    static const win::ControlTemplate controls[] = {
        {"Presser", "", 5, 5, 5, 10, 10, kChild},
        {"Presser", "", 6, 30, 5, 10, 10, kChild},
        {"BUTTON", "OK", IDOK, 50, 5, 40, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
    };
    static const win::DialogTemplate tpl = {"PRESS", "Press", 0, 0, 100, 30, WS_POPUP, "", 8, controls};
    s.expect([&] { inputMouse(getDlgItem(dialogOf(), 5), WM_LBUTTONDOWN, 1, 1); });
    // Aimed at control 6 while control 5 holds the capture, so the window procedure must see it
    // with the handle of 5.
    s.expect([&] { inputMouse(getDlgItem(dialogOf(), 6), WM_LBUTTONUP, 1, 1); });
    s.expect([&] {
        ASSERT_EQ(mouse.size(), 2u);
        EXPECT_EQ(mouse[1].second, getDlgItem(dialogOf(), 5)) << "the button-up goes to the capture";
        EXPECT_EQ(getCapture(), 0);
    });
    // Return presses the default button OK, which ends the dialog.
    s.key(VK_RETURN);
    runDialog(s, tpl);
}

TEST(RunProgram, AScriptThatRunsDryFailsTheTestAndGivesMinusOne) {
    test::freshSettingsDir();
    test::ScriptedDriver s;
    // Starts at 0 so that the -1 checked below can only come from runProgram.
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = test::runProgram(s), "ran dry");
    EXPECT_EQ(result, -1);
    // The driver object is still alive here, so a pointer to it left in place would compare equal
    // and be noticed.
    EXPECT_EQ(&win::driver() == &s, false) << "the driver is cleared";
}

TEST(RunProgram, StepsLeftWhenTheProgramEndsFailTheTest) {
    test::freshSettingsDir();
    test::ScriptedDriver s;
    // Exit ends the program, so the empty step behind it is never reached.
    s.menu(ids::menu::Exit).expect([] {});
    int result = -1;
    EXPECT_NONFATAL_FAILURE(result = test::runProgram(s), "ended before its script");
    // The program itself ended normally, and its result is still passed on although the test is
    // failed for the step left over.
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace layertest
