// The dialog manager: dialogs built from templates, the modal loop, dialog
// items, group and tab navigation and the dialog's keyboard interface.
#include "platform/dialog_number.h"
#include "platform/layer_state.h"
#include "platform/module_resources.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace win {

using namespace layer;

namespace layer {

std::vector<HWND> groupOf(HWND control) {
    std::vector<HWND> children = childWindows(getParent(control));
    size_t n = children.size(), at = n;
    for (size_t i = 0; i < n; ++i)
        if (children[i] == control) at = i;
    if (at == n) return {};
    size_t start = at;
    while (start > 0 && !(find(children[start])->info.style & WS_GROUP)) --start;
    size_t end = at + 1;
    while (end < n && !(find(children[end])->info.style & WS_GROUP)) ++end;
    return std::vector<HWND>(children.begin() + static_cast<long>(start), children.begin() + static_cast<long>(end));
}

HWND defaultButtonOf(HWND dialog) {
    HWND focus = getFocus();
    if (isDescendant(dialog, focus) && isKind(focus, WindowKind::PushButton)) return focus;
    for (HWND child : childWindows(dialog))
        if (isButtonType(child, BS_DEFPUSHBUTTON)) return child;
    return 0;
}

void refreshDefaultButton(HWND dialog) {
    Window* d = find(dialog);
    if (!d || !d->info.isDialog) return;
    HWND chosen = defaultButtonOf(dialog);
    for (HWND child : childWindows(dialog)) {
        Window* w = find(child);
        if (!w || w->info.kind != WindowKind::PushButton || w->info.isDefault == (child == chosen)) continue;
        w->info.isDefault = child == chosen;
        notify(child, Change::Default);
    }
}

HWND modelessDialogOf(HWND hwnd) {
    HWND top = topLevelOf(hwnd);
    Window* w = find(top);
    return w && w->dialog && w->dialog->modeless ? top : 0;
}

int mulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    long long p = static_cast<long long>(a) * b;
    long long half = std::llabs(static_cast<long long>(c)) / 2;
    bool negative = (p < 0) != (c < 0);
    long long q = (std::llabs(p) + half) / std::llabs(static_cast<long long>(c));
    return static_cast<int>(negative ? -q : q);
}

}  // namespace layer

namespace {

bool ownVisible(HWND hwnd) {
    Window* w = find(hwnd);
    return w && w->info.visible;
}

// What the control answers to WM_GETDLGCODE, for a key message or none.
LRESULT dialogCode(HWND hwnd, const MSG* key = nullptr) {
    return sendMessage(hwnd, WM_GETDLGCODE, key ? key->wParam : 0, reinterpret_cast<LPARAM>(key));
}

// Statics and group boxes take no focus.
bool canTakeFocus(HWND hwnd) { return !(dialogCode(hwnd) & DLGC_STATIC); }

bool isAutoRadio(HWND hwnd) { return isButtonType(hwnd, BS_AUTORADIOBUTTON); }

// The button a dialog's Enter stands for: the focused push button, else the
// default push button, else IDOK.
int enterId(HWND dialog, HWND& button) {
    button = defaultButtonOf(dialog);
    if (button) return getDlgCtrlID(button);
    button = getDlgItem(dialog, IDOK);
    return IDOK;
}

// Sends WM_COMMAND for a button's id as a click would, unless that button is
// disabled.
void commandFromKey(HWND dialog, int id, HWND button) {
    if (button && !isWindowEnabled(button)) return;
    sendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELONG(button, BN_CLICKED));
}

void arrowKey(HWND dialog, bool previous) {
    HWND focus = getFocus();
    if (!isDescendant(dialog, focus)) return;
    // The arrows pass over what takes no focus.
    HWND next = focus;
    for (size_t guard = childWindows(dialog).size(); guard > 0; --guard) {
        next = getNextDlgGroupItem(dialog, next, previous);
        if (next == focus || next == 0) return;
        if (canTakeFocus(next)) break;
    }
    if (next == focus || !canTakeFocus(next)) return;
    setFocus(next);
    if (isAutoRadio(next)) clickButton(next);
}

