// The General options dialog: ten check boxes and the two lists that
// their "Help" and "Override input type" boxes switch on. OK stores every
// control, builds the general switches and has the command line recomposed;
// it is the only way out.
#include "controls/context_help.h"
#include "controls/dialog_helpers.h"
#include "dialogs/option_dialogs.h"
#include "model/composer.h"
#include "model/general_options.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "resources/help_contexts.h"
#include "resources/string_ids.h"

using namespace ids;
using namespace controls;
using namespace win;
using model::generalOptions;

namespace {

// The eight plain boxes and the record's flags they edit, in id order.
struct PlainBox {
    int id;
    uint16_t model::GeneralOptions::*flag;
};
constexpr PlainBox kPlainBoxes[] = {
    {general::ConserveMemory, &model::GeneralOptions::conserveMemory},
    {general::DisplayImageStats, &model::GeneralOptions::displayImageStats},
    {general::KeepOutputName, &model::GeneralOptions::keepOutputName},
    {general::ProgramInformation, &model::GeneralOptions::programInformation},
    {general::Overwrite, &model::GeneralOptions::overwrite},
    {general::Quiet, &model::GeneralOptions::quiet},
    {general::Warnings, &model::GeneralOptions::warnings},
    {general::Wildcard, &model::GeneralOptions::wildcard},
};

void showHelpTopics(HWND dialog, const char* show) {
    fillListFromStrings(dialog, general::HelpTopicList, strings::general::HelpTopics, show);
}
void showInputTypes(HWND dialog, const char* show) {
    fillListFromStrings(dialog, general::InputTypeList, strings::general::InputTypes, show);
}

void showRecord(HWND dialog) {
    const auto& g = generalOptions;
    tick(dialog, general::ConserveMemory, g.conserveMemory);
    tick(dialog, general::DisplayImageStats, g.displayImageStats);
    tick(dialog, general::KeepOutputName, g.keepOutputName);
    tick(dialog, general::ProgramInformation, g.programInformation);
    tick(dialog, general::Overwrite, g.overwrite);
    tick(dialog, general::Quiet, g.quiet);
    tick(dialog, general::Wildcard, g.wildcard);
    tick(dialog, general::Warnings, g.warnings);

    tick(dialog, general::OverrideInputType, g.overrideInputType);
    if (g.overrideInputType != 0)
        showInputTypes(dialog, g.inputType.c_str());
    else
        emptyList(dialog, general::InputTypeList);

    tick(dialog, general::ConverterHelp, g.converterHelp);
    if (g.converterHelp != 0)
        showHelpTopics(dialog, g.helpTopic.c_str());
    else
        emptyList(dialog, general::HelpTopicList);
}

// A list's code is the start of its chosen entry: one character of a help
// topic, two of an input type (a one-digit code keeps its blank, "1 ").
// A switched-off list, or one with nothing chosen, gives "".
void okPressed(HWND dialog) {
    auto& g = generalOptions;
    for (const auto& box : kPlainBoxes) g.*box.flag = ticked(dialog, box.id);

    g.converterHelp = ticked(dialog, general::ConverterHelp);
    char topic[2] = {};
    if (g.converterHelp != 0) getDlgItemText(dialog, general::HelpTopicList, topic, sizeof topic);
    g.helpTopic.set(topic);

    g.overrideInputType = ticked(dialog, general::OverrideInputType);
    char inputType[3] = {};
    if (g.overrideInputType != 0) getDlgItemText(dialog, general::InputTypeList, inputType, sizeof inputType);
    g.inputType.set(inputType);

    model::buildGeneralFragment();
    model::composeCommandLine();
    endDialog(dialog, 0);
}

// F1 asks about the control that has the focus.
uint32_t contextOfControl(int id) {
    switch (id) {
        case general::ConserveMemory: return help::general::ConserveMemory;
        case general::DisplayImageStats: return help::general::DisplayImageStats;
        case general::KeepOutputName: return help::general::KeepOutputName;
        case general::ProgramInformation: return help::general::ProgramInformation;
        case general::Overwrite: return help::general::Overwrite;
        case general::Quiet: return help::general::Quiet;
        case general::Warnings: return help::general::Warnings;
        case general::Wildcard: return help::general::Wildcard;
        case general::ConverterHelp:
        case general::HelpTopicList: return help::general::ConverterHelp;
        case general::OverrideInputType:
        case general::InputTypeList: return help::general::OverrideInputType;
    }
    return help::general::Dialog;
}

}  // namespace

BOOL GENERALDLGPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    if (isHelpRequest(msg)) {
        chooseHelpContext(contextOfControl(focusedControlId()));
        return TRUE;
    }

    switch (msg) {
    case WM_INITDIALOG:
        showRecord(dialog);
        return TRUE;

    case WM_COMMAND:
        switch (wParam) {
        case general::Ok:
            okPressed(dialog);
            return TRUE;
        case general::Clear:
            model::resetGeneralOptions();
            showRecord(dialog);
            return TRUE;
        case general::Help:
            chooseHelpContext(help::general::Dialog);
            return TRUE;
        case general::ConverterHelp:
            if (ticked(dialog, general::ConverterHelp))
                showHelpTopics(dialog, "0");
            else
                emptyList(dialog, general::HelpTopicList);
            return TRUE;
        case general::OverrideInputType:
            if (ticked(dialog, general::OverrideInputType))
                showInputTypes(dialog, "");
            else
                emptyList(dialog, general::InputTypeList);
            return TRUE;
        }
        return FALSE;  // Cancel (Esc, Close) included: OK is the only way out
    }
    return FALSE;
}
