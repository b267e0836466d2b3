// Timers on the scripted driver's virtual clock, and painting through the
// GDI subset to the driver's painter.
#include "test_dialogs.h"

#include "support/program_resources.h"

namespace layertest {
namespace {

// The windows here draw the program's spin bitmaps and icon, found through
// the instance they are created for.
class TimerPaintTest : public LayerTest {
protected:
    // The base SetUp has to be called by hand, since this override replaces it and the record
    // would otherwise carry over from the test before.
    void SetUp() override {
        LayerTest::SetUp();
        test::handOverProgramResources();
    }
    // Runs a plain message loop until the script's last step posts a quit.
    void runLoop() {
        // The quit is queued behind the steps the test has already scripted, so call this last: a
        // step added afterwards would never run before the loop ends.
        s.expect([] { postQuitMessage(0); });
        setDriver(&s);
        MSG msg;
        try {
            while (getMessage(msg)) dispatchMessage(msg);
        } catch (const test::ScriptRanDry&) {
            // Caught here so that the test goes on to its own clean-up, such as destroying its
            // window.
            ADD_FAILURE() << "the script ran dry";
        }
        EXPECT_TRUE(s.scriptDone());
    }
};

// A window whose timer 1 starts at 300 ms and repeats at 100 ms, as the spin
// button's does; it records the virtual time of every tick.
test::ScriptedDriver* clock = nullptr;
// Shared by the tests in this file and not reset by SetUp, so a test that counts ticks clears it
// first.
std::vector<unsigned> ticks;
LRESULT tickerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) {
        ticks.push_back(clock->now());
        // True only for the first tick since the list was cleared, whichever timer it came from.
        // Setting timer 1 again with 100 replaces its 300 ms period, which gives ticks at 300,
        // 400, 500 and so on.
        if (ticks.size() == 1) {
            killTimer(hwnd, 1);
            setTimer(hwnd, 1, 100);
        }
        return 0;
    }
    return defWindowProc(hwnd, msg, wParam, lParam);
}

// The result of registerClass is not looked at: when an earlier test has taken the name, the
// window is made from the class already there. The 40 by 30 size is what the painting tests expect
// to see filled.
HWND makeWindow(const char* className, WNDPROC proc, int background = WHITE_BRUSH) {
    WNDCLASS cls;
    cls.lpfnWndProc = proc;
    cls.lpszClassName = className;
    cls.hbrBackground = background;
    registerClass(cls);
    return createWindow(className, "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 40, 30, 0, 0, test::kProgramInstance);
}

TEST_F(TimerPaintTest, TimersTickOnTheVirtualClockInOrder) {
    clock = &s;
    ticks.clear();
    HWND ticker = makeWindow("Ticker", tickerProc);
    s.expect([&] { setTimer(ticker, 1, 300); });
    // One millisecond short of the first tick.
    s.wait(299);
    s.expect([&] { EXPECT_TRUE(ticks.empty()); });
    // 299 + 351 = 650, which takes in the ticks at 300, 400, 500 and 600; the next would be due at
    // 700.
    s.wait(351);  // to 650 ms
    s.expect([&] {
        EXPECT_EQ(ticks, (std::vector<unsigned>{300, 400, 500, 600}));
        EXPECT_EQ(s.now(), 650u);
        EXPECT_EQ(s.activeTimers().size(), 1u);
        killTimer(ticker, 1);
        EXPECT_TRUE(s.activeTimers().empty());
    });
    // Long enough for the ticks at 700 to 1100, had the timer lived.
    s.wait(500);
    s.expect([&] { EXPECT_EQ(ticks.size(), 4u) << "a killed timer ticks no more"; });
    runLoop();
    destroyWindow(ticker);
}

TEST_F(TimerPaintTest, ATickAlreadyQueuedIsNotQueuedTwiceAndAKilledOneIsDropped) {
    clock = &s;
    ticks.clear();
    HWND ticker = makeWindow("Ticker", tickerProc);
    // inputTimer queues a tick without the clock moving. The second tick of timer 1 finds the
    // first still waiting and adds nothing, and timer 3 was never set, so one tick is left to
    // dispatch.
    s.expect([&] {
        setTimer(ticker, 1, 300);
        setTimer(ticker, 2, 300);
        inputTimer(ticker, 1);
        inputTimer(ticker, 1);
        inputTimer(ticker, 3);  // no such timer
    });
    s.expect([&] { EXPECT_EQ(ticks.size(), 1u); });
    // Both calls run in one step, before the loop can dispatch the tick, so killTimer itself has
    // to take it out of the queue.
    s.expect([&] {
        inputTimer(ticker, 2);
        killTimer(ticker, 2);
    });
    s.expect([&] { EXPECT_EQ(ticks.size(), 1u); });
    runLoop();
    destroyWindow(ticker);
}

TEST_F(TimerPaintTest, DestroyingAWindowStopsItsTimers) {
    clock = &s;
    HWND ticker = makeWindow("Ticker", tickerProc);
    // This test runs no loop, so it sets the driver itself; the fixture's TearDown takes it away
    // again.
    setDriver(&s);
    setTimer(ticker, 1, 300);
    EXPECT_EQ(s.activeTimers().size(), 1u);
    destroyWindow(ticker);
    EXPECT_TRUE(s.activeTimers().empty());
}

// Draws as the spin button does: the SPINUP bitmap stretched over the client
// area (inverted when `pressed`), then a black frame.
bool pressed = false;
LRESULT painterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT) return defWindowProc(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = beginPaint(hwnd, ps);
    RECT client;
    getClientRect(hwnd, client);
    // The instance comes from the window, so the bitmap is found only when the window was made for
    // the program's instance. Without a bitmap the frame alone is drawn.
    HBITMAP bmp = loadBitmap(getWindowWord(hwnd, GWW_HINSTANCE), "SpinUp");
    if (bmp) {
        HDC mem = createCompatibleDC(dc);
        HGDIOBJ old = selectObject(mem, bmp);
        // The memory DC takes the window DC's mapping mode, so that dpToLP turns the bitmap's
        // pixel size into the units stretchBlt reads the source in.
        setMapMode(mem, getMapMode(dc));
        BITMAP_INFO info;
        getObject(bmp, info);
        POINT size{info.bmWidth, info.bmHeight};
        dpToLP(mem, &size, 1);
        stretchBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, size.x, size.y, pressed ? SRCINVERT : SRCCOPY);
        // The old object goes back first, so the bitmap is no longer selected in a DC when it is
        // deleted.
        selectObject(mem, old);
        deleteDC(mem);
        deleteObject(bmp);
    }
    frameRect(dc, client, getStockObject(BLACK_BRUSH));
    endPaint(hwnd, ps);
    return 0;
}

