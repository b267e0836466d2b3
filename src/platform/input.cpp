// What the user did, as a driver reports it: queued as messages to the
// window, so that it passes the modal loops and the message-filter hook as
// real input does.
#include "platform/layer_state.h"

namespace win {

using namespace layer;

uint32_t inputText(HWND edit, const std::string& text) {
    static uint32_t lastNumber = 0;
    if (!find(edit)) return 0;
    if (++lastNumber == 0) lastNumber = 1;  // 0 is the program's own text
    MSG record;
    record.hwnd = edit;
    record.message = LM_INPUT_TEXT;
    record.lParam = static_cast<LPARAM>(lastNumber);
    record.text = text;
    postRecord(std::move(record));
    return lastNumber;
}

void inputClick(HWND button) { postMessage(button, LM_INPUT_CLICK, 0, 0); }

void inputPick(HWND list, int index) {
    if (index < 0 || index > 0xFFFF) return;
    postMessage(list, LM_INPUT_PICK, static_cast<WPARAM>(index), 0);
}

void inputCloseUp(HWND list) { postMessage(list, LM_INPUT_CLOSEUP, 0, 0); }

void inputFocus(HWND hwnd) { postMessage(hwnd, LM_INPUT_FOCUS, 0, 0); }

namespace {

MSG keyMessage(HWND focus, UINT message, WPARAM virtualKey, bool shift, bool repeat) {
    MSG key;
    key.hwnd = focus;
    key.message = message;
    key.wParam = virtualKey;
    key.lParam = (shift ? KEY_SHIFT_FLAG : 0) | (repeat ? KEY_REPEAT_FLAG : 0) |
                 (message == WM_SYSKEYDOWN ? KEY_ALT_FLAG : 0);
    return key;
}

// Whether the control wants the key for something the driver does for it:
// a character typed (a letter, a digit or Space in an edit; in a list a
// letter finds an entry and Space drops it down), the
// caret that the arrows move in an edit, or a system key it claims (Alt+Down
// drops a list down).
bool driverActsOn(const MSG& key) {
    if (!isWindow(key.hwnd)) return false;
    LRESULT code = sendMessage(key.hwnd, WM_GETDLGCODE, key.wParam, reinterpret_cast<LPARAM>(&key));
    if (key.message == WM_SYSKEYDOWN) return (code & DLGC_WANTMESSAGE) != 0;
    if (isCharacterKey(key.wParam)) return (code & DLGC_WANTCHARS) != 0;
    switch (key.wParam) {
    case VK_SPACE:
        return (code & DLGC_WANTCHARS) != 0;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        return (code & DLGC_WANTARROWS) && (code & DLGC_HASSETSEL);
    default:
        return false;
    }
}

bool inputKeyMessage(MSG key) {
    if (driverActsOn(key)) return true;
    postMessage(key.hwnd, key.message, key.wParam, key.lParam);
    return false;
}

}  // namespace

bool inputKey(HWND focus, WPARAM virtualKey, bool shift, bool repeat) {
    return inputKeyMessage(keyMessage(focus, WM_KEYDOWN, virtualKey, shift, repeat));
}

bool inputSysKey(HWND focus, WPARAM virtualKey, bool shift, bool repeat) {
    return inputKeyMessage(keyMessage(focus, WM_SYSKEYDOWN, virtualKey, shift, repeat));
}

void inputMenu(HWND window, UINT commandId) { postMessage(window, LM_INPUT_MENU, commandId, 0); }

void inputClose(HWND window) { postMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

void inputSize(HWND window, int16_t width, int16_t height) {
    // Only what the frame lets the user resize, and only a real change.
    if (!(getWindowLong(window, GWL_STYLE) & WS_THICKFRAME) || width < 0 || height < 0) return;
    setWindowPos(window, 0, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

void inputMouse(HWND hwnd, UINT message, int16_t x, int16_t y) {
    // While a window holds the capture every mouse message goes to it, in
    // its own client coordinates.
    HWND target = getCapture() ? getCapture() : hwnd;
    POINT pt{x, y};
    if (target != hwnd) {
        clientToScreen(hwnd, pt);
        screenToClient(target, pt);
    }
    postMessage(target, message, 0, MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

void inputTimer(HWND hwnd, UINT id) {
    // A tick of a stopped timer, or one already waiting, adds nothing.
    if (!timerActive(hwnd, id) || timerQueued(hwnd, id)) return;
    postMessage(hwnd, WM_TIMER, id, 0);
}

}  // namespace win
