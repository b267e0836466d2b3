// The main command dialog: file names, additional options, the five option
// dialogs, the command line shown live, Execute, Clear and help.
#include "base/command_line.h"
#include "controls/context_help.h"
#include "controls/dialog_helpers.h"
#include "controls/file_request.h"
#include "dialogs/option_dialogs.h"
#include "model/composer.h"
#include "model/general_options.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "resources/help_contexts.h"
#include "shell/run_result.h"
#include "shell/shell.h"

#include <algorithm>
#include <filesystem>

using namespace controls;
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

// The record field that each text field edits. The fields hold no more
// than the record does (their limit is set as the dialog opens), so nothing
// shown is ever cut from what runs.
template <typename Text>
void storeField(HWND dialog, int id, Text& field) {
    controls::readItemText(dialog, id, field);
    model::composeCommandLine();
}

// A field's name as the converter is given it: the one argument it splits
// into, else its text.
std::string nameOf(std::string_view field) {
    base::SplitLine split = base::splitCommandLine(base::nameOnLine(field));
    return split.arguments.size() == 1 ? split.arguments.front() : std::string(field);
}

// The five option dialogs, by the button that opens them. F1 on a button
// asks about its dialog, and the dialog opens with that context current.
struct OptionDialog {
    int button;
    uint32_t context;
    const char* templateName;
    DLGPROC proc;
};
constexpr OptionDialog kOptionDialogs[] = {
    {main::OutputOptions, help::output::Dialog, "OUTOPTDLG", OUTPUTDLGPROC},
    {main::GeneralOptions, help::general::Dialog, "GENOPTDLG", GENERALDLGPROC},
    {main::ColourOptions, help::colour::Dialog, "COLOPTDLG", COLOURDLGPROC},
    {main::ScalingOptions, help::scaling::Dialog, "SCALOPTDLG", SCALINGDLGPROC},
    {main::ViewingOptions, help::viewing::Dialog, "VIEWOPTDLG", VIEWINGDLGPROC},
};

const OptionDialog* optionDialogOf(int button) {
    for (const OptionDialog& d : kOptionDialogs)
        if (d.button == button) return &d;
    return nullptr;
}

uint32_t contextOfControl(int id) {
    if (const OptionDialog* d = optionDialogOf(id)) return d->context;
    switch (id) {
    case main::InputFile:
    case main::BrowseInput:
        return help::main::InputFile;
    case main::OutputFile:
    case main::BrowseOutput:
        return help::main::OutputFile;
    case main::AdditionalOptions:
        return help::main::AdditionalOptions;
    default:
        return help::main::Dialog;
    }
}

// What the console is to know of the run Execute starts now, to show its result.
RunFacts factsOfExecute() {
    RunFacts facts;
    facts.input = nameOf(model::commandRecord.inputFileName);
    facts.output = nameOf(model::commandRecord.outputFileName);
    std::error_code error;
    facts.directory = std::filesystem::current_path(error).string();
    facts.started = std::time(nullptr);
    facts.wildcard = model::generalOptions.wildcardFlag != 0;
    return facts;
}

// A file dropped on a name field replaces its text, as typed; several files
// or a folder on the input field give a pattern and tick Wildcard, one file
// unticks it.
void dropOnField(HWND dialog, HWND field, HDROP drop) {
    const std::vector<std::string> paths = filesOfDrop(drop);
    if (paths.empty()) return;
    switch (getDlgCtrlID(field)) {
    case main::InputFile: {
        const InputFiles input = inputFilesOf(paths);
        if (!fitsInputField(input, dialog)) break;
        setWildcardFor(input);
        setDlgItemText(dialog, main::InputFile, input.name);
        break;
    }
    case main::OutputFile:
        setDlgItemText(dialog, main::OutputFile, base::fieldTextOf(paths.front()));
        break;
    default:
        break;
    }
}

