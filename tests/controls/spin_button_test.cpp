// The spin button on a small dialog of the test's own, whose procedure
// records every step request it receives, with the virtual clock's time.
#include "controls/spin_button.h"
#include "platform/resource_table.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "support/program_resources.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;
using namespace controls;
using test::PaintOp;
using test::ScriptedDriver;

namespace {

// Without WS_TABSTOP, so the Tab key passes over the spin buttons and stops at the edits and OK.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kEdit = kChild | WS_BORDER | WS_TABSTOP;

// Groups, each closed by the next WS_GROUP:
//  A  up, edit 100 (20 px high), down: the dialogs' layout
//  D  up, edit 600 (21 px high), down
//  B  edit 200, "USpinUp", edit 210: a capital U is a down button
//  C  edit 300, "xSpinUp", edit 310
//  E  edit 400 alone
//  F  edit 500, down button: no control before the edit
//  G  a button whose bitmap does not exist, edit 700
constexpr win::ControlTemplate kControls[] = {
    {"BUTTON", "OK", 1, 150, 5, 40, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {"SpinBtn", "uSpinUp", -1, 28, 10, 6, 6, kChild | WS_GROUP},
    {"EDIT", "", 100, 10, 10, 18, 12, kEdit},
    {"SpinBtn", "dSpinDown", -1, 28, 16, 6, 6, kChild},
    {"SpinBtn", "uspinup", -1, 28, 30, 6, 6, kChild | WS_GROUP},
    {"EDIT", "", 600, 10, 30, 18, 13, kEdit},
    {"SpinBtn", "dspindown", -1, 28, 36, 6, 6, kChild},
    {"EDIT", "", 200, 10, 50, 18, 12, kEdit | WS_GROUP},
    {"SpinBtn", "USpinUp", -1, 28, 50, 6, 6, kChild},
    {"EDIT", "", 210, 40, 50, 18, 12, kEdit},
    {"EDIT", "", 300, 10, 70, 18, 12, kEdit | WS_GROUP},
    {"SpinBtn", "xSpinUp", -1, 28, 70, 6, 6, kChild},
    {"EDIT", "", 310, 40, 70, 18, 12, kEdit},
    {"EDIT", "", 400, 80, 10, 18, 12, kEdit | WS_GROUP},
    {"EDIT", "", 500, 80, 30, 18, 12, kEdit | WS_GROUP},
    {"SpinBtn", "DSpinDown", -1, 98, 36, 6, 6, kChild},
    {"SpinBtn", "uNoBitmap", -1, 98, 50, 6, 6, kChild | WS_GROUP},
    {"EDIT", "", 700, 80, 50, 18, 12, kEdit},
    {"STATIC", "", -1, 80, 90, 20, 8, kChild | WS_GROUP},
};
// Position and size are in dialog units. In the pixel rectangles checked below, one unit comes to
// 1.5 pixels across and 13/8 down, rounded: an edit 18 by 12 units becomes 27 by 20 pixels.
constexpr win::DialogTemplate kDialog{
    "SPINTESTDLG",   "Spin Test", 0,        0, 200, 100, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    "MS Sans Serif", 8,           kControls};

// One SPN_STEP as the dialog got it: wParam carries the id of the edit to change, lParam 1 for up
// and 0 for down.
struct Note {
    WPARAM editId;
    LPARAM up;
    unsigned at;  // virtual time
};
// Filled by the dialog procedure and cleared at the start of runDialog, so a test can still read
// the notes after its dialog has ended.
std::vector<Note> notes;
// The running test's driver. The procedure reads the time through it on SPN_STEP, so it must be
// set before a spin button is pressed; runDialog sets it and clears it again.
ScriptedDriver* clock = nullptr;

BOOL SPINTESTDLGPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        // The edits are placed while the dialog is set up, before a script step sees it. No
        // control has the id 999, so that call must be passed over. Edits 200, 210, 300, 310 and
        // 700 are left out, and their buttons stay where the template puts them.
        for (int16_t id : std::initializer_list<int16_t>{100, 600, 400, 500, 999}) placeSpinButtons(dialog, id);
        return TRUE;
    case SPN_STEP:
        notes.push_back({wParam, lParam, clock->now()});
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK) endDialog(dialog, 0);
        return TRUE;
    }
    // FALSE leaves the message to the dialog's default handling.
    return FALSE;
}