HWND firstTabStop(HWND dialog) { return getNextDlgTabItem(dialog, 0, false); }

// The control whose mnemonic the character is, searched from the one after
// the focus round to it, so that controls sharing a mnemonic take turns.
// Only buttons, boxes and texts have mnemonics (an edit's or a list's text
// is its content); hidden or disabled ones are passed over.
HWND mnemonicControl(HWND dialog, char character) {
    char wanted = base::asciiLower(character);
    if (wanted == 0) return 0;
    std::vector<HWND> children = childWindows(dialog);
    size_t n = children.size(), at = n - 1;
    for (size_t i = 0; i < n; ++i)
        if (children[i] == getFocus()) at = i;
    for (size_t step = 1; step <= n; ++step) {
        HWND h = children[(at + step) % n];
        if (!ownVisible(h) || !isWindowEnabled(h)) continue;
        if (!(dialogCode(h) & (DLGC_BUTTON | DLGC_STATIC))) continue;
        if (mnemonicOf(find(h)->info.text) == wanted) return h;
    }
    return 0;
}

// A control's mnemonic (with Alt, or alone where the focus types no text):
// a button takes the focus and is pressed, as a click would press it; a text
// or a group box hands the focus on to the control after it. True when a
// control had the mnemonic.
bool mnemonicKey(HWND dialog, char character) {
    HWND control = mnemonicControl(dialog, character);
    if (!control) return false;
    if (dialogCode(control) & DLGC_STATIC) {
        HWND next = getNextDlgTabItem(dialog, control, false);
        if (next && next != control) setFocus(next);
        return true;
    }
    setFocus(control);
    clickButton(control);
    return true;
}

void placeOwnerFocus(HWND owner, HWND savedFocus) {
    if (savedFocus && isWindow(savedFocus) && (savedFocus == owner || isDescendant(owner, savedFocus)))
        setFocus(savedFocus);
    else if (owner && isWindow(owner))
        setFocus(owner);
    else if (savedFocus && isWindow(savedFocus))
        setFocus(savedFocus);
}

HWND buildDialog(const DialogTemplate& tpl, HWND owner, HINSTANCE inst, const std::shared_ptr<DialogRun>& run) {
    int bx = 6, by = 13;
    driver().dialogBaseUnits(bx, by);
    auto px = [&](int v) { return static_cast<int16_t>(mulDiv(v, bx, 4)); };
    auto py = [&](int v) { return static_cast<int16_t>(mulDiv(v, by, 8)); };

    // Dialog coordinates start at the owner's client area.
    POINT origin{0, 0};
    if (owner) clientToScreen(owner, origin);
    DWORD style = (tpl.style & ~WS_VISIBLE & ~WS_CHILD) | WS_POPUP;
    HWND dialog = createWindow("#32770", tpl.caption ? tpl.caption : "", style,
                               static_cast<int16_t>(origin.x + px(tpl.x)), static_cast<int16_t>(origin.y + py(tpl.y)),
                               px(tpl.cx), py(tpl.cy), owner, 0, inst);
    if (!dialog) return 0;
    find(dialog)->dialog = run;

    for (const ControlTemplate& c : tpl.controls) {
        HWND ctl = createWindow(c.className, c.text ? c.text : "", c.style | WS_CHILD, px(c.x), py(c.y), px(c.cx),
                                py(c.cy), dialog, static_cast<HMENU>(c.id), inst);
        if (!ctl) {  // a control that cannot be made fails the whole dialog
            destroyWindow(dialog);
            return 0;
        }
    }
    return dialog;
}

}  // namespace

// ---- the dialog window's procedure: the dialog procedure first, then the
// dialog defaults ----