TEST_F(TimerPaintTest, PaintingErasesWithTheClassBrushThenDrawsTheBitmapAndFrame) {
    HWND w = makeWindow("Painted", painterProc);
    // painterProc reads this while it paints, so it is set before s.paint.
    pressed = true;
    std::vector<test::PaintOp> ops = s.paint(w);
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].kind, test::PaintOp::Fill);
    EXPECT_EQ(ops[0].rgb, 0xFFFFFFu);
    EXPECT_EQ(ops[0].rect.right, 40);
    EXPECT_EQ(ops[0].rect.bottom, 30);
    EXPECT_EQ(ops[1].kind, test::PaintOp::Stretch);
    EXPECT_EQ(ops[1].rop, SRCINVERT);
    // The whole 11 by 10 bitmap is the source, and the 40 by 30 client area is the target.
    EXPECT_EQ(ops[1].bitmapWidth, 11);
    EXPECT_EQ(ops[1].bitmapHeight, 10);
    EXPECT_EQ(ops[1].sw, 11);
    EXPECT_EQ(ops[1].sh, 10);
    EXPECT_EQ(ops[1].rect.right, 40);
    EXPECT_EQ(ops[1].rect.bottom, 30);
    EXPECT_EQ(ops[2].kind, test::PaintOp::Frame);
    EXPECT_EQ(ops[2].rgb, 0x000000u);
    destroyWindow(w);
}

TEST_F(TimerPaintTest, AnInvalidatedWindowIsPaintedWhenTheProgramWaitsErasedOnlyIfAsked) {
    HWND w = makeWindow("Painted", painterProc);
    pressed = false;
    // Without the erase flag beginPaint does no fill, which leaves the stretch and the frame: two
    // operations.
    s.expect([&] { invalidateRect(w, nullptr, false); });
    s.expect([&] {
        ASSERT_EQ(s.paintOps.size(), 2u) << "no erase was asked for";
        EXPECT_EQ(s.paintOps[0].kind, test::PaintOp::Stretch);
        EXPECT_EQ(s.paintOps[0].rop, SRCCOPY);
        // The operations add up from paint to paint, so the list is emptied before the next count.
        s.paintOps.clear();
        invalidateRect(w, nullptr, true);
        // The later call without erase must not cancel the erase already asked for. Both calls
        // merge into one paint of fill, stretch and frame, so three operations come, not five.
        invalidateRect(w, nullptr, false);
    });
    s.expect([&] {
        ASSERT_EQ(s.paintOps.size(), 3u) << "one paint, erased";
        EXPECT_EQ(s.paintOps[0].kind, test::PaintOp::Fill);
    });
    runLoop();
    destroyWindow(w);
}

TEST_F(TimerPaintTest, BitmapsAreFoundIgnoringCaseAndStockObjectsStay) {
    HBITMAP up = loadBitmap(test::kProgramInstance, "spinup");
    HBITMAP down = loadBitmap(test::kProgramInstance, "SPINDOWN");
    EXPECT_NE(up, 0);
    EXPECT_NE(down, 0);
    EXPECT_NE(up, down);
    EXPECT_EQ(loadBitmap(test::kProgramInstance, "NoSuchBitmap"), 0);
    BITMAP_INFO info;
    EXPECT_NE(getObject(down, info), 0);
    EXPECT_EQ(info.bmWidth, 11);
    EXPECT_EQ(info.bmHeight, 10);
    EXPECT_TRUE(deleteObject(up));
    EXPECT_FALSE(deleteObject(up)) << "freed once";
    // A freed handle no longer answers for its bitmap.
    EXPECT_EQ(getObject(up, info), 0);
    EXPECT_TRUE(deleteObject(down));

    HGDIOBJ black = getStockObject(BLACK_BRUSH);
    EXPECT_NE(black, 0);
    EXPECT_NE(black, getStockObject(WHITE_BRUSH));
    // Deleting a stock object reports success but does nothing, so code may delete a brush without
    // knowing where it came from.
    EXPECT_TRUE(deleteObject(black));
    EXPECT_EQ(getStockObject(BLACK_BRUSH), black) << "a stock object is never freed";
}

TEST_F(TimerPaintTest, TheIconResourceDecodesToItsPicture) {
    HICON icon = loadIcon(test::kProgramInstance, 400);
    ASSERT_NE(icon, 0);
    EXPECT_EQ(loadIcon(test::kProgramInstance, 401), 0);
    const Bitmap* picture = iconBitmap(icon);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 32);
    EXPECT_EQ(picture->height, 32);
    // One entry for each pixel, 1024 in all, with no padding at the end of a row.
    EXPECT_EQ(picture->pixels.size(), 32u * 32u);
}

}  // namespace
}  // namespace layertest
