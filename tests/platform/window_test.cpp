// Windows and classes, messages and the queue, words and rectangles.
#include "support/program_resources.h"
#include "test_dialogs.h"

#include <string>

namespace layertest {
namespace {

// Exercises the window layer through its public functions: classes, creation and destruction,
// window words, rectangles, enabling, visibility, messages, texts and dialog units. Tests that
// need to see messages call registerTracer first and then build a small tree with createWindow and
// child. tracerProc appends to the shared events vector, which nothing but a test's own clear()
// empties, so a test clears it just before the action whose order it compares. Expected rectangles
// and return values are written out as numbers that follow from the arguments given at creation.
// The last test goes through a dialog template and a scripted driver instead of direct calls.
class WindowTest : public LayerTest {};

// Records creation and destruction, and what reaches the procedure.
std::vector<std::string> events;
// Logs five messages and answers them itself; the rest goes to defWindowProc, which keeps the text
// that getWindowText reads here. The text is read while the message is handled, so a window must
// still have its text during WM_DESTROY.
LRESULT tracerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        events.push_back("create " + getWindowText(hwnd));
        // Returning -1 from WM_CREATE makes createWindow fail. The "create refuse" event is logged
        // all the same, because the push comes first.
        return getWindowText(hwnd) == "refuse" ? -1 : 0;
    case WM_DESTROY:
        events.push_back("destroy " + getWindowText(hwnd));
        return 0;
    case WM_ENABLE:
        events.push_back(std::string(wParam ? "enable " : "disable ") + getWindowText(hwnd));
        return 0;
    case WM_SETFOCUS:
        events.push_back("setfocus " + getWindowText(hwnd));
        return 0;
    case WM_KILLFOCUS:
        events.push_back("killfocus " + getWindowText(hwnd));
        return 0;
    default:
        return defWindowProc(hwnd, msg, wParam, lParam);
    }
}

// The result of registerClass is not looked at, so a name already taken passes quietly here. Call
// this before child or any createWindow of "Tracer".
void registerTracer() {
    WNDCLASS cls;
    cls.lpfnWndProc = tracerProc;
    // Four bytes hold two 16-bit words, at offsets 0 and 2; the window word test depends on
    // exactly this size.
    cls.cbWndExtra = 4;
    cls.lpszClassName = "Tracer";
    registerClass(cls);
}

// The lower-case class name works because classes are found ignoring case. For a child window the
// menu argument carries the control id, which is why id is cast to HMENU.
HWND child(const char* text, HWND parent, int id, int16_t x = 0, int16_t y = 0, int16_t cx = 10, int16_t cy = 10) {
    return createWindow("tracer", text, WS_CHILD | WS_VISIBLE, x, y, cx, cy, parent, static_cast<HMENU>(id), 1);
}

TEST_F(WindowTest, ClassNamesMatchIgnoringCaseAndAreTakenOnce) {
    WNDCLASS cls;
    cls.lpfnWndProc = tracerProc;
    cls.lpszClassName = "CaseClass";
    // registerClass gives a nonzero value on success and 0 when the name is taken, in whatever
    // case it is written.
    EXPECT_NE(registerClass(cls), 0);
    cls.lpszClassName = "CASECLASS";
    EXPECT_EQ(registerClass(cls), 0);
    cls.lpszClassName = "button";
    EXPECT_EQ(registerClass(cls), 0) << "the standard classes are there";
    WNDCLASS out;
    EXPECT_TRUE(getClassInfo(0, "caseclass", out));
    // A lookup ignores case, but the name handed back is spelled as it was registered.
    EXPECT_EQ(out.lpszClassName, "CaseClass");
    EXPECT_FALSE(getClassInfo(0, "NoSuchClass", out));
    EXPECT_EQ(createWindow("NoSuchClass", "", 0, 0, 0, 1, 1, 0, 0, 1), 0);
    HWND w = createWindow("caseCLASS", "x", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, 1);
    EXPECT_NE(w, 0);
    EXPECT_EQ(getClassName(w), "CaseClass");
    destroyWindow(w);
}

TEST_F(WindowTest, DestroyingSendsWmDestroyToTheParentBeforeItsChildren) {
    registerTracer();
    events.clear();
    HWND top = createWindow("Tracer", "top", WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, 1);
    HWND a = child("a", top, 1);
    HWND a1 = child("a1", a, 2);
    HWND b = child("b", top, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"create top", "create a", "create a1", "create b"}));
    // Direct children only, in creation order: a1 belongs to a and is not listed.
    EXPECT_EQ(childWindows(top), (std::vector<HWND>{a, b}));

    // Gives the tree a focus, a capture and a waiting message, so that destroying it has all three
    // to release.
    setFocus(a1);
    setCapture(b);
    postMessage(a1, WM_USER, 0, 0);
    // Drops the four creations and "setfocus a1", leaving just what destroyWindow causes.
    events.clear();
    EXPECT_TRUE(destroyWindow(top));
    // The focus goes first. Then each window comes before its own children and siblings follow in
    // creation order, so a1 is told before b.
    EXPECT_EQ(events,
              (std::vector<std::string>{"killfocus a1", "destroy top", "destroy a", "destroy a1", "destroy b"}));
    for (HWND h : {top, a, a1, b}) EXPECT_FALSE(isWindow(h));
    EXPECT_EQ(getFocus(), 0);
    EXPECT_EQ(getCapture(), 0);
    MSG msg;
    EXPECT_FALSE(peekMessage(msg, true)) << "the dead window's messages are gone";
    EXPECT_FALSE(destroyWindow(top));
}

