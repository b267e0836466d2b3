// Which marks a control shows: the focus, by the kind of control that has
// it, and the default push button's frame, whether or not it has the focus
// itself. One rule for every driver, so that the focus is always seen.
#include "platform/layer_state.h"

namespace win {

using namespace layer;

Marks marksOf(HWND hwnd) {
    Marks marks;
    const Window* w = find(hwnd);
    if (!w) return marks;
    const WindowInfo& info = w->info;
    marks.defaultFrame = info.kind == WindowKind::PushButton && info.isDefault;
    if (getFocus() != hwnd) return marks;
    switch (info.kind) {
    case WindowKind::CheckBox:
    case WindowKind::RadioButton:
        // Around its text; a box without a text has nothing to put it around.
        if (!withoutMnemonics(info.text).empty()) marks.focus = FocusMark::AroundText;
        break;
    case WindowKind::PushButton:
        marks.focus = FocusMark::InsideFrame;
        break;
    case WindowKind::DropDownList:
        marks.focus = info.curSel >= 0 ? FocusMark::Highlight : FocusMark::InsideField;
        break;
    default:
        break;  // an edit shows its caret; the others take no focus, or draw their own
    }
    return marks;
}

}  // namespace win
