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

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The user's new text held to the limit in bytes, as an edit at its limit
// takes typing: of what the user put in (the new text less what it shares
// with the old at its start and its end) as much is kept as fits, where it
// was put, cut at a character boundary. So a key typed into a full edit
// changes nothing wherever the caret is, a paste is cut, and a deletion is
// always taken, also from a longer text the program set.
std::string withinLimit(const std::string& old, const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t prefix = 0;
    while (prefix < old.size() && prefix < text.size() && old[prefix] == text[prefix]) ++prefix;
    while (prefix > 0 && prefix < text.size() && isContinuation(text[prefix])) --prefix;
    size_t suffix = 0;
    while (suffix < old.size() - prefix && suffix < text.size() - prefix &&
           old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix])
        ++suffix;
    while (suffix > 0 && isContinuation(text[text.size() - suffix])) --suffix;
    std::string_view inserted(text.data() + prefix, text.size() - prefix - suffix);
    size_t room = prefix + suffix < limit ? limit - prefix - suffix : 0;
    std::string kept = text.substr(0, prefix);
    kept.append(inserted.substr(0, base::utf8CutLength(inserted, room)));
    kept.append(text, text.size() - suffix, suffix);
    return kept;
}

void userText(Window& w, std::string text, uint32_t number) {
    HWND hwnd = w.info.hwnd;
    w.info.textAnswered = number;
    if (w.info.style & ES_READONLY) {
        notify(hwnd, Change::Text);  // the driver shows the unchanged text again
        return;
    }
    if (w.info.textLimit > 0) text = withinLimit(w.info.text, text, static_cast<size_t>(w.info.textLimit));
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
