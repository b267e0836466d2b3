// The General options dialog: ten check boxes and the two lists that
// their "Help" and "Override input type" boxes switch on. OK stores every
// control, builds the general switches and has the command line recomposed;
// it is the only way out.
#include "controls/context_help.h"
#include "controls/dialog_bindings.h"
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

// Each box, with the list it switches on: the flag it shows and stores, and F1's topic.
using G = model::GeneralOptions;
constexpr Binding<G> kBindings[] = {
    {{general::ConserveMemory}, &G::conserveMemory, help::general::ConserveMemory},
    {{general::DisplayImageStats}, &G::displayImageStats, help::general::DisplayImageStats},
    {{general::KeepOutputName}, &G::keepOutputName, help::general::KeepOutputName},
    {{general::ProgramInformation}, &G::programInformation, help::general::ProgramInformation},
    {{general::Overwrite}, &G::overwrite, help::general::Overwrite},
    {{general::Quiet}, &G::quiet, help::general::Quiet},
    {{general::Warnings}, &G::warnings, help::general::Warnings},
    {{general::Wildcard}, &G::wildcard, help::general::Wildcard},
    {{general::ConverterHelp, general::HelpTopicList}, &G::converterHelp, help::general::ConverterHelp},
    {{general::OverrideInputType, general::InputTypeList}, &G::overrideInputType, help::general::OverrideInputType},
};

void showHelpTopics(HWND dialog, const char* show) {
    fillListFromStrings(dialog, general::HelpTopicList, strings::general::HelpTopics, show);
}
void showInputTypes(HWND dialog, const char* show) {
    fillListFromStrings(dialog, general::InputTypeList, strings::general::InputTypes, show);
}

void showRecord(HWND dialog) {
    const auto& g = generalOptions;
    showTicks(dialog, kBindings, g);
    if (g.overrideInputType != 0)
        showInputTypes(dialog, g.inputType.c_str());
    else
        emptyList(dialog, general::InputTypeList);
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
    storeTicks(dialog, kBindings, g);

    char topic[2] = {};
    if (g.converterHelp != 0) getDlgItemText(dialog, general::HelpTopicList, topic, sizeof topic);
    g.helpTopic.set(topic);

    char inputType[3] = {};
    if (g.overrideInputType != 0) getDlgItemText(dialog, general::InputTypeList, inputType, sizeof inputType);
    g.inputType.set(inputType);

    model::buildGeneralFragment();
    model::composeCommandLine();
    endDialog(dialog, 0);
}

}  // namespace

BOOL GENERALDLGPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    if (isHelpRequest(msg)) {
        chooseHelpContext(contextOf(kBindings, focusedControlId(), help::general::Dialog));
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