// Runs the test dialog under the script, which must end by clicking OK.
void runDialog(ScriptedDriver& s) {
    notes.clear();
    clock = &s;
    setDriver(&s);
    // The dialog is one of the program's: its spin buttons draw its bitmaps.
    test::handOverProgramResources();
    // The class has to exist before the dialog is created, because the template makes controls of
    // class "SpinBtn".
    registerSpinButtonClass(test::kProgramInstance);
    // The exception is caught here so that the two resets below still run; the driver belongs to
    // the caller and must not stay installed after the test.
    try {
        dialogBoxIndirect(test::kProgramInstance, kDialog, 0, SPINTESTDLGPROC);
        EXPECT_TRUE(s.scriptDone()) << "the dialog ended before its script did";
    } catch (const test::ScriptRanDry&) {
        ADD_FAILURE() << "the script ran dry";
    }
    setDriver(nullptr);
    clock = nullptr;
}

// Finds a button by its text in exact case, since the template has "uSpinUp", "uspinup" and
// "USpinUp" side by side. If there is none, it records a failure and returns 0.
HWND spin(const ScriptedDriver& s, const std::string& text) {
    for (HWND h : childWindows(s.activeWindow()))
        if (getClassName(h) == "SpinBtn" && getWindowText(h) == text) return h;
    ADD_FAILURE() << "no spin button " << text;
    return 0;
}

// Mouse steps on a button found when the step runs (the dialog's windows do
// not exist yet while the script is written).
ScriptedDriver& press(ScriptedDriver& s, const std::string& text) {
    // `text` is captured by value because the step runs long after this call has returned. The
    // point 5,5 lies inside both button sizes in use, 11 by 10 and 9 by 10 pixels.
    return s.expect([&s, text] { inputMouse(spin(s, text), WM_LBUTTONDOWN, 5, 5); });
}
ScriptedDriver& release(ScriptedDriver& s, const std::string& text) {
    return s.expect([&s, text] { inputMouse(spin(s, text), WM_LBUTTONUP, 5, 5); });
}

std::vector<unsigned> times() {
    std::vector<unsigned> out;
    for (const Note& n : notes) out.push_back(n.at);
    return out;
}

RECT rectOf(HWND h) { return windowInfo(h)->rect; }

// Right and bottom lie just past the last pixel, so a width is right - left: 42 - 15 = 27.
void expectRect(const RECT& r, int left, int top, int right, int bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

}  // namespace

