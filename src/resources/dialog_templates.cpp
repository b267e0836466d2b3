// The program's dialog templates: every control in template order (which is
// the tab order and sets the dialog groups), positions and sizes in dialog
// units, with the style bits each control is created with.
#include "resources/control_ids.h"
#include "resources/resources.h"

namespace res {

namespace {

using namespace win;
using namespace ids;

// Every control style below is built on these two bits with OR, so a bit can be added later but
// not dropped that way. The console's hidden controls therefore mask WS_VISIBLE out again with &
// ~WS_VISIBLE.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
// The frame of every dialog but the console: it has a caption and a system menu but no sizing
// border, so the fixed positions in the tables never have to adapt to a new size.
constexpr uint32_t kModal = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// The BS_ types combined here and below are numbers in the low bits in Win32, not independent
// flags, so a style may hold only one. Joining BS_AUTOCHECKBOX (3) and BS_AUTORADIOBUTTON (9)
// would give 11, which is a different button type.
constexpr uint32_t kPush = kChild | BS_PUSHBUTTON | WS_TABSTOP;
// The default button is the one Enter presses while no other push button has the focus, so a
// dialog should have one at most. Each modal template uses this style once, for OK or Execute; the
// console has no default button.
constexpr uint32_t kDefPush = kChild | BS_DEFPUSHBUTTON | WS_TABSTOP;
// A group box is only a drawn frame with a caption. It carries no WS_GROUP, so it doesn't separate
// radio buttons: that takes the bit on a control itself. It has nothing to report either, so its
// entries use id -1.
constexpr uint32_t kGroupBox = kChild | BS_GROUPBOX;
// The auto type flips its own check mark on a click, without help from the dialog procedure. The
// style is no tab stop by itself; the tables use it through kTabCheck, which adds that bit.
constexpr uint32_t kCheck = kChild | BS_AUTOCHECKBOX;
// An auto radio button clears the other radio buttons of its dialog group when it is clicked. The
// group runs from one WS_GROUP control up to the next in template order, so moving an entry or its
// WS_GROUP bit changes which choices exclude each other.
constexpr uint32_t kRadio = kChild | BS_AUTORADIOBUTTON;
// A static text takes no focus. In Win32 a mnemonic in it passes to the next control that can, so
// a label with an ampersand, such as the console's "&Output", must stay directly before the
// control it names.
constexpr uint32_t kText = kChild | SS_LEFT;
// In Win32 a single-line edit without ES_AUTOHSCROLL accepts only as much text as fits its width.
// The entries for file names and free options therefore add that bit, while most of the short
// number fields leave it out.
constexpr uint32_t kEdit = kChild | ES_LEFT | WS_BORDER | WS_TABSTOP;
// CBS_DROPDOWNLIST lets the user pick an entry but not type one. For such a box the template
// height in Win32 covers the opened list, not the closed field, so heights in the tables may run
// over the controls below.
constexpr uint32_t kList = kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The control starts greyed and can't take the focus until code enables it. It is used for fields
// that mean nothing before some other choice is made.
constexpr uint32_t kOff = WS_DISABLED;

// The two halves of a spin-served edit: the up button opens the group that
// the control after the down button closes.
constexpr uint32_t kSpinUp = kChild | WS_GROUP;
// Without WS_GROUP the down button stays in the group its up button opened, and the label after it
// opens the next one. Both buttons have id -1, so order and place tie them to their edit. For the
// JPEG quality the edit spans x 6 to 24 and y 70 to 82; the buttons stand at x 24, 6 units high
// each, at y 70 and 76.
constexpr uint32_t kSpinDown = kChild;

// In Win32 a horizontal dialog unit is a quarter of the dialog font's average character width and
// a vertical one an eighth of its height. Another font or point size would thus rescale every
// position and size in this file.
constexpr const char* kFont = "MS Sans Serif";

// ---- MAINDLG ----
constexpr ControlTemplate mainControls[] = {
    {"BUTTON", "Input image", -1, 5, 2, 82, 68, kGroupBox},
    {"BUTTON", "Output image", -1, 94, 2, 82, 68, kGroupBox},
    {"BUTTON", "Options", -1, 4, 72, 232, 56, kGroupBox},
    {"BUTTON", "Execute", main::Execute, 183, 4, 50, 14, kDefPush},
    {"BUTTON", "Clear", main::Clear, 183, 22, 50, 14, kPush},
    {"BUTTON", "Help", main::Help, 183, 40, 50, 14, kPush},
    {"BUTTON", "Exit", main::Exit, 183, 58, 50, 14, kPush},
    {"BUTTON", "Browse...", main::BrowseInput, 39, 43, 43, 14, kPush},
    {"BUTTON", "Browse...", main::BrowseOutput, 127, 43, 43, 14, kPush},
    {"BUTTON", "Output...", main::OutputOptions, 8, 84, 41, 14, kPush},
    {"BUTTON", "General...", main::GeneralOptions, 53, 84, 41, 14, kPush},
    {"BUTTON", "Scaling...", main::ScalingOptions, 98, 84, 41, 14, kPush},
    {"BUTTON", "Colour...", main::ColourOptions, 143, 84, 41, 14, kPush},
    {"BUTTON", "Viewing...", main::ViewingOptions, 188, 84, 41, 14, kPush},
    {"STATIC", "Additional options", -1, 8, 100, 69, 8, kText},
    {"EDIT", "", main::AdditionalOptions, 8, 110, 220, 13, kEdit | ES_AUTOHSCROLL},
    {"STATIC", "MSDOS command line", -1, 5, 130, 98, 8, kText},
    {"EDIT", "", main::CommandLine, 5, 140, 230, 35, kEdit | WS_VSCROLL | ES_MULTILINE | ES_READONLY},
    {"EDIT", "", main::InputFile, 10, 24, 71, 13, kEdit | ES_AUTOHSCROLL},
    {"EDIT", "", main::OutputFile, 99, 24, 71, 13, kEdit | ES_AUTOHSCROLL},
    {"STATIC", "Filename", -1, 10, 15, 30, 8, kText},
    {"STATIC", "Filename", -1, 100, 15, 30, 8, kText},
};

// ---- PATHCFGDLG ----
constexpr ControlTemplate pathControls[] = {
    {"BUTTON", "OK", path::Ok, 129, 6, 50, 14, kDefPush},
    {"BUTTON", "Cancel", path::Cancel, 129, 23, 50, 14, kPush},
    {"EDIT", "", path::Path, 5, 23, 115, 13, kEdit | ES_AUTOHSCROLL},
    {"STATIC", "Kalvine pathname/filename", -1, 5, 12, 115, 8, kText},
    {"BUTTON", "Help", path::Help, 129, 42, 50, 14, kPush},
    {"BUTTON", "Browse...", path::Browse, 68, 42, 50, 14, kPush},
};

// ---- ABOUTDLG ----
constexpr uint32_t kCentred = kChild | SS_CENTER;
// By the Win32 convention "#400" names the icon resource with the number 400, so the two must
// change together. The icon (78 + 18 / 2) and the OK button (71 + 32 / 2) are both centred on 87,
// half the dialog's width of 174.
constexpr ControlTemplate aboutControls[] = {
    {"STATIC", "#400", -1, 78, 6, 18, 20, kChild | SS_ICON},
    {"STATIC", "Kalvine Helper V1.01", -1, 0, 33, 172, 8, kCentred},
    {"STATIC", "A dialog front end for the", -1, 0, 50, 172, 8, kCentred},
    {"STATIC", "Kalvine image converter", -1, 0, 60, 172, 8, kCentred},
    {"STATIC", "Linux edition", -1, 0, 78, 172, 8, kCentred},
    {"STATIC", "Settings: VIVIRO.INI in your", -1, 0, 96, 172, 8, kCentred},
    {"STATIC", "configuration directory", -1, 0, 106, 172, 8, kCentred},
    {"STATIC", "Help: kv.hlp beside the program,", -1, 0, 124, 172, 8, kCentred},
    {"STATIC", "F1 in the main and option dialogs", -1, 0, 134, 172, 8, kCentred},
    {"BUTTON", "OK", about::Ok, 71, 172, 32, 14, kDefPush},
};

// ---- OUTOPTDLG ----
constexpr uint32_t kFormatList = kList | CBS_AUTOHSCROLL;
// The format list's 97 units are its opened height: it reaches from y 18 to 115, just inside the
// dialog's 117, and covers the parameter list at y 46 only while open. The parameter and quality
// fields start disabled with their labels; the spin buttons beside the quality do not.
constexpr ControlTemplate outputControls[] = {
    {"BUTTON", "OK", output::Ok, 182, 5, 50, 14, kDefPush},
    {"BUTTON", "Clear", output::Clear, 183, 25, 50, 14, kPush},
    {"BUTTON", "Help", output::Help, 183, 45, 50, 14, kPush},
    {"COMBOBOX", "", output::FormatList, 6, 18, 150, 97, kFormatList},
    {"STATIC", "Output file type", -1, 6, 8, 73, 8, kText | WS_GROUP},
    {"COMBOBOX", "", output::ParameterList, 6, 46, 150, 68, kFormatList | kOff},
    {"STATIC", "Parameter", output::ParameterLabel, 6, 36, 76, 8, kText | WS_GROUP | kOff},
    {"SpinBtn", "uSpinUp", -1, 24, 70, 6, 6, kSpinUp},
    {"EDIT", "", output::Quality, 6, 70, 18, 12, kEdit | kOff},
    {"SpinBtn", "dSpinDown", -1, 24, 76, 6, 6, kSpinDown},
    {"STATIC", "JPEG quality", output::QualityLabel, 34, 73, 93, 8, kText | WS_GROUP | kOff},
};

// ---- GENOPTDLG: every control is a tab stop ----
constexpr uint32_t kTabCheck = kCheck | WS_TABSTOP;
// Two controls read "Help": the push button has the id shared by the option dialogs, and the check
// box has ConverterHelp, so they must be told apart by id and not by caption. Each list starts
// disabled right under its check box, for instance the input types at y 118 below a box that ends
// at 108 + 10.
constexpr ControlTemplate generalControls[] = {
    {"BUTTON", "OK", general::Ok, 130, 5, 50, 14, kDefPush},
    {"BUTTON", "Clear", general::Clear, 130, 25, 50, 14, kPush},
    {"BUTTON", "Help", general::Help, 130, 45, 50, 14, kPush},
    {"BUTTON", "Conserve memory", general::ConserveMemory, 3, 5, 110, 10, kTabCheck},
    {"BUTTON", "Display image stats", general::DisplayImageStats, 3, 22, 110, 10, kTabCheck},
    {"BUTTON", "Do not alter output filename", general::KeepOutputName, 3, 39, 110, 10, kTabCheck},
    {"BUTTON", "Program information", general::ProgramInformation, 3, 56, 80, 10, kTabCheck},
    {"BUTTON", "Overwrite", general::Overwrite, 3, 73, 65, 10, kTabCheck},
    {"BUTTON", "Quiet", general::Quiet, 3, 90, 65, 10, kTabCheck},
    {"BUTTON", "Warnings", general::Warnings, 3, 107, 48, 10, kTabCheck},
    {"BUTTON", "Wildcard", general::Wildcard, 3, 124, 70, 10, kTabCheck},
    {"BUTTON", "Help", general::ConverterHelp, 95, 69, 60, 10, kTabCheck},
    {"COMBOBOX", "", general::HelpTopicList, 95, 80, 80, 45, kList | kOff},
    {"BUTTON", "Override input type", general::OverrideInputType, 95, 108, 81, 10, kTabCheck},
    {"COMBOBOX", "", general::InputTypeList, 95, 118, 80, 45, kList | kOff},
};

// ---- COLOPTDLG ----
constexpr uint32_t kLabel = kText | WS_GROUP | kOff;
// The disabled bit is part of this style, so the Colour dialog's lists don't repeat kOff in their
// entries as the lists of other dialogs do.
constexpr uint32_t kColourList = kList | CBS_AUTOHSCROLL | kOff;
// Two radio choices depend on the order here. TrueColour15 opens the first group, which runs
// through PaletteNone; MappingNone opens the second, which ends at the Spiff type label because
// kLabel carries WS_GROUP. Without the bit on MappingNone, choosing a mapping would clear the
// palette choice. The doubled ampersand in "Black && White" shows as a single one instead of
// marking a mnemonic.
constexpr ControlTemplate colourControls[] = {
    {"BUTTON", "OK", colour::Ok, 266, 3, 50, 14, kDefPush},
    {"BUTTON", "Clear", colour::Clear, 266, 20, 50, 14, kPush},
    {"BUTTON", "Help", colour::Help, 267, 38, 50, 14, kPush},
    {"BUTTON", "Colours", -1, 3, 0, 104, 65, kGroupBox},
    {"BUTTON", "Specify colours", colour::SpecifyColours, 6, 14, 60, 10, kTabCheck},
    {"SpinBtn", "uSpinUp", -1, 24, 29, 6, 6, kSpinUp},
    {"EDIT", "", colour::Colours, 6, 29, 18, 12, kEdit | kOff},
    {"SpinBtn", "dSpinDown", -1, 24, 35, 6, 6, kSpinDown},
    {"STATIC", "colours", colour::ColoursLabel, 33, 33, 30, 8, kLabel},
    {"SpinBtn", "uSpinUp", -1, 24, 46, 6, 6, kSpinUp},
    {"EDIT", "", colour::Reserve, 6, 46, 18, 12, kEdit | kOff},
    {"SpinBtn", "dSpinDown", -1, 24, 52, 6, 6, kSpinDown},
    {"STATIC", "reserve", colour::ReserveLabel, 33, 49, 30, 8, kLabel},
    {"BUTTON", "Dithering", -1, 3, 67, 104, 79, kGroupBox},
    {"BUTTON", "Dither", colour::Dither, 6, 79, 40, 10, kTabCheck},
    {"BUTTON", "Serpentine raster", colour::Serpentine, 6, 90, 78, 10, kTabCheck | kOff},
    {"STATIC", "dither type", colour::DitherTypeLabel, 6, 103, 55, 8, kLabel},
    {"COMBOBOX", "", colour::DitherType, 6, 113, 97, 45, kColourList},
    {"SpinBtn", "uSpinUp", -1, 24, 129, 6, 6, kSpinUp},
    {"EDIT", "", colour::Perturbation, 6, 129, 18, 12, kEdit | kOff},
    {"SpinBtn", "dSpinDown", -1, 24, 135, 6, 6, kSpinDown},
    {"STATIC", "perturbation", colour::PerturbationLabel, 34, 132, 42, 8, kLabel},
    {"BUTTON", "Gamma correction", -1, 2, 151, 104, 60, kGroupBox},
    {"BUTTON", "Input", colour::InputGamma, 6, 166, 36, 10, kTabCheck},
    {"SpinBtn", "uSpinUp", -1, 66, 164, 6, 6, kSpinUp},
    {"EDIT", "", colour::InputGammaValue, 48, 164, 18, 12, kEdit | kOff},
    {"SpinBtn", "dSpinDown", -1, 66, 170, 6, 6, kSpinDown},
    {"STATIC", "value", colour::InputGammaLabel, 76, 167, 21, 8, kLabel},
    {"BUTTON", "Output", colour::OutputGamma, 6, 181, 36, 10, kTabCheck},
    {"SpinBtn", "uSpinUp", -1, 66, 179, 6, 6, kSpinUp},
    {"EDIT", "", colour::OutputGammaValue, 48, 179, 18, 12, kEdit | kOff},
    {"SpinBtn", "dSpinDown", -1, 66, 185, 6, 6, kSpinDown},
    {"STATIC", "value", colour::OutputGammaLabel, 76, 182, 21, 8, kLabel},
    {"BUTTON", "Palette", colour::PaletteGamma, 6, 196, 36, 10, kTabCheck},
    {"SpinBtn", "uSpinUp", -1, 66, 194, 6, 6, kSpinUp},
    {"EDIT", "", colour::PaletteGammaValue, 48, 194, 18, 12, kEdit | kOff},
    {"SpinBtn", "dSpinDown", -1, 66, 200, 6, 6, kSpinDown},
    {"STATIC", "value", colour::PaletteGammaLabel, 75, 197, 21, 8, kLabel},
    {"BUTTON", "Palette", -1, 113, 0, 130, 66, kGroupBox},
    {"BUTTON", "15 bits true colour", colour::TrueColour15, 118, 13, 78, 10, kRadio | WS_GROUP},
    {"BUTTON", "16 bits true colour", colour::TrueColour16, 118, 26, 77, 10, kRadio},
    {"BUTTON", "24 bits true colour", colour::TrueColour24, 118, 38, 77, 10, kRadio},
    {"BUTTON", "32 bits true colour", colour::TrueColour32, 118, 52, 71, 10, kRadio},
    {"BUTTON", "Paletted", colour::Paletted, 198, 14, 41, 10, kRadio},
    {"BUTTON", "EGA", colour::Ega, 198, 27, 35, 10, kRadio},
    {"BUTTON", "Uniform", colour::Uniform, 199, 40, 35, 10, kRadio},
    {"BUTTON", "none", colour::PaletteNone, 199, 53, 31, 10, kRadio},
    {"BUTTON", "", -1, 112, 65, 112, 93, kGroupBox},
    {"BUTTON", "none", colour::MappingNone, 118, 79, 35, 10, kRadio | WS_GROUP},
    {"BUTTON", "Spiff", colour::Spiff, 118, 90, 35, 10, kRadio},
    {"BUTTON", "Match Palette", colour::MatchPalette, 118, 107, 61, 10, kRadio},
    {"BUTTON", "False Colour", colour::FalseColour, 118, 118, 60, 10, kRadio},
    {"STATIC", "Spiff type", colour::SpiffTypeLabel, 158, 83, 40, 8, kLabel},
    {"COMBOBOX", "", colour::SpiffType, 157, 92, 64, 30, kColourList},
    {"STATIC", "Filename", colour::MatchFileLabel, 116, 132, 36, 8, kLabel},
    {"EDIT", "", colour::MatchFile, 116, 142, 103, 13, kEdit | ES_AUTOHSCROLL | kOff},
    {"BUTTON", "Browse...", colour::BrowseMatchFile, 184, 126, 35, 14, kPush | kOff},
    {"BUTTON", "", -1, 112, 159, 112, 51, kGroupBox},
    {"BUTTON", "Undercolour removal", colour::UndercolourRemoval, 115, 166, 94, 10, kTabCheck | WS_GROUP},
    {"STATIC", "Filename", colour::UndercolourFileLabel, 115, 184, 45, 8, kLabel},
    {"EDIT", "", colour::UndercolourFile, 115, 194, 104, 13, kEdit | ES_AUTOHSCROLL | kOff},
    {"BUTTON", "Browse...", colour::BrowseUndercolourFile, 184, 178, 35, 14, kPush | kOff},
    {"BUTTON", "Black && White", colour::BlackAndWhite, 236, 79, 61, 10, kTabCheck},
    {"BUTTON", "Negate", colour::Negate, 236, 93, 59, 10, kTabCheck},
    {"BUTTON", "", -1, 230, 114, 88, 96, kGroupBox},
    {"BUTTON", "Palette selection", colour::PaletteSelection, 233, 122, 74, 10, kTabCheck},
    {"STATIC", "sort type", colour::SortTypeLabel, 238, 133, 60, 8, kLabel},
    {"COMBOBOX", "", colour::SortType, 238, 143, 75, 45, kColourList},
    {"STATIC", "selection type", colour::SelectionTypeLabel, 238, 159, 62, 8, kLabel},
    {"COMBOBOX", "", colour::SelectionType, 238, 169, 74, 45, kColourList},
    {"STATIC", "swap type", colour::SwapTypeLabel, 238, 183, 61, 8, kLabel},
    {"COMBOBOX", "", colour::SwapType, 238, 194, 74, 45, kColourList},
};

// ---- SCALOPTDLG: every static text opens a group; radio buttons and texts
// are no tab stops ----
constexpr uint32_t kScaleText = kText | WS_GROUP | kOff;
// The three radio buttons carry no WS_GROUP: their group is opened by the "dpi Y" label just
// before them and runs on to the "Xoffset" label. A control with WS_GROUP placed between them
// would split the choice in two. The table doesn't follow the screen from top to bottom, so
// sorting it by position would change the tab order.
constexpr ControlTemplate scalingControls[] = {
    {"BUTTON", "OK", scaling::Ok, 226, 5, 50, 14, kDefPush},
    {"BUTTON", "Clear", scaling::Clear, 226, 24, 50, 14, kPush},
    {"BUTTON", "Help", scaling::Help, 227, 43, 50, 14, kPush},
    {"BUTTON", "Preserve aspect ratio", scaling::PreserveAspect, 195, 130, 86, 10, kTabCheck},
    {"BUTTON", "Scale image horizontally", scaling::ScaleHorizontally, 5, 7, 99, 10, kTabCheck},
    {"STATIC", "scale type", scaling::HorizontalTypeLabel, 18, 18, 64, 8, kScaleText},
    {"COMBOBOX", "", scaling::HorizontalType, 19, 29, 78, 40, kList | kOff},
    {"EDIT", "", scaling::HorizontalSize, 18, 45, 24, 12, kEdit | kOff},
    {"BUTTON", "Scale image vertically", scaling::ScaleVertically, 121, 8, 99, 10, kTabCheck},
    {"STATIC", "scale type", scaling::VerticalTypeLabel, 134, 20, 50, 8, kScaleText},
    {"COMBOBOX", "", scaling::VerticalType, 134, 30, 78, 40, kList | kOff},
    {"EDIT", "", scaling::VerticalSize, 135, 45, 24, 12, kEdit | kOff},
    {"EDIT", "", scaling::AspectRatio, 117, 65, 18, 13, kEdit | kOff},
    {"STATIC", "%  aspect ratio", scaling::AspectRatioLabel, 138, 70, 65, 8, kScaleText},
    {"EDIT", "", scaling::DpiX, 117, 85, 24, 13, kEdit | kOff},
    {"STATIC", "dpi X", scaling::DpiXLabel, 147, 89, 26, 8, kScaleText},
    {"EDIT", "", scaling::DpiY, 117, 100, 24, 13, kEdit | kOff},
    {"STATIC", "dpi Y", scaling::DpiYLabel, 146, 105, 27, 8, kScaleText},
    {"BUTTON", "Specify image aspect ratio", scaling::SpecifyAspectRatio, 6, 65, 101, 10, kRadio},
    {"BUTTON", "Specify image resolution", scaling::SpecifyResolution, 6, 84, 96, 10, kRadio},
    {"BUTTON", "Neither", scaling::Neither, 6, 103, 74, 10, kRadio},
    {"BUTTON", "Flip Image", scaling::Flip, 195, 98, 66, 10, kTabCheck},
    {"BUTTON", "Mirror Image", scaling::Mirror, 195, 114, 69, 10, kTabCheck},
    {"BUTTON", "Offset Image", scaling::Offset, 5, 129, 61, 10, kTabCheck},
    {"COMBOBOX", "", scaling::HorizontalUnits, 47, 45, 50, 30, kList | kOff},
    {"COMBOBOX", "", scaling::VerticalUnits, 163, 45, 50, 30, kList | kOff},
    {"EDIT", "", scaling::OffsetX, 6, 150, 22, 12, kEdit | kOff},
    {"COMBOBOX", "", scaling::OffsetXUnits, 33, 150, 48, 30, kList | kOff},
    {"STATIC", "Xoffset   [units]", scaling::OffsetXLabel, 6, 140, 74, 8, kScaleText},
    {"EDIT", "", scaling::OffsetY, 90, 150, 22, 12, kEdit | ES_AUTOHSCROLL | kOff},
    {"COMBOBOX", "", scaling::OffsetYUnits, 116, 150, 48, 30, kList | kOff},
    {"STATIC", "Yoffset   [units]", scaling::OffsetYLabel, 90, 140, 73, 8, kScaleText},
};

// ---- VIEWOPTDLG ----
constexpr ControlTemplate viewingControls[] = {
    {"BUTTON", "OK", viewing::Ok, 200, 5, 50, 14, kDefPush},
    {"BUTTON", "Clear", viewing::Clear, 200, 25, 50, 14, kPush},
    {"BUTTON", "Help", viewing::Help, 200, 45, 50, 14, kPush},
    {"BUTTON", "View image", viewing::ViewImage, 5, 5, 100, 10, kRadio},
    {"BUTTON", "View scaled image", viewing::ViewScaled, 5, 17, 100, 10, kRadio},
    {"BUTTON", "View image in true colour mode", viewing::ViewTrueColour, 5, 29, 119, 10, kRadio},
    {"BUTTON", "View scaled image in true colour mode", viewing::ViewScaledTrueColour, 5, 41, 157, 10, kRadio},
    {"COMBOBOX", "", viewing::Resolution, 115, 15, 65, 45, kList},
    {"STATIC", "horizontal resolution", -1, 114, 6, 75, 8, kText | WS_GROUP},
    {"BUTTON", "Offset View", viewing::OffsetView, 5, 58, 61, 10, kTabCheck},
    {"EDIT", "", viewing::OffsetX, 5, 80, 22, 12, kEdit | kOff},
    {"STATIC", "Xoffset", viewing::OffsetXLabel, 5, 70, 30, 8, kText | WS_GROUP | kOff},
    {"EDIT", "", viewing::OffsetY, 40, 80, 22, 12, kEdit | ES_AUTOHSCROLL | kOff},
    {"STATIC", "Yoffset", viewing::OffsetYLabel, 40, 70, 30, 8, kText | WS_GROUP | kOff},
};

// ---- CONSOLEDLG: a modeless window that may be resized and minimised; the
// console procedure keeps the buttons at the bottom right and lets the text
// take the rest ----
constexpr uint32_t kConsoleFrame = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                                   WS_MAXIMIZEBOX;
// The picture and the progress controls are created hidden. The picture lies over the right part
// of the text, x 276 to 396 against 4 to 396, so showing it calls for narrowing the text to at
// most 272 units. Close has its mnemonic on the l because Copy already uses the c. The buttons end
// at 346 + 50 = 396, level with the text's right edge.
constexpr ControlTemplate consoleControls[] = {
    {"STATIC", "&Output", -1, 4, 4, 60, 8, kText},
    {"EDIT", "", console::Output, 4, 14, 392, 198, kEdit | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL},
    {"STATIC", "", console::Picture, 276, 14, 120, 198, (kChild & ~WS_VISIBLE) | SS_BITMAP},
    {"STATIC", "Files done", console::FilesLabel, 4, 221, 38, 8, kText & ~WS_VISIBLE},
    {"msctls_progress", "", console::Progress, 44, 220, 110, 10, kChild & ~WS_VISIBLE},
    {"STATIC", "", console::FilesCount, 158, 221, 76, 8, kText & ~WS_VISIBLE},
    {"BUTTON", "&Stop", console::Stop, 238, 218, 50, 14, kPush},
    {"BUTTON", "&Copy", console::Copy, 292, 218, 50, 14, kPush},
    {"BUTTON", "C&lose", console::Close, 346, 218, 50, 14, kPush},
};

// After the name and caption come position, size, frame style, font, point size and the control
// table. In Win32 the size is that of the client area, without caption and border, so it has to
// hold the outermost control: here the command line, which ends at 235 across and 175 down.
constexpr DialogTemplate mainDlg{"MAINDLG", "Kalvine Command", 0, 0, 241, 186, kModal, kFont, 8, mainControls};
// The right column of buttons ends at 129 + 50 = 179 and the lowest button at 42 + 14 = 56, which
// leaves a small margin inside 185 by 64.
constexpr DialogTemplate pathDlg{"PATHCFGDLG", "Enter DOS path to Kalvine", 0, 0, 185, 64, kModal, kFont, 8,
                                 pathControls};
// The height is set by the OK button, which ends at 172 + 14 = 186; further text lines must fit
// above it or move it and raise the height.
constexpr DialogTemplate aboutDlg{"ABOUTDLG", "VIVIRO", 0, 0, 174, 189, kModal, kFont, 8, aboutControls};
// DS_SETFONT is added here and for the Scaling and Viewing dialogs. The other templates name the
// same font and size without that bit, so the two fields are filled in either way.
constexpr DialogTemplate outputDlg{"OUTOPTDLG", "Output Options",    0,     0, 241,
                                   117,         kModal | DS_SETFONT, kFont, 8, outputControls};
// The closed controls fit the 140 units, the lowest check box ending at 134. The input type list
// opens to 118 + 45 = 163, past the dialog's edge, which Win32 allows because the opened list is a
// window of its own.
constexpr DialogTemplate generalDlg{"GENOPTDLG", "General Options", 0, 0, 185, 140, kModal, kFont, 8, generalControls};
// The outermost frames end at 230 + 88 = 318 across and 151 + 60 = 211 down, so there is hardly
// room to add a control without enlarging the dialog.
constexpr DialogTemplate colourDlg{"COLOPTDLG", "Colour Options", 0, 0, 324, 214, kModal, kFont, 8, colourControls};
// The width is tight: the "Preserve aspect ratio" box ends at 195 + 86 = 281 of 282, so a longer
// caption there needs a wider dialog.
constexpr DialogTemplate scalingDlg{"SCALOPTDLG", "Scaling Options",   0,     0, 282,
                                    167,          kModal | DS_SETFONT, kFont, 8, scalingControls};
// The offset fields end at 80 + 12 = 92 of the 95 units, so another row needs more height.
constexpr DialogTemplate viewingDlg{"VIEWOPTDLG", "Viewing Options",   0,     0, 255,
                                    95,           kModal | DS_SETFONT, kFont, 8, viewingControls};

// Its caption is the run's, set by the console procedure.
constexpr DialogTemplate consoleDlg{"CONSOLEDLG", "", 0, 0, 400, 236, kConsoleFrame, kFont, 8, consoleControls};

// A new template has to be added to this list by hand, since dialogTemplates() hands out nothing
// else. Storing pointers is sound because the templates are namespace-scope constants that live as
// long as the program.
constexpr const DialogTemplate* allTemplates[] = {
    &mainDlg, &pathDlg, &aboutDlg, &outputDlg, &generalDlg, &colourDlg, &scalingDlg, &viewingDlg, &consoleDlg,
};

}  // namespace

// The templates above have internal linkage, so other source files reach them through this span.
// It refers to the constant array without copying it, and it stays valid for the whole run.
// Nothing is built at run time, so a call during static initialisation also sees the full list.
std::span<const win::DialogTemplate* const> dialogTemplates() { return allTemplates; }

}  // namespace res
