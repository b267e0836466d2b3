// The Colour options dialog: its procedure, spin steps, Browse and help.
#include "controls/dialog_helpers.h"
#include "controls/spin_button.h"
#include "dialogs/colour_dialog.h"
#include "dialogs/option_dialogs.h"
#include "model/colour_options.h"
#include "platform/win_api.h"
#include "shell/shell.h"


using namespace win;
using model::colourOptions;

namespace {

uint16_t ticked(HWND dialog, int id) { return isDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

// A click on a mapping radio button.
void chooseMapping(HWND dialog, uint16_t id) {
    if (ticked(dialog, id)) colourOptions.colourMapping = id;
    showColourMapping(dialog);
}

void switchUndercolourRemoval(HWND dialog) {
    auto& c = colourOptions;
    c.undercolourRemoval = ticked(dialog, 1077);
    // Switched on again, the field stays empty: the user gives the name anew.
    if (!c.undercolourRemoval) setDlgItemText(dialog, 1079, "");
    for (int16_t id : {1078, 1079, 1080}) enableDialogControl(dialog, id, c.undercolourRemoval);
}

// The lists follow the box at once; the flag itself is stored by OK.
void switchPaletteSelection(HWND dialog) {
    if (ticked(dialog, 1083)) {
        fillPaletteSelectionLists(dialog);
        for (int16_t id : {1088, 1087, 1089}) enableDialogControl(dialog, id, 1);
    } else {
        for (int16_t id : {1084, 1085, 1086}) sendDlgItemMessage(dialog, id, CB_RESETCONTENT, 0, 0);
        for (int16_t id : {1088, 1087, 1089, 1084, 1085, 1086}) enableDialogControl(dialog, id, 0);
    }
}

// One step of a counted field, from what its edit shows.
void stepCount(HWND dialog, int id, uint16_t& field, uint16_t lowest, uint16_t highest, LPARAM direction) {
    bool translated = false;
    UINT v = getDlgItemInt(dialog, id, &translated, false);
    field = translated ? v : 0;
    if (!translated) return;
    if (direction == 1 && v < highest) {
        field = v + 1;
        setDlgItemInt(dialog, id, field, false);
    } else if (direction == 0 && v > lowest) {
        field = v - 1;
        setDlgItemInt(dialog, id, field, false);
    }
}

template <typename Text>
void stepGamma(HWND dialog, int id, Text& field, LPARAM direction) {
    if (direction != 0 && direction != 1) return;
    char shown[4] = "";
    getDlgItemText(dialog, id, shown, sizeof shown);
    if (auto next = model::stepGammaText(shown, direction == 1)) {
        field.set(next->view());
        setDlgItemText(dialog, id, field.view());
    }
}

BOOL spin(HWND dialog, WPARAM editId, LPARAM direction) {
    auto& c = colourOptions;
    switch (editId) {
    case 1042:
    case 1044:
    case 1050:
    case 1053:
    case 1056:
    case 1059:
        break;
    default:
        return FALSE;
    }
    HWND edit = getDlgItem(dialog, editId);
    if (edit == 0 || !isWindowEnabled(edit)) return FALSE;
    switch (editId) {
    case 1042: stepCount(dialog, 1042, c.colourCount, 2, 256, direction); break;
    case 1044: stepCount(dialog, 1044, c.reservedColours, 0, 255, direction); break;
    case 1050: stepCount(dialog, 1050, c.perturbation, 0, 127, direction); break;
    case 1053: stepGamma(dialog, 1053, c.inputGammaText, direction); break;
    case 1056: stepGamma(dialog, 1056, c.outputGammaText, direction); break;
    case 1059: stepGamma(dialog, 1059, c.paletteGammaText, direction); break;
    }
    return TRUE;
}

// F1: the context of the control with the focus.
void helpOnFocus() {
    // The mapping file's controls answer 0: they keep the context last set.
    uint32_t context = colourHelpContextFor(shell::focusedControlId());
    if (context != 0) shell::helpContext = context;
    shell::openHelpAt(shell::helpContext);
}

}  // namespace

uint32_t colourHelpContextFor(int id) {
    struct Range {
        int first, last;
        uint32_t context;  // 0: the context stays as it is
    };
    static constexpr Range table[] = {
        {1040, 1044, 151}, {1045, 1050, 152}, {1051, 1059, 155}, {1060, 1060, 161}, {1061, 1061, 162},
        {1062, 1062, 163}, {1063, 1063, 164}, {1064, 1064, 158}, {1065, 1065, 153}, {1066, 1068, 104},
        {1069, 1069, 160}, {1070, 1070, 156}, {1071, 1071, 154}, {1072, 1072, 104}, {1073, 1073, 160},
        {1074, 1076, 0},   {1077, 1080, 165}, {1081, 1081, 150}, {1082, 1082, 157}, {1083, 1089, 159},
    };
    for (const Range& r : table)
        if (id >= r.first && id <= r.last) return r.context;
    return 104;
}

void chooseImageFile(HWND dialog, int16_t buttonId) {
    HWND button = getDlgItem(dialog, buttonId);
    if (button == 0) return;
    // The group search gives the button itself when no other control qualifies.
    HWND target = getNextDlgGroupItem(dialog, button, true);
    if (target == 0 || target == button) return;

    shell::prepareImageFileRequest(dialog, "Filename of image", OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_FILEMUSTEXIST);
    // The record is not touched: OK reads the edit.
    if (getOpenFileName(shell::fileRequest)) setWindowText(target, shell::fileNameBuffer);
}

BOOL COLOURDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& c = colourOptions;
    // Registered messages are numbers known only at run time.
    if (shell::helpRequestMessage != 0 && message == shell::helpRequestMessage) {
        helpOnFocus();
        return TRUE;
    }
    if (shell::commdlgHelpMessage != 0 && message == shell::commdlgHelpMessage) {
        shell::openHelpAt(shell::helpContext);
        return TRUE;
    }

