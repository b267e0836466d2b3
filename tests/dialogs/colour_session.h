// Shared steps of the Colour options dialog's tests: open the dialog from the
// main command dialog, press its spin buttons, find its controls.
#pragma once

#include "model/colour_options.h"
#include "platform/driver.h"
#include "resources/control_ids.h"
#include "support/option_road.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>


namespace colour_test {

inline constexpr const char* kCaption = "Colour Options";

// File > Run, "Colour..."; `body` works in the dialog and must close it with a
// successful OK; then Exit and File > Exit. Returns the program's exit code.
inline int session(test::ScriptedDriver& s, const std::function<void(test::ScriptedDriver&)>& body) {
    return test::optionDialogRoad(s, ids::main::ColourOptions, body);
}

// The spin buttons of the active dialog, in template order: up and down for
// 1042, 1044, 1050, 1053, 1056 and 1059.
inline std::vector<win::HWND> spinButtons(const test::ScriptedDriver& s) {
    std::vector<win::HWND> buttons;
    for (win::HWND h : win::childWindows(s.activeWindow()))
        if (win::getClassName(h) == "SpinBtn") buttons.push_back(h);
    return buttons;
}

inline constexpr int kSpunEdits[] = {ids::colour::Colours,          ids::colour::Reserve,
                                     ids::colour::Perturbation,     ids::colour::InputGammaValue,
                                     ids::colour::OutputGammaValue, ids::colour::PaletteGammaValue};

inline win::HWND spinButton(const test::ScriptedDriver& s, int editId, bool up) {
    auto buttons = spinButtons(s);
    for (std::size_t i = 0; i < std::size(kSpunEdits); ++i)
        if (kSpunEdits[i] == editId && buttons.size() > 2 * i + 1) return buttons[2 * i + (up ? 0 : 1)];
    ADD_FAILURE() << "no spin button for " << editId;
    return 0;
}

// The left mouse button pressed or released on a spin button. The button's
// handle is only known once the dialog is open, so tests call this from
// within a step, as the user's input.
inline void mouse(const test::ScriptedDriver& s, int editId, bool up, win::UINT message) {
    win::inputMouse(spinButton(s, editId, up), message, 2, 2);
}

// One click on the up or down button beside edit `editId`.
inline test::ScriptedDriver& spin(test::ScriptedDriver& s, int editId, bool up) {
    return s.expect([&s, editId, up] {
        mouse(s, editId, up, win::WM_LBUTTONDOWN);
        mouse(s, editId, up, win::WM_LBUTTONUP);
    });
}

// A test name for a step on an edit: "E1042_2p25_Up" for "2.25" spun up.
inline std::string stepName(int editId, const std::string& typed, bool up) {
    std::string name = "E" + std::to_string(editId) + "_";
    for (char ch : typed) name += (ch == '.') ? 'p' : std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    if (typed.empty()) name += "empty";
    return name + (up ? "_Up" : "_Down");
}

inline bool hasColourDialogOpen(const test::ScriptedDriver& s) { return s.activeCaption() == kCaption; }

inline std::string fragment() { return std::string(model::colourOptions.colourFragment.view()); }

}  // namespace colour_test
