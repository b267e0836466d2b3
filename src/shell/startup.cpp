// Start-up, the main window and its menu, and the About box.
#include "controls/context_help.h"
#include "controls/spin_button.h"
#include "model/composer.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "resources/resources.h"
#include "shell/settings.h"
#include "shell/shell.h"

#include <cstring>

using namespace win;

namespace shell {

HINSTANCE programInstance = 0;
HWND mainWindow = 0;

// The program's directory and "kv.hlp"; a directory too long for the
// 128-byte buffer gets the name "?", which names no help file.
void computeHelpFilePath() {
    char* helpFilePath = controls::helpFilePath;
    constexpr std::size_t kSize = sizeof controls::helpFilePath;
    int n = getModuleFileName(programInstance, helpFilePath, kSize);
    // The last '/' ends the directory; it stays. On this system a path that
    // names the root directory has its only '/' at position 0.
    int i = n;
    while (i > 0 && helpFilePath[i] != '/') --i;
    if (helpFilePath[i] == '/') helpFilePath[i + 1] = '\0';
    const char* name = (i + 13 < static_cast<int>(kSize)) ? "kv.hlp" : "?";
    std::strncat(helpFilePath, name, kSize - std::strlen(helpFilePath) - 1);
}

}  // namespace shell

using namespace shell;
using namespace controls;

static void registerMainWindowClass(HINSTANCE instance) {
    WNDCLASS cls;
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.lpfnWndProc = ::WNDPROC;
    cls.cbClsExtra = 0;
    cls.cbWndExtra = 0;
    cls.hInstance = instance;
    cls.hIcon = loadIcon(instance, 400);
    cls.hCursor = IDC_ARROW;
    cls.hbrBackground = WHITE_BRUSH;
    cls.lpszMenuName = "MainMenu";
    cls.lpszClassName = "VIViro";
    registerClass(cls);  // a failed registration is not examined
}

int winMain(HINSTANCE instance, HINSTANCE previous, const char* /*commandLine*/, int show) {
    // The layer finds the program's templates, menu, icon, bitmaps and strings
    // through its instance handle from now on.
    setModuleResources(instance, res::programResources());
    if (previous == 0) {
        registerMainWindowClass(instance);
        programInstance = instance;
        controls::registerSpinButtonClass(programInstance);
    } else {
        programInstance = instance;
    }
    commdlgHelpMessage = registerWindowMessage("commdlg_help");
    helpRequestMessage = registerWindowMessage("HelpHookMessage");

    readConverterPath();

    mainWindow = createWindow("VIViro", "Kalvine Helper", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, instance);
    helpWindow = mainWindow;
    showWindow(mainWindow, show);

    computeHelpFilePath();

    if (helpRequestMessage != 0)
        helpHook = setWindowsHookEx(WH_MSGFILTER, HELPMESSAGEFILTERHOOK, programInstance, getWindowTask(mainWindow));

    // Started on files ("Open with"): the main command dialog opens on them.
    if (!startFiles.empty()) {
        takeInputFiles(startFiles);
        postMessage(mainWindow, WM_COMMAND, ids::menu::RunConverter, 0);
    }

    MSG msg;
    while (getMessage(msg)) {
        if (isConsoleMessage(msg)) continue;
        translateMessage(msg);
        dispatchMessage(msg);
    }

    if (helpRequestMessage != 0) unhookWindowsHookEx(helpHook);
    return static_cast<int>(msg.wParam);
}

LRESULT WNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        dragAcceptFiles(hwnd, DropAccept::Many);
        return 0;
    case WM_DROPFILES:
        // Files dropped on the main window: File > Run Kalvine with them as the input.
        takeInputFiles(filesOfDrop(static_cast<HDROP>(wParam)));
        dialogBox(programInstance, "MAINDLG", hwnd, MAINDLGPROC);
        return 0;
    case WM_DESTROY:
        quitHelp();  // so that the help viewer may close
        postQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_F1) openHelpIndex();
        return 0;
    case WM_COMMAND:
        switch (wParam) {
        case ids::menu::RunConverter:
            dialogBox(programInstance, "MAINDLG", hwnd, MAINDLGPROC);
            return 0;
        case ids::menu::Exit:
            sendMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case ids::menu::ConverterPath:
            dialogBox(programInstance, "PATHCFGDLG", hwnd, PATHDLGPROC);
            return 0;
        case ids::menu::HelpContents:
            openHelpIndex();
            return 0;
        case ids::menu::About:
            dialogBox(programInstance, "ABOUTDLG", hwnd, ABOUTDLGPROC);
            return 0;
        default:
            return defWindowProc(hwnd, message, wParam, lParam);
        }
    default:
        return defWindowProc(hwnd, message, wParam, lParam);
    }
}

BOOL ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;  // the focus goes to OK
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            endDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
