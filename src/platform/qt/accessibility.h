// What assistive technology (AT-SPI, through Qt's accessibility) is told
// about the layer's windows: each one's name, and the roles Qt cannot guess
// from the widget alone (a dialog, a spin button).
//
// Buttons, boxes, texts and group boxes are named by their own text, without
// the mnemonic marker. An edit or a drop-down list is named by the static text
// that precedes it in template order, as the original platform's screen
// readers named them, unless that text plainly labels another edit or list
// (it stands directly above it or beside it on its line) while this control
// has a label of its own placed so; then that label names it. When the
// dialog shows the same label text at several places, a context is put in
// front (the check box on the control's line, the title of the box it sits
// in, or the check box before it that switches its box). A control with no
// label at all takes the text of the check box above it that switches it on.
// A spin button is named by the edit it serves, with " up" or " down".
#pragma once

#include "platform/win_types.h"

#include <QString>

namespace qtdrv {

// The accessible name of a window of the layer: a top-level window's caption,
// a control's name as above; empty for an icon or a window it has no name
// for. Positions are compared in dialog units, converted with the dialog
// font's base units.
QString accessibleNameOf(win::HWND hwnd, int baseUnitX, int baseUnitY);

// The static text that labels an edit or a drop-down list by the rule above
// (assistive technology is told it labels the control); 0 when the control is
// named otherwise or is no such control.
win::HWND accessibleLabelOf(win::HWND hwnd, int baseUnitX, int baseUnitY);

// The accessible description of a control: the title of the group box it
// sits in (the group boxes are the controls' siblings, not their parents, so
// assistive technology cannot find it by itself: it tells the two "Browse..."
// buttons apart), unless its name already holds it; empty otherwise.
QString accessibleDescriptionOf(win::HWND hwnd, int baseUnitX, int baseUnitY);

// Gives the driver's dialogs the dialog role, its radio buttons (whose
// choosing the layer does, so Qt does not see them as exclusive) the radio
// button role, and the layer's spin buttons the button role with a press
// action that steps once. Once per process; later calls do nothing.
void installAccessibleRoles();

}  // namespace qtdrv
