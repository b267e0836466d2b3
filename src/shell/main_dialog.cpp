// The main command dialog: file names, additional options, the five option
// dialogs, the command line shown live, Execute, Clear and help.
#include "dialogs/option_dialogs.h"
#include "model/composer.h"
#include "platform/program_runs.h"
#include "platform/win_api.h"
#include "shell/shell.h"

#include <cstring>

using namespace win;

namespace shell {

HWND mainDialog = 0;

namespace {

// The help topic of the console window that Execute opens.
constexpr DWORD kConsoleHelpContext = 301;

// The composer shows its texts in this dialog's fields.
class MainDialogView : public model::CommandView {
public:
    void showCommandLine(std::string_view line) override { setDlgItemText(mainDialog, 1013, line); }
    void showTextFields(std::string_view input, std::string_view output, std::string_view additional) override {
        setDlgItemText(mainDialog, 1003, input);
        setDlgItemText(mainDialog, 1005, output);
        setDlgItemText(mainDialog, 1012, additional);
    }
};
MainDialogView view;

// The record field that each text field edits.
template <typename Text>
void storeField(HWND dialog, int id, Text& field) {
    char text[260];
    getDlgItemText(dialog, id, text, sizeof text);
    field.set(text);
    model::composeCommandLine();
}

uint32_t contextOfControl(int id) {
    switch (id) {
    case 1003: case 1004: return 201;
    case 1005: case 1006: return 202;
    case 1007: return 101;
    case 1008: return 102;
    case 1009: return 104;
    case 1010: return 103;
    case 1011: return 105;
    case 1012: return 204;
    default: return 200;
    }
}

void openOptionDialog(HWND dialog, uint32_t context, const char* templateName, DLGPROC proc) {
    helpContext = context;
    dialogBox(programInstance, templateName, dialog, proc);
}

}  // namespace

}  // namespace shell

using namespace shell;

BOOL MAINDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (helpRequestMessage != 0 && message == helpRequestMessage) {
        chooseHelpContext(contextOfControl(focusedControlId()));
        return TRUE;
    }
    if (commdlgHelpMessage != 0 && message == commdlgHelpMessage) {
        openHelpAt(helpContext);
        return TRUE;
    }
    switch (message) {
    case WM_INITDIALOG:
        helpContext = 200;
        mainDialog = dialog;
        model::setCommandView(&view);
        setDlgItemText(dialog, 1003, model::commandRecord.inputFileName.view());
        setDlgItemText(dialog, 1005, model::commandRecord.outputFileName.view());
        setDlgItemText(dialog, 1012, model::commandRecord.additionalOptions.view());
        model::composeCommandLine();
        return TRUE;  // the focus goes to Execute
    case WM_COMMAND:
        switch (wParam) {
        case IDCANCEL:
            endDialog(dialog, 0);
            model::setCommandView(nullptr);  // nothing composes while the dialog is closed
            return TRUE;
        case 1000:
            // Its console tells how it went; the result is not examined here.
            executeInConsole(model::commandRecord.commandLine.view(), model::commandRecord.converterPath.view(),
                             model::commandRecord.inputFileName.view(), helpFilePath, kConsoleHelpContext);
            return TRUE;
        case 1001:
            model::clearAll();
            return TRUE;
        case 1002:
            chooseHelpContext(200);
            return TRUE;
        case 1003:
            if (HIWORD(lParam) == EN_UPDATE) storeField(dialog, 1003, model::commandRecord.inputFileName);
            return TRUE;
        case 1005:
            if (HIWORD(lParam) == EN_UPDATE) storeField(dialog, 1005, model::commandRecord.outputFileName);
            return TRUE;
        case 1012:
            if (HIWORD(lParam) == EN_UPDATE) storeField(dialog, 1012, model::commandRecord.additionalOptions);
            return TRUE;
        case 1004:
            helpContext = 201;
            prepareImageFileRequest(dialog, "Filename of Input image", OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_FILEMUSTEXIST);
            if (getOpenFileName(fileRequest)) setDlgItemText(dialog, 1003, fileNameBuffer);
            return TRUE;
        case 1006:
            helpContext = 202;
            prepareImageFileRequest(dialog, "Filename of Output image", OFN_HIDEREADONLY | OFN_SHOWHELP);
            if (getSaveFileName(fileRequest)) setDlgItemText(dialog, 1005, fileNameBuffer);
            return TRUE;
        case 1007:
            openOptionDialog(dialog, 101, "OUTOPTDLG", OUTPUTDLGPROC);
            return TRUE;
        case 1008:
            openOptionDialog(dialog, 102, "GENOPTDLG", GENERALDLGPROC);
            return TRUE;
        case 1009:
            openOptionDialog(dialog, 104, "COLOPTDLG", COLOURDLGPROC);
            return TRUE;
        case 1010:
            openOptionDialog(dialog, 103, "SCALOPTDLG", SCALINGDLGPROC);
            return TRUE;
        case 1011:
            openOptionDialog(dialog, 105, "VIEWOPTDLG", VIEWINGDLGPROC);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}
