// The Colour options dialog: its procedure, spin steps, Browse and help.
#include "dialogs/colour_dialog.h"
#include "base/command_line.h"
#include "controls/context_help.h"
#include "controls/file_request.h"
#include "controls/spin_button.h"
#include "dialogs/option_dialogs.h"
#include "model/colour_options.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "resources/help_contexts.h"


using namespace ids;
using namespace controls;
using namespace win;
using model::colourOptions;

namespace {

// A click on a mapping radio button.
void chooseMapping(HWND dialog, uint16_t id) {
    // Only a ticked button reaches the record. The redraw then takes the file name and the Spiff
    // type from the record, not from the controls.
    if (ticked(dialog, id)) colourOptions.colourMapping = id;
    showColourMapping(dialog);
}

void switchUndercolourRemoval(HWND dialog) {
    auto& c = colourOptions;
    // The tick is stored first because the lines below read the flag from the record, not from the
    // box.
    storeTick(dialog, colour_bindings::kRows, c, colour::UndercolourRemoval);
    // Switched on again, the field stays empty: the user gives the name anew.
    if (!c.undercolourRemoval) setDlgItemText(dialog, colour::UndercolourFile, "");
    for (int16_t id : {colour::UndercolourFileLabel, colour::UndercolourFile, colour::BrowseUndercolourFile})
        enableDialogControl(dialog, id, c.undercolourRemoval);
}

// The lists follow the box at once; the flag itself is stored by OK.
void switchPaletteSelection(HWND dialog) {
    // Asks the box, as c.paletteSelection may still hold the earlier state. For the same reason
    // showPaletteSelection, which goes by the flag, cannot be used here.
    if (ticked(dialog, colour::PaletteSelection)) {
        fillPaletteSelectionLists(dialog);
        for (int16_t id : {colour::SortTypeLabel, colour::SelectionTypeLabel, colour::SwapTypeLabel})
            enableDialogControl(dialog, id, 1);
    } else {
        for (int16_t id : {colour::SortType, colour::SelectionType, colour::SwapType}) emptyList(dialog, id);
        for (int16_t id : {colour::SortTypeLabel, colour::SelectionTypeLabel, colour::SwapTypeLabel})
            enableDialogControl(dialog, id, 0);
    }
}

// One step of a counted field, from what its edit shows.
void stepCount(HWND dialog, int id, uint16_t& field, uint16_t lowest, uint16_t highest, LPARAM direction) {
    bool translated = false;
    UINT v = getDlgItemInt(dialog, id, &translated, false);
    // The field takes the number shown even when no step follows; text that is no number stores 0
    // and stays in the edit. The limits only stop a step: with 2..256, 256 does not go up, while a
    // typed 300 goes down to 299. The range itself is checked by acceptColourOptions.
    field = translated ? v : 0;
    if (!translated) return;
    if (direction == controls::SPIN_UP && v < highest) {
        field = v + 1;
        setDlgItemInt(dialog, id, field, false);
    } else if (direction == controls::SPIN_DOWN && v > lowest) {
        field = v - 1;
        setDlgItemInt(dialog, id, field, false);
    }
}

template <typename Text>
void stepGamma(HWND dialog, int id, Text& field, LPARAM direction) {
    if (direction != controls::SPIN_DOWN && direction != controls::SPIN_UP) return;
    // Room for three characters, such as 2.2, and the closing null.
    char shown[4] = "";
    getDlgItemText(dialog, id, shown, sizeof shown);
    // When the model gives no next text, the record and the edit both keep what they have.
    if (auto next = model::stepGammaText(shown, direction == controls::SPIN_UP)) {
        field.set(next->view());
        setDlgItemText(dialog, id, field.view());
    }
}

// TRUE means that the edit is one of the six and enabled, even when its value stood at a limit and
// did not move.
BOOL spin(HWND dialog, WPARAM editId, LPARAM direction) {
    auto& c = colourOptions;
    // Sorts out foreign ids before a window is looked up; the second switch does the stepping. A
    // new field needs a case in both: with one only here, spin would answer TRUE and change
    // nothing.
    switch (editId) {
    case colour::Colours:
    case colour::Reserve:
    case colour::Perturbation:
    case colour::InputGammaValue:
    case colour::OutputGammaValue:
    case colour::PaletteGammaValue:
        break;
    default:
        return FALSE;
    }
    HWND edit = getDlgItem(dialog, editId);
    if (edit == 0 || !isWindowEnabled(edit)) return FALSE;
    switch (editId) {
    case colour::Colours:
        // The limits here and in the cases below repeat those that acceptColourOptions checks, so
        // the two places must change together.
        stepCount(dialog, colour::Colours, c.colourCount, 2, 256, direction);
        break;
    case colour::Reserve:
        stepCount(dialog, colour::Reserve, c.reservedColours, 0, 255, direction);
        break;
    case colour::Perturbation:
        stepCount(dialog, colour::Perturbation, c.perturbation, 0, 127, direction);
        break;
    case colour::InputGammaValue:
        stepGamma(dialog, colour::InputGammaValue, c.inputGammaText, direction);
        break;
    case colour::OutputGammaValue:
        stepGamma(dialog, colour::OutputGammaValue, c.outputGammaText, direction);
        break;
    case colour::PaletteGammaValue:
        stepGamma(dialog, colour::PaletteGammaValue, c.paletteGammaText, direction);
        break;
    }
    return TRUE;
}

// F1: the context of the control with the focus.
void helpOnFocus() {
    // The mapping file's controls answer 0: they keep the context last set.
    uint32_t context = colourHelpContextFor(focusedControlId());
    if (context != 0) helpContext = context;
    openHelpAt(helpContext);
}

}  // namespace

