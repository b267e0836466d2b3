// The Colour options dialog's operations, shared by its source files.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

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
