// The roles Qt cannot guess from the widget alone, for assistive technology
// (AT-SPI, through Qt's accessibility): a dialog, whose controls are listed
// in template order, a radio button, and a custom control of the layer (the
// spin button). The names come from the layer (win::accessibleName).
#pragma once

namespace qtdrv {

// Gives the driver's dialogs the dialog role, its radio buttons (whose
// choosing the layer does, so Qt does not see them as exclusive) the radio
// button role, and the layer's custom controls the button role with a press
// action that clicks them once. Once per process; later calls do nothing.
void installAccessibleRoles();

}  // namespace qtdrv