uint32_t colourHelpContextFor(int id) { return contextOf(colour_bindings::kRows, id, help::colour::Dialog); }

// One routine serves both Browse buttons: it finds the edit by its place before the button in the
// dialog's group, not by id. Reordering the controls in the dialog's template can therefore send
// the path elsewhere. A cancelled file dialog leaves the edit as it was.
void chooseImageFile(HWND dialog, int16_t buttonId) {
    HWND button = getDlgItem(dialog, buttonId);
    if (button == 0) return;
    // The group search gives the button itself when no other control qualifies.
    HWND target = getNextDlgGroupItem(dialog, button, true);
    if (target == 0 || target == button) return;

    prepareImageFileRequest(dialog, "Filename of image", OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_FILEMUSTEXIST);
    // The record is not touched: OK reads the edit.
    if (getOpenFileName(fileRequest)) setWindowText(target, base::fieldTextOf(fileNameBuffer));
}

// TRUE marks a message as handled, FALSE leaves it to the dialog manager. Most boxes that govern
// other controls write their tick to colourOptions on the click, before OK; typed text waits for a
// spin step or for OK.
BOOL COLOURDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& c = colourOptions;
    // Registered messages are numbers known only at run time.
    if (isHelpRequest(message)) {
        helpOnFocus();
        return TRUE;
    }
    if (isFileDialogHelp(message)) {
        // The file dialog has the focus now, so its Help button opens the context last set instead
        // of asking for the focused control.
        openHelpAt(helpContext);
        return TRUE;
    }

    switch (message) {
    case WM_INITDIALOG:
        // Set anew at each opening, so that F1 on the mapping file's controls does not keep a
        // context from earlier use.
        helpContext = help::colour::Dialog;
        // The same six ids that spin accepts: a field with arrows has to be in both lists.
        for (int16_t id : {colour::Colours, colour::Reserve, colour::Perturbation, colour::InputGammaValue,
                           colour::OutputGammaValue, colour::PaletteGammaValue})
            placeSpinButtons(dialog, id);
        showColourOptions(dialog);
        return TRUE;  // the focus goes to OK

    case controls::SPN_STEP:
        return spin(dialog, wParam, lParam);

    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            acceptColourOptions(dialog);
            return TRUE;
        case colour::Clear:
            // Resets the record itself, not just what is shown, and leaves the dialog open.
            model::resetColourOptions();
            showColourOptions(dialog);
            return TRUE;
        case colour::Help:
            openHelpAt(helpContext);
            return TRUE;
        case colour::SpecifyColours:
            // The flag must be in the record before the redraw, since showColourCounts reads it
            // there. The Dither case below keeps the same order.
            storeTick(dialog, colour_bindings::kRows, c, colour::SpecifyColours);
            showColourCounts(dialog);
            return TRUE;
        case colour::Dither:
            storeTick(dialog, colour_bindings::kRows, c, colour::Dither);
            showDithering(dialog);
            return TRUE;
        case colour::InputGamma:
        case colour::OutputGamma:
        case colour::PaletteGamma:
            // wParam tells which of the three flags to store; the redraw then covers all three
            // fields.
            storeTick(dialog, colour_bindings::kRows, c, static_cast<int>(wParam));
            showGammaCorrection(dialog);
            return TRUE;
        case colour::MappingNone:
        case colour::Spiff:
            chooseMapping(dialog, wParam);
            return TRUE;
        case colour::MatchPalette:
            // Both file mappings share one edit and Browse button, and F1 on those keeps the
            // context last set. Setting it on the click makes their help follow the chosen
            // mapping.
            helpContext = help::colour::MatchPalette;
            chooseMapping(dialog, wParam);
            return TRUE;
        case colour::FalseColour:
            helpContext = help::colour::FalseColour;
            chooseMapping(dialog, wParam);
            return TRUE;
        case colour::BrowseMatchFile:
        case colour::BrowseUndercolourFile:
            chooseImageFile(dialog, static_cast<int16_t>(wParam));
            return TRUE;
        case colour::UndercolourRemoval:
            switchUndercolourRemoval(dialog);
            return TRUE;
        case colour::PaletteSelection:
            switchPaletteSelection(dialog);
            return TRUE;
        default:  // Escape and Close among them: only OK closes the dialog
            return FALSE;
        }

    default:
        return FALSE;
    }
}
