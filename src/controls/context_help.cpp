// Context help: the F1 message filter and the help calls of every window.
#include "controls/context_help.h"

#include "platform/win_api.h"

using namespace win;

namespace controls {

char helpFilePath[128] = "";
HWND helpWindow = 0;
uint32_t helpContext = 0;
UINT commdlgHelpMessage = 0;
UINT helpRequestMessage = 0;
HHOOK helpHook = 0;

void openHelpAt(uint32_t context) { winHelp(helpWindow, helpFilePath, HELP_CONTEXT, context); }

void chooseHelpContext(uint32_t context) {
    helpContext = context;
    openHelpAt(context);
}

void openHelpIndex() { winHelp(helpWindow, helpFilePath, HELP_INDEX, 0); }

void quitHelp() { winHelp(helpWindow, helpFilePath, HELP_QUIT, 0); }

int focusedControlId() {
    HWND focus = getFocus();
    return focus != 0 ? getDlgCtrlID(focus) : 0;
}

bool isHelpRequest(UINT message) { return helpRequestMessage != 0 && message == helpRequestMessage; }

bool isFileDialogHelp(UINT message) { return commdlgHelpMessage != 0 && message == commdlgHelpMessage; }

}  // namespace controls

// Dialogs never see F1 themselves: the key goes to the focused control. The
// filter catches it in any dialog's loop and posts a help request to the
// top-level dialog instead, consuming the key.
LRESULT HELPMESSAGEFILTERHOOK(int16_t code, WPARAM wParam, const MSG* msg) {
    if (code < 0 || msg == nullptr || code != MSGF_DIALOGBOX || msg->message != WM_KEYDOWN || msg->wParam != VK_F1)
        return callNextHookEx(controls::helpHook, code, wParam, msg);

    HWND window = msg->hwnd;
    while (window != 0 && (getWindowLong(window, GWL_STYLE) & WS_CHILD) != 0) {
        HWND parent = static_cast<HWND>(getWindowWord(window, GWW_HWNDPARENT));
        if (parent == 0) break;
        window = parent;
    }
    if (window != 0) postMessage(window, controls::helpRequestMessage, 0, 0);
    return 1;
}
