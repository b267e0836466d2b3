// Windows of the program's own classes: the main window with its menu, icon,
// keys and Close, and a custom child control the layer paints and that gets
// the mouse and timers.
#include "platform/qt/painter_adapter.h"
#include "platform/qt/widgets.h"
#include "qt_session.h"
#include "resources/control_ids.h"
#include "support/program_resources.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>

#include <vector>

using namespace win;
using qttest::DriverTest;

namespace {

// The window procedures are plain functions that cannot see the running test, so they log into
// this one shared vector and the tests read it back. SetUp empties it. Most input is only queued
// at first, so a test has to call deliverQueued before it looks here.
std::vector<MSG>& frameMessages() {
    static std::vector<MSG> seen;
    return seen;
}

LRESULT frameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Only these three messages are logged, which lets the tests assert exact counts whatever else
    // the frame receives. Each one still goes on to defWindowProc, and that is how a WM_CLOSE
    // comes to destroy the frame.
    if (msg == WM_COMMAND || msg == WM_KEYDOWN || msg == WM_CLOSE)
        frameMessages().push_back(MSG{hwnd, msg, wParam, lParam, 0, {}, {}});
    return defWindowProc(hwnd, msg, wParam, lParam);
}

// Paints a black square at (2,2)-(6,6) on its white ground.
LRESULT paintedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = beginPaint(hwnd, ps);
        // The right and bottom edges are exclusive: the black pixels run from 2 to 5 both ways, so
        // (5,5) is black and (6,6) is still white.
        fillRect(dc, RECT{2, 2, 6, 6}, getStockObject(BLACK_BRUSH));
        endPaint(hwnd, ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_TIMER:
        frameMessages().push_back(MSG{hwnd, msg, wParam, lParam, 0, {}, {}});
        return 0;
    default:
        return defWindowProc(hwnd, msg, wParam, lParam);
    }
}

// The same, saying it is a push button.
LRESULT describedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Only the accessibility query is answered here. Painting, mouse and timer messages go to
    // paintedProc, so presses on this control land in the same log.
    if (msg != LM_GETACCESSIBLE) return paintedProc(hwnd, msg, wParam, lParam);
    // For this message lParam carries the address of a structure that the procedure fills in
    // place; returning TRUE reports that it did.
    auto* info = reinterpret_cast<AccessibleInfo*>(lParam);
    info->role = AccessibleRole::PushButton;
    info->name = "Tell me";
    return TRUE;
}

class RegisteredClassTest : public DriverTest {
protected:
    // The order matters: the resources are handed over before the icon is loaded and the menu
    // named, and the classes are registered before a window is created from them.
    void SetUp() override {
        frameMessages().clear();
        // The frame is made as the program makes its main window: the icon
        // and the menu are the program's resources.
        test::handOverProgramResources();
        WNDCLASS frame;
        frame.style = CS_HREDRAW | CS_VREDRAW;
        frame.lpfnWndProc = frameProc;
        frame.hIcon = loadIcon(test::kProgramInstance, 400);
        frame.hCursor = IDC_ARROW;
        frame.hbrBackground = WHITE_BRUSH;
        frame.lpszMenuName = "MainMenu";
        frame.lpszClassName = "TestFrame";
        registerClass(frame);
        WNDCLASS painted;
        painted.lpfnWndProc = paintedProc;
        painted.hbrBackground = WHITE_BRUSH;
        painted.lpszClassName = "TestPainted";
        registerClass(painted);
        // Copying keeps the white background, so the two child classes differ only in name and
        // procedure.
        WNDCLASS described = painted;
        described.lpfnWndProc = describedProc;
        described.lpszClassName = "TestDescribed";
        registerClass(described);

        frame_ = createWindow("TestFrame", "Kalvine Helper", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, test::kProgramInstance);
        // A failed assertion here skips the test body, but TearDown still runs, with frame_ at 0.
        ASSERT_NE(frame_, 0);
        showWindow(frame_, SW_SHOWNORMAL);
    }
    void TearDown() override {
        // A test may already have destroyed the frame, as the closing test does through WM_CLOSE,
        // hence the check.
        if (isWindow(frame_)) destroyWindow(frame_);
    }
    // Delivers what the layer has queued, as a message loop would.
    void deliverQueued() {
        // Passing true removes each message as it is read, so the loop ends once the queue is
        // empty. Messages queued by a procedure during dispatch are delivered in the same call.
        MSG msg;
        while (peekMessage(msg, true)) dispatchMessage(msg);
    }
    HWND frame_ = 0;
};

