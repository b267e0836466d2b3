// The keyboard focus, the mouse capture and the timers.
#include "platform/layer_state.h"

#include <set>
#include <utility>

namespace win {

using namespace layer;

namespace {

HWND focusWindow = 0;
HWND captureWindow = 0;

std::set<std::pair<HWND, UINT>>& timers() {
    static std::set<std::pair<HWND, UINT>> all;
    return all;
}

}  // namespace

namespace layer {

void forgetFocusCaptureTimers(HWND hwnd) {
    if (focusWindow == hwnd) {
        focusWindow = 0;
        notify(hwnd, Change::Focus);
    }
    if (captureWindow == hwnd) captureWindow = 0;
    auto& all = timers();
    for (auto it = all.begin(); it != all.end();) {
        if (it->first == hwnd) {
            driver().stopTimer(it->first, it->second);
            it = all.erase(it);
        } else {
            ++it;
        }
    }
}

bool timerActive(HWND hwnd, UINT id) { return timers().count({hwnd, id}) != 0; }

}  // namespace layer

HWND setFocus(HWND hwnd) {
    HWND previous = focusWindow;
    if (hwnd != 0 && !isWindow(hwnd)) return 0;
    if (hwnd == previous) return previous;
    if (previous && isWindow(previous)) sendMessage(previous, WM_KILLFOCUS, hwnd, 0);
    // The losing window may have moved the focus on its own.
    if (focusWindow != previous) return previous;
    focusWindow = (hwnd && isWindow(hwnd)) ? hwnd : 0;
    if (focusWindow) {
        // A dialog remembers its focused control, to give the focus back to it.
        HWND top = topLevelOf(focusWindow);
        Window* t = find(top);
        if (t && t->info.isDialog && top != focusWindow) t->lastFocus = focusWindow;
    }
    if (focusWindow) sendMessage(focusWindow, WM_SETFOCUS, previous, 0);
    notify(focusWindow ? focusWindow : previous, Change::Focus);
    // A focused push button is the one Enter stands for, in place of the default one.
    if (previous && isWindow(previous)) refreshDefaultButton(getParent(previous));
    if (focusWindow) refreshDefaultButton(getParent(focusWindow));
    return previous;
}

HWND getFocus() { return focusWindow; }

HWND setCapture(HWND hwnd) {
    HWND previous = captureWindow;
    captureWindow = isWindow(hwnd) ? hwnd : 0;
    return previous;
}

bool releaseCapture() {
    captureWindow = 0;
    return true;
}

HWND getCapture() { return captureWindow; }

UINT setTimer(HWND hwnd, UINT id, UINT elapseMs) {
    if (!isWindow(hwnd)) return 0;
    timers().insert({hwnd, id});
    driver().startTimer(hwnd, id, elapseMs);
    return id == 0 ? 1 : id;
}

bool killTimer(HWND hwnd, UINT id) {
    if (!timers().erase({hwnd, id})) return false;
    driver().stopTimer(hwnd, id);
    forgetQueuedTimer(hwnd, id);  // a tick already queued is not delivered
    return true;
}

}  // namespace win