    switch (message) {
    case WM_INITDIALOG:
        shell::helpContext = 104;
        for (int16_t id : {1042, 1044, 1050, 1053, 1056, 1059}) placeSpinButtons(dialog, id);
        showColourOptions(dialog);
        return TRUE;  // the focus goes to OK

    case WM_USER:
        return spin(dialog, wParam, lParam);

    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            acceptColourOptions(dialog);
            return TRUE;
        case 1001:  // Clear
            model::resetColourOptions();
            showColourOptions(dialog);
            return TRUE;
        case 1002:  // Help
            shell::openHelpAt(shell::helpContext);
            return TRUE;
        case 1040:
            c.specifyColours = ticked(dialog, 1040);
            showColourCounts(dialog);
            return TRUE;
        case 1045:
            c.dither = ticked(dialog, 1045);
            showDithering(dialog);
            return TRUE;
        case 1051:
        case 1054:
        case 1057:
            c.inputGamma = ticked(dialog, 1051);
            c.outputGamma = ticked(dialog, 1054);
            c.paletteGamma = ticked(dialog, 1057);
            showGammaCorrection(dialog);
            return TRUE;
        case 1068:
        case 1069:
            chooseMapping(dialog, wParam);
            return TRUE;
        case 1070:  // Match Palette
            shell::helpContext = 156;
            chooseMapping(dialog, wParam);
            return TRUE;
        case 1071:  // False Colour
            shell::helpContext = 154;
            chooseMapping(dialog, wParam);
            return TRUE;
        case 1076:
        case 1080:
            chooseImageFile(dialog, static_cast<int16_t>(wParam));
            return TRUE;
        case 1077:
            switchUndercolourRemoval(dialog);
            return TRUE;
        case 1083:
            switchPaletteSelection(dialog);
            return TRUE;
        default:  // Escape and Close among them: only OK closes the dialog
            return FALSE;
        }

    default:
        return FALSE;
    }
}
