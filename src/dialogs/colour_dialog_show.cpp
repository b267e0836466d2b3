// The Colour options dialog: showing the record, and storing its check boxes
// and radio buttons.
#include "dialogs/colour_dialog.h"
#include "model/colour_options.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "resources/string_ids.h"

using namespace ids;
using namespace controls;
using namespace win;
using model::colourOptions;

namespace {

// Switching a field off blanks its edit but leaves the value in the record. With 16 colours
// stored, unticking the box empties the edit and ticking it again shows 16.
void showNumberOrNothing(HWND dialog, int id, uint16_t on, uint16_t value) {
    if (on)
        setDlgItemInt(dialog, id, value, false);
    else
        setDlgItemText(dialog, id, "");
}

void showTextOrNothing(HWND dialog, int id, uint16_t on, const char* text) {
    setDlgItemText(dialog, id, on ? text : "");
}

}  // namespace

// Expects the tick to be in the record already: the flag decides both whether the controls are
// enabled and whether numbers appear.
void showColourCounts(HWND dialog) {
    const auto& c = colourOptions;
    for (int16_t id : {colour::Colours, colour::Reserve, colour::ColoursLabel, colour::ReserveLabel})
        enableDialogControl(dialog, id, c.specifyColours);
    showNumberOrNothing(dialog, colour::Colours, c.specifyColours, c.colourCount);
    showNumberOrNothing(dialog, colour::Reserve, c.specifyColours, c.reservedColours);
}

void showDithering(HWND dialog) {
    const auto& c = colourOptions;
    // Only the box is cleared: the stored serpentine flag waits for the next OK.
    tick(dialog, colour::Serpentine, c.dither ? c.serpentine : 0);
    // The type list is not switched here; it is filled or emptied below.
    for (int16_t id : {colour::DitherTypeLabel, colour::PerturbationLabel, colour::Serpentine, colour::Perturbation})
        enableDialogControl(dialog, id, c.dither);
    if (c.dither) {
        setDlgItemInt(dialog, colour::Perturbation, c.perturbation, false);
        fillListFromStrings(dialog, colour::DitherType, strings::colour::DitherTypes, c.ditherType.c_str());
    } else {
        setDlgItemText(dialog, colour::Perturbation, "");
        emptyList(dialog, colour::DitherType);
    }
}

// Redraws all three fields, whichever box was clicked. Their text comes from the record, so what
// was typed into an edit counts only once a spin step or OK has stored it.
void showGammaCorrection(HWND dialog) {
    const auto& c = colourOptions;
    enableDialogControl(dialog, colour::InputGammaLabel, c.inputGamma);
    enableDialogControl(dialog, colour::InputGammaValue, c.inputGamma);
    enableDialogControl(dialog, colour::OutputGammaLabel, c.outputGamma);
    enableDialogControl(dialog, colour::OutputGammaValue, c.outputGamma);
    enableDialogControl(dialog, colour::PaletteGammaLabel, c.paletteGamma);
    enableDialogControl(dialog, colour::PaletteGammaValue, c.paletteGamma);
    showTextOrNothing(dialog, colour::InputGammaValue, c.inputGamma, c.inputGammaText.c_str());
    showTextOrNothing(dialog, colour::OutputGammaValue, c.outputGamma, c.outputGammaText.c_str());
    showTextOrNothing(dialog, colour::PaletteGammaValue, c.paletteGamma, c.paletteGammaText.c_str());
}

// Does not look at c.paletteSelection: switchPaletteSelection calls it on a fresh tick, when the
// flag is not stored yet.
void fillPaletteSelectionLists(HWND dialog) {
    const auto& c = colourOptions;
    fillListFromStrings(dialog, colour::SortType, strings::colour::SortTypes, c.sortType.c_str());
    fillListFromStrings(dialog, colour::SelectionType, strings::colour::SelectionTypes, c.selectionType.c_str());
    fillListFromStrings(dialog, colour::SwapType, strings::colour::SwapTypes, c.swapType.c_str());
}

// Goes by the stored flag, so it suits a redraw of the whole record, after opening or Clear,
// rather than a click on the box.
void showPaletteSelection(HWND dialog) {
    const auto& c = colourOptions;
    for (int16_t id : {colour::SortTypeLabel, colour::SelectionTypeLabel, colour::SwapTypeLabel})
        enableDialogControl(dialog, id, c.paletteSelection);
    if (c.paletteSelection) {
        fillPaletteSelectionLists(dialog);
    } else {
        for (int16_t id : {colour::SortType, colour::SelectionType, colour::SwapType}) emptyList(dialog, id);
    }
}