QStringList actionTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (QAction* a : actions) texts += a->text();
    return texts;
}

}  // namespace

TEST_F(RegisteredClassTest, TheMainWindowHasItsCaptionIconAndMenu) {
    auto* frame = qobject_cast<QMainWindow*>(session.widget(frame_));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kalvine Helper"));
    EXPECT_FALSE(frame->windowIcon().isNull());
    EXPECT_EQ(frame->centralWidget()->palette().color(QPalette::Window), QColor(Qt::white));

    QList<QAction*> popups = frame->menuBar()->actions();
    EXPECT_EQ(actionTexts(popups), (QStringList{"&File", "&Configure", "&Help"}));
    // Fatal, unlike the comparison above, because the lines below index the three popups directly.
    ASSERT_EQ(popups.size(), 3);
    EXPECT_EQ(actionTexts(popups[0]->menu()->actions()), (QStringList{"&Run Kalvine", "E&xit"}));
    EXPECT_EQ(actionTexts(popups[1]->menu()->actions()), (QStringList{"Kalvine &Path"}));
    EXPECT_EQ(actionTexts(popups[2]->menu()->actions()), (QStringList{"&Help on Kalvine", "&About VIVIRO"}));

    // A menu choice reaches the window procedure as its command.
    popups[2]->menu()->actions()[1]->trigger();
    // Triggering the action only queues the command; the procedure sees it when the queue is
    // dispatched.
    deliverQueued();
    ASSERT_EQ(frameMessages().size(), 1u);
    EXPECT_EQ(frameMessages()[0].message, WM_COMMAND);
    EXPECT_EQ(frameMessages()[0].wParam, ids::menu::About);
}

TEST_F(RegisteredClassTest, F1InTheMainWindowReachesItsProcedure) {
    auto* frame = qobject_cast<QMainWindow*>(session.widget(frame_));
    ASSERT_EQ(getFocus(), frame_);
    // The key goes to the central widget, the child that fills the main window, and must still
    // arrive at the frame's procedure as WM_KEYDOWN.
    QTest::keyClick(frame->centralWidget(), Qt::Key_F1);
    deliverQueued();
    ASSERT_EQ(frameMessages().size(), 1u);
    EXPECT_EQ(frameMessages()[0].message, WM_KEYDOWN);
    EXPECT_EQ(frameMessages()[0].wParam, VK_F1);
}

TEST_F(RegisteredClassTest, ClosingTheMainWindowIsLeftToItsProcedure) {
    // A QPointer turns null when its widget is deleted, so the end of the test can check the
    // deletion without touching a dangling pointer.
    QPointer<QWidget> frame = session.widget(frame_);
    // Qt's close is refused and the window stays up; the request reaches the procedure only when
    // the queue is delivered.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(isWindow(frame_));
    deliverQueued();  // WM_SYSCOMMAND SC_CLOSE: WM_CLOSE, which destroys it
    ASSERT_EQ(frameMessages().size(), 1u);
    EXPECT_EQ(frameMessages()[0].message, WM_CLOSE);
    EXPECT_FALSE(isWindow(frame_));
    EXPECT_EQ(session.widget(frame_), nullptr);
    // Qt carries out deferred deletions from an event loop or when they are asked for by type, as
    // here. No event loop runs in this test, so without this line the widget could outlive its
    // window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
}

