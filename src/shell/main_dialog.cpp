// The main command dialog: file names, additional options, the five option
// dialogs, the command line shown live, Execute, Clear and help.
#include "dialogs/option_dialogs.h"
#include "model/composer.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "shell/shell.h"

#include <cstring>

using namespace ids;
using namespace win;

namespace shell {

HWND mainDialog = 0;

namespace {

// The composer shows its texts in this dialog's fields.
class MainDialogView : public model::CommandView {
public:
    void showCommandLine(std::string_view line) override { setDlgItemText(mainDialog, main::CommandLine, line); }
    void showTextFields(std::string_view input, std::string_view output, std::string_view additional) override {
        setDlgItemText(mainDialog, main::InputFile, input);
        setDlgItemText(mainDialog, main::OutputFile, output);
        setDlgItemText(mainDialog, main::AdditionalOptions, additional);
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
    case main::InputFile: case main::BrowseInput: return 201;
    case main::OutputFile: case main::BrowseOutput: return 202;
    case main::OutputOptions: return 101;
    case main::GeneralOptions: return 102;
    case main::ColourOptions: return 104;
    case main::ScalingOptions: return 103;
    case main::ViewingOptions: return 105;
    case main::AdditionalOptions: return 204;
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
    if (isHelpRequest(message)) {
        chooseHelpContext(contextOfControl(focusedControlId()));
        return TRUE;
    }
    if (isFileDialogHelp(message)) {
        openHelpAt(helpContext);
        return TRUE;
    }
    switch (message) {
    case WM_INITDIALOG:
        helpContext = 200;
        mainDialog = dialog;
        model::setCommandView(&view);
        setDlgItemText(dialog, main::InputFile, model::commandRecord.inputFileName.view());
        setDlgItemText(dialog, main::OutputFile, model::commandRecord.outputFileName.view());
        setDlgItemText(dialog, main::AdditionalOptions, model::commandRecord.additionalOptions.view());
        model::composeCommandLine();
        return TRUE;  // the focus goes to Execute
    case WM_COMMAND:
        switch (wParam) {
        case IDCANCEL:
            endDialog(dialog, 0);
            model::setCommandView(nullptr);  // nothing composes while the dialog is closed
            return TRUE;
        case main::Execute:
            // Its console tells how it went; the result is not examined here.
            openConsole(model::commandRecord.commandLine.view(), model::commandRecord.converterPath.view(),
                        model::commandRecord.inputFileName.view());
            return TRUE;
        case main::Clear:
            model::clearAll();
            return TRUE;
        case main::Help:
            chooseHelpContext(200);
            return TRUE;
        case main::InputFile:
            if (HIWORD(lParam) == EN_UPDATE) storeField(dialog, main::InputFile, model::commandRecord.inputFileName);
            return TRUE;
        case main::OutputFile:
            if (HIWORD(lParam) == EN_UPDATE) storeField(dialog, main::OutputFile, model::commandRecord.outputFileName);
            return TRUE;
        case main::AdditionalOptions:
            if (HIWORD(lParam) == EN_UPDATE) storeField(dialog, main::AdditionalOptions, model::commandRecord.additionalOptions);
            return TRUE;
        case main::BrowseInput:
            helpContext = 201;
            prepareImageFileRequest(dialog, "Filename of Input image", OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_FILEMUSTEXIST);
            if (getOpenFileName(fileRequest)) setDlgItemText(dialog, main::InputFile, fileNameBuffer);
            return TRUE;
        case main::BrowseOutput:
            helpContext = 202;
            prepareImageFileRequest(dialog, "Filename of Output image", OFN_HIDEREADONLY | OFN_SHOWHELP);
            if (getSaveFileName(fileRequest)) setDlgItemText(dialog, main::OutputFile, fileNameBuffer);
            return TRUE;
        case main::OutputOptions:
            openOptionDialog(dialog, 101, "OUTOPTDLG", OUTPUTDLGPROC);
            return TRUE;
        case main::GeneralOptions:
            openOptionDialog(dialog, 102, "GENOPTDLG", GENERALDLGPROC);
            return TRUE;
        case main::ColourOptions:
            openOptionDialog(dialog, 104, "COLOPTDLG", COLOURDLGPROC);
            return TRUE;
        case main::ScalingOptions:
            openOptionDialog(dialog, 103, "SCALOPTDLG", SCALINGDLGPROC);
            return TRUE;
        case main::ViewingOptions:
            openOptionDialog(dialog, 105, "VIEWOPTDLG", VIEWINGDLGPROC);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}