void showColourMapping(HWND dialog) {
    const auto& c = colourOptions;
    // Checks one button and clears the others with ids from MappingNone to FalseColour, so the
    // group's ids must lie within that range.
    checkRadioButton(dialog, colour::MappingNone, colour::FalseColour, c.colourMapping);
    // The Spiff list and the file edit exclude each other: each case sets up its own control and
    // clears the other's, so nothing stale stays visible after a change of mapping.
    switch (c.colourMapping) {
    case colour::Spiff:
        enableDialogControl(dialog, colour::SpiffTypeLabel, 1);
        fillListFromStrings(dialog, colour::SpiffType, strings::colour::SpiffTypes, c.spiffType.c_str());
        for (int16_t id : {colour::MatchFileLabel, colour::MatchFile, colour::BrowseMatchFile})
            enableDialogControl(dialog, id, 0);
        // Just the edit is cleared. c.mappingFile keeps its name, which comes back when a file
        // mapping is chosen again.
        setDlgItemText(dialog, colour::MatchFile, "");
        break;
    case colour::MatchPalette:
    case colour::FalseColour:
        emptyList(dialog, colour::SpiffType);
        enableDialogControl(dialog, colour::SpiffTypeLabel, 0);
        for (int16_t id : {colour::MatchFileLabel, colour::MatchFile, colour::BrowseMatchFile})
            enableDialogControl(dialog, id, 1);
        // Both file mappings use the same stored name, so changing between them keeps it.
        setDlgItemText(dialog, colour::MatchFile, c.mappingFile.c_str());
        break;
    default:  // colour::MappingNone, none
        emptyList(dialog, colour::SpiffType);
        setDlgItemText(dialog, colour::MatchFile, "");
        for (int16_t id : {colour::SpiffTypeLabel, colour::MatchFileLabel, colour::MatchFile, colour::BrowseMatchFile})
            enableDialogControl(dialog, id, 0);
        break;
    }
}

void showColourOptions(HWND dialog) {
    const auto& c = colourOptions;
    // Must come before showDithering, which clears the Serpentine box when dithering is off. In
    // the other order a stored serpentine flag would show as a tick in a disabled box.
    showTicks(dialog, colour_bindings::kRows, c);
    showColourCounts(dialog);
    showDithering(dialog);
    showGammaCorrection(dialog);
    showPaletteSelection(dialog);
    showColourMapping(dialog);
    checkRadioButton(dialog, colour::TrueColour15, colour::PaletteNone, c.paletteMode);
    for (int16_t id : {colour::UndercolourFileLabel, colour::UndercolourFile, colour::BrowseUndercolourFile})
        enableDialogControl(dialog, id, c.undercolourRemoval);
    // A stored name returns to the edit here, on opening; switchUndercolourRemoval leaves the edit
    // empty when the box is ticked again.
    showTextOrNothing(dialog, colour::UndercolourFile, c.undercolourRemoval, c.undercolourFile.c_str());
}

// acceptColourOptions calls this first, since the flags and the mapping stored here decide which
// fields it goes on to read and check. A Serpentine box cleared by showDithering is stored as off.
void storeColourChoices(HWND dialog) {
    auto& c = colourOptions;
    // Ticks are stored whether or not their box is enabled.
    storeTicks(dialog, colour_bindings::kRows, c);

    // PaletteNone stands when no button from TrueColour15 to Uniform is ticked; otherwise the
    // first ticked id wins. The loop counts through the ids, so a new mode's button needs an id
    // inside this range, or its tick would not be stored.
    c.paletteMode = colour::PaletteNone;
    for (uint16_t id = colour::TrueColour15; id <= colour::Uniform; ++id) {
        if (ticked(dialog, id)) {
            c.paletteMode = id;
            break;
        }
    }
    // Works the same way: MappingNone is the result when no button from Spiff to FalseColour is
    // ticked, so it needs no test of its own.
    c.colourMapping = colour::MappingNone;
    for (uint16_t id = colour::Spiff; id <= colour::FalseColour; ++id) {
        if (ticked(dialog, id)) {
            c.colourMapping = id;
            break;
        }
    }
}