TEST_F(RegisteredClassTest, ACustomControlIsPaintedByTheLayerAndGetsTheMouse) {
    HWND child = createWindow("TestPainted", "uSpinUp", WS_CHILD | WS_VISIBLE, 10, 12, 11, 10, frame_,
                              static_cast<HMENU>(-1), 1);
    ASSERT_NE(child, 0);
    QWidget* w = session.widget(child);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), QRect(10, 12, 11, 10));
    EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);

    // Grabbing renders the widget into a pixmap, which runs the class's WM_PAINT code without
    // reading the screen.
    QImage picture = w->grab().toImage();
    // pixel() returns 0xAARRGGBB; the mask drops the alpha byte so that only the colour is
    // compared.
    EXPECT_EQ(picture.pixel(3, 3) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(picture.pixel(5, 5) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(picture.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(picture.pixel(6, 6) & 0xFFFFFF, 0xFFFFFFu);

    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(4, 5));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(6, 7));
    deliverQueued();
    ASSERT_EQ(frameMessages().size(), 2u);
    EXPECT_EQ(frameMessages()[0].message, WM_LBUTTONDOWN);
    // The position is relative to the control, not to the frame: x in the low word and y in the
    // high word, so (4,5) is 5 * 65536 + 4 = 327684.
    EXPECT_EQ(frameMessages()[0].lParam, MAKELONG(4, 5));
    EXPECT_EQ(frameMessages()[1].message, WM_LBUTTONUP);
    EXPECT_EQ(frameMessages()[1].lParam, MAKELONG(6, 7));
}

TEST_F(RegisteredClassTest, ACustomControlIsToldAsItsClassSays) {
    HWND plain = createWindow("TestPainted", "uSpinUp", WS_CHILD | WS_VISIBLE, 10, 12, 11, 10, frame_,
                              static_cast<HMENU>(-1), 1);
    HWND button = createWindow("TestDescribed", "", WS_CHILD | WS_VISIBLE, 30, 12, 11, 10, frame_,
                               static_cast<HMENU>(-1), 1);
    QAccessibleInterface* quiet = QAccessible::queryAccessibleInterface(session.widget(plain));
    ASSERT_NE(quiet, nullptr);
    EXPECT_NE(quiet->role(), QAccessible::Button)
        << "its class says nothing: no button, even with a spin button's text";
    EXPECT_TRUE(quiet->text(QAccessible::Name).isEmpty());
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(session.widget(button));
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->role(), QAccessible::Button);
    EXPECT_EQ(told->text(QAccessible::Name), QStringLiteral("Tell me"));
    ASSERT_NE(told->actionInterface(), nullptr);
    // The accessible press is turned into an ordinary button down and up for the control, queued
    // like real mouse input.
    told->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    deliverQueued();
    ASSERT_EQ(frameMessages().size(), 2u) << "pressed as a click in its middle";
    EXPECT_EQ(frameMessages()[0].hwnd, button);
    EXPECT_EQ(frameMessages()[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(frameMessages()[1].message, WM_LBUTTONUP);
}

TEST_F(RegisteredClassTest, ACustomControlHasTheFocusWhenTheLayerGivesItAndNotByAClickOfQts) {
    HWND child = createWindow("TestPainted", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 12, 11, 10, frame_,
                              static_cast<HMENU>(-1), 1);
    QWidget* w = session.widget(child);
    ASSERT_NE(w, nullptr);
    // Starts from a known focus, so that the check after the click shows that the click moved
    // nothing.
    setFocus(frame_);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 5));
    deliverQueued();
    EXPECT_EQ(getFocus(), frame_) << "its procedure did not take the focus";
    setFocus(child);
    QApplication::processEvents();  // the frame is activated first
    EXPECT_TRUE(w->hasFocus()) << "a custom control takes no focus from Qt, but from the layer it does";
    setFocus(frame_);
    EXPECT_FALSE(w->hasFocus());
}

TEST_F(RegisteredClassTest, ALayerTimerTicksThroughQt) {
    HWND child = createWindow("TestPainted", "dSpinDown", WS_CHILD | WS_VISIBLE, 0, 0, 11, 10, frame_,
                              static_cast<HMENU>(-1), 1);
    // Timer id 1 with an interval of 1 ms; the id comes back as wParam of WM_TIMER.
    setTimer(child, 1, 1);
    MSG msg;
    // Waits for Qt's events until the tick has been queued (it always comes).
    while (!peekMessage(msg, false)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The wait above peeked with false, which leaves the tick in the queue for this call to
    // dispatch.
    deliverQueued();
    killTimer(child, 1);
    // More than one tick may have arrived by now, so only the first is examined and no count is
    // asserted.
    ASSERT_FALSE(frameMessages().empty());
    EXPECT_EQ(frameMessages()[0].hwnd, child);
    EXPECT_EQ(frameMessages()[0].message, WM_TIMER);
    EXPECT_EQ(frameMessages()[0].wParam, 1);
}

namespace {

QImage whiteImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The 0x00RRGGBB colours of the image's pixels, row by row.
std::vector<uint32_t> colours(const QImage& image) {
    std::vector<uint32_t> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) out.push_back(image.pixel(x, y) & 0xFFFFFFu);
    return out;
}

}  // namespace

