// The STATIC class: a text (left or centred), an icon named by its text, or
// a picture the program gives it.
#include "platform/layer_state.h"

#include <cstdlib>

namespace win::layer {

LRESULT staticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = find(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_CREATE:
        // An icon static names its icon resource as "#400".
        if (w->info.kind == WindowKind::Icon && w->info.text.size() > 1 && w->info.text[0] == '#') {
            w->info.icon = loadIcon(w->instance, static_cast<WORD>(std::atoi(w->info.text.c_str() + 1)));
            notify(hwnd, Change::Text);  // the driver shows the icon
            // An icon static takes the size of its icon, whatever it was made with.
            if (const Bitmap* picture = iconBitmap(w->info.icon))
                setWindowPos(hwnd, 0, 0, 0, picture->width, picture->height, SWP_NOMOVE | SWP_NOZORDER);
        }
        return 0;
    case STM_SETIMAGE: {
        if (w->info.kind != WindowKind::Picture || wParam != IMAGE_BITMAP) return 0;
        const HBITMAP old = w->info.image;
        w->info.image = static_cast<HBITMAP>(lParam);
        notify(hwnd, Change::Image);
        return old;
    }
    case STM_GETIMAGE:
        return w->info.kind == WindowKind::Picture ? w->info.image : 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        return defWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace win::layer
