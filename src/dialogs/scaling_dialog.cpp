// The Scaling options dialog (SCALOPTDLG): shows model::scalingOptions,
// switches its three groups on and off, checks the numbers on OK, rebuilds
// the scaling fragment and has the command line recomposed.
#include "controls/dialog_helpers.h"
#include "dialogs/option_dialogs.h"
#include "model/composer.h"
#include "model/scaling_options.h"
#include "platform/win_api.h"
#include "shell/shell.h"

#include <initializer_list>
#include <string_view>

namespace {

using win::HWND;

constexpr uint32_t kScalingHelp = 103;
constexpr std::string_view kCaption = "VIViro";

// String-table runs of the three kinds of list.
constexpr int16_t kOffsetUnitsFirst = 291, kOffsetUnitsLast = 293;
constexpr int16_t kScaleTypeFirst = 294, kScaleTypeLast = 297;
constexpr int16_t kSizeUnitsFirst = 298, kSizeUnitsLast = 301;

// A stored 0 is shown as an empty edit.
void showNumber(HWND dialog, int id, uint16_t value) {
    if (value == 0)
        win::setDlgItemText(dialog, id, "");
    else
        win::setDlgItemInt(dialog, id, value, false);
}

void emptyList(HWND dialog, int16_t id) {
    win::sendDlgItemMessage(dialog, id, win::CB_RESETCONTENT, 0, 0);
}

void disable(HWND dialog, std::initializer_list<int16_t> ids) {
    for (int16_t id : ids) enableDialogControl(dialog, id, 0);
}

void enable(HWND dialog, std::initializer_list<int16_t> ids) {
    for (int16_t id : ids) enableDialogControl(dialog, id, 1);
}

void empty(HWND dialog, std::initializer_list<int16_t> ids) {
    for (int16_t id : ids) win::setDlgItemText(dialog, id, "");
}

bool isChecked(HWND dialog, int id) { return win::isDlgButtonChecked(dialog, id) == win::BST_CHECKED; }

uint16_t checkState(HWND dialog, int id) { return isChecked(dialog, id) ? 1 : 0; }

// The code of a list is the first character of its chosen entry ("" when none).
void readCode(HWND dialog, int id, model::FixedText<2>& code) {
    char text[2];
    win::getDlgItemText(dialog, id, text, sizeof text);
    code.set(text);
}

// Reads an edit as an unsigned number within low..high. On failure the field
// becomes 0 and the user is told; the dialog stays as it is.
bool readNumber(HWND dialog, int id, uint16_t low, uint16_t high, uint16_t& field, std::string_view message) {
    bool translated = false;
    win::UINT value = win::getDlgItemInt(dialog, id, &translated, false);
    if (!translated || value < low || value > high) {
        field = 0;
        win::messageBox(dialog, message, kCaption, win::MB_OK | win::MB_ICONEXCLAMATION);
        return false;
    }
    field = value;
    return true;
}

// One scaling direction: its check box, label, type list, size edit and units list.
struct Direction {
    int16_t check, label, typeList, sizeEdit, unitsList;
    uint16_t model::ScalingOptions::*on;
    model::FixedText<2> model::ScalingOptions::*type;
    model::FixedText<2> model::ScalingOptions::*units;
    uint16_t model::ScalingOptions::*size;
    std::string_view rangeMessage;
};

constexpr Direction kHorizontal{1101, 1102, 1103, 1104, 1121,
                                &model::ScalingOptions::scaleHorizontally,
                                &model::ScalingOptions::horizontalScaleType,
                                &model::ScalingOptions::horizontalUnits,
                                &model::ScalingOptions::horizontalSize,
                                "X pixels must be\nin the range 1..9999"};
constexpr Direction kVertical{1105, 1106, 1107, 1108, 1122,
                              &model::ScalingOptions::scaleVertically,
                              &model::ScalingOptions::verticalScaleType,
                              &model::ScalingOptions::verticalUnits,
                              &model::ScalingOptions::verticalSize,
                              "Y pixels must be\nin the range 1..9999"};

void showDirection(HWND dialog, const Direction& d) {
    auto& s = model::scalingOptions;
    if (s.*d.on) {
        win::checkDlgButton(dialog, d.check, win::BST_CHECKED);
        fillListFromStrings(dialog, d.typeList, kScaleTypeFirst, kScaleTypeLast, (s.*d.type).c_str());
        fillListFromStrings(dialog, d.unitsList, kSizeUnitsFirst, kSizeUnitsLast, (s.*d.units).c_str());
        showNumber(dialog, d.sizeEdit, s.*d.size);
        enable(dialog, {d.sizeEdit, d.label});
    } else {
        emptyList(dialog, d.typeList);
        emptyList(dialog, d.unitsList);
        empty(dialog, {d.sizeEdit});
        win::checkDlgButton(dialog, d.check, win::BST_UNCHECKED);
        disable(dialog, {d.sizeEdit, d.typeList, d.unitsList, d.label});
    }
}

void showAspectOrResolution(HWND dialog) {
    const auto& s = model::scalingOptions;
    win::checkRadioButton(dialog, 1115, 1117, s.aspectOrResolution);
    switch (s.aspectOrResolution) {
    case 1115:
        empty(dialog, {1111, 1113});
        showNumber(dialog, 1109, s.aspectRatio);
        enable(dialog, {1110, 1109});
        disable(dialog, {1112, 1111, 1114, 1113});
        break;
    case 1116:
        empty(dialog, {1109});
        showNumber(dialog, 1111, s.dpiX);
        showNumber(dialog, 1113, s.dpiY);
        disable(dialog, {1110, 1109});
        enable(dialog, {1112, 1111, 1114, 1113});
        break;
    default:
        empty(dialog, {1109, 1111, 1113});
        disable(dialog, {1110, 1109, 1112, 1111, 1114, 1113});
        break;
    }
}

void showOffset(HWND dialog) {
    const auto& s = model::scalingOptions;
    if (s.offsetImage) {
        win::checkDlgButton(dialog, 1120, win::BST_CHECKED);
        fillListFromStrings(dialog, 1124, kOffsetUnitsFirst, kOffsetUnitsLast, s.xOffsetUnits.c_str());
        fillListFromStrings(dialog, 1127, kOffsetUnitsFirst, kOffsetUnitsLast, s.yOffsetUnits.c_str());
        showNumber(dialog, 1123, s.xOffset);
        showNumber(dialog, 1126, s.yOffset);
        enable(dialog, {1123, 1126, 1125, 1128});
    } else {
        emptyList(dialog, 1124);
        emptyList(dialog, 1127);
        empty(dialog, {1123, 1126});
        win::checkDlgButton(dialog, 1120, win::BST_UNCHECKED);
        disable(dialog, {1123, 1126, 1125, 1128, 1124, 1127});
    }
}

void loadControls(HWND dialog) {
    for (int id : {1104, 1108, 1111, 1113, 1123, 1126}) win::sendDlgItemMessage(dialog, id, win::EM_LIMITTEXT, 4, 0);
    win::sendDlgItemMessage(dialog, 1109, win::EM_LIMITTEXT, 3, 0);

    const auto& s = model::scalingOptions;
    win::checkDlgButton(dialog, 1100, s.preserveAspectRatio ? win::BST_CHECKED : win::BST_UNCHECKED);
    win::checkDlgButton(dialog, 1118, s.flipImage ? win::BST_CHECKED : win::BST_UNCHECKED);
    win::checkDlgButton(dialog, 1119, s.mirrorImage ? win::BST_CHECKED : win::BST_UNCHECKED);
    showDirection(dialog, kHorizontal);
    showDirection(dialog, kVertical);
    showAspectOrResolution(dialog);
    showOffset(dialog);
}

// Stores one direction on OK; false when its size is out of range.
bool storeDirection(HWND dialog, const Direction& d) {
    auto& s = model::scalingOptions;
    s.*d.on = checkState(dialog, d.check);
    if (s.*d.on) {
        if (!readNumber(dialog, d.sizeEdit, 1, 9999, s.*d.size, d.rangeMessage)) return false;
        readCode(dialog, d.typeList, s.*d.type);
        readCode(dialog, d.unitsList, s.*d.units);
    } else {
        s.*d.size = 0;
        (s.*d.type).clear();
        (s.*d.units).clear();
    }
    return true;
}

bool storeOffset(HWND dialog) {
    auto& s = model::scalingOptions;
    s.offsetImage = checkState(dialog, 1120);
    if (s.offsetImage) {
        if (!readNumber(dialog, 1123, 0, 9999, s.xOffset, "X offset must be\nin the range 0..9999")) return false;
        if (!readNumber(dialog, 1126, 0, 9999, s.yOffset, "Y offset must be\nin the range 0..9999")) return false;
        readCode(dialog, 1124, s.xOffsetUnits);
        readCode(dialog, 1127, s.yOffsetUnits);
    } else {
        s.xOffset = 0;
        s.yOffset = 0;
        s.xOffsetUnits.clear();
        s.yOffsetUnits.clear();
    }
    return true;
}

bool storeAspectOrResolution(HWND dialog) {
    auto& s = model::scalingOptions;
    if (isChecked(dialog, 1115)) {
        s.aspectOrResolution = 1115;
        s.dpiX = 0;
        s.dpiY = 0;
        return readNumber(dialog, 1109, 1, 100, s.aspectRatio, "aspect ratio must be\nin the range 1..100");
    }
    if (isChecked(dialog, 1116)) {
        s.aspectOrResolution = 1116;
        s.aspectRatio = 0;
        return readNumber(dialog, 1111, 1, 9999, s.dpiX, "dpiX must be\nin the range 1..9999") &&
               readNumber(dialog, 1113, 1, 9999, s.dpiY, "dpiY must be\nin the range 1..9999");
    }
    s.aspectOrResolution = 1117;
    s.aspectRatio = 0;
    s.dpiX = 0;
    s.dpiY = 0;
    return true;
}

// The checks stop at the first failure; what was stored before it stays.
void onOk(HWND dialog) {
    auto& s = model::scalingOptions;
    s.preserveAspectRatio = checkState(dialog, 1100);
    s.flipImage = checkState(dialog, 1118);
    s.mirrorImage = checkState(dialog, 1119);
    if (!storeDirection(dialog, kHorizontal) || !storeDirection(dialog, kVertical) || !storeOffset(dialog) ||
        !storeAspectOrResolution(dialog))
        return;
    model::buildScalingFragment();
    model::composeCommandLine();
    win::endDialog(dialog, 0);
}

// A radio button stores its choice at once and zeroes the other choices' numbers.
void onAspectOrResolution(HWND dialog, int id) {
    if (!isChecked(dialog, id)) return;
    auto& s = model::scalingOptions;
    s.aspectOrResolution = static_cast<uint16_t>(id);
    if (id != 1115) s.aspectRatio = 0;
    if (id != 1116) {
        s.dpiX = 0;
        s.dpiY = 0;
    }
    showAspectOrResolution(dialog);
}

uint32_t helpContextFor(int id) {
    switch (id) {
    case 1100: return 133;
    case 1101: case 1102: case 1103: case 1104: case 1121: return 134;
    case 1105: case 1106: case 1107: case 1108: case 1122: return 135;
    case 1109: case 1110: case 1115: return 136;
    case 1111: case 1112: case 1113: case 1114: case 1116: return 137;
    case 1118: return 130;
    case 1119: return 131;
    case 1120: case 1123: case 1124: case 1125: case 1126: case 1127: case 1128: return 132;
    default: return kScalingHelp;
    }
}

}  // namespace

