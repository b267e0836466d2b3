// The General options dialog: ten check boxes and the two lists that
// their "Help" and "Override input type" boxes switch on. OK stores every
// control, builds the general switches and has the command line recomposed;
// it is the only way out.
#include "controls/dialog_helpers.h"
#include "dialogs/option_dialogs.h"
#include "model/composer.h"
#include "model/general_options.h"
#include "platform/win_api.h"
#include "shell/shell.h"

using namespace win;
using model::generalOptions;

namespace {

constexpr int kOk = 1;
constexpr int kClear = 1001;
constexpr int kHelp = 1002;
constexpr int kConserveMemory = 1020;
constexpr int kDisplayImageStats = 1021;
constexpr int kKeepOutputName = 1022;
constexpr int kProgramInformation = 1023;
constexpr int kOverwrite = 1024;
constexpr int kQuiet = 1025;
constexpr int kWarnings = 1026;
constexpr int kWildcard = 1027;
constexpr int kConverterHelp = 1028;
constexpr int kHelpTopicList = 1029;
constexpr int kOverrideInputType = 1030;
constexpr int kInputTypeList = 1031;

constexpr uint32_t kDialogContext = 102;

// The eight plain boxes and the record's flags they edit, in id order.
struct PlainBox {
    int id;
    uint16_t model::GeneralOptions::*flag;
};
constexpr PlainBox kPlainBoxes[] = {
    {kConserveMemory, &model::GeneralOptions::conserveMemory},
    {kDisplayImageStats, &model::GeneralOptions::displayImageStats},
    {kKeepOutputName, &model::GeneralOptions::keepOutputName},
    {kProgramInformation, &model::GeneralOptions::programInformation},
    {kOverwrite, &model::GeneralOptions::overwrite},
    {kQuiet, &model::GeneralOptions::quiet},
    {kWarnings, &model::GeneralOptions::warnings},
    {kWildcard, &model::GeneralOptions::wildcard},
};

void check(HWND dialog, int id, uint16_t on) { checkDlgButton(dialog, id, on != 0 ? BST_CHECKED : BST_UNCHECKED); }
uint16_t checked(HWND dialog, int id) { return isDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

// A switched-off list is empty and disabled.
void emptyList(HWND dialog, int listId) {
    sendDlgItemMessage(dialog, listId, CB_RESETCONTENT, 0, 0);
    enableDialogControl(dialog, static_cast<int16_t>(listId), 0);
}

void showHelpTopics(HWND dialog, const char* show) {
    fillListFromStrings(dialog, kHelpTopicList, 203, 210, show);
}
void showInputTypes(HWND dialog, const char* show) {
    fillListFromStrings(dialog, kInputTypeList, 211, 266, show);
}

void showRecord(HWND dialog) {
    const auto& g = generalOptions;
    check(dialog, kConserveMemory, g.conserveMemory);
    check(dialog, kDisplayImageStats, g.displayImageStats);
    check(dialog, kKeepOutputName, g.keepOutputName);
    check(dialog, kProgramInformation, g.programInformation);
    check(dialog, kOverwrite, g.overwrite);
    check(dialog, kQuiet, g.quiet);
    check(dialog, kWildcard, g.wildcard);
    check(dialog, kWarnings, g.warnings);

    check(dialog, kOverrideInputType, g.overrideInputType);
    if (g.overrideInputType != 0)
        showInputTypes(dialog, g.inputType.c_str());
    else
        emptyList(dialog, kInputTypeList);

    check(dialog, kConverterHelp, g.converterHelp);
    if (g.converterHelp != 0)
        showHelpTopics(dialog, g.helpTopic.c_str());
    else
        emptyList(dialog, kHelpTopicList);
}

// A list's code is the start of its chosen entry: one character of a help
// topic, two of an input type (a one-digit code keeps its blank, "1 ").
// A switched-off list, or one with nothing chosen, gives "".
void okPressed(HWND dialog) {
    auto& g = generalOptions;
    for (const auto& box : kPlainBoxes) g.*box.flag = checked(dialog, box.id);

    g.converterHelp = checked(dialog, kConverterHelp);
    char topic[2] = {};
    if (g.converterHelp != 0) getDlgItemText(dialog, kHelpTopicList, topic, sizeof topic);
    g.helpTopic.set(topic);

    g.overrideInputType = checked(dialog, kOverrideInputType);
    char inputType[3] = {};
    if (g.overrideInputType != 0) getDlgItemText(dialog, kInputTypeList, inputType, sizeof inputType);
    g.inputType.set(inputType);

    model::buildGeneralFragment();
    model::composeCommandLine();
    endDialog(dialog, 0);
}

// F1 asks about the control that has the focus.
uint32_t contextOfControl(int id) {
    switch (id) {
        case kConserveMemory: return 110;
        case kDisplayImageStats: return 111;
        case kKeepOutputName: return 112;
        case kProgramInformation: return 116;
        case kOverwrite: return 115;
        case kQuiet: return 117;
        case kWarnings: return 118;
        case kWildcard: return 119;
        case kConverterHelp:
        case kHelpTopicList: return 113;
        case kOverrideInputType:
        case kInputTypeList: return 114;
    }
    return kDialogContext;
}

}  // namespace

BOOL GENERALDLGPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    if (shell::helpRequestMessage != 0 && msg == shell::helpRequestMessage) {
        shell::chooseHelpContext(contextOfControl(shell::focusedControlId()));
        return TRUE;
    }

    switch (msg) {
        case WM_INITDIALOG:
            showRecord(dialog);
            return TRUE;

        case WM_COMMAND:
            switch (wParam) {
                case kOk:
                    okPressed(dialog);
                    return TRUE;
                case kClear:
                    model::resetGeneralOptions();
                    showRecord(dialog);
                    return TRUE;
                case kHelp:
                    shell::chooseHelpContext(kDialogContext);
                    return TRUE;
                case kConverterHelp:
                    if (checked(dialog, kConverterHelp))
                        showHelpTopics(dialog, "0");
                    else
                        emptyList(dialog, kHelpTopicList);
                    return TRUE;
                case kOverrideInputType:
                    if (checked(dialog, kOverrideInputType))
                        showInputTypes(dialog, "");
                    else
                        emptyList(dialog, kInputTypeList);
                    return TRUE;
            }
            return FALSE;  // Cancel (Esc, Close) included: OK is the only way out
    }
    return FALSE;
}