// Execute: the line as the split gives it, in a console of its own; a line
// whose quote is left open runs nothing, and the user is told why.
void execute(HWND dialog) {
    const std::string_view line = model::commandRecord.commandLine.view();
    base::SplitLine split = base::splitCommandLine(line);
    if (split.unbalanced) {
        messageBox(dialog, "A double quote is not closed:\nthe command line is not run", "VIViro", MB_ICONEXCLAMATION);
        return;
    }
    const RunFacts facts = factsOfExecute();
    openConsole(line, std::move(split.arguments), facts.input, facts);
}

void openOptionDialog(HWND dialog, const OptionDialog& d) {
    helpContext = d.context;
    dialogBox(programInstance, d.templateName, dialog, d.proc);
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
        helpContext = help::main::Dialog;
        mainDialog = dialog;
        model::setCommandView(&view);
        setDlgItemText(dialog, main::InputFile, model::commandRecord.inputFileName.view());
        setDlgItemText(dialog, main::OutputFile, model::commandRecord.outputFileName.view());
        setDlgItemText(dialog, main::AdditionalOptions, model::commandRecord.additionalOptions.view());
        model::composeCommandLine();
        for (int id : {main::InputFile, main::OutputFile, main::AdditionalOptions})
            sendDlgItemMessage(dialog, id, EM_LIMITTEXT, model::kTextFieldCapacity - 1, 0);
        dragAcceptFiles(getDlgItem(dialog, main::InputFile), DropAccept::Many);
        dragAcceptFiles(getDlgItem(dialog, main::OutputFile), DropAccept::One);
        return TRUE;  // the focus goes to Execute
    case WM_DROPFILES:
        dropOnField(dialog, static_cast<HWND>(lParam), static_cast<HDROP>(wParam));
        return TRUE;
    case WM_COMMAND:
        switch (wParam) {
        case IDCANCEL:
            endDialog(dialog, 0);
            model::setCommandView(nullptr);  // nothing composes while the dialog is closed
            return TRUE;
        case main::Execute:
            // Its console tells how it went, and what it made.
            execute(dialog);
            return TRUE;
        case main::Clear:
            model::clearAll();
            return TRUE;
        case main::Help:
            chooseHelpContext(help::main::Dialog);
            return TRUE;
        case main::InputFile:
            if (HIWORD(static_cast<DWORD>(lParam)) == EN_UPDATE)
                storeField(dialog, main::InputFile, model::commandRecord.inputFileName);
            return TRUE;
        case main::OutputFile:
            if (HIWORD(static_cast<DWORD>(lParam)) == EN_UPDATE)
                storeField(dialog, main::OutputFile, model::commandRecord.outputFileName);
            return TRUE;
        case main::AdditionalOptions:
            if (HIWORD(static_cast<DWORD>(lParam)) == EN_UPDATE)
                storeField(dialog, main::AdditionalOptions, model::commandRecord.additionalOptions);
            return TRUE;
        case main::BrowseInput:
            helpContext = help::main::InputFile;
            prepareImageFileRequest(dialog, "Filename of Input image",
                                    OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_FILEMUSTEXIST);
            if (getOpenFileName(fileRequest))
                setDlgItemText(dialog, main::InputFile, base::fieldTextOf(fileNameBuffer));
            return TRUE;
        case main::BrowseOutput:
            helpContext = help::main::OutputFile;
            prepareImageFileRequest(dialog, "Filename of Output image", OFN_HIDEREADONLY | OFN_SHOWHELP);
            if (getSaveFileName(fileRequest))
                setDlgItemText(dialog, main::OutputFile, base::fieldTextOf(fileNameBuffer));
            return TRUE;
        case main::OutputOptions:
        case main::GeneralOptions:
        case main::ColourOptions:
        case main::ScalingOptions:
        case main::ViewingOptions:
            openOptionDialog(dialog, *optionDialogOf(static_cast<int>(wParam)));
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}
