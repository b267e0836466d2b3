// The COMBOBOX class as a drop-down list: entries, the chosen entry (which is
// also the window's text) and the notifications of the user's choices.
#include "base/utf8.h"
#include "platform/layer_state.h"

#include <algorithm>
#include <cstring>

namespace win::layer {

namespace {

constexpr int kFieldFrame = 8;  // pixels of the closed field above and below its line of text

void syncText(Window& w) {
    std::string text = (w.info.curSel >= 0 && w.info.curSel < static_cast<int>(w.info.items.size()))
                           ? w.info.items[static_cast<size_t>(w.info.curSel)]
                           : std::string();
    if (text != w.info.text) {
        w.info.text = std::move(text);
        notify(w.info.hwnd, Change::Text);
    }
}

void select(Window& w, int index) {
    if (w.info.curSel != index) {
        w.info.curSel = index;
        notify(w.info.hwnd, Change::Selection);
    }
    syncText(w);
}

int count(const Window& w) { return static_cast<int>(w.info.items.size()); }

LRESULT selectString(Window& w, WPARAM start, const char* prefix) {
    if (!prefix || !*prefix) return CB_ERR;
    int n = count(w);
    // The search starts after the start index and wraps; 0xFFFF: from the top.
    int first = (start == 0xFFFF || static_cast<int>(start) >= n) ? 0 : static_cast<int>(start) + 1;
    for (int step = 0; step < n; ++step) {
        int i = (first + step) % n;
        if (startsWithIgnoringCase(w.info.items[static_cast<size_t>(i)], prefix)) {
            select(w, i);
            return i;
        }
    }
    return CB_ERR;
}

LRESULT addString(Window& w, const char* text) {
    std::string entry = text ? text : "";
    auto& items = w.info.items;
    size_t at = items.size();
    if (w.info.style & CBS_SORT) {
        std::string key = upperCase(entry);
        at = static_cast<size_t>(
            std::upper_bound(items.begin(), items.end(), key,
                             [](const std::string& k, const std::string& item) { return k < upperCase(item); }) -
            items.begin());
        if (w.info.curSel >= static_cast<int>(at)) ++w.info.curSel;
    }
    items.insert(items.begin() + static_cast<long>(at), std::move(entry));
    notify(w.info.hwnd, Change::Items);
    return static_cast<LRESULT>(at);
}

void userStep(Window& w, int delta) {
    int n = count(w);
    if (n == 0) return;
    int next = w.info.curSel < 0 ? 0 : std::clamp(w.info.curSel + delta, 0, n - 1);
    if (next == w.info.curSel) return;
    select(w, next);
    notifyParent(w.info.hwnd, CBN_SELCHANGE);
}

}  // namespace

LRESULT comboBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = find(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_CREATE: {
        // The height it is made with counts the list dropped down; the window
        // itself is the closed field: a line of the dialog font and its frame.
        int baseX = 6, baseY = 13;
        driver().dialogBaseUnits(baseX, baseY);
        const RECT& r = w->info.rect;
        w->info.droppedHeight = r.bottom - r.top;
        auto closed = static_cast<int16_t>(std::min(w->info.droppedHeight, baseY + kFieldFrame));
        setWindowPos(hwnd, 0, 0, 0, static_cast<int16_t>(r.right - r.left), closed, SWP_NOMOVE | SWP_NOZORDER);
        return 0;
    }
    case CB_RESETCONTENT:
        w->info.items.clear();
        notify(hwnd, Change::Items);
        select(*w, -1);
        return 0;
    case CB_ADDSTRING:
        return addString(*w, reinterpret_cast<const char*>(lParam));
    case CB_GETCOUNT:
        return count(*w);
    case CB_GETCURSEL:
        return w->info.curSel < 0 ? CB_ERR : w->info.curSel;
    case CB_SETCURSEL: {
        int index = static_cast<int>(wParam);
        if (wParam == 0xFFFF || index >= count(*w)) {
            select(*w, -1);
            return CB_ERR;
        }
        select(*w, index);
        return index;
    }
    case CB_SELECTSTRING:
        return selectString(*w, wParam, reinterpret_cast<const char*>(lParam));
    case CB_GETLBTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (static_cast<int>(wParam) >= count(*w) || !buffer) return CB_ERR;
        const std::string& item = w->info.items[wParam];
        std::memcpy(buffer, item.c_str(), item.size() + 1);  // the caller gives CB_GETLBTEXTLEN + 1 bytes
        return static_cast<LRESULT>(item.size());
    }
    case CB_GETLBTEXTLEN:
        if (static_cast<int>(wParam) >= count(*w)) return CB_ERR;
        return static_cast<LRESULT>(w->info.items[wParam].size());
    case CB_SHOWDROPDOWN:
        return TRUE;
    case WM_SETTEXT:
        return CB_ERR;  // a drop-down list shows only its entries
    case LM_INPUT_PICK:
        if (static_cast<int>(wParam) >= count(*w)) return 0;
        select(*w, static_cast<int>(wParam));
        notifyParent(hwnd, CBN_SELCHANGE);
        return 0;
    case LM_INPUT_CLOSEUP:
        notifyParent(hwnd, CBN_CLOSEUP);
        return 0;
    case WM_GETDLGCODE: {
        // Typing and Space (which drops the list down) are the driver's, and
        // so is Alt with an arrow, which drops it down or closes it.
        const MSG* key = reinterpret_cast<const MSG*>(lParam);
        bool altArrow = key && key->message == WM_SYSKEYDOWN && (key->wParam == VK_UP || key->wParam == VK_DOWN);
        return DLGC_WANTCHARS | DLGC_WANTARROWS | (altArrow ? DLGC_WANTMESSAGE : 0);
    }
    case WM_KEYDOWN:
        // The arrows step through the entries of the closed list.
        if (wParam == VK_UP || wParam == VK_LEFT)
            userStep(*w, -1);
        else if (wParam == VK_DOWN || wParam == VK_RIGHT)
            userStep(*w, +1);
        return 0;
    case WM_SETFOCUS:
        notifyParent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        notifyParent(hwnd, CBN_KILLFOCUS);
        return 0;
    default:
        return defWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace win::layer
