// The Colour options dialog: showing the record, and storing its check boxes
// and radio buttons.
#include "controls/dialog_helpers.h"
#include "dialogs/colour_dialog.h"
#include "model/colour_options.h"
#include "platform/win_api.h"

using namespace win;
using model::colourOptions;

namespace {

void emptyList(HWND dialog, int16_t id) { sendDlgItemMessage(dialog, id, CB_RESETCONTENT, 0, 0); }

void tick(HWND dialog, int id, uint16_t flag) { checkDlgButton(dialog, id, flag ? BST_CHECKED : BST_UNCHECKED); }

uint16_t ticked(HWND dialog, int id) { return isDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

void showNumberOrNothing(HWND dialog, int id, uint16_t on, uint16_t value) {
    if (on)
        setDlgItemInt(dialog, id, value, false);
    else
        setDlgItemText(dialog, id, "");
}

void showTextOrNothing(HWND dialog, int id, uint16_t on, const char* text) { setDlgItemText(dialog, id, on ? text : ""); }

}  // namespace

void showColourCounts(HWND dialog) {
    const auto& c = colourOptions;
    tick(dialog, 1040, c.specifyColours);
    for (int16_t id : {1042, 1044, 1041, 1043}) enableDialogControl(dialog, id, c.specifyColours);
    showNumberOrNothing(dialog, 1042, c.specifyColours, c.colourCount);
    showNumberOrNothing(dialog, 1044, c.specifyColours, c.reservedColours);
}

void showDithering(HWND dialog) {
    const auto& c = colourOptions;
    tick(dialog, 1045, c.dither);
    for (int16_t id : {1047, 1049, 1046, 1050}) enableDialogControl(dialog, id, c.dither);
    if (c.dither) {
        tick(dialog, 1046, c.serpentine);
        setDlgItemInt(dialog, 1050, c.perturbation, false);
        fillListFromStrings(dialog, 1048, 267, 275, c.ditherType.c_str());
    } else {
        // Only the box is cleared: the stored serpentine flag waits for the next OK.
        tick(dialog, 1046, 0);
        enableDialogControl(dialog, 1048, 0);
        setDlgItemText(dialog, 1050, "");
        emptyList(dialog, 1048);
    }
}

void showGammaCorrection(HWND dialog) {
    const auto& c = colourOptions;
    tick(dialog, 1051, c.inputGamma);
    tick(dialog, 1054, c.outputGamma);
    tick(dialog, 1057, c.paletteGamma);
    enableDialogControl(dialog, 1052, c.inputGamma);
    enableDialogControl(dialog, 1053, c.inputGamma);
    enableDialogControl(dialog, 1055, c.outputGamma);
    enableDialogControl(dialog, 1056, c.outputGamma);
    enableDialogControl(dialog, 1058, c.paletteGamma);
    enableDialogControl(dialog, 1059, c.paletteGamma);
    showTextOrNothing(dialog, 1053, c.inputGamma, c.inputGammaText.c_str());
    showTextOrNothing(dialog, 1056, c.outputGamma, c.outputGammaText.c_str());
    showTextOrNothing(dialog, 1059, c.paletteGamma, c.paletteGammaText.c_str());
}

void fillPaletteSelectionLists(HWND dialog) {
    const auto& c = colourOptions;
    fillListFromStrings(dialog, 1084, 279, 283, c.sortType.c_str());
    fillListFromStrings(dialog, 1085, 284, 286, c.selectionType.c_str());
    fillListFromStrings(dialog, 1086, 287, 290, c.swapType.c_str());
}

void showPaletteSelection(HWND dialog) {
    const auto& c = colourOptions;
    tick(dialog, 1083, c.paletteSelection);
    for (int16_t id : {1088, 1087, 1089}) enableDialogControl(dialog, id, c.paletteSelection);
    if (c.paletteSelection) {
        fillPaletteSelectionLists(dialog);
    } else {
        for (int16_t id : {1084, 1085, 1086}) {
            emptyList(dialog, id);
            enableDialogControl(dialog, id, 0);
        }
    }
}

void showColourMapping(HWND dialog) {
    const auto& c = colourOptions;
    checkRadioButton(dialog, 1068, 1071, c.colourMapping);
    switch (c.colourMapping) {
    case 1069:
        enableDialogControl(dialog, 1072, 1);
        fillListFromStrings(dialog, 1073, 276, 278, c.spiffType.c_str());
        for (int16_t id : {1074, 1075, 1076}) enableDialogControl(dialog, id, 0);
        setDlgItemText(dialog, 1075, "");
        break;
    case 1070:
    case 1071:
        emptyList(dialog, 1073);
        enableDialogControl(dialog, 1072, 0);
        enableDialogControl(dialog, 1073, 0);
        for (int16_t id : {1074, 1075, 1076}) enableDialogControl(dialog, id, 1);
        setDlgItemText(dialog, 1075, c.mappingFile.c_str());
        break;
    default:  // 1068, none
        emptyList(dialog, 1073);
        setDlgItemText(dialog, 1075, "");
        for (int16_t id : {1072, 1073, 1074, 1075, 1076}) enableDialogControl(dialog, id, 0);
        break;
    }
}

void showColourOptions(HWND dialog) {
    const auto& c = colourOptions;
    showColourCounts(dialog);
    showDithering(dialog);
    showGammaCorrection(dialog);
    showPaletteSelection(dialog);
    showColourMapping(dialog);
    tick(dialog, 1081, c.blackAndWhite);
    tick(dialog, 1082, c.negate);
    tick(dialog, 1077, c.undercolourRemoval);
    checkRadioButton(dialog, 1060, 1067, c.paletteMode);
    for (int16_t id : {1078, 1079, 1080}) enableDialogControl(dialog, id, c.undercolourRemoval);
    showTextOrNothing(dialog, 1079, c.undercolourRemoval, c.undercolourFile.c_str());
}

void storeColourChoices(HWND dialog) {
    auto& c = colourOptions;
    // Ticks are stored whether or not their box is enabled.
    c.specifyColours = ticked(dialog, 1040);
    c.dither = ticked(dialog, 1045);
    c.serpentine = ticked(dialog, 1046);
    c.inputGamma = ticked(dialog, 1051);
    c.outputGamma = ticked(dialog, 1054);
    c.paletteGamma = ticked(dialog, 1057);
    c.blackAndWhite = ticked(dialog, 1081);
    c.negate = ticked(dialog, 1082);
    c.paletteSelection = ticked(dialog, 1083);
    c.undercolourRemoval = ticked(dialog, 1077);

    c.paletteMode = 1067;
    for (uint16_t id = 1060; id <= 1066; ++id) {
        if (ticked(dialog, id)) {
            c.paletteMode = id;
            break;
        }
    }
    c.colourMapping = 1068;
    for (uint16_t id = 1069; id <= 1071; ++id) {
        if (ticked(dialog, id)) {
            c.colourMapping = id;
            break;
        }
    }
}
