// The roles Qt cannot guess from the widget alone, for assistive technology
// (AT-SPI, through Qt's accessibility): a dialog, whose controls are listed
// in template order, a radio button, and a window of a registered class in
// the role its class gives it (win::accessibleRole). The names come from the
// layer (win::accessibleName).
#pragma once

namespace qtdrv {

// Gives the driver's dialogs the dialog role, its radio buttons (whose
// choosing the layer does, so Qt does not see them as exclusive) the radio
// button role, and a window of a registered class that says it is a push
// button the button role with a press action that clicks it once. Once per
// process; later calls do nothing.
void installAccessibleRoles();

}  // namespace qtdrv