TEST(PainterAdapter, DrawsTheLayersOperationsPixelForPixel) {
    qttest::app();
    constexpr uint32_t W = 0xFFFFFF, K = 0x000000, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, Y = 0xC0C0C0;
    // A 2 x 2 bitmap: red, green / blue, light grey.
    const Bitmap bmp{2, 2, {R, G, B, Y}};
    struct Case {
        const char* name;
        std::function<void(qtdrv::PainterAdapter&)> draw;
        std::vector<uint32_t> expected;  // a 4 x 4 target that starts white
    };
    const std::vector<Case> cases = {
        {"fill",
         [](auto& p) {
             // Right and bottom are exclusive: columns 1 and 2 of rows 1 to 3 turn black.
             p.fillRect(RECT{1, 1, 3, 4}, 0x000000);
         },
         {W, W, W, W, W, K, K, W, W, K, K, W, W, K, K, W}},
        {"frame inside the rectangle",
         [](auto& p) {
             // The border is one pixel wide and lies inside the rectangle: rows 0 and 2 are full,
             // row 1 has only its ends, and row 3 is untouched.
             p.frameRect(RECT{0, 0, 4, 3}, 0x000000);
         },
         {K, K, K, K, K, W, W, K, K, K, K, K, W, W, W, W}},
        {"empty rectangles draw nothing",
         [](auto& p) {
             // The first rectangle has no width, the second has its right and bottom before its
             // left and top.
             p.fillRect(RECT{2, 2, 2, 4}, 0);
             p.frameRect(RECT{3, 3, 1, 1}, 0);
         },
         {W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W}},
        {"copy stretched twice",
         [&](auto& p) {
             p.stretchBitmap(bmp, 0, 0, 2, 2, RECT{0, 0, 4, 4}, SRCCOPY);
         },
         {R, R, G, G, R, R, G, G, B, B, Y, Y, B, B, Y, Y}},
        {"copy of a part",
         [&](auto& p) {
             // The source is the single pixel at (1,0), green, spread over the 2 x 2 square that
             // starts at (1,1).
             p.stretchBitmap(bmp, 1, 0, 1, 1, RECT{1, 1, 3, 3}, SRCCOPY);
         },
         {W, W, W, W, W, G, G, W, W, G, G, W, W, W, W, W}},
        // XOR on white inverts the bitmap's colours.
        {"invert",
         [&](auto& p) {
             // For example, white ^ red is 0x00FFFF, and white ^ 0xC0C0C0 is 0x3F3F3F.
             p.stretchBitmap(bmp, 0, 0, 2, 2, RECT{0, 0, 2, 2}, SRCINVERT);
         },
         {W ^ R, W ^ G, W, W, W ^ B, W ^ Y, W, W, W, W, W, W, W, W, W, W}},
        {"invert twice restores",
         [&](auto& p) {
             p.stretchBitmap(bmp, 0, 0, 2, 2, RECT{0, 0, 4, 4}, SRCINVERT);
             p.stretchBitmap(bmp, 0, 0, 2, 2, RECT{0, 0, 4, 4}, SRCINVERT);
         },
         {W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W}},
    };
    for (const Case& c : cases) {
        QImage image = whiteImage(4, 4);
        {
            // The inner scope ends the painting before the image is read; the adapter, declared
            // second, goes before the painter it refers to.
            QPainter painter(&image);
            qtdrv::PainterAdapter adapter(painter);
            c.draw(adapter);
        }
        EXPECT_EQ(colours(image), c.expected) << c.name;
    }
}
