// The small operations every option dialog uses: enabling a control by its
// id, ticking a box and reading its tick, and filling a drop-down list from a
// run of string-table texts or emptying it.
#include "controls/dialog_helpers.h"

#include "platform/win_api.h"

namespace controls {

void enableDialogControl(win::HWND dialog, int16_t id, int16_t on) {
    win::HWND control = win::getDlgItem(dialog, id);
    if (control == 0) return;  // a dialog without this control simply has nothing to switch
    win::enableWindow(control, on != 0);
}

void tick(win::HWND dialog, int id, uint16_t on) {
    win::checkDlgButton(dialog, id, on != 0 ? win::BST_CHECKED : win::BST_UNCHECKED);
}

uint16_t ticked(win::HWND dialog, int id) { return win::isDlgButtonChecked(dialog, id) == win::BST_CHECKED ? 1 : 0; }

void emptyList(win::HWND dialog, int16_t listId) {
    win::sendDlgItemMessage(dialog, listId, win::CB_RESETCONTENT, 0, 0);
    enableDialogControl(dialog, listId, 0);
}

void fillListFromStrings(win::HWND dialog, int16_t listId, strings::Run run, const char* show) {
    win::sendDlgItemMessage(dialog, listId, win::CB_RESETCONTENT, 0, 0);
    const win::HINSTANCE instance = win::getWindowWord(dialog, win::GWW_HINSTANCE);
    if (run.first > 0) {
        for (int id = run.first; id <= run.last; ++id) {
            char entry[64] = {};  // the longest entry has 59 characters
            win::loadString(instance, static_cast<win::UINT>(id), entry, sizeof entry);
            win::sendDlgItemMessage(dialog, listId, win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(entry));
        }
    }
    enableDialogControl(dialog, listId, 1);
    // The list chooses the first entry that begins with the code, ignoring
    // case; an empty code matches nothing, so the fresh list stays unchosen.
    if (show != nullptr && show[0] != '\0')
        win::sendDlgItemMessage(dialog, listId, win::CB_SELECTSTRING, 0xFFFF, reinterpret_cast<win::LPARAM>(show));
}

}  // namespace controls
