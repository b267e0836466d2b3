// The EDIT class: a text the user and the program change, an optional length
// limit, and the change notifications to the parent.
#include "base/utf8.h"
#include "platform/layer_state.h"

#include <algorithm>

namespace win::layer {

namespace {

// EN_UPDATE comes once the text has changed, then EN_CHANGE.
void textChanged(HWND hwnd) {
    notify(hwnd, Change::Text);
    notifyParent(hwnd, EN_UPDATE);
    notifyParent(hwnd, EN_CHANGE);
}

void userText(Window& w, std::string text, uint32_t number) {
    HWND hwnd = w.info.hwnd;
    w.info.textAnswered = number;
    if (w.info.style & ES_READONLY) {
        notify(hwnd, Change::Text);  // the driver shows the unchanged text again
        return;
    }
    if (w.info.textLimit > 0 && text.size() > static_cast<size_t>(w.info.textLimit)) {
        text.resize(base::utf8CutLength(text, static_cast<size_t>(w.info.textLimit)));
    }
    if (text == w.info.text) {
        notify(hwnd, Change::Text);  // e.g. typing beyond the limit: nothing changes
        return;
    }
    w.info.text = std::move(text);
    textChanged(hwnd);
}

}  // namespace

LRESULT editWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = find(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_SETTEXT: {
        // The program's texts are not held to the limit, and every setting
        // notifies, also of the text the edit already has.
        const char* text = reinterpret_cast<const char*>(lParam);
        w->info.text = text ? text : "";
        w->info.textAnswered = 0;
        w->selStart = w->selEnd = 0;
        textChanged(hwnd);
        return TRUE;
    }
    case LM_INPUT_TEXT: {
        // The record as it was posted, with the text it carries.
        const MSG* input = reinterpret_cast<const MSG*>(lParam);
        if (!input) return 0;
        userText(*w, input->text, static_cast<uint32_t>(input->lParam));
        return 0;
    }
    case EM_SETSEL: {
        // 0xFFFF stands for the end of the text, however long it is.
        const std::size_t size = w->info.text.size();
        auto at = [size](WORD v) { return v == 0xFFFF ? size : std::min<std::size_t>(v, size); };
        w->selStart = at(LOWORD(static_cast<DWORD>(lParam)));
        w->selEnd = at(HIWORD(static_cast<DWORD>(lParam)));
        if (w->selStart > w->selEnd) std::swap(w->selStart, w->selEnd);
        return 0;
    }
    case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(lParam);
        std::string_view added = text ? text : "";
        std::string& now = w->info.text;
        const std::size_t start = std::min(w->selStart, now.size());
        const std::size_t end = std::min(std::max(w->selEnd, start), now.size());
        const bool atEnd = start == now.size();
        now.replace(start, end - start, added);
        w->selStart = w->selEnd = start + added.size();
        w->info.textAnswered = 0;
        if (atEnd) {
            // Text added at the end: a driver shows only what is new.
            w->info.appendedFrom = start;
            notify(hwnd, Change::Appended);
            notifyParent(hwnd, EN_UPDATE);
            notifyParent(hwnd, EN_CHANGE);
        } else {
            textChanged(hwnd);
        }
        return 0;
    }
    case EM_LIMITTEXT:
        w->info.textLimit = wParam;
        notify(hwnd, Change::TextLimit);
        return 0;
    case WM_SETFOCUS:
        notifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        notifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        // The caret and the characters are the driver's; they arrive as whole texts.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_KEYDOWN:
        return 0;  // keys an edit handles arrive as whole texts
    default:
        return defWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace win::layer