TEST_F(WindowTest, AWindowRefusedByWmCreateIsNotMade) {
    registerTracer();
    // Compared with a count taken beforehand, so the test does not depend on there being no other
    // windows.
    size_t before = allWindows().size();
    EXPECT_EQ(createWindow("Tracer", "refuse", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, 1), 0);
    EXPECT_EQ(allWindows().size(), before);
}

TEST_F(WindowTest, HandlesAreNotReusedSoon) {
    registerTracer();
    HWND first = createWindow("Tracer", "one", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, 1);
    destroyWindow(first);
    HWND second = createWindow("Tracer", "two", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, 1);
    EXPECT_NE(first, second);
    EXPECT_NE(second, 0);
    destroyWindow(second);
}

TEST_F(WindowTest, WordsStylesParentsAndIds) {
    registerTracer();
    HWND top = createWindow("Tracer", "top", WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, 1);
    HWND c = child("c", top, -1);
    EXPECT_EQ(getDlgCtrlID(c), -1);
    // The same id in two readings: getDlgCtrlID gives it signed, -1, while the window word is
    // unsigned, 0xFFFF.
    EXPECT_EQ(getWindowWord(c, GWW_ID), 0xFFFF);
    EXPECT_EQ(getWindowWord(c, GWW_HWNDPARENT), top);
    EXPECT_EQ(getWindowWord(c, GWW_HINSTANCE), 1) << "the instance it was made for";
    // Made for instance 7 where c was made for 1, to show that the word belongs to the window and
    // not to its class. The handle is not kept; the window goes with top.
    EXPECT_EQ(getWindowWord(createWindow("Tracer", "other", WS_CHILD, 0, 0, 1, 1, top, 2, 7), GWW_HINSTANCE), 7);
    EXPECT_EQ(getParent(c), top);
    EXPECT_TRUE(getWindowLong(c, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(getWindowWord(c, 0), 0) << "extra bytes start at zero";
    // setWindowWord returns the word it replaces: 0 for both fresh words, then 0x1234 when offset
    // 0 is written again.
    EXPECT_EQ(setWindowWord(c, 0, 0x1234), 0);
    EXPECT_EQ(setWindowWord(c, 2, 0xABCD), 0);
    EXPECT_EQ(setWindowWord(c, 0, 7), 0x1234);
    EXPECT_EQ(getWindowWord(c, 0), 7);
    EXPECT_EQ(getWindowWord(c, 2), 0xABCD);
    // A word at offset 3 needs bytes 3 and 4, and with four extra bytes the last is byte 3, so the
    // read gives 0.
    EXPECT_EQ(getWindowWord(c, 3), 0) << "beyond the extra bytes";
    HWND popup = createWindow("Tracer", "popup", WS_POPUP, 0, 0, 1, 1, top, 0, 1);
    EXPECT_EQ(getParent(popup), top) << "a pop-up's owner";
    EXPECT_FALSE(getWindowLong(popup, GWL_STYLE) & WS_CHILD);
    destroyWindow(top);
    EXPECT_FALSE(isWindow(popup)) << "owned pop-ups go with their owner";
}

TEST_F(WindowTest, RectanglesOfChildrenAreInTheirParentsClientCoordinates) {
    registerTracer();
    HWND top = createWindow("Tracer", "top", WS_OVERLAPPED, 100, 50, 300, 200, 0, 0, 1);
    // On the screen c starts at 100+10=110 and 50+20=70 and ends at 110+50=160 and 70+30=100. This
    // holds because top's client area starts at its own corner here.
    HWND c = child("c", top, 1, 10, 20, 50, 30);
    HWND g = child("g", c, 2, 5, 6, 7, 8);
    RECT r;
    ASSERT_TRUE(getWindowRect(c, r));
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right, 160);
    EXPECT_EQ(r.bottom, 100);
    ASSERT_TRUE(getClientRect(c, r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 30);
    // Offsets add up through both parents: 110+5=115 and 70+6=76.
    ASSERT_TRUE(getWindowRect(g, r));
    EXPECT_EQ(r.left, 115);
    EXPECT_EQ(r.top, 76);
    POINT pt{160, 70};
    screenToClient(top, pt);
    EXPECT_EQ(pt.x, 60);
    EXPECT_EQ(pt.y, 20);
    // pt still holds top's client coordinates 60,20 from the call before, and they are now read as
    // c's: 60+110=170 and 20+70=90.
    clientToScreen(c, pt);
    EXPECT_EQ(pt.x, 170);
    EXPECT_EQ(pt.y, 90);

    // windowInfo keeps the rectangle relative to the parent, with right and bottom as edges and
    // not sizes: top 2 and height 5 give bottom 7.
    setWindowPos(c, 0, 1, 2, 11, 5, SWP_NOZORDER);
    EXPECT_EQ(windowInfo(c)->rect.left, 1);
    EXPECT_EQ(windowInfo(c)->rect.bottom, 7);
    // With SWP_NOSIZE the zero sizes are ignored and the width of 11 stays, so right is 40+11=51.
    setWindowPos(c, 0, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(windowInfo(c)->rect.right, 51);
    // With SWP_NOMOVE the zero position is ignored: left stays 40 and the new width gives
    // 40+20=60.
    setWindowPos(c, 0, 0, 0, 20, 20, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(windowInfo(c)->rect.left, 40);
    EXPECT_EQ(windowInfo(c)->rect.right, 60);
    destroyWindow(top);
}

TEST_F(WindowTest, AListIsItsClosedFieldAndAnIconStaticTheSizeOfItsIcon) {
    // Under the scripted driver's base units (6 by 13 pixels): the field is a
    // line of 13 pixels and its frame; the height it was made with is where
    // the list reaches dropped down. An icon static made 27 by 33 pixels
    // takes its 32 by 32 icon's size.
    registerTracer();
    setDriver(&s);
    test::handOverProgramResources();  // the icon is the program's, under instance 1
    HWND top = createWindow("Tracer", "top", WS_OVERLAPPED, 100, 50, 300, 200, 0, 0, 1);
    HWND list = createWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 20, 80, 65, top,
                             static_cast<HMENU>(1), 1);
    HWND small = createWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 50, 80, 12, top,
                              static_cast<HMENU>(2), 1);
    HWND icon = createWindow("STATIC", "#400", WS_CHILD | WS_VISIBLE | SS_ICON, 117, 10, 27, 33, top,
                             static_cast<HMENU>(3), 1);
    RECT r{};
    getWindowRect(list, r);
    // The closed field is 21 pixels high, 91-70: a text line of 13 and 8 for the frame. The 65 it
    // was made with survives as droppedHeight.
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{110, 70, 190, 91}));
    EXPECT_EQ(windowInfo(list)->droppedHeight, 65);
    getClientRect(small, r);
    // 12 is less than the 21 a closed field would take, so the height asked for wins.
    EXPECT_EQ(r.bottom, 12) << "never taller than it was made";
    EXPECT_EQ(windowInfo(small)->droppedHeight, 12);
    getWindowRect(icon, r);
    // The place stays at 100+117=217 and 50+10=60; the size becomes 32 by 32, which gives 249 and
    // 92.
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{217, 60, 249, 92}));
    destroyWindow(top);
}

