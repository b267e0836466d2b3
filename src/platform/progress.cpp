// The progress bar ("msctls_progress"): a position within a range, which the
// program sets and a driver shows; it takes no input and no focus.
#include "platform/layer_state.h"

#include <algorithm>

namespace win::layer {

LRESULT progressWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = find(hwnd);
    if (!w) return 0;
    WindowInfo& info = w->info;
    switch (msg) {
    case PBM_SETRANGE32:
        info.rangeLow = static_cast<int32_t>(wParam);
        info.rangeHigh = std::max(info.rangeLow, static_cast<int32_t>(lParam));
        info.position = std::clamp(info.position, info.rangeLow, info.rangeHigh);
        notify(hwnd, Change::Value);
        return TRUE;
    case PBM_SETPOS: {
        const int32_t old = info.position;
        info.position = std::clamp(static_cast<int32_t>(wParam), info.rangeLow, info.rangeHigh);
        if (info.position != old) notify(hwnd, Change::Value);
        return old;
    }
    case PBM_GETPOS:
        return info.position;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        return defWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace win::layer
