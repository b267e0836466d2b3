// The marks the layer gives the controls of the program's dialogs, reached
// from the keyboard: the focused control its mark of its kind, no other
// control one; the push button Enter stands for its heavier frame, that is
// the focused push button, else the dialog's default one.
#include "resources/control_ids.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <vector>

using namespace win;
using namespace ids;
using test::ScriptedDriver;

namespace {

struct Case {
    const char* what;
    int opener;               // the main dialog's button that opens the dialog; 0: the main dialog
    std::vector<int> ticked;  // boxes and buttons clicked first (a list switched on, a mode chosen)
    int tabs;                 // Tab presses from the control that has the focus then
    int focused;              // the control they reach
    FocusMark mark;
    int framed;  // the push button with the heavier frame
};

void expectMarks(ScriptedDriver& s, const Case& c) {
    ASSERT_EQ(getFocus(), s.control(c.focused)) << c.what;
    for (HWND control : childWindows(s.activeWindow())) {
        const Marks marks = marksOf(control);
        const int id = getDlgCtrlID(control);
        EXPECT_EQ(marks.focus, control == getFocus() ? c.mark : FocusMark::None) << c.what << ", control " << id;
        EXPECT_EQ(marks.defaultFrame, id == c.framed) << c.what << ", control " << id;
    }
}

}  // namespace

TEST(FocusMarks, EachFocusedControlHasTheMarkOfItsKindAndEnterItsFrame) {
    const Case cases[] = {
        {"the main dialog: Execute, the default one", 0, {}, 0, main::Execute, FocusMark::InsideFrame, main::Execute},
        {"the main dialog: Clear takes Enter with the focus",
         0,
         {},
         1,
         main::Clear,
         FocusMark::InsideFrame,
         main::Clear},
        {"the main dialog: an edit shows its caret, Execute takes Enter",
         0,
         {},
         11,
         main::AdditionalOptions,
         FocusMark::None,
         main::Execute},
        {"Output: OK at first", main::OutputOptions, {}, 0, output::Ok, FocusMark::InsideFrame, output::Ok},
        {"Output: the format list, none chosen",
         main::OutputOptions,
         {},
         3,
         output::FormatList,
         FocusMark::InsideField,
         output::Ok},
        {"General: a box", main::GeneralOptions, {}, 3, general::ConserveMemory, FocusMark::AroundText, general::Ok},
        {"General: the help topics, one chosen",
         main::GeneralOptions,
         {general::ConverterHelp},
         1,
         general::HelpTopicList,
         FocusMark::Highlight,
         general::Ok},
        {"General: the input types, none chosen",
         main::GeneralOptions,
         {general::OverrideInputType},
         1,
         general::InputTypeList,
         FocusMark::InsideField,
         general::Ok},
        {"Viewing: the resolutions, one chosen",
         main::ViewingOptions,
         {viewing::ViewImage},
         1,
         viewing::Resolution,
         FocusMark::Highlight,
         viewing::Ok},
        {"Viewing: a mode, a radio button",
         main::ViewingOptions,
         {viewing::ViewImage},
         0,
         viewing::ViewImage,
         FocusMark::AroundText,
         viewing::Ok},
    };
    for (const Case& c : cases) {
        ScriptedDriver s;
        test::runInMainDialog(s, [&](ScriptedDriver& s) {
            if (c.opener != 0) s.click(c.opener);
            for (int id : c.ticked) s.click(id);
            for (int i = 0; i < c.tabs; ++i) s.key(VK_TAB);
            s.expect([&] { expectMarks(s, c); });
            if (c.opener != 0) s.click(IDOK);
        });
    }
}
