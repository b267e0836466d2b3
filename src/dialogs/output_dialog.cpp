// The Output options dialog: the output format, its parameter and the JPEG
// quality. OK is the only way out; it checks the quality, builds the output
// switch and has the command line recomposed.
#include "controls/context_help.h"
#include "controls/dialog_helpers.h"
#include "controls/spin_button.h"
#include "dialogs/option_dialogs.h"
#include "model/composer.h"
#include "model/output_options.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "resources/string_ids.h"

using namespace ids;
using namespace controls;
using namespace win;
using model::outputOptions;

namespace {

// The parameter list, its label and the quality edit follow the chosen format.
void refreshParameterControls(HWND dialog) {
    setDlgItemText(dialog, output::ParameterLabel, outputOptions.parameterLabel.view());
    sendDlgItemMessage(dialog, output::ParameterList, CB_RESETCONTENT, 0, 0);

    int16_t listOn = 0;
    int16_t qualityOn = 0;
    if (outputOptions.parameterFirstId != 0) {
        for (int id = outputOptions.parameterFirstId; id <= outputOptions.parameterLastId; ++id) {
            char entry[64] = {};
            loadString(getWindowWord(dialog, GWW_HINSTANCE), static_cast<UINT>(id), entry, sizeof entry);
            sendDlgItemMessage(dialog, output::ParameterList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        }
        if (!outputOptions.parameterEntry.empty())  // an empty prefix chooses nothing
            sendDlgItemMessage(dialog, output::ParameterList, CB_SELECTSTRING, 0xFFFF,
                               reinterpret_cast<LPARAM>(outputOptions.parameterEntry.c_str()));
        if (outputOptions.jpegQuality != 0)
            setDlgItemInt(dialog, output::Quality, outputOptions.jpegQuality, false);
        else
            setDlgItemText(dialog, output::Quality, "");
        listOn = 1;
        qualityOn = outputOptions.jpegQuality != 0 ? 1 : 0;
    } else {
        setDlgItemText(dialog, output::Quality, "");
    }
    enableDialogControl(dialog, output::ParameterLabel, listOn);
    enableDialogControl(dialog, output::ParameterList, listOn);
    enableDialogControl(dialog, output::Quality, qualityOn);
    enableDialogControl(dialog, output::QualityLabel, qualityOn);
}

void showRecord(HWND dialog) {
    fillListFromStrings(dialog, output::FormatList, strings::output::Formats, outputOptions.formatEntry.c_str());
    refreshParameterControls(dialog);
}

// The format takes effect when its drop-down closes, not at every selection change.
void formatListClosed(HWND dialog) {
    char text[8] = {};
    getDlgItemText(dialog, output::FormatList, text, sizeof text);
    outputOptions.formatEntry.set(text);
    if (outputOptions.formatEntry.empty()) return;
    if (auto context = model::selectOutputFormat(outputOptions.formatEntry.view())) helpContext = *context;
    refreshParameterControls(dialog);
}

void okPressed(HWND dialog) {
    char format[8] = {};
    getDlgItemText(dialog, output::FormatList, format, sizeof format);
    outputOptions.formatEntry.set(format);
    char parameter[4] = {};
    getDlgItemText(dialog, output::ParameterList, parameter, sizeof parameter);
    outputOptions.parameterEntry.set(parameter);

    if (model::takesJpegQuality()) {
        bool translated = false;
        UINT quality = getDlgItemInt(dialog, output::Quality, &translated, false);
        outputOptions.jpegQuality = translated ? quality : 0;
        if (!translated || outputOptions.jpegQuality < 1 || outputOptions.jpegQuality > 100) {
            messageBox(dialog, "JPEG quality must be\nin the range 1..100", "VIViro", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    } else {
        outputOptions.jpegQuality = 0;
    }

    model::buildOutputFragment();
    model::composeCommandLine();
    endDialog(dialog, 0);
}

// One step of the quality, kept within 1..100; a text that is no number is left alone.
void stepQuality(HWND dialog, bool up) {
    bool translated = false;
    UINT quality = getDlgItemInt(dialog, output::Quality, &translated, false);
    if (!translated) return;
    outputOptions.jpegQuality = quality;
    if (up && quality < 100) {
        outputOptions.jpegQuality = static_cast<uint16_t>(quality + 1);
        setDlgItemInt(dialog, output::Quality, outputOptions.jpegQuality, false);
    } else if (!up && quality > 1) {
        outputOptions.jpegQuality = static_cast<uint16_t>(quality - 1);
        setDlgItemInt(dialog, output::Quality, outputOptions.jpegQuality, false);
    }
}

}  // namespace

BOOL OUTPUTDLGPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // F1 asks about the dialog as a whole, at the context last chosen.
    if (isHelpRequest(msg)) {
        openHelpAt(helpContext);
        return TRUE;
    }

    switch (msg) {
    case WM_INITDIALOG:
        placeSpinButtons(dialog, output::Quality);
        showRecord(dialog);
        return TRUE;

    case WM_COMMAND:
        switch (wParam) {
        case output::FormatList:
            if (HIWORD(static_cast<DWORD>(lParam)) == CBN_CLOSEUP) formatListClosed(dialog);
            return TRUE;
        case output::Ok:
            okPressed(dialog);
            return TRUE;
        case output::Clear:
            model::resetOutputOptions();
            showRecord(dialog);
            return TRUE;
        case output::Help:
            openHelpAt(helpContext);
            return TRUE;
        }
        return FALSE;  // Cancel (Esc, Close) included: OK is the only way out

    case controls::SPN_STEP:
        if (wParam != output::Quality || !model::takesJpegQuality()) return FALSE;
        stepQuality(dialog, lParam == controls::SPIN_UP);
        return TRUE;
    }
    return FALSE;
}
