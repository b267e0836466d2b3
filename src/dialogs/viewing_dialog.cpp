// The Viewing options dialog (VIEWOPTDLG): the view mode, its horizontal
// resolution and the view offset, stored into model::viewingOptions.
#include "controls/context_help.h"
#include "controls/dialog_bindings.h"
#include "dialogs/option_dialogs.h"
#include "model/composer.h"
#include "model/viewing_options.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "resources/help_contexts.h"
#include "resources/string_ids.h"

#include <string_view>

using namespace ids;
using namespace controls;
using namespace win;
namespace {

// Paints the view mode, resolution and offsets from model::viewingOptions and writes them back on
// OK. The mode decides which set of resolutions fills the list, so a click on a mode button
// refills the list, while the mode itself waits for OK. The offset box is different: its flag is
// stored on each click, because showOffsets paints from the record. OK checks the offsets before
// it reads mode and resolution, so a bad offset leaves those two as they were stored.
constexpr std::string_view kCaption = "VIViro";

// The controls that showOffsets enables and disables together. The offset box is not among them,
// as it must stay usable to switch them on again.
constexpr int16_t kOffsetControls[] = {viewing::OffsetX, viewing::OffsetY, viewing::OffsetXLabel,
                                       viewing::OffsetYLabel};

// The mode buttons (stored as their group) and the offset box with its
// controls: what each shows and stores, and F1's topic.
using V = model::ViewingOptions;
// The mode rows carry nullptr because the four buttons share one field, viewMode, painted by
// showState and read by readState; only the offset box has a flag here.
constexpr Binding<V> kBindings[] = {
    {{viewing::ViewImage}, nullptr, help::viewing::ViewImage},
    {{viewing::ViewScaled}, nullptr, help::viewing::ViewScaled},
    {{viewing::ViewTrueColour}, nullptr, help::viewing::ViewTrueColour},
    {{viewing::ViewScaledTrueColour}, nullptr, help::viewing::ViewScaledTrueColour},
    {{viewing::OffsetView, viewing::OffsetX, viewing::OffsetXLabel, viewing::OffsetY, viewing::OffsetYLabel},
     &V::offsetView,
     help::viewing::OffsetView},
};

void showOffsets(HWND dialog) {
    sendDlgItemMessage(dialog, viewing::OffsetX, EM_LIMITTEXT, 4, 0);
    sendDlgItemMessage(dialog, viewing::OffsetY, EM_LIMITTEXT, 4, 0);
    const auto& v = model::viewingOptions;
    // Tests the stored flag rather than the box, so the click handler stores the tick before
    // calling this.
    if (v.offsetView) {
        // A stored 0 is shown as an empty edit.
        if (v.viewOffsetX == 0)
            setDlgItemText(dialog, viewing::OffsetX, "");
        else
            setDlgItemInt(dialog, viewing::OffsetX, v.viewOffsetX, false);
        if (v.viewOffsetY == 0)
            setDlgItemText(dialog, viewing::OffsetY, "");
        else
            setDlgItemInt(dialog, viewing::OffsetY, v.viewOffsetY, false);
        for (int16_t id : kOffsetControls) enableDialogControl(dialog, id, 1);
    } else {
        // Blanks the edits but not the record: a stored offset of 20 comes back if the box is
        // ticked again before OK.
        setDlgItemText(dialog, viewing::OffsetX, "");
        setDlgItemText(dialog, viewing::OffsetY, "");
        for (int16_t id : kOffsetControls) enableDialogControl(dialog, id, 0);
    }
}

void showState(HWND dialog) {
    const auto& v = model::viewingOptions;
    showTicks(dialog, kBindings, v);
    showOffsets(dialog);
    // viewMode holds the control id of the chosen button, so it can be passed straight to
    // checkRadioButton, which clears the other buttons between ViewImage and ViewScaledTrueColour.
    switch (v.viewMode) {
    case viewing::ViewImage:
    case viewing::ViewScaled:
        checkRadioButton(dialog, viewing::ViewImage, viewing::ViewScaledTrueColour, v.viewMode);
        fillListFromStrings(dialog, viewing::Resolution, strings::viewing::Resolutions, v.resolutionEntry.c_str());
        break;
    case viewing::ViewTrueColour:
    case viewing::ViewScaledTrueColour:
        checkRadioButton(dialog, viewing::ViewImage, viewing::ViewScaledTrueColour, v.viewMode);
        fillListFromStrings(dialog, viewing::Resolution, strings::viewing::TrueColourResolutions,
                            v.resolutionEntry.c_str());
        break;
    // With no known mode there is no button to check, so each id in the range is unticked in turn,
    // and the list is emptied because its contents depend on the mode.
    default:
        for (int id = viewing::ViewImage; id <= viewing::ViewScaledTrueColour; ++id) tick(dialog, id, 0);
        emptyList(dialog, viewing::Resolution);
        break;
    }
}

void readState(HWND dialog) {
    auto& v = model::viewingOptions;
    // Stays 0 when no button is ticked.
    v.viewMode = 0;
    for (int id : {viewing::ViewImage, viewing::ViewTrueColour, viewing::ViewScaled, viewing::ViewScaledTrueColour}) {
        if (ticked(dialog, id)) {
            v.viewMode = static_cast<uint16_t>(id);
            break;
        }
    }
    // Holds four characters and the terminator, so only the start of the entry is kept: "640x480"
    // is stored as "640x". showState passes that text back when it fills the list.
    char entry[5];
    getDlgItemText(dialog, viewing::Resolution, entry, sizeof entry);
    v.resolutionEntry.set(entry);
}

// Reads an offset edit (0..9999); on failure the offset becomes 0 and the user is told.
bool readOffset(HWND dialog, int id, uint16_t& field, std::string_view message) {
    bool translated = false;
    UINT value = getDlgItemInt(dialog, id, &translated, false);
    // The reading is unsigned, so only the upper limit needs a test; text that does not translate,
    // such as "abc", is refused by the first condition.
    if (!translated || value > 9999) {
        field = 0;
        messageBox(dialog, message, kCaption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    field = value;
    return true;
}

void onOk(HWND dialog) {
    auto& v = model::viewingOptions;
    // Must come first, since the stored flag decides whether the offsets are read or zeroed.
    storeTicks(dialog, kBindings, v);
    if (v.offsetView) {
        // Each failure returns at once. With X 50 and Y "abc", X is stored as 50, Y becomes 0,
        // mode and resolution are untouched and the dialog stays open.
        if (!readOffset(dialog, viewing::OffsetX, v.viewOffsetX, "X offset must be\nin the range 0..9999")) return;
        if (!readOffset(dialog, viewing::OffsetY, v.viewOffsetY, "Y offset must be\nin the range 0..9999")) return;
    } else {
        v.viewOffsetX = 0;
        v.viewOffsetY = 0;
    }
    // Cannot fail, so it waits until the offsets have passed; the switches are then built from a
    // fully stored record.
    readState(dialog);
    model::buildViewingFragment();
    model::composeCommandLine();
    endDialog(dialog, 0);
}

}  // namespace

// Help requests are answered before the switch: F1 by the control with the focus, the Help button
// by the dialog's own topic.
BOOL VIEWINGDLGPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (isHelpRequest(msg)) {
        chooseHelpContext(contextOf(kBindings, focusedControlId(), help::viewing::Dialog));
        return TRUE;
    }
    switch (msg) {
    case WM_INITDIALOG:
        showState(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (wParam) {
        case viewing::Ok:
            onOk(dialog);
            return TRUE;
        // Repaints from the reset record; the command line is not recomposed until OK.
        case viewing::Clear:
            model::resetViewingOptions();
            showState(dialog);
            return TRUE;
        case viewing::Help:
            chooseHelpContext(help::viewing::Dialog);
            return TRUE;
        // A mode's list is refilled and 640x480 chosen; the mode itself is read on OK.
        case viewing::ViewImage:
        case viewing::ViewScaled:
            fillListFromStrings(dialog, viewing::Resolution, strings::viewing::Resolutions, "640");
            return TRUE;
        // The true colour modes offer their own set of resolutions, so the earlier selection is
        // not carried over. The record keeps its old resolutionEntry until OK.
        case viewing::ViewTrueColour:
        case viewing::ViewScaledTrueColour:
            fillListFromStrings(dialog, viewing::Resolution, strings::viewing::TrueColourResolutions, "640");
            return TRUE;
        case viewing::OffsetView:
            // Stored before showOffsets runs, which reads the flag from the record.
            storeTick(dialog, kBindings, model::viewingOptions, viewing::OffsetView);
            showOffsets(dialog);
            return TRUE;
        }
        // Cancel falls through to here and leaves the dialog open, as only onOk calls endDialog.
        return FALSE;
    }
    return FALSE;
}
