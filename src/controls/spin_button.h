// The "SpinBtn" control: one arrow button beside a numeric edit.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

namespace controls {

// What a spin button sends its dialog for each step: wParam the id of the
// edit it serves, lParam the direction.
inline constexpr win::UINT SPN_STEP = win::WM_USER;
inline constexpr win::LPARAM SPIN_DOWN = 0;
inline constexpr win::LPARAM SPIN_UP = 1;

extern uint16_t repeatPeriod;  // ms of the auto-repeat timer last started

// Registers the class for the program's instance.
void registerSpinButtonClass(win::HINSTANCE instance);
void placeSpinButtons(win::HWND dialog, int16_t editId);
void sendSpinNotification(win::HWND dialog, win::HWND button);
void drawStretchedBitmap(win::HBITMAP bitmap, win::HDC dc, int16_t x, int16_t y, int16_t w, int16_t h, win::DWORD rop);
win::LRESULT spinButtonWndProc(win::HWND, win::UINT, win::WPARAM, win::LPARAM);

}  // namespace controls
