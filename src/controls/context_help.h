// Context help: the help file, the context last chosen, the F1 message
// filter, and the help calls of every window of the program.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

namespace controls {

extern char helpFilePath[128];        // the program's directory and "kv.hlp" (start-up)
extern win::HWND helpWindow;          // the main window: every help call names it (start-up)
extern uint32_t helpContext;          // low word the context, high word 0
extern win::UINT commdlgHelpMessage;  // "commdlg_help"
extern win::UINT helpRequestMessage;  // "HelpHookMessage"; 0 when unregistered
extern win::HHOOK helpHook;

// Whether a dialog procedure's message is the help hook's request (F1), or
// a file dialog's Help button (commdlgHelpMessage); never while unregistered.
bool isHelpRequest(win::UINT message);
bool isFileDialogHelp(win::UINT message);

// The id of the control that has the focus, 0 when none.
int focusedControlId();

// WinHelp(helpWindow, helpFilePath, HELP_CONTEXT, context).
void openHelpAt(uint32_t context);
// Makes `context` the current help context and opens the help file at it.
void chooseHelpContext(uint32_t context);
// The help file's index (HELP_INDEX), and the help program told to quit (HELP_QUIT).
void openHelpIndex();
void quitHelp();

}  // namespace controls

// The F1 message filter, installed for the program's task while it runs.
win::LRESULT HELPMESSAGEFILTERHOOK(int16_t code, win::WPARAM wParam, const win::MSG* msg);
