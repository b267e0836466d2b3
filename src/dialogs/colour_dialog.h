// The Colour options dialog's operations, shared by its source files.
#pragma once

#include "controls/dialog_bindings.h"
#include "model/colour_options.h"
#include "platform/win_types.h"
#include "resources/control_ids.h"
#include "resources/help_contexts.h"

#include <cstdint>

// Each box with the controls it switches on, and each radio button with its
// own (stored as their group): the flag a box shows and stores, and F1's
// topic. Uniform, None and Spiff's label give the dialog's; the mapping
// file's controls keep the context last set (the mapping click's).
namespace colour_bindings {
namespace colour = ids::colour;
using C = model::ColourOptions;
inline constexpr controls::Binding<C> kRows[] = {
    {{colour::SpecifyColours, colour::ColoursLabel, colour::Colours, colour::ReserveLabel, colour::Reserve},
     &C::specifyColours,
     help::colour::SpecifyColours},
    {{colour::Dither, colour::DitherTypeLabel, colour::DitherType, colour::PerturbationLabel, colour::Perturbation},
     &C::dither,
     help::colour::Dither},
    {{colour::Serpentine}, &C::serpentine, help::colour::Dither},
    {{colour::InputGamma, colour::InputGammaLabel, colour::InputGammaValue}, &C::inputGamma, help::colour::Gamma},
    {{colour::OutputGamma, colour::OutputGammaLabel, colour::OutputGammaValue}, &C::outputGamma, help::colour::Gamma},
    {{colour::PaletteGamma, colour::PaletteGammaLabel, colour::PaletteGammaValue},
     &C::paletteGamma,
     help::colour::Gamma},
    {{colour::TrueColour15}, nullptr, help::colour::TrueColour15},
    {{colour::TrueColour16}, nullptr, help::colour::TrueColour16},
    {{colour::TrueColour24}, nullptr, help::colour::TrueColour24},
    {{colour::TrueColour32}, nullptr, help::colour::TrueColour32},
    {{colour::Paletted}, nullptr, help::colour::Paletted},
    {{colour::Ega}, nullptr, help::colour::Ega},
    {{colour::Spiff, colour::SpiffType}, nullptr, help::colour::Spiff},
    {{colour::MatchPalette}, nullptr, help::colour::MatchPalette},
    {{colour::FalseColour}, nullptr, help::colour::FalseColour},
    {{colour::MatchFileLabel, colour::MatchFile, colour::BrowseMatchFile}, nullptr, controls::kContextStays},
    {{colour::UndercolourRemoval, colour::UndercolourFileLabel, colour::UndercolourFile, colour::BrowseUndercolourFile},
     &C::undercolourRemoval,
     help::colour::UndercolourRemoval},
    {{colour::BlackAndWhite}, &C::blackAndWhite, help::colour::BlackAndWhite},
    {{colour::Negate}, &C::negate, help::colour::Negate},
    {{colour::PaletteSelection, colour::SortTypeLabel, colour::SortType, colour::SelectionTypeLabel,
      colour::SelectionType, colour::SwapTypeLabel, colour::SwapType},
     &C::paletteSelection,
     help::colour::PaletteSelection},
};
}  // namespace colour_bindings

// The whole record into the controls, and the five areas it is made of.
void showColourOptions(win::HWND dialog);
void showColourCounts(win::HWND dialog);
void showDithering(win::HWND dialog);
void showGammaCorrection(win::HWND dialog);
void showPaletteSelection(win::HWND dialog);
void showColourMapping(win::HWND dialog);
// The three palette-selection lists filled from the record (Palette selection on).
void fillPaletteSelectionLists(win::HWND dialog);
// Check boxes and radio buttons into the record.
void storeColourChoices(win::HWND dialog);
// OK: reads and checks the rest; closes the dialog when every check passes.
void acceptColourOptions(win::HWND dialog);
// Browse: the chosen file's path into the edit before the button.
void chooseImageFile(win::HWND dialog, int16_t buttonId);
// The help context F1 gives on control `id`; 0 where it leaves the context as it is.
uint32_t colourHelpContextFor(int id);
