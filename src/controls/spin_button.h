// The "SpinBtn" control: one arrow button beside a numeric edit.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

extern uint16_t repeatPeriod;  // ms of the auto-repeat timer last started

void registerSpinButtonClass();
void placeSpinButtons(win::HWND dialog, int16_t editId);
void sendSpinNotification(win::HWND dialog, win::HWND button);
void drawStretchedBitmap(win::HBITMAP bitmap, win::HDC dc, int16_t x, int16_t y, int16_t w, int16_t h, win::DWORD rop);
win::LRESULT spinButtonWndProc(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