TEST_F(WindowTest, EnablingSendsWmEnableOnlyOnAChangeAndDisablingDropsTheFocus) {
    registerTracer();
    HWND top = createWindow("Tracer", "top", WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, 1);
    HWND c = child("c", top, 1);
    setFocus(c);
    events.clear();
    // enableWindow returns whether the window was disabled before the call, not whether the call
    // worked. That is why the first disabling gives false and the second true.
    EXPECT_FALSE(enableWindow(c, true)) << "was not disabled";
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(enableWindow(c, false));
    EXPECT_TRUE(enableWindow(c, false));
    // One entry each: the second disabling changed nothing and sent nothing. The focus leaves
    // before WM_ENABLE arrives.
    EXPECT_EQ(events, (std::vector<std::string>{"killfocus c", "disable c"}));
    EXPECT_EQ(getFocus(), 0);
    EXPECT_FALSE(isWindowEnabled(c));
    EXPECT_TRUE(getWindowLong(c, GWL_STYLE) & WS_DISABLED);
    EXPECT_TRUE(enableWindow(c, true));
    EXPECT_TRUE(isWindowEnabled(c));
    destroyWindow(top);
}

TEST_F(WindowTest, VisibilityFollowsTheParents) {
    registerTracer();
    HWND top = createWindow("Tracer", "top", WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, 1);
    HWND c = child("c", top, 1);
    EXPECT_FALSE(isWindowVisible(c)) << "the parent is hidden";
    // The window's own flag stays set under a hidden parent; isWindowVisible also asks the
    // parents.
    EXPECT_TRUE(windowInfo(c)->visible);
    // showWindow returns the earlier visibility: false for the hidden top, and true for c further
    // down.
    EXPECT_FALSE(showWindow(top, SW_SHOWNORMAL));
    EXPECT_TRUE(isWindowVisible(c));
    EXPECT_EQ(getFocus(), top) << "a shown top-level window takes the focus";
    EXPECT_TRUE(showWindow(c, SW_HIDE));
    EXPECT_FALSE(isWindowVisible(c));
    destroyWindow(top);
}