namespace layer {

LRESULT dialogWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = find(hwnd);
    if (w && w->dialog && w->dialog->proc) {
        DLGPROC proc = w->dialog->proc;
        if (BOOL handled = proc(hwnd, msg, wParam, lParam)) return handled;
    }
    switch (msg) {
    case WM_INITDIALOG:
        return 0;
    case WM_SETFOCUS: {
        // The focus given to the dialog itself goes on to its control.
        HWND target = (w && isDescendant(hwnd, w->lastFocus)) ? w->lastFocus : getNextDlgTabItem(hwnd, 0, false);
        if (target) setFocus(target);
        return 0;
    }
    case WM_CLOSE: {
        // Close means Cancel; a dialog procedure that does not handle IDCANCEL
        // stays open.
        HWND cancel = getDlgItem(hwnd, IDCANCEL);
        if (cancel && !isWindowEnabled(cancel)) return 0;
        postMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELONG(cancel, BN_CLICKED));
        return 0;
    }
    default:
        return defWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace layer

// ---- running a dialog ----

int dialogBoxIndirect(HINSTANCE inst, const DialogTemplate& tpl, HWND owner, DLGPROC proc) {
    if (owner && !isWindow(owner)) owner = 0;
    if (owner) owner = topLevelOf(owner);
    HWND savedFocus = getFocus();

    auto run = std::make_shared<DialogRun>();
    HWND dialog = buildDialog(tpl, owner, inst, run);
    if (!dialog) return -1;
    run->proc = proc;

    HWND first = firstTabStop(dialog);
    if (sendMessage(dialog, WM_INITDIALOG, first, 0) && isWindow(dialog)) {
        HWND target = firstTabStop(dialog);
        if (target) setFocus(target);
    }

    bool disabledOwner = false;
    if (owner && isWindowEnabled(owner)) {
        enableWindow(owner, false);
        disabledOwner = true;
    }
    if (isWindow(dialog) && !run->ended) showWindow(dialog, SW_SHOW);
    driver().modalStarted(dialog);

    while (!run->ended && isWindow(dialog)) {
        MSG msg;
        if (!getMessage(msg)) {
            // The program is quitting: end this dialog and let the quit reach
            // the loops below.
            postQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (callMsgFilter(msg, MSGF_DIALOGBOX)) continue;
        // The keys of a modeless dialog (a console) are its own, also while
        // this dialog runs: the same dialog manager serves both.
        HWND keysOf = modelessDialogOf(msg.hwnd);
        if (!isDialogMessage(keysOf ? keysOf : dialog, msg)) {
            translateMessage(msg);
            dispatchMessage(msg);
        }
    }

    if (disabledOwner && isWindow(owner)) enableWindow(owner, true);
    driver().modalEnded(dialog);
    if (isWindow(dialog)) destroyWindow(dialog);
    placeOwnerFocus(owner, savedFocus);
    return run->result;
}

int dialogBox(HINSTANCE inst, const std::string& templateName, HWND owner, DLGPROC proc) {
    const DialogTemplate* tpl = layer::findDialogTemplate(inst, templateName);
    if (!tpl) return -1;
    return dialogBoxIndirect(inst, *tpl, owner, proc);
}

HWND createDialogIndirectParam(HINSTANCE inst, const DialogTemplate& tpl, HWND owner, DLGPROC proc, LPARAM initParam) {
    if (owner && !isWindow(owner)) owner = 0;
    if (owner) owner = topLevelOf(owner);
    auto run = std::make_shared<DialogRun>();
    run->modeless = true;
    HWND dialog = buildDialog(tpl, owner, inst, run);
    if (!dialog) return 0;
    run->proc = proc;
    if (sendMessage(dialog, WM_INITDIALOG, firstTabStop(dialog), initParam) && isWindow(dialog)) {
        HWND target = firstTabStop(dialog);
        if (target) setFocus(target);
    }
    if (!isWindow(dialog)) return 0;
    if (tpl.style & WS_VISIBLE) showWindow(dialog, SW_SHOW);
    return dialog;
}

HWND createDialogParam(HINSTANCE inst, const std::string& templateName, HWND owner, DLGPROC proc, LPARAM initParam) {
    const DialogTemplate* tpl = layer::findDialogTemplate(inst, templateName);
    return tpl ? createDialogIndirectParam(inst, *tpl, owner, proc, initParam) : 0;
}

bool endDialog(HWND dialog, int result) {
    Window* w = find(dialog);
    if (!w || !w->dialog) return false;
    w->dialog->ended = true;
    w->dialog->result = result;
    postMessage(dialog, WM_NULL, 0, 0);  // wakes the modal loop so that it sees the end
    return true;
}

// ---- dialog items ----

HWND getDlgItem(HWND dialog, int id) {
    for (HWND child : childWindows(dialog))
        if (find(child)->info.id == static_cast<int16_t>(id)) return child;
    return 0;
}

LRESULT sendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND item = getDlgItem(dialog, id);
    return item ? sendMessage(item, msg, wParam, lParam) : 0;
}

void setDlgItemText(HWND dialog, int id, std::string_view text) {
    HWND item = getDlgItem(dialog, id);
    if (item) setWindowText(item, text);
}

int getDlgItemText(HWND dialog, int id, char* buffer, int size) {
    HWND item = getDlgItem(dialog, id);
    if (!item) {
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    return getWindowText(item, buffer, size);
}

void setDlgItemInt(HWND dialog, int id, UINT value, bool isSigned) {
    std::string text = isSigned ? std::to_string(static_cast<int16_t>(value)) : std::to_string(value);
    setDlgItemText(dialog, id, text);
}

UINT getDlgItemInt(HWND dialog, int id, bool* translated, bool isSigned) {
    if (translated) *translated = false;
    HWND item = getDlgItem(dialog, id);
    if (!item) return 0;
    std::optional<uint16_t> value = parseDialogNumber(getWindowText(item), isSigned);
    if (!value) return 0;
    if (translated) *translated = true;
    return *value;
}

bool checkDlgButton(HWND dialog, int id, UINT check) {
    HWND item = getDlgItem(dialog, id);
    if (!item) return false;
    sendMessage(item, BM_SETCHECK, check, 0);
    return true;
}

UINT isDlgButtonChecked(HWND dialog, int id) {
    HWND item = getDlgItem(dialog, id);
    return item ? static_cast<UINT>(sendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

bool checkRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id) {
        HWND item = getDlgItem(dialog, id);
        if (item) sendMessage(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return true;
}

// ---- navigation ----

HWND getNextDlgGroupItem(HWND dialog, HWND control, bool previous) {
    if (!isWindow(dialog) || getParent(control) != dialog || !isChild(control)) return 0;
    std::vector<HWND> group = groupOf(control);
    size_t size = group.size(), at = 0;
    for (size_t i = 0; i < size; ++i)
        if (group[i] == control) at = i;
    for (size_t step = 1; step < size; ++step) {
        HWND candidate = group[previous ? (at + size - step) % size : (at + step) % size];
        if (ownVisible(candidate) && isWindowEnabled(candidate)) return candidate;
    }
    return control;
}

// A group of radio buttons that holds no tab stop at all (the Colour
// dialog's palette and mapping choices) could never be reached from the
// keyboard; Tab stops there at the group's chosen button, or at its first
// one while none is chosen, and the arrows go on from there.
static std::vector<HWND> radioGroupStops(const std::vector<HWND>& children) {
    std::vector<HWND> stops;
    size_t start = 0;
    while (start < children.size()) {
        size_t end = start + 1;
        while (end < children.size() && !(find(children[end])->info.style & WS_GROUP)) ++end;
        bool hasTabStop = false;
        HWND firstRadio = 0, checkedRadio = 0;
        for (size_t i = start; i < end; ++i) {
            const WindowInfo& info = find(children[i])->info;
            if (info.style & WS_TABSTOP) hasTabStop = true;
            if (!isAutoRadio(children[i]) || !info.visible || !info.enabled) continue;
            if (!firstRadio) firstRadio = children[i];
            if (!checkedRadio && info.check) checkedRadio = children[i];
        }
        if (!hasTabStop && firstRadio) stops.push_back(checkedRadio ? checkedRadio : firstRadio);
        start = end;
    }
    return stops;
}

HWND getNextDlgTabItem(HWND dialog, HWND control, bool previous) {
    std::vector<HWND> children = childWindows(dialog);
    size_t n = children.size();
    if (n == 0) return 0;
    const std::vector<HWND> radioStops = radioGroupStops(children);
    auto qualifies = [&](HWND h) {
        Window* w = find(h);
        bool stop = (w->info.style & WS_TABSTOP) ||
                    std::find(radioStops.begin(), radioStops.end(), h) != radioStops.end();
        return stop && w->info.visible && w->info.enabled;
    };
    size_t at = n;
    for (size_t i = 0; i < n; ++i)
        if (children[i] == control) at = i;
    if (at == n) {
        // No starting control: the first (or the last) tab stop.
        for (size_t step = 0; step < n; ++step) {
            HWND h = children[previous ? n - 1 - step : step];
            if (qualifies(h)) return h;
        }
        return 0;
    }
    for (size_t step = 1; step < n; ++step) {
        HWND h = children[previous ? (at + n - step) % n : (at + step) % n];
        if (qualifies(h)) return h;
    }
    return control;
}

// ---- the dialog's keyboard interface ----

bool isDialogMessage(HWND dialog, MSG& msg) {
    if (!isWindow(dialog) || msg.hwnd == 0) return false;
    if (msg.hwnd != dialog && !isDescendant(dialog, msg.hwnd)) return false;
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSCHAR && msg.message != WM_CHAR) return false;
    if (!acceptsInput(msg.hwnd)) return false;  // dropped on dispatch
    if (msg.message == WM_SYSCHAR) return mnemonicKey(dialog, static_cast<char>(msg.wParam));
    if (msg.message == WM_CHAR) {
        // A letter where the focused control types none is a mnemonic too.
        HWND focus = getFocus();
        if (isDescendant(dialog, focus) && (dialogCode(focus, &msg) & DLGC_WANTCHARS)) return false;
        return mnemonicKey(dialog, static_cast<char>(msg.wParam));
    }

    bool shift = (msg.lParam & KEY_SHIFT_FLAG) != 0;
    HWND focus = getFocus();
    bool focusHere = isDescendant(dialog, focus);
    // The focused control says which keys it wants for itself.
    LRESULT code = focusHere ? dialogCode(focus, &msg) : 0;
    bool arrowsTheirs = (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) != 0;

    switch (msg.wParam) {
    case VK_TAB: {
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return false;
        HWND next = getNextDlgTabItem(dialog, focusHere ? focus : 0, shift);
        if (next) setFocus(next);
        return true;
    }
    case VK_UP:
    case VK_LEFT:
        if (arrowsTheirs) return false;
        arrowKey(dialog, true);
        return true;
    case VK_DOWN:
    case VK_RIGHT:
        if (arrowsTheirs) return false;
        arrowKey(dialog, false);
        return true;
    case VK_RETURN: {
        if (code & DLGC_WANTALLKEYS) return false;
        HWND button = 0;
        int id = enterId(dialog, button);
        commandFromKey(dialog, id, button);
        return true;
    }
    case VK_ESCAPE:
        if (code & DLGC_WANTALLKEYS) return false;
        commandFromKey(dialog, IDCANCEL, getDlgItem(dialog, IDCANCEL));
        return true;
    default:  // Space among them: a button presses itself
        return false;
    }
}

}  // namespace win
