// The program's process-wide shell state and its exported procedures.
#pragma once

#include "platform/win_types.h"

#include <string_view>

namespace shell {

extern win::HINSTANCE programInstance;
extern win::HWND mainWindow;
extern win::HWND mainDialog;

// The program's directory and "kv.hlp" into the help file's path (start-up).
void computeHelpFilePath();

// Execute: starts the command line in a console of its own (CONSOLEDLG), the
// converter path at its start taken whole, the rest split at blanks; the
// console is titled with the program's file name and `subject` (the input).
void openConsole(std::string_view commandLine, std::string_view converterPath, std::string_view subject);
// For the program's own loop: hands a message of a console to the dialog
// manager (after the F1 filter); true when it was taken there.
bool isConsoleMessage(win::MSG& msg);
// The run a console shows; 0 when the window is no open console.
int consoleRun(win::HWND dialog);

}  // namespace shell

// The program's entry, as the system starts it.
int winMain(win::HINSTANCE instance, win::HINSTANCE previous, const char* commandLine, int show);

win::LRESULT WNDPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
win::BOOL ABOUTDLGPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
win::BOOL MAINDLGPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
win::BOOL PATHDLGPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
win::BOOL CONSOLEDLGPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