TEST(SpinButton, StartUpRegistersTheClass) {
    test::freshSettingsDir();
    ScriptedDriver s;
    s.expect([] {
        WNDCLASS cls;
        ASSERT_TRUE(getClassInfo(1, "SpinBtn", cls));
        // With CS_DBLCLKS, the second of two quick presses would arrive as a double-click message
        // instead of another WM_LBUTTONDOWN.
        EXPECT_EQ(cls.style, CS_BYTEALIGNWINDOW);  // no CS_DBLCLKS
        EXPECT_EQ(cls.lpfnWndProc, &spinButtonWndProc);
        EXPECT_EQ(cls.cbClsExtra, 0);
        // Two bytes make one window word at offset 0, which reads 1 while the button is pressed
        // and 0 once it is released.
        EXPECT_EQ(cls.cbWndExtra, 2);
        EXPECT_EQ(cls.hIcon, 0);
        EXPECT_EQ(cls.hCursor, IDC_ARROW);
        EXPECT_EQ(cls.hbrBackground, WHITE_BRUSH);
        EXPECT_EQ(cls.lpszMenuName, "");
    });
    s.menu(ids::menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

TEST(SpinButton, APressReleasedWithin300msStepsOnce) {
    ScriptedDriver s;
    // The press itself steps at time 0. The release at 299 comes one millisecond before the first
    // tick, which then finds the button up and ends the timer without a step.
    press(s, "uSpinUp").wait(299);
    release(s, "uSpinUp").expect([&] {
        EXPECT_EQ(times(), std::vector<unsigned>{0});
        EXPECT_EQ(s.activeTimers().size(), 1u);  // still running until its next tick
    });
    s.wait(1000).expect([&] {
        EXPECT_EQ(times(), std::vector<unsigned>{0});
        EXPECT_TRUE(s.activeTimers().empty());
        // The period goes down to 100 only when a tick repeats the step, and that did not happen
        // here.
        EXPECT_EQ(repeatPeriod, 300);
    });
    s.click(IDOK);
    runDialog(s);
}

TEST(SpinButton, AHeldButtonRepeatsAfter300msThenEvery100ms) {
    ScriptedDriver s;
    // Set by the first step and read by later ones, so it lives in the test, outside the lambdas.
    HWND button = 0;
    press(s, "uSpinUp").expect([&] {
        button = spin(s, "uSpinUp");
        // The button captures the mouse while it is held and gives the capture back on release.
        EXPECT_EQ(getCapture(), button);
        EXPECT_EQ(getWindowWord(button, 0), 1);
        EXPECT_EQ(repeatPeriod, 300);
    });
    s.wait(299).expect([&] { EXPECT_EQ(times(), std::vector<unsigned>{0}); });
    s.wait(1).expect([&] {
        EXPECT_EQ(times(), (std::vector<unsigned>{0, 300}));
        // The first repeat, at 300, also switches the timer from the long first delay to the short
        // period.
        EXPECT_EQ(repeatPeriod, 100);
    });
    // The release falls at 299 + 1 + 750 = 1050, between the ticks at 1000 and 1100. That makes
    // one step for the press and eight repeats, from 300 to 1000: nine notes.
    s.wait(750);
    release(s, "uSpinUp").expect([&] {
        EXPECT_EQ(times(), (std::vector<unsigned>{0, 300, 400, 500, 600, 700, 800, 900, 1000}));
        EXPECT_EQ(getCapture(), 0);
        EXPECT_EQ(getWindowWord(button, 0), 0);
        EXPECT_EQ(s.activeTimers().size(), 1u);
    });
    // The tick after the release only stops the timer.
    s.wait(100).expect([&] {
        EXPECT_EQ(notes.size(), 9u);
        EXPECT_TRUE(s.activeTimers().empty());
    });
    s.wait(1000).expect([&] { EXPECT_EQ(notes.size(), 9u); });
    s.click(IDOK);
    runDialog(s);
    // The notes outlive the dialog, so their target and direction can be checked here.
    for (const Note& n : notes) {
        EXPECT_EQ(n.editId, 100);
        EXPECT_EQ(n.up, 1);
    }
}

TEST(SpinButton, TwoQuickClicksStepTwice) {
    ScriptedDriver s;
    // No waits between these steps, so both presses happen at time 0, the second while the timer
    // of the first is still running. Both must step, and no timer may be left over at the end.
    press(s, "dSpinDown");
    release(s, "dSpinDown");
    press(s, "dSpinDown");
    release(s, "dSpinDown").wait(1000).expect([&] {
        EXPECT_EQ(times(), (std::vector<unsigned>{0, 0}));
        EXPECT_TRUE(s.activeTimers().empty());
    });
    s.click(IDOK);
    runDialog(s);
}

TEST(SpinButton, TheFirstLetterDecidesDirectionAndServedControl) {
    struct Case {
        const char* button;
        WPARAM editId;
        LPARAM up;
    };
    // A small u steps up and serves the control after the button; another first letter, a capital
    // U included, steps down and serves the control before it. So "USpinUp", between edits 200 and
    // 210, sends 200 and 0, while "uSpinUp", just before edit 100, sends 100 and 1.
    const Case cases[] = {
        {"uSpinUp", 100, 1}, {"dSpinDown", 100, 0}, {"uspinup", 600, 1},   {"dspindown", 600, 0},
        {"USpinUp", 200, 0}, {"xSpinUp", 300, 0},   {"DSpinDown", 500, 0},
    };
    ScriptedDriver s;
    for (const Case& c : cases) {
        press(s, c.button);
        release(s, c.button);
    }
    s.click(IDOK);
    runDialog(s);
    // Each press and release must give exactly one note, in script order, since the loop pairs
    // note i with case i. The assertion also keeps the loop from running past the end of `cases`.
    ASSERT_EQ(notes.size(), std::size(cases));
    for (size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(cases[i].button);
        EXPECT_EQ(notes[i].editId, cases[i].editId);
        EXPECT_EQ(notes[i].up, cases[i].up);
    }
}

TEST(SpinButton, PlacingSnapsTheButtonsToTheEdit) {
    ScriptedDriver s;
    s.expect([&] {
        HWND dialog = s.activeWindow();
        // 12 and 13 dialog units high: 20 and 21 pixels.
        expectRect(rectOf(getDlgItem(dialog, 100)), 15, 16, 42, 36);
        // The buttons start at the edit's right side, 42, and take half its height each: 20 / 2 =
        // 10 rows, from 16 to 26 and from 26 to 36.
        expectRect(rectOf(spin(s, "uSpinUp")), 42, 16, 53, 26);
        expectRect(rectOf(spin(s, "dSpinDown")), 42, 26, 53, 36);

        expectRect(rectOf(getDlgItem(dialog, 600)), 15, 49, 42, 70);
        // Half of 21 rounds down to 10. The upper button hangs from the edit's top at 49 and the
        // lower one stands on its bottom at 70, which leaves row 59 free.
        expectRect(rectOf(spin(s, "uspinup")), 42, 49, 53, 59);
        expectRect(rectOf(spin(s, "dspindown")), 42, 60, 53, 70);  // one row left between them

        // An edit alone in its group stays as it is.
        expectRect(rectOf(getDlgItem(dialog, 400)), 120, 16, 147, 36);
        // With no control before the edit only the lower button is placed.
        expectRect(rectOf(getDlgItem(dialog, 500)), 120, 49, 147, 69);
        // The lower half of edit 500: 69 - 10 = 59 down to 69, just where it would be with an
        // upper button present.
        expectRect(rectOf(spin(s, "DSpinDown")), 147, 59, 158, 69);
        // Buttons of an edit that was not placed keep the template's place.
        expectRect(rectOf(spin(s, "uNoBitmap")), 147, 81, 156, 91);
    });
    s.click(IDOK);
    runDialog(s);
}

TEST(SpinButton, PaintsTheArrowPlainOrInvertedInABlackFrame) {
    constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
    ScriptedDriver s;
    // Filled while the dialog is open and examined after it has closed, so they are declared out
    // here and captured by reference.
    std::vector<PaintOp> released, pressed, releasedAgain, missing;
    s.expect([&] { released = s.paint(spin(s, "uSpinUp")); });
    press(s, "uSpinUp").expect([&] { pressed = s.paint(spin(s, "uSpinUp")); });
    release(s, "uSpinUp").expect([&] {
        releasedAgain = s.paint(spin(s, "uSpinUp"));
        missing = s.paint(spin(s, "uNoBitmap"));
    });
    s.click(IDOK);
    runDialog(s);

    for (auto* ops : {&released, &pressed, &releasedAgain}) {
        // The order matters: the arrow goes onto the erased background and the frame over the
        // arrow's edge.
        ASSERT_EQ(ops->size(), 3u);
        const PaintOp& erase = (*ops)[0];
        const PaintOp& arrow = (*ops)[1];
        const PaintOp& frame = (*ops)[2];
        EXPECT_EQ(erase.kind, PaintOp::Fill);
        EXPECT_EQ(erase.rgb, kWhite);
        EXPECT_EQ(arrow.kind, PaintOp::Stretch);
        // The target is the size of the bitmap, 11 by 10, so the arrow is drawn unscaled although
        // the operation is a stretch.
        expectRect(arrow.rect, 0, 0, 11, 10);
        EXPECT_EQ(arrow.bitmapWidth, 11);
        EXPECT_EQ(arrow.bitmapHeight, 10);
        EXPECT_EQ(arrow.sx, 0);
        EXPECT_EQ(arrow.sy, 0);
        EXPECT_EQ(arrow.sw, 11);
        EXPECT_EQ(arrow.sh, 10);
        EXPECT_EQ(frame.kind, PaintOp::Frame);
        EXPECT_EQ(frame.rgb, kBlack);
        expectRect(frame.rect, 0, 0, 11, 10);
    }
    EXPECT_EQ(released[1].rop, SRCCOPY);
    // SRCINVERT combines the bitmap with what is already there by exclusive or. Over the white
    // erase that gives the inverted arrow, so the pressed look depends on the background being
    // white.
    EXPECT_EQ(pressed[1].rop, SRCINVERT);
    EXPECT_EQ(releasedAgain[1].rop, SRCCOPY);

    // No bitmap of that name: the frame alone, over the erase.
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].kind, PaintOp::Fill);
    EXPECT_EQ(missing[1].kind, PaintOp::Frame);
    EXPECT_EQ(missing[1].rgb, kBlack);
    // This button was never placed, so its frame has the template's size: 6 by 6 units, or 9 by 10
    // pixels.
    expectRect(missing[1].rect, 0, 0, 9, 10);
}

