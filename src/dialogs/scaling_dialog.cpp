// The Scaling options dialog (SCALOPTDLG): shows model::scalingOptions,
// switches its three groups on and off, checks the numbers on OK, rebuilds
// the scaling fragment and has the command line recomposed.
#include "controls/context_help.h"
#include "controls/dialog_bindings.h"
#include "dialogs/option_dialogs.h"
#include "model/composer.h"
#include "model/scaling_options.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "resources/help_contexts.h"
#include "resources/string_ids.h"

#include <initializer_list>
#include <string_view>

using namespace ids;
using namespace controls;
using namespace win;
namespace {

// Edits model::scalingOptions through show functions that paint the controls from the record and
// store functions that read them back. Opening and Clear paint everything; a click on a box or
// radio button that governs a group stores that choice at once, then repaints the group. Typed
// numbers and chosen list entries reach the record only on OK, which checks them group by group
// and stops at the first bad one. Because the show functions look at the record and never at the
// controls, a choice must be stored before its group is repainted.
constexpr std::string_view kCaption = "VIViro";

// A stored 0 is shown as an empty edit.
void showNumber(HWND dialog, int id, uint16_t value) {
    if (value == 0)
        setDlgItemText(dialog, id, "");
    else
        setDlgItemInt(dialog, id, value, false);
}

void disable(HWND dialog, std::initializer_list<int16_t> ids) {
    for (int16_t id : ids) enableDialogControl(dialog, id, 0);
}

void enable(HWND dialog, std::initializer_list<int16_t> ids) {
    for (int16_t id : ids) enableDialogControl(dialog, id, 1);
}

void empty(HWND dialog, std::initializer_list<int16_t> ids) {
    for (int16_t id : ids) setDlgItemText(dialog, id, "");
}

// The code of a list is the first character of its chosen entry ("" when none).
void readCode(HWND dialog, int id, model::FixedText<2>& code) {
    // Room for one character and the terminator, so getDlgItemText cuts the entry to its code: an
    // entry starting "2 " gives "2".
    char text[2];
    getDlgItemText(dialog, id, text, sizeof text);
    code.set(text);
}

// Reads an edit as an unsigned number within low..high. On failure the field
// becomes 0 and the user is told; the dialog stays as it is.
bool readNumber(HWND dialog, int id, uint16_t low, uint16_t high, uint16_t& field, std::string_view message) {
    // translated tells an edit that holds no number from one that holds a typed 0, since both come
    // back as 0. The last argument asks for an unsigned reading, so "-5" does not translate
    // either.
    bool translated = false;
    UINT value = getDlgItemInt(dialog, id, &translated, false);
    if (!translated || value < low || value > high) {
        // The field loses its earlier value even though the dialog stays open; the text in the
        // edit is left for the user to correct.
        field = 0;
        messageBox(dialog, message, kCaption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The narrowing loses nothing: value is at most high, which is itself a uint16_t.
    field = value;
    return true;
}

// One scaling direction, which its box switches: its label, type list, size edit and units list.
struct Direction {
    int16_t label, typeList, sizeEdit, unitsList;
    // Pointers to members let showDirection and storeDirection serve both directions: with
    // kHorizontal, s.*d.on is s.scaleHorizontally, with kVertical it is s.scaleVertically.
    uint16_t model::ScalingOptions::*on;
    model::FixedText<2> model::ScalingOptions::*type;
    model::FixedText<2> model::ScalingOptions::*units;
    uint16_t model::ScalingOptions::*size;
    // Holds only the wording; the limits 1 and 9999 are passed by storeDirection, so the two have
    // to change together.
    std::string_view rangeMessage;
};

// The initialisers follow the field order of Direction. on and size share one type, as do type and
// units, so swapping either pair would still compile and store values in the wrong place.
constexpr Direction kHorizontal{scaling::HorizontalTypeLabel,
                                scaling::HorizontalType,
                                scaling::HorizontalSize,
                                scaling::HorizontalUnits,
                                &model::ScalingOptions::scaleHorizontally,
                                &model::ScalingOptions::horizontalScaleType,
                                &model::ScalingOptions::horizontalUnits,
                                &model::ScalingOptions::horizontalSize,
                                "X pixels must be\nin the range 1..9999"};
constexpr Direction kVertical{scaling::VerticalTypeLabel,
                              scaling::VerticalType,
                              scaling::VerticalSize,
                              scaling::VerticalUnits,
                              &model::ScalingOptions::scaleVertically,
                              &model::ScalingOptions::verticalScaleType,
                              &model::ScalingOptions::verticalUnits,
                              &model::ScalingOptions::verticalSize,
                              "Y pixels must be\nin the range 1..9999"};

// Each box with the controls it switches on, and each choice of aspect ratio
// or resolution with its own (stored as their group): the flag a box shows
// and stores, and F1's topic.
using S = model::ScalingOptions;
// The two rows with nullptr have no flag of their own: their state is the single field
// aspectOrResolution, which showAspectOrResolution paints and storeAspectOrResolution reads back.
// The third radio button, Neither, has no row.
constexpr Binding<S> kBindings[] = {
    {{scaling::PreserveAspect}, &S::preserveAspectRatio, help::scaling::PreserveAspect},
    {{scaling::ScaleHorizontally, scaling::HorizontalTypeLabel, scaling::HorizontalType, scaling::HorizontalSize,
      scaling::HorizontalUnits},
     &S::scaleHorizontally,
     help::scaling::ScaleHorizontally},
    {{scaling::ScaleVertically, scaling::VerticalTypeLabel, scaling::VerticalType, scaling::VerticalSize,
      scaling::VerticalUnits},
     &S::scaleVertically,
     help::scaling::ScaleVertically},
    {{scaling::SpecifyAspectRatio, scaling::AspectRatioLabel, scaling::AspectRatio},
     nullptr,
     help::scaling::AspectRatio},
    {{scaling::SpecifyResolution, scaling::DpiXLabel, scaling::DpiX, scaling::DpiYLabel, scaling::DpiY},
     nullptr,
     help::scaling::Resolution},
    {{scaling::Flip}, &S::flipImage, help::scaling::Flip},
    {{scaling::Mirror}, &S::mirrorImage, help::scaling::Mirror},
    {{scaling::Offset, scaling::OffsetXLabel, scaling::OffsetX, scaling::OffsetXUnits, scaling::OffsetYLabel,
      scaling::OffsetY, scaling::OffsetYUnits},
     &S::offsetImage,
     help::scaling::Offset},
};

// Branches on the flag in the record, not on the box, so the click handlers call storeTick first;
// otherwise the group would be painted for the state before the click.
void showDirection(HWND dialog, const Direction& d) {
    auto& s = model::scalingOptions;
    if (s.*d.on) {
        fillListFromStrings(dialog, d.typeList, strings::scaling::ScaleTypes, (s.*d.type).c_str());
        fillListFromStrings(dialog, d.unitsList, strings::scaling::SizeUnits, (s.*d.units).c_str());
        showNumber(dialog, d.sizeEdit, s.*d.size);
        enable(dialog, {d.sizeEdit, d.label});
    } else {
        // Only the controls are emptied here; the stored type, units and size stay until OK. With
        // 640 stored, unticking and ticking the box again shows 640, while an 800 typed but not
        // yet stored is gone.
        emptyList(dialog, d.typeList);
        emptyList(dialog, d.unitsList);
        empty(dialog, {d.sizeEdit});
        disable(dialog, {d.sizeEdit, d.label});
    }
}

// aspectOrResolution holds the control id of the chosen button, which is why it serves both as the
// button to check and as the switch value. checkRadioButton clears the other buttons in the id
// range from SpecifyAspectRatio to Neither, so SpecifyResolution must lie within that range.
void showAspectOrResolution(HWND dialog) {
    const auto& s = model::scalingOptions;
    checkRadioButton(dialog, scaling::SpecifyAspectRatio, scaling::Neither, s.aspectOrResolution);
    switch (s.aspectOrResolution) {
    case scaling::SpecifyAspectRatio:
        empty(dialog, {scaling::DpiX, scaling::DpiY});
        showNumber(dialog, scaling::AspectRatio, s.aspectRatio);
        enable(dialog, {scaling::AspectRatioLabel, scaling::AspectRatio});
        disable(dialog, {scaling::DpiXLabel, scaling::DpiX, scaling::DpiYLabel, scaling::DpiY});
        break;
    case scaling::SpecifyResolution:
        empty(dialog, {scaling::AspectRatio});
        showNumber(dialog, scaling::DpiX, s.dpiX);
        showNumber(dialog, scaling::DpiY, s.dpiY);
        disable(dialog, {scaling::AspectRatioLabel, scaling::AspectRatio});
        enable(dialog, {scaling::DpiXLabel, scaling::DpiX, scaling::DpiYLabel, scaling::DpiY});
        break;
    // Takes Neither and any value that is not one of the two ids above, leaving both groups blank
    // and disabled.
    default:
        empty(dialog, {scaling::AspectRatio, scaling::DpiX, scaling::DpiY});
        disable(dialog, {scaling::AspectRatioLabel, scaling::AspectRatio, scaling::DpiXLabel, scaling::DpiX,
                         scaling::DpiYLabel, scaling::DpiY});
        break;
    }
}

// Follows the flag in the record as showDirection does: switching off blanks the controls but
// keeps the stored offsets and units until storeOffset clears them on OK.
void showOffset(HWND dialog) {
    const auto& s = model::scalingOptions;
    if (s.offsetImage) {
        fillListFromStrings(dialog, scaling::OffsetXUnits, strings::scaling::OffsetUnits, s.xOffsetUnits.c_str());
        fillListFromStrings(dialog, scaling::OffsetYUnits, strings::scaling::OffsetUnits, s.yOffsetUnits.c_str());
        showNumber(dialog, scaling::OffsetX, s.xOffset);
        showNumber(dialog, scaling::OffsetY, s.yOffset);
        enable(dialog, {scaling::OffsetX, scaling::OffsetY, scaling::OffsetXLabel, scaling::OffsetYLabel});
    } else {
        emptyList(dialog, scaling::OffsetXUnits);
        emptyList(dialog, scaling::OffsetYUnits);
        empty(dialog, {scaling::OffsetX, scaling::OffsetY});
        disable(dialog, {scaling::OffsetX, scaling::OffsetY, scaling::OffsetXLabel, scaling::OffsetYLabel});
    }
}

// Runs on opening and again after Clear, so it must be able to paint over controls that already
// have contents.
void loadControls(HWND dialog) {
    for (int id : {scaling::HorizontalSize, scaling::VerticalSize, scaling::DpiX, scaling::DpiY, scaling::OffsetX,
                   scaling::OffsetY})
        sendDlgItemMessage(dialog, id, EM_LIMITTEXT, 4, 0);
    // Four digits reach the upper limit 9999 and three reach 100. The limit only shortens typing:
    // 999 still fits the aspect ratio edit, so the range check on OK is needed as well.
    sendDlgItemMessage(dialog, scaling::AspectRatio, EM_LIMITTEXT, 3, 0);

    showTicks(dialog, kBindings, model::scalingOptions);
    showDirection(dialog, kHorizontal);
    showDirection(dialog, kVertical);
    showAspectOrResolution(dialog);
    showOffset(dialog);
}

// Stores one direction on OK, its box stored; false when its size is out of range.
bool storeDirection(HWND dialog, const Direction& d) {
    auto& s = model::scalingOptions;
    if (s.*d.on) {
        // The size is checked before the lists are read. With 0 typed, the size becomes 0, type
        // and units keep their earlier codes, and false stops onOk.
        if (!readNumber(dialog, d.sizeEdit, 1, 9999, s.*d.size, d.rangeMessage)) return false;
        readCode(dialog, d.typeList, s.*d.type);
        readCode(dialog, d.unitsList, s.*d.units);
    } else {
        // A direction that is off leaves nothing behind in the record; the values kept through
        // unticking are dropped here.
        s.*d.size = 0;
        (s.*d.type).clear();
        (s.*d.units).clear();
    }
    return true;
}

bool storeOffset(HWND dialog) {
    auto& s = model::scalingOptions;
    if (s.offsetImage) {
        // Returning at once gives one message at a time: while X is wrong, Y is not looked at, and
        // the unit codes are read only after both numbers pass.
        if (!readNumber(dialog, scaling::OffsetX, 0, 9999, s.xOffset, "X offset must be\nin the range 0..9999"))
            return false;
        if (!readNumber(dialog, scaling::OffsetY, 0, 9999, s.yOffset, "Y offset must be\nin the range 0..9999"))
            return false;
        readCode(dialog, scaling::OffsetXUnits, s.xOffsetUnits);
        readCode(dialog, scaling::OffsetYUnits, s.yOffsetUnits);
    } else {
        s.xOffset = 0;
        s.yOffset = 0;
        s.xOffsetUnits.clear();
        s.yOffsetUnits.clear();
    }
    return true;
}

// Reads the radio buttons themselves and zeroes the numbers of the choices not taken before
// checking the rest, so a failed check still leaves the new choice in the record.
bool storeAspectOrResolution(HWND dialog) {
    auto& s = model::scalingOptions;
    if (ticked(dialog, scaling::SpecifyAspectRatio)) {
        s.aspectOrResolution = scaling::SpecifyAspectRatio;
        s.dpiX = 0;
        s.dpiY = 0;
        return readNumber(dialog, scaling::AspectRatio, 1, 100, s.aspectRatio,
                          "aspect ratio must be\nin the range 1..100");
    }
    if (ticked(dialog, scaling::SpecifyResolution)) {
        s.aspectOrResolution = scaling::SpecifyResolution;
        s.aspectRatio = 0;
        // && stops at a bad dpiX, leaving dpiY as it was stored. With 300 and 0 typed, dpiX is
        // stored as 300, dpiY becomes 0 and the result is false.
        return readNumber(dialog, scaling::DpiX, 1, 9999, s.dpiX, "dpiX must be\nin the range 1..9999") &&
               readNumber(dialog, scaling::DpiY, 1, 9999, s.dpiY, "dpiY must be\nin the range 1..9999");
    }
    // Reached when neither of the two buttons above is ticked; there is no number to check, so
    // this path cannot fail.
    s.aspectOrResolution = scaling::Neither;
    s.aspectRatio = 0;
    s.dpiX = 0;
    s.dpiY = 0;
    return true;
}

// The checks stop at the first failure; what was stored before it stays.
// The boxes come first: the three that switch a group were stored when clicked.
void onOk(HWND dialog) {
    // Has to precede the checks, because storeDirection and storeOffset decide by the stored flags
    // whether to read their edits or clear their fields. It also picks up preserveAspectRatio,
    // flipImage and mirrorImage, whose boxes have no click case in SCALINGDLGPROC.
    storeTicks(dialog, kBindings, model::scalingOptions);
    if (!storeDirection(dialog, kHorizontal) || !storeDirection(dialog, kVertical) || !storeOffset(dialog) ||
        !storeAspectOrResolution(dialog))
        return;
    // Reached only when all four checks pass, so a failed OK neither has the command line
    // recomposed nor closes the dialog, though part of the record may already have changed.
    model::buildScalingFragment();
    model::composeCommandLine();
    endDialog(dialog, 0);
}

// A radio button stores its choice at once and zeroes the other choices' numbers.
void onAspectOrResolution(HWND dialog, int id) {
    // A notification from a button that is not ticked must not change the choice.
    if (!ticked(dialog, id)) return;
    auto& s = model::scalingOptions;
    s.aspectOrResolution = static_cast<uint16_t>(id);
    // Going from an aspect ratio of 50 to resolution zeroes the 50, so coming back shows an empty
    // edit. Choosing Neither meets both conditions and clears all three numbers.
    if (id != scaling::SpecifyAspectRatio) s.aspectRatio = 0;
    if (id != scaling::SpecifyResolution) {
        s.dpiX = 0;
        s.dpiY = 0;
    }
    // Comes last, as it paints from the choice and numbers just stored.
    showAspectOrResolution(dialog);
}

}  // namespace

// Returns TRUE for what it handles and FALSE for the rest. Help requests are taken before the
// switch, so F1 gives the topic for the control with the focus, while the Help button gives the
// topic of the whole dialog.
BOOL SCALINGDLGPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (isHelpRequest(msg)) {
        chooseHelpContext(contextOf(kBindings, focusedControlId(), help::scaling::Dialog));
        return TRUE;
    }
    switch (msg) {
    case WM_INITDIALOG:
        loadControls(dialog);
        return TRUE;
    case WM_COMMAND:
        // wParam is compared whole, as a control id; the notification code is not looked at in
        // this dialog.
        switch (wParam) {
        case scaling::Ok:
            onOk(dialog);
            return TRUE;
        // Resets and repaints the record but leaves recomposing the command line to OK.
        case scaling::Clear:
            model::resetScalingOptions();
            loadControls(dialog);
            return TRUE;
        case scaling::Help:
            chooseHelpContext(help::scaling::Dialog);
            return TRUE;
        case scaling::ScaleHorizontally:
            // Storing comes before painting because showDirection reads the flag from the record.
            storeTick(dialog, kBindings, model::scalingOptions, scaling::ScaleHorizontally);
            showDirection(dialog, kHorizontal);
            return TRUE;
        case scaling::ScaleVertically:
            storeTick(dialog, kBindings, model::scalingOptions, scaling::ScaleVertically);
            showDirection(dialog, kVertical);
            return TRUE;
        case scaling::SpecifyAspectRatio:
        case scaling::SpecifyResolution:
        case scaling::Neither:
            onAspectOrResolution(dialog, wParam);
            return TRUE;
        case scaling::Offset:
            storeTick(dialog, kBindings, model::scalingOptions, scaling::Offset);
            showOffset(dialog);
            return TRUE;
        }
        // Cancel ends here too: endDialog is called only in onOk, so the dialog stays open.
        return FALSE;
    }
    return FALSE;
}
