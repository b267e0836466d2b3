// The Viewing options dialog (VIEWOPTDLG): the view mode, its horizontal
// resolution and the view offset, stored into model::viewingOptions.
#include "controls/dialog_helpers.h"
#include "dialogs/option_dialogs.h"
#include "model/composer.h"
#include "model/viewing_options.h"
#include "platform/win_api.h"
#include "shell/shell.h"

#include <string_view>

namespace {

using win::HWND;

constexpr uint32_t kViewingHelp = 105;
constexpr std::string_view kCaption = "VIViro";

// Resolution lists in the string table: the normal modes, the true-colour modes.
constexpr int16_t kNormalFirst = 302, kNormalLast = 307;
constexpr int16_t kTrueColourFirst = 308, kTrueColourLast = 311;

constexpr int16_t kOffsetControls[] = {1136, 1138, 1137, 1139};

void showOffsets(HWND dialog) {
    win::sendDlgItemMessage(dialog, 1136, win::EM_LIMITTEXT, 4, 0);
    win::sendDlgItemMessage(dialog, 1138, win::EM_LIMITTEXT, 4, 0);
    const auto& v = model::viewingOptions;
    if (v.offsetView) {
        win::checkDlgButton(dialog, 1135, win::BST_CHECKED);
        // A stored 0 is shown as an empty edit.
        if (v.viewOffsetX == 0) win::setDlgItemText(dialog, 1136, "");
        else win::setDlgItemInt(dialog, 1136, v.viewOffsetX, false);
        if (v.viewOffsetY == 0) win::setDlgItemText(dialog, 1138, "");
        else win::setDlgItemInt(dialog, 1138, v.viewOffsetY, false);
        for (int16_t id : kOffsetControls) enableDialogControl(dialog, id, 1);
    } else {
        win::setDlgItemText(dialog, 1136, "");
        win::setDlgItemText(dialog, 1138, "");
        win::checkDlgButton(dialog, 1135, win::BST_UNCHECKED);
        for (int16_t id : kOffsetControls) enableDialogControl(dialog, id, 0);
    }
}

void showState(HWND dialog) {
    showOffsets(dialog);
    const auto& v = model::viewingOptions;
    switch (v.viewMode) {
    case 1130:
    case 1131:
        win::checkRadioButton(dialog, 1130, 1133, v.viewMode);
        fillListFromStrings(dialog, 1134, kNormalFirst, kNormalLast, v.resolutionEntry.c_str());
        break;
    case 1132:
    case 1133:
        win::checkRadioButton(dialog, 1130, 1133, v.viewMode);
        fillListFromStrings(dialog, 1134, kTrueColourFirst, kTrueColourLast, v.resolutionEntry.c_str());
        break;
    default:
        for (int id = 1130; id <= 1133; ++id) win::checkDlgButton(dialog, id, win::BST_UNCHECKED);
        win::sendDlgItemMessage(dialog, 1134, win::CB_RESETCONTENT, 0, 0);
        enableDialogControl(dialog, 1134, 0);
        break;
    }
}

void readState(HWND dialog) {
    auto& v = model::viewingOptions;
    v.viewMode = 0;
    for (int id : {1130, 1132, 1131, 1133}) {
        if (win::isDlgButtonChecked(dialog, id) == win::BST_CHECKED) {
            v.viewMode = static_cast<uint16_t>(id);
            break;
        }
    }
    char entry[5];
    win::getDlgItemText(dialog, 1134, entry, sizeof entry);
    v.resolutionEntry.set(entry);
}

// Reads an offset edit (0..9999); on failure the offset becomes 0 and the user is told.
bool readOffset(HWND dialog, int id, uint16_t& field, std::string_view message) {
    bool translated = false;
    win::UINT value = win::getDlgItemInt(dialog, id, &translated, false);
    if (!translated || value > 9999) {
        field = 0;
        win::messageBox(dialog, message, kCaption, win::MB_OK | win::MB_ICONEXCLAMATION);
        return false;
    }
    field = value;
    return true;
}

void onOk(HWND dialog) {
    auto& v = model::viewingOptions;
    v.offsetView = win::isDlgButtonChecked(dialog, 1135) == win::BST_CHECKED ? 1 : 0;
    if (v.offsetView) {
        if (!readOffset(dialog, 1136, v.viewOffsetX, "X offset must be\nin the range 0..9999")) return;
        if (!readOffset(dialog, 1138, v.viewOffsetY, "Y offset must be\nin the range 0..9999")) return;
    } else {
        v.viewOffsetX = 0;
        v.viewOffsetY = 0;
    }
    readState(dialog);
    model::buildViewingFragment();
    model::composeCommandLine();
    win::endDialog(dialog, 0);
}

uint32_t helpContextFor(int id) {
    switch (id) {
    case 1130: return 141;
    case 1131: return 143;
    case 1132: return 142;
    case 1133: return 144;
    case 1135: case 1136: case 1137: case 1138: case 1139: return 140;
    default: return kViewingHelp;
    }
}

}  // namespace

win::BOOL VIEWINGDLGPROC(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM) {
    if (shell::helpRequestMessage != 0 && msg == shell::helpRequestMessage) {
        shell::chooseHelpContext(helpContextFor(shell::focusedControlId()));
        return win::TRUE;
    }
    switch (msg) {
    case win::WM_INITDIALOG:
        showState(dialog);
        return win::TRUE;
    case win::WM_COMMAND:
        switch (wParam) {
        case 1:
            onOk(dialog);
            return win::TRUE;
        case 1001:
            model::resetViewingOptions();
            showState(dialog);
            return win::TRUE;
        case 1002:
            shell::chooseHelpContext(kViewingHelp);
            return win::TRUE;
        // A mode's list is refilled and 640x480 chosen; the mode itself is read on OK.
        case 1130:
        case 1131:
            fillListFromStrings(dialog, 1134, kNormalFirst, kNormalLast, "640");
            return win::TRUE;
        case 1132:
        case 1133:
            fillListFromStrings(dialog, 1134, kTrueColourFirst, kTrueColourLast, "640");
            return win::TRUE;
        case 1135:
            model::viewingOptions.offsetView = win::isDlgButtonChecked(dialog, 1135) == win::BST_CHECKED ? 1 : 0;
            showOffsets(dialog);
            return win::TRUE;
        }
        return win::FALSE;
    }
    return win::FALSE;
}