TEST(SpinButton, PressAndReleaseRepaintTheButton) {
    // The first arrow drawn since `from` by the idle paints.
    auto arrowSince = [](const ScriptedDriver& s, size_t from) -> const PaintOp* {
        // Returns a pointer into the driver's list, or null when no arrow was drawn. Use it at
        // once: further painting can move the list's elements.
        for (size_t i = from; i < s.paintOps.size(); ++i)
            if (s.paintOps[i].kind == PaintOp::Stretch) return &s.paintOps[i];
        return nullptr;
    };
    ScriptedDriver s;
    size_t before = 0;
    // Taken as a script step, when the dialog is already open; read while the script is being
    // written, it would be 0 and let the opening paints count.
    s.expect([&] { before = s.paintOps.size(); });
    press(s, "uSpinUp").expect([&] {
        const PaintOp* arrow = arrowSince(s, before);
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->rop, SRCINVERT);
        // The mark moves past the inverted arrow; otherwise the check after the release would find
        // that one again.
        before = s.paintOps.size();
    });
    release(s, "uSpinUp").expect([&] {
        const PaintOp* arrow = arrowSince(s, before);
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->rop, SRCCOPY);
    });
    s.click(IDOK);
    runDialog(s);
}

namespace {

// The label "JPEG quality" comes just before the group that holds edit 100, and the names of that
// edit's two buttons are built from it. The last spin button is followed by a push button, so it
// has no edit to be named for.
constexpr win::ControlTemplate kNamedControls[] = {
    {"BUTTON", "OK", 1, 150, 5, 40, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"STATIC", "JPEG quality", -1, 10, 2, 60, 8, kChild | SS_LEFT},
    {"SpinBtn", "uSpinUp", -1, 28, 10, 6, 6, kChild | WS_GROUP},
    {"EDIT", "", 100, 10, 10, 18, 12, kEdit},
    {"SpinBtn", "dSpinDown", -1, 28, 16, 6, 6, kChild},
    {"SpinBtn", "uSpinUp", -1, 28, 40, 6, 6, kChild | WS_GROUP},  // before a button, not an edit
    {"BUTTON", "Other", 2, 40, 40, 40, 14, kChild | WS_TABSTOP},
};
constexpr win::DialogTemplate kNamedDialog{
    "SPINNAMEDLG", "Spin Names", 0, 0, 200, 60, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "MS Sans Serif", 8,
    kNamedControls};

// Places no buttons and records no steps; names and roles are read from the windows as the
// template makes them.
BOOL NAMEDDLGPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND && wParam == IDOK) endDialog(dialog, 0);
    return msg == WM_INITDIALOG || msg == WM_COMMAND;
}

}  // namespace

