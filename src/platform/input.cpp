// What the user did, as a driver reports it: queued as messages to the
// window, so that it passes the modal loops and the message-filter hook as
// real input does.
#include "platform/layer_state.h"

namespace win {

using namespace layer;

void inputText(HWND edit, const std::string& text) {
    Window* w = find(edit);
    if (!w) return;
    w->pendingTexts.push_back(text);  // taken by the LM_INPUT_TEXT posted with it
    postMessage(edit, LM_INPUT_TEXT, 0, 0);
}

void inputClick(HWND button) { postMessage(button, LM_INPUT_CLICK, 0, 0); }

void inputPick(HWND list, int index) {
    if (index < 0 || index > 0xFFFF) return;
    postMessage(list, LM_INPUT_PICK, static_cast<WPARAM>(index), 0);
}

void inputCloseUp(HWND list) { postMessage(list, LM_INPUT_CLOSEUP, 0, 0); }

void inputFocus(HWND hwnd) { postMessage(hwnd, LM_INPUT_FOCUS, 0, 0); }

void inputKey(HWND focus, WPARAM virtualKey, bool shift) {
    postMessage(focus, WM_KEYDOWN, virtualKey, shift ? KEY_SHIFT_FLAG : 0);
}

void inputMenu(HWND window, UINT commandId) { postMessage(window, LM_INPUT_MENU, commandId, 0); }

void inputClose(HWND window) { postMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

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
