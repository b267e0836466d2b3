// The BUTTON class: push buttons, check boxes, radio buttons and group boxes.
#include "platform/layer_state.h"

namespace win::layer {

namespace {

DWORD buttonType(const Window& w) { return w.info.style & BS_TYPEMASK; }

void setCheck(HWND hwnd, int check) {
    Window* w = find(hwnd);
    if (!w || w->info.check == check) return;
    w->info.check = check;
    notify(hwnd, Change::Check);
}

// An automatic radio button that is chosen unchecks the other automatic radio
// buttons of its dialog group (every member counts, disabled or hidden too).
void uncheckOtherRadios(HWND hwnd) {
    for (HWND other : groupOf(hwnd))
        if (other != hwnd && isButtonType(other, BS_AUTORADIOBUTTON)) setCheck(other, BST_UNCHECKED);
}

}  // namespace

void clickButton(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w || !acceptsInput(hwnd)) return;
    switch (buttonType(*w)) {
    case BS_GROUPBOX:
        return;
    case BS_AUTOCHECKBOX:
        setCheck(hwnd, w->info.check ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTORADIOBUTTON:
        setCheck(hwnd, BST_CHECKED);
        uncheckOtherRadios(hwnd);
        break;
    default:
        break;
    }
    notifyParent(hwnd, BN_CLICKED);
}

LRESULT buttonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = find(hwnd);
    if (!w) return 0;
    switch (msg) {
    case LM_INPUT_CLICK:
        clickButton(hwnd);
        return 0;
    case BM_GETCHECK:
        return w->info.check;
    case WM_GETDLGCODE:
        switch (buttonType(*w)) {
        case BS_GROUPBOX:
            return DLGC_STATIC;
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        default:
            return DLGC_BUTTON;
        }
    case WM_KEYDOWN:
        // Space presses the button; holding it down presses it once.
        if (wParam == VK_SPACE && !(lParam & KEY_REPEAT_FLAG)) clickButton(hwnd);
        return 0;
    case BM_SETCHECK:
        if (buttonType(*w) != BS_PUSHBUTTON && buttonType(*w) != BS_DEFPUSHBUTTON && buttonType(*w) != BS_GROUPBOX)
            setCheck(hwnd, wParam);
        return 0;
    default:
        return defWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace win::layer
