// The "SpinBtn" control: one arrow button beside a numeric edit. A press
// sends the dialog one step request at once and, while held, more with
// auto-repeat (300 ms to the second, then every 100 ms).
#include "controls/spin_button.h"

#include "platform/win_api.h"

#include <string>

namespace controls {

using namespace win;

uint16_t repeatPeriod = 0;

namespace {

constexpr int kPressedWord = 0;  // offset of `pressed` in the window's extra bytes
constexpr UINT kRepeatTimer = 1;
constexpr int16_t kButtonWidth = 11;  // the bitmaps' own width
constexpr int kTextRoom = 12;         // at most 11 characters of the text are read

WORD pressed(HWND button) { return getWindowWord(button, kPressedWord); }

void setPressed(HWND button, WORD value) {
    setWindowWord(button, kPressedWord, value);
    invalidateRect(button, nullptr, true);  // repaint in the new state, erased first
}

void paintButton(HWND button) {
    PAINTSTRUCT ps;
    HDC dc = beginPaint(button, ps);

    // The text is the direction letter followed by the bitmap's name.
    char text[kTextRoom] = {};
    getWindowText(button, text, sizeof text);
    HBITMAP bitmap = text[0] != '\0' ? loadBitmap(getWindowWord(button, GWW_HINSTANCE), text + 1) : 0;

    RECT client;
    getClientRect(button, client);
    if (bitmap != 0) {
        // Over the white erase, XOR gives the inverted look of a pressed button.
        DWORD rop = pressed(button) == 1 ? SRCINVERT : SRCCOPY;
        drawStretchedBitmap(bitmap, dc, 0, 0, client.right, client.bottom, rop);
        deleteObject(bitmap);
    }
    frameRect(dc, client, static_cast<HBRUSH>(getStockObject(BLACK_BRUSH)));

    endPaint(button, ps);
}

bool isUpButton(HWND button) {
    char text[kTextRoom] = {};
    getWindowText(button, text, sizeof text);
    return text[0] == 'u';
}

// Assistive technology hears a push button named for the edit it serves:
// "Colours up", "JPEG quality down" (the edit just after an up button, just
// before a down button, in template order), or "Up" and "Down" alone.
BOOL describe(HWND button, AccessibleInfo& info) {
    bool up = isUpButton(button);
    HWND served = getWindow(button, up ? GW_HWNDNEXT : GW_HWNDPREV);
    std::string edit = served != 0 && getClassName(served) == "EDIT" ? accessibleName(served) : std::string();
    info.role = AccessibleRole::PushButton;
    info.name = edit.empty() ? (up ? "Up" : "Down") : edit + (up ? " up" : " down");
    return TRUE;
}

}  // namespace

void registerSpinButtonClass(HINSTANCE instance) {
    WNDCLASS cls;
    cls.style = CS_BYTEALIGNWINDOW;  // no double-click style: a quick second press is a plain press
    cls.lpfnWndProc = spinButtonWndProc;
    cls.cbClsExtra = 0;
    cls.cbWndExtra = 2;  // `pressed`
    cls.hInstance = instance;
    cls.hIcon = 0;
    cls.hCursor = IDC_ARROW;
    cls.hbrBackground = WHITE_BRUSH;
    cls.lpszClassName = "SpinBtn";
    registerClass(cls);  // a failed registration is not examined
}

// Under the dialogs' layout rule the up button comes just before its edit in
// the dialog group and the down button just after it.
void sendSpinNotification(HWND dialog, HWND button) {
    bool up = isUpButton(button);
    HWND served = getNextDlgGroupItem(dialog, button, !up);
    WPARAM editId = static_cast<WPARAM>(getDlgCtrlID(served));
    sendMessage(dialog, SPN_STEP, editId, up ? SPIN_UP : SPIN_DOWN);
}

void drawStretchedBitmap(HBITMAP bitmap, HDC dc, int16_t x, int16_t y, int16_t w, int16_t h, DWORD rop) {
    if (bitmap == 0) return;
    HDC memory = createCompatibleDC(dc);
    HGDIOBJ kept = selectObject(memory, bitmap);
    setMapMode(memory, getMapMode(dc));

    BITMAP_INFO info;
    getObject(bitmap, info);
    POINT size{info.bmWidth, info.bmHeight};
    dpToLP(memory, &size, 1);
    stretchBlt(dc, x, y, w, h, memory, 0, 0, size.x, size.y, rop);

    selectObject(memory, kept);
    deleteDC(memory);
}

void placeSpinButtons(HWND dialog, int16_t editId) {
    HWND edit = getDlgItem(dialog, editId);
    if (edit == 0) return;

    RECT r;
    getWindowRect(edit, r);
    int16_t height = static_cast<int16_t>(r.bottom - r.top);
    int16_t half = static_cast<int16_t>(height / 2);
    POINT anchor{r.right, r.top};
    screenToClient(dialog, anchor);

    // The upper button is level with the edit's top, the lower one ends level
    // with its bottom; an odd height leaves one row between them.
    HWND up = getNextDlgGroupItem(dialog, edit, true);
    if (up != 0 && up != edit) setWindowPos(up, 0, anchor.x, anchor.y, kButtonWidth, half, SWP_NOZORDER);
    HWND down = getNextDlgGroupItem(dialog, edit, false);
    if (down != 0 && down != edit)
        setWindowPos(down, 0, anchor.x, static_cast<int16_t>(anchor.y + height - half), kButtonWidth, half,
                     SWP_NOZORDER);
}

LRESULT spinButtonWndProc(HWND button, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        setWindowWord(button, kPressedWord, 0);
        return 0;

    case WM_PAINT:
        paintButton(button);
        return 0;

    case WM_TIMER:
        // The timer is stopped only here, at the first tick after the release.
        if (pressed(button) == 1) {
            if (repeatPeriod != 100) {
                killTimer(button, kRepeatTimer);
                repeatPeriod = 100;
                setTimer(button, kRepeatTimer, 100);
            }
            sendSpinNotification(getParent(button), button);
        } else {
            killTimer(button, kRepeatTimer);
        }
        return 0;

    case WM_LBUTTONDOWN:
        setCapture(button);
        if (pressed(button) == 0) setPressed(button, 1);
        sendSpinNotification(getParent(button), button);
        repeatPeriod = 300;
        setTimer(button, kRepeatTimer, 300);
        return 0;

    case WM_LBUTTONUP:
        releaseCapture();
        if (pressed(button) == 1) setPressed(button, 0);
        return 0;

    case LM_GETACCESSIBLE:
        return describe(button, *reinterpret_cast<AccessibleInfo*>(lParam));
    }
    return defWindowProc(button, msg, wParam, lParam);
}

}  // namespace controls
