// The program's process-wide shell state and its exported procedures.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

extern win::HINSTANCE programInstance;
extern win::HWND mainWindow;
extern char helpFilePath[128];
extern win::UINT commdlgHelpMessage;   // "commdlg_help"
extern win::UINT helpRequestMessage;   // "HelpHookMessage"; 0 when unregistered
extern win::HHOOK helpHook;
extern uint32_t helpContext;           // low word the context, high word 0
extern win::HWND mainDialog;

// The one file-dialog request and 260-byte file-name buffer shared by every
// place that browses for a file (main dialog, path dialog, Colour dialog);
// each use fills every field anew.
extern win::OPENFILENAME fileRequest;
extern char fileNameBuffer[260];

// Fills fileRequest anew (the name buffer emptied) for the given owner, title,
// flags, filter pairs and first filter (1-based).
void prepareFileRequest(win::HWND owner, const char* title, win::DWORD flags,
                        std::vector<std::pair<std::string, std::string>> filters, win::DWORD filterIndex);
// The same with the image filters (bitmaps, GIF, PCX, TIFF, all files), GIF first.
void prepareImageFileRequest(win::HWND owner, const char* title, win::DWORD flags);

// Whether a dialog procedure's message is the help hook's request (F1), or
// a file dialog's Help button (commdlgHelpMessage); never while unregistered.
bool isHelpRequest(win::UINT message);
bool isFileDialogHelp(win::UINT message);

// The id of the control that has the focus, 0 when none.
int focusedControlId();
// Makes `context` the current help context and opens the help file at it.
void chooseHelpContext(uint32_t context);

// The program's directory and "kv.hlp" into helpFilePath (start-up).
void computeHelpFilePath();

// WinHelp(mainWindow, helpFilePath, HELP_CONTEXT, context).
void openHelpAt(uint32_t context);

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
win::LRESULT HELPMESSAGEFILTERHOOK(int16_t code, win::WPARAM wParam, const win::MSG* msg);
