// F1 in the main command dialog and the option dialogs: the help file opens
// at the topic of the control that has the focus, that topic becomes the
// current one, and the key never reaches the control. One row per dialog
// and focused control, each in a run of its own.
#include "controls/context_help.h"
#include "resources/control_ids.h"
#include "resources/help_contexts.h"
#include "support/option_road.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace ids;

using namespace win;
using test::ScriptedDriver;

namespace {

// A dialog of the table: how it is reached (0: the main command dialog
// itself) and the boxes that switch its areas on, so that every control of
// it can take the focus.
struct Dialog {
    // Becomes the first part of the generated test names, so it may hold only letters and digits
    // and must differ from dialog to dialog.
    const char* name;
    // Chooses the road in the test: 0 runs the steps through mainDialogRoad, while another id is
    // handed to optionDialogRoad as the button to press.
    int opener;
    // Clicked in this order before the focus is set. A click toggles a check box, so the list
    // counts on the boxes being unticked when the dialog opens, and an id entered twice would
    // switch its area off again.
    std::vector<int> switchOn;
};
// The dialogs are named objects because the rows hold pointers to them; they have to live as long
// as the tests do.
const Dialog kMain{"Main", 0, {}};
// No format is picked here. Choosing one would make another topic current, and the rows for this
// dialog expect its own.
const Dialog kOutput{"Output", main::OutputOptions, {}};
// Each of these boxes enables the list that belongs to it; a disabled list could not take the
// focus.
const Dialog kGeneral{"General", main::GeneralOptions, {general::ConverterHelp, general::OverrideInputType}};
// One box for each area that has edits, lists or a button of its own, such as UndercolourRemoval
// for its file edit and browse button. An area added to the dialog needs its box here before its
// controls can have rows.
const Dialog kColour{"Colour",
                     main::ColourOptions,
                     {colour::SpecifyColours, colour::Dither, colour::InputGamma, colour::OutputGamma,
                      colour::PaletteGamma, colour::UndercolourRemoval, colour::PaletteSelection, colour::Spiff}};
// The aspect ratio and resolution edits are not covered by these three boxes. They depend on radio
// buttons, of which only one can be on, so each of those rows names the one it needs in `choice`.
const Dialog kScaling{"Scaling",
                      main::ScalingOptions,
                      {scaling::ScaleHorizontally, scaling::ScaleVertically, scaling::Offset}};
const Dialog kViewing{"Viewing", main::ViewingOptions, {viewing::ViewImage, viewing::OffsetView}};

// One control to focus and the help context that F1 must then open. Contexts repeat between rows,
// because an edit, list or label answers with the topic of the box or button it belongs to:
// HelpTopicList, for example, opens the topic of ConverterHelp.
struct F1Case {
    const Dialog* dialog;
    int control;
    DWORD context;
    // Stands last and has a default, so rows that need no radio button can leave it out.
    int choice = 0;  // a radio button that enables the control (0: none needed)
};

// Keeps gtest from printing the row's bytes, which include a pointer and would tell the reader
// nothing.
void PrintTo(const F1Case& c, std::ostream* os) { *os << c.dialog->name << " control " << c.control; }

// Controls without a topic of their own, such as Ok, Clear and Help, fall back to the topic of
// their dialog. The main dialog's five buttons that open an option dialog expect the topic of the
// dialog they open instead. A new control needs a row here, since nothing compares the table with
// the dialog templates.
const F1Case kCases[] = {
    {&kMain, main::Execute, help::main::Dialog},
    {&kMain, main::Clear, help::main::Dialog},
    {&kMain, main::Help, help::main::Dialog},
    {&kMain, main::Exit, help::main::Dialog},
    {&kMain, main::CommandLine, help::main::Dialog},
    {&kMain, main::InputFile, help::main::InputFile},
    {&kMain, main::BrowseInput, help::main::InputFile},
    {&kMain, main::OutputFile, help::main::OutputFile},
    {&kMain, main::BrowseOutput, help::main::OutputFile},
    {&kMain, main::OutputOptions, help::output::Dialog},
    {&kMain, main::GeneralOptions, help::general::Dialog},
    {&kMain, main::ColourOptions, help::colour::Dialog},
    {&kMain, main::ScalingOptions, help::scaling::Dialog},
    {&kMain, main::ViewingOptions, help::viewing::Dialog},
    {&kMain, main::AdditionalOptions, help::main::AdditionalOptions},

    // Until a format is chosen, F1 anywhere asks about the dialog.
    {&kOutput, output::FormatList, help::output::Dialog},
    {&kOutput, output::Ok, help::output::Dialog},
    {&kOutput, output::Clear, help::output::Dialog},
    {&kOutput, output::Help, help::output::Dialog},

    {&kGeneral, general::ConserveMemory, help::general::ConserveMemory},
    {&kGeneral, general::DisplayImageStats, help::general::DisplayImageStats},
    {&kGeneral, general::KeepOutputName, help::general::KeepOutputName},
    {&kGeneral, general::ProgramInformation, help::general::ProgramInformation},
    {&kGeneral, general::Overwrite, help::general::Overwrite},
    {&kGeneral, general::Quiet, help::general::Quiet},
    {&kGeneral, general::Warnings, help::general::Warnings},
    {&kGeneral, general::Wildcard, help::general::Wildcard},
    {&kGeneral, general::ConverterHelp, help::general::ConverterHelp},
    {&kGeneral, general::HelpTopicList, help::general::ConverterHelp},
    {&kGeneral, general::OverrideInputType, help::general::OverrideInputType},
    {&kGeneral, general::InputTypeList, help::general::OverrideInputType},
    {&kGeneral, general::Ok, help::general::Dialog},
    {&kGeneral, general::Clear, help::general::Dialog},
    {&kGeneral, general::Help, help::general::Dialog},

    {&kColour, colour::Ok, help::colour::Dialog},
    {&kColour, colour::Clear, help::colour::Dialog},
    {&kColour, colour::Help, help::colour::Dialog},
    {&kColour, colour::SpecifyColours, help::colour::SpecifyColours},
    {&kColour, colour::Colours, help::colour::SpecifyColours},
    {&kColour, colour::Reserve, help::colour::SpecifyColours},
    {&kColour, colour::Dither, help::colour::Dither},
    {&kColour, colour::Serpentine, help::colour::Dither},
    {&kColour, colour::DitherType, help::colour::Dither},
    {&kColour, colour::Perturbation, help::colour::Dither},
    {&kColour, colour::InputGamma, help::colour::Gamma},
    {&kColour, colour::InputGammaValue, help::colour::Gamma},
    {&kColour, colour::OutputGamma, help::colour::Gamma},
    {&kColour, colour::OutputGammaValue, help::colour::Gamma},
    {&kColour, colour::PaletteGamma, help::colour::Gamma},
    {&kColour, colour::PaletteGammaValue, help::colour::Gamma},
    {&kColour, colour::TrueColour15, help::colour::TrueColour15},
    {&kColour, colour::TrueColour16, help::colour::TrueColour16},
    {&kColour, colour::TrueColour24, help::colour::TrueColour24},
    {&kColour, colour::TrueColour32, help::colour::TrueColour32},
    {&kColour, colour::Paletted, help::colour::Paletted},
    {&kColour, colour::Ega, help::colour::Ega},
    {&kColour, colour::Uniform, help::colour::Dialog},
    {&kColour, colour::PaletteNone, help::colour::Dialog},
    {&kColour, colour::MappingNone, help::colour::Dialog},
    {&kColour, colour::Spiff, help::colour::Spiff},
    {&kColour, colour::SpiffType, help::colour::Spiff},
    {&kColour, colour::UndercolourRemoval, help::colour::UndercolourRemoval},
    {&kColour, colour::UndercolourFile, help::colour::UndercolourRemoval},
    {&kColour, colour::BrowseUndercolourFile, help::colour::UndercolourRemoval},
    {&kColour, colour::BlackAndWhite, help::colour::BlackAndWhite},
    {&kColour, colour::Negate, help::colour::Negate},
    {&kColour, colour::PaletteSelection, help::colour::PaletteSelection},
    {&kColour, colour::SortType, help::colour::PaletteSelection},
    {&kColour, colour::SelectionType, help::colour::PaletteSelection},
    {&kColour, colour::SwapType, help::colour::PaletteSelection},

    {&kScaling, scaling::PreserveAspect, help::scaling::PreserveAspect},
    {&kScaling, scaling::ScaleHorizontally, help::scaling::ScaleHorizontally},
    {&kScaling, scaling::HorizontalType, help::scaling::ScaleHorizontally},
    {&kScaling, scaling::HorizontalSize, help::scaling::ScaleHorizontally},
    {&kScaling, scaling::HorizontalUnits, help::scaling::ScaleHorizontally},
    {&kScaling, scaling::ScaleVertically, help::scaling::ScaleVertically},
    {&kScaling, scaling::VerticalType, help::scaling::ScaleVertically},
    {&kScaling, scaling::VerticalSize, help::scaling::ScaleVertically},
    {&kScaling, scaling::VerticalUnits, help::scaling::ScaleVertically},
    {&kScaling, scaling::AspectRatio, help::scaling::AspectRatio, scaling::SpecifyAspectRatio},
    {&kScaling, scaling::SpecifyAspectRatio, help::scaling::AspectRatio},
    {&kScaling, scaling::DpiX, help::scaling::Resolution, scaling::SpecifyResolution},
    {&kScaling, scaling::DpiY, help::scaling::Resolution, scaling::SpecifyResolution},
    {&kScaling, scaling::SpecifyResolution, help::scaling::Resolution},
    {&kScaling, scaling::Flip, help::scaling::Flip},
    {&kScaling, scaling::Mirror, help::scaling::Mirror},
    {&kScaling, scaling::Offset, help::scaling::Offset},
    {&kScaling, scaling::OffsetX, help::scaling::Offset},
    {&kScaling, scaling::OffsetXUnits, help::scaling::Offset},
    {&kScaling, scaling::OffsetY, help::scaling::Offset},
    {&kScaling, scaling::OffsetYUnits, help::scaling::Offset},
    // The labels, should the focus ever be put on them.
    {&kScaling, scaling::HorizontalTypeLabel, help::scaling::ScaleHorizontally},
    {&kScaling, scaling::VerticalTypeLabel, help::scaling::ScaleVertically},
    {&kScaling, scaling::AspectRatioLabel, help::scaling::AspectRatio, scaling::SpecifyAspectRatio},
    {&kScaling, scaling::DpiXLabel, help::scaling::Resolution, scaling::SpecifyResolution},
    {&kScaling, scaling::DpiYLabel, help::scaling::Resolution, scaling::SpecifyResolution},
    {&kScaling, scaling::OffsetXLabel, help::scaling::Offset},
    {&kScaling, scaling::OffsetYLabel, help::scaling::Offset},
    {&kScaling, scaling::Neither, help::scaling::Dialog},
    {&kScaling, scaling::Ok, help::scaling::Dialog},
    {&kScaling, scaling::Clear, help::scaling::Dialog},
    {&kScaling, scaling::Help, help::scaling::Dialog},

    {&kViewing, viewing::ViewImage, help::viewing::ViewImage},
    {&kViewing, viewing::ViewScaled, help::viewing::ViewScaled},
    {&kViewing, viewing::ViewTrueColour, help::viewing::ViewTrueColour},
    {&kViewing, viewing::ViewScaledTrueColour, help::viewing::ViewScaledTrueColour},
    {&kViewing, viewing::OffsetView, help::viewing::OffsetView},
    {&kViewing, viewing::OffsetX, help::viewing::OffsetView},
    {&kViewing, viewing::OffsetXLabel, help::viewing::OffsetView},
    {&kViewing, viewing::OffsetY, help::viewing::OffsetView},
    {&kViewing, viewing::OffsetYLabel, help::viewing::OffsetView},
    {&kViewing, viewing::Resolution, help::viewing::Dialog},
    {&kViewing, viewing::Ok, help::viewing::Dialog},
    {&kViewing, viewing::Clear, help::viewing::Dialog},
    {&kViewing, viewing::Help, help::viewing::Dialog},
};

// Holds no state: the driver, and with it the list of help requests, is made anew for every row,
// so a count of 1 means this row's key press alone.
class HelpOnFocus : public testing::TestWithParam<F1Case> {};

// Sets the focus directly, since a click would also operate the control, then presses F1 once. The
// control must keep its focus and its tick, exactly one help request must go out with the row's
// context, and that context must become the current one.
TEST_P(HelpOnFocus, F1OpensTheTopicOfTheFocusedControl) {
    const F1Case& c = GetParam();
    ScriptedDriver s;
    // Written in one step and read in a later one. Both lambdas hold it by reference, so it is
    // declared here, where it outlives the whole road.
    bool tickedBefore = false;
    // The part common to both roads. It leaves the dialog open, so closing it is up to the caller.
    auto f1 = [&](ScriptedDriver& s) {
        for (int box : c.dialog->switchOn) s.click(box);
        if (c.choice != 0) s.click(c.choice);
        // The tick is read after the focus has arrived, so a change brought about by the focus
        // itself is not blamed on F1.
        s.focus(c.control).expect([&] { tickedBefore = s.checked(c.control); });
        s.key(VK_F1).expect([&] {
            EXPECT_EQ(test::focusedId(), c.control);
            EXPECT_EQ(s.checked(c.control), tickedBefore) << "F1 reached the control";
            // Ends the check before the entry is read if there was no request. Only the lambda is
            // left, so the remaining steps still run and the dialog is closed.
            ASSERT_EQ(s.helpRequests.size(), 1u);
            EXPECT_EQ(s.helpRequests[0].command, HELP_CONTEXT);
            EXPECT_EQ(s.helpRequests[0].data, c.context);
            EXPECT_EQ(s.helpRequests[0].file, std::string(controls::helpFilePath));
            // The Help button works from the same variable: in the Output and Colour dialogs it
            // opens whatever topic is current, so what F1 sets here carries over to it.
            EXPECT_EQ(controls::helpContext, c.context);
        });
    };
    // Differs from the expected 0, so the last check cannot pass on the starting value.
    int code = -1;
    if (c.dialog->opener == 0) {
        // The steps can serve as the body unchanged, because kMain switches nothing on and there
        // is no option dialog to close.
        code = test::mainDialogRoad(s, f1);
    } else {
        // Wraps the common steps, because this road needs a body that closes the dialog with a
        // successful OK.
        code = test::optionDialogRoad(s, c.dialog->opener, [&](ScriptedDriver& s) {
            f1(s);
            s.click(common::Clear).click(IDOK);  // what F1 needed switched on goes, so that OK passes
        });
    }
    EXPECT_EQ(code, 0);
}

// Makes one test of each row. ValuesIn copies the rows, but the pointers in them still lead to the
// dialogs defined above.
INSTANTIATE_TEST_SUITE_P(EveryDialog, HelpOnFocus, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<F1Case>& info) {
                             // gtest requires different names within a suite, and this one is
                             // built from dialog and control id alone. A second row for the same
                             // control, say with another `choice`, would need the name extended.
                             return std::string(info.param.dialog->name) + "_" + std::to_string(info.param.control);
                         });

}  // namespace
