// The five option dialogs' procedures, opened by the main command dialog.
#pragma once

#include "platform/win_types.h"

win::BOOL OUTPUTDLGPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
win::BOOL GENERALDLGPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
win::BOOL COLOURDLGPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
win::BOOL SCALINGDLGPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
win::BOOL VIEWINGDLGPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