TEST(SpinButton, ItIsAPushButtonNamedForTheEditItServes) {
    ScriptedDriver s;
    s.expect([&] {
        std::vector<std::pair<std::string, AccessibleRole>> seen;
        for (HWND h : childWindows(s.activeWindow()))
            if (getClassName(h) == "SpinBtn") seen.emplace_back(accessibleName(h), accessibleRole(h));
        // childWindows is expected to give the buttons in template order. The third serves no edit
        // and is called by its direction alone, "Up".
        const std::vector<std::pair<std::string, AccessibleRole>> want = {
            {"JPEG quality up", AccessibleRole::PushButton},
            {"JPEG quality down", AccessibleRole::PushButton},
            {"Up", AccessibleRole::PushButton},
        };
        EXPECT_EQ(seen, want);
        EXPECT_EQ(accessibleRole(s.control(100)), AccessibleRole::None) << "only windows of registered classes say";
    });
    s.click(IDOK);
    // The dialog is run directly because runDialog is tied to the other template and procedure.
    // The order stays the same: driver, then class, then dialog.
    setDriver(&s);
    registerSpinButtonClass(1);
    dialogBoxIndirect(1, kNamedDialog, 0, NAMEDDLGPROC);
    EXPECT_TRUE(s.scriptDone());
    setDriver(nullptr);
}