win::BOOL SCALINGDLGPROC(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM) {
    if (shell::helpRequestMessage != 0 && msg == shell::helpRequestMessage) {
        shell::chooseHelpContext(helpContextFor(shell::focusedControlId()));
        return win::TRUE;
    }
    switch (msg) {
    case win::WM_INITDIALOG:
        loadControls(dialog);
        return win::TRUE;
    case win::WM_COMMAND:
        switch (wParam) {
        case 1:
            onOk(dialog);
            return win::TRUE;
        case 1001:
            model::resetScalingOptions();
            loadControls(dialog);
            return win::TRUE;
        case 1002:
            shell::chooseHelpContext(kScalingHelp);
            return win::TRUE;
        case 1101:
            model::scalingOptions.scaleHorizontally = checkState(dialog, 1101);
            showDirection(dialog, kHorizontal);
            return win::TRUE;
        case 1105:
            model::scalingOptions.scaleVertically = checkState(dialog, 1105);
            showDirection(dialog, kVertical);
            return win::TRUE;
        case 1115:
        case 1116:
        case 1117:
            onAspectOrResolution(dialog, wParam);
            return win::TRUE;
        case 1120:
            model::scalingOptions.offsetImage = checkState(dialog, 1120);
            showOffset(dialog);
            return win::TRUE;
        }
        return win::FALSE;
    }
    return win::FALSE;
}
