// The converter path dialog: where the converter lies, kept in the settings file.
#include "controls/context_help.h"
#include "controls/file_request.h"
#include "model/composer.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "shell/settings.h"
#include "shell/shell.h"

using namespace ids;
using namespace win;
using namespace shell;
using namespace controls;

namespace {

// This dialog answers its Help buttons with a message box, never with help.
void showPathHelp() {
    messageBox(mainWindow, "Enter the pathname\nof KALVINE.EXE", "Configure Kalvine Path", MB_ICONINFORMATION);
}

}  // namespace

BOOL PATHDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    if (isFileDialogHelp(message)) {
        showPathHelp();
        return TRUE;
    }
    switch (message) {
    case WM_INITDIALOG:
        setDlgItemText(dialog, path::Path, model::commandRecord.converterPath.view());
        return TRUE;  // the focus goes to OK
    case WM_COMMAND:
        switch (wParam) {
        case IDOK: {
            char text[260];
            getDlgItemText(dialog, path::Path, text, sizeof text);
            if (text[0] != '\0') {
                model::commandRecord.converterPath.set(text);
                writeConverterPath(text);  // a failed write is not reported
            }
            endDialog(dialog, 0);
            return TRUE;
        }
        case IDCANCEL:
            endDialog(dialog, 0);
            return TRUE;
        case path::Help:
            showPathHelp();
            return TRUE;
        case path::Browse:
            prepareFileRequest(dialog, "Kalvine pathname", OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_FILEMUSTEXIST,
                               {{"Programs (*.EXE)", "*.EXE"}, {"All files (*.*)", "*.*"}}, 1);
            // The settings file keeps 259 characters of the path: a longer one
            // fails the request, as a path that does not fit always has.
            fileRequest.nMaxFile = decltype(model::CommandRecord::converterPath)::capacity;
            if (getOpenFileName(fileRequest)) setDlgItemText(dialog, path::Path, fileNameBuffer);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;  // F1's help request included: it does nothing here
    }
}
