// The program's process-wide shell state and its exported procedures.
#pragma once

#include "platform/win_types.h"

namespace shell {

extern win::HINSTANCE programInstance;
extern win::HWND mainWindow;
extern win::HWND mainDialog;

// The program's directory and "kv.hlp" into the help file's path (start-up).
void computeHelpFilePath();

}  // namespace shell

// The program's entry, as the system starts it.
int winMain(win::HINSTANCE instance, win::HINSTANCE previous, const char* commandLine, int show);

win::LRESULT WNDPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
win::BOOL ABOUTDLGPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
win::BOOL MAINDLGPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
win::BOOL PATHDLGPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