TEST_F(WindowTest, RegisteredMessagesAreOneNumberPerNameIgnoringCase) {
    UINT a = registerWindowMessage("commdlg_help");
    UINT b = registerWindowMessage("COMMDLG_HELP");
    UINT c = registerWindowMessage("HelpHookMessage");
    // Registered messages are numbered from 0xC000 up, clear of WM_USER and the system's messages.
    EXPECT_GE(a, 0xC000);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_GE(c, 0xC000);
    EXPECT_EQ(registerWindowMessage(""), 0);
}

TEST_F(WindowTest, PostedMessagesComeInOrderAndTheQuitComesLast) {
    registerTracer();
    HWND top = createWindow("Tracer", "top", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, 1);
    EXPECT_FALSE(postMessage(0x7FFF, WM_USER, 0, 0)) << "no such window";
    postMessage(top, WM_USER, 1, 0);
    // Posted between the two messages on purpose: the quit is held back until the queue has no
    // posted message left.
    postQuitMessage(9);
    postMessage(top, WM_USER, 2, 0);
    MSG msg;
    ASSERT_TRUE(getMessage(msg));
    EXPECT_EQ(msg.wParam, 1);
    // A peek with false leaves the message in the queue, so the getMessage after it returns the
    // same one.
    ASSERT_TRUE(peekMessage(msg, false));
    EXPECT_EQ(msg.wParam, 2);
    ASSERT_TRUE(getMessage(msg));
    EXPECT_EQ(msg.wParam, 2);
    EXPECT_EQ(getMessage(msg), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 9);
    EXPECT_FALSE(peekMessage(msg, true)) << "the quit is taken once";
    destroyWindow(top);
}

TEST_F(WindowTest, TheDefaultProcedureKeepsTextsAndClosesOnWmClose) {
    registerTracer();
    HWND top = createWindow("Tracer", "caption", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, 1);
    EXPECT_EQ(getWindowTextLength(top), 7);
    char small[4];
    // The size counts the closing zero, so 4 bytes hold 3 characters. The return value leaves the
    // zero out.
    EXPECT_EQ(getWindowText(top, small, sizeof small), 3);
    EXPECT_STREQ(small, "cap");
    setWindowText(top, "\xC3\xA9t\xC3\xA9");  // été, 5 bytes
    char cut[3];
    EXPECT_EQ(getWindowText(top, cut, sizeof cut), 2) << "2 bytes fit: é";
    EXPECT_STREQ(cut, "\xC3\xA9");
    char tiny[2];
    EXPECT_EQ(getWindowText(top, tiny, sizeof tiny), 0) << "half a character is not copied";
    // tracerProc does not handle WM_SYSCOMMAND, so it reaches defWindowProc, where SC_CLOSE ends
    // in the window being destroyed.
    sendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(isWindow(top));
}

TEST_F(WindowTest, MulDivRoundsHalvesAwayFromZero) {
    // Dialog units to pixels as the dialog manager does it, through templates.
    struct Case {
        int16_t units;
        int16_t expectedX;  // by 6/4
        int16_t expectedY;  // by 13/8
    };
    // One unit is 6/4=1.5, rounded to 2, across and 13/8=1.625, also 2, down. Four units are
    // exactly 6 across and 6.5, so 7, down. For -3 the results are -4.5 and -4.875, and both
    // become -5, away from zero.
    const Case cases[] = {{0, 0, 0}, {1, 2, 2},    {3, 5, 5},    {4, 6, 7},
                          {5, 8, 8}, {12, 18, 20}, {-1, -2, -2}, {-3, -5, -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        const win::ControlTemplate controls[] = {{"STATIC", "", 1, c.units, c.units, 10, 10, kChild}};
        const win::DialogTemplate tpl = {"T", "T", 0, 0, 50, 50, WS_POPUP, "", 8, controls};
        record = Record{};
        test::ScriptedDriver d;
        // This step runs while runDialog has the dialog open, so the control's rectangle has to be
        // read before endDialog.
        d.expect([&] {
            RECT r = windowInfo(getDlgItem(dialogOf(), 1))->rect;
            EXPECT_EQ(r.left, c.expectedX);
            EXPECT_EQ(r.top, c.expectedY);
            endDialog(dialogOf(), 0);
        });
        runDialog(d, tpl);
    }
}

}  // namespace
}  // namespace layertest
