// The program's dialog templates: every control in template order (which is
// the tab order and sets the dialog groups), positions and sizes in dialog
// units, with the style bits each control is created with.
#include "platform/win_types.h"
#include "base/ascii.h"
#include "resources/resources.h"

namespace res {

namespace {

using namespace win;

constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr uint32_t kModal = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

constexpr uint32_t kPush = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr uint32_t kDefPush = kChild | BS_DEFPUSHBUTTON | WS_TABSTOP;
constexpr uint32_t kGroupBox = kChild | BS_GROUPBOX;
constexpr uint32_t kCheck = kChild | BS_AUTOCHECKBOX;
constexpr uint32_t kRadio = kChild | BS_AUTORADIOBUTTON;
constexpr uint32_t kText = kChild | SS_LEFT;
constexpr uint32_t kEdit = kChild | ES_LEFT | WS_BORDER | WS_TABSTOP;
constexpr uint32_t kList = kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr uint32_t kOff = WS_DISABLED;

// The two halves of a spin-served edit: the up button opens the group that
// the control after the down button closes.
constexpr uint32_t kSpinUp = kChild | WS_GROUP;
constexpr uint32_t kSpinDown = kChild;

constexpr const char* kFont = "MS Sans Serif";

// ---- MAINDLG ----
constexpr ControlTemplate mainControls[] = {
    {"BUTTON", "Input image", -1, 5, 2, 82, 68, kGroupBox},
    {"BUTTON", "Output image", -1, 94, 2, 82, 68, kGroupBox},
    {"BUTTON", "Options", -1, 4, 72, 232, 56, kGroupBox},
    {"BUTTON", "Execute", 1000, 183, 4, 50, 14, kDefPush},
    {"BUTTON", "Clear", 1001, 183, 22, 50, 14, kPush},
    {"BUTTON", "Help", 1002, 183, 40, 50, 14, kPush},
    {"BUTTON", "Exit", 2, 183, 58, 50, 14, kPush},
    {"BUTTON", "Browse...", 1004, 39, 43, 43, 14, kPush},
    {"BUTTON", "Browse...", 1006, 127, 43, 43, 14, kPush},
    {"BUTTON", "Output...", 1007, 8, 84, 41, 14, kPush},
    {"BUTTON", "General...", 1008, 53, 84, 41, 14, kPush},
    {"BUTTON", "Scaling...", 1010, 98, 84, 41, 14, kPush},
    {"BUTTON", "Colour...", 1009, 143, 84, 41, 14, kPush},
    {"BUTTON", "Viewing...", 1011, 188, 84, 41, 14, kPush},
    {"STATIC", "Additional options", -1, 8, 100, 69, 8, kText},
    {"EDIT", "", 1012, 8, 110, 220, 13, kEdit | ES_AUTOHSCROLL},
    {"STATIC", "MSDOS command line", -1, 5, 130, 98, 8, kText},
    {"EDIT", "", 1013, 5, 140, 230, 35, kEdit | WS_VSCROLL | ES_MULTILINE | ES_READONLY},
    {"EDIT", "", 1003, 10, 24, 71, 13, kEdit | ES_AUTOHSCROLL},
    {"EDIT", "", 1005, 99, 24, 71, 13, kEdit | ES_AUTOHSCROLL},
    {"STATIC", "Filename", -1, 10, 15, 30, 8, kText},
    {"STATIC", "Filename", -1, 100, 15, 30, 8, kText},
};

// ---- PATHCFGDLG ----
constexpr ControlTemplate pathControls[] = {
    {"BUTTON", "OK", 1, 129, 6, 50, 14, kDefPush},
    {"BUTTON", "Cancel", 2, 129, 23, 50, 14, kPush},
    {"EDIT", "", 1160, 5, 23, 115, 13, kEdit | ES_AUTOHSCROLL},
    {"STATIC", "Kalvine pathname/filename", -1, 5, 12, 115, 8, kText},
    {"BUTTON", "Help", 1002, 129, 42, 50, 14, kPush},
    {"BUTTON", "Browse...", 1170, 68, 42, 50, 14, kPush},
};

// ---- ABOUTDLG ----
constexpr uint32_t kCentred = kChild | SS_CENTER;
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
    {"BUTTON", "OK", 1, 71, 172, 32, 14, kDefPush},
};

// ---- OUTOPTDLG ----
constexpr uint32_t kFormatList = kList | CBS_AUTOHSCROLL;
constexpr ControlTemplate outputControls[] = {
    {"BUTTON", "OK", 1, 182, 5, 50, 14, kDefPush},
    {"BUTTON", "Clear", 1001, 183, 25, 50, 14, kPush},
    {"BUTTON", "Help", 1002, 183, 45, 50, 14, kPush},
    {"COMBOBOX", "", 1150, 6, 18, 150, 97, kFormatList},
    {"STATIC", "Output file type", -1, 6, 8, 73, 8, kText | WS_GROUP},
    {"COMBOBOX", "", 1151, 6, 46, 150, 68, kFormatList | kOff},
    {"STATIC", "Parameter", 1152, 6, 36, 76, 8, kText | WS_GROUP | kOff},
    {"SpinBtn", "uSpinUp", -1, 24, 70, 6, 6, kSpinUp},
    {"EDIT", "", 1153, 6, 70, 18, 12, kEdit | kOff},
    {"SpinBtn", "dSpinDown", -1, 24, 76, 6, 6, kSpinDown},
    {"STATIC", "JPEG quality", 1154, 34, 73, 93, 8, kText | WS_GROUP | kOff},
};

// ---- GENOPTDLG: every control is a tab stop ----
constexpr uint32_t kTabCheck = kCheck | WS_TABSTOP;
constexpr ControlTemplate generalControls[] = {
    {"BUTTON", "OK", 1, 130, 5, 50, 14, kDefPush},
    {"BUTTON", "Clear", 1001, 130, 25, 50, 14, kPush},
    {"BUTTON", "Help", 1002, 130, 45, 50, 14, kPush},
    {"BUTTON", "Conserve memory", 1020, 3, 5, 110, 10, kTabCheck},
    {"BUTTON", "Display image stats", 1021, 3, 22, 110, 10, kTabCheck},
    {"BUTTON", "Do not alter output filename", 1022, 3, 39, 110, 10, kTabCheck},
    {"BUTTON", "Program information", 1023, 3, 56, 80, 10, kTabCheck},
    {"BUTTON", "Overwrite", 1024, 3, 73, 65, 10, kTabCheck},
    {"BUTTON", "Quiet", 1025, 3, 90, 65, 10, kTabCheck},
    {"BUTTON", "Warnings", 1026, 3, 107, 48, 10, kTabCheck},
    {"BUTTON", "Wildcard", 1027, 3, 124, 70, 10, kTabCheck},
    {"BUTTON", "Help", 1028, 95, 69, 60, 10, kTabCheck},
    {"COMBOBOX", "", 1029, 95, 80, 80, 45, kList | kOff},
    {"BUTTON", "Override input type", 1030, 95, 108, 81, 10, kTabCheck},
    {"COMBOBOX", "", 1031, 95, 118, 80, 45, kList | kOff},
};

// ---- COLOPTDLG ----
constexpr uint32_t kLabel = kText | WS_GROUP | kOff;
constexpr uint32_t kColourList = kList | CBS_AUTOHSCROLL | kOff;
constexpr ControlTemplate colourControls[] = {
    {"BUTTON", "OK", 1, 266, 3, 50, 14, kDefPush},
    {"BUTTON", "Clear", 1001, 266, 20, 50, 14, kPush},
    {"BUTTON", "Help", 1002, 267, 38, 50, 14, kPush},
    {"BUTTON", "Colours", -1, 3, 0, 104, 65, kGroupBox},
    {"BUTTON", "Specify colours", 1040, 6, 14, 60, 10, kTabCheck},
    {"SpinBtn", "uSpinUp", -1, 24, 29, 6, 6, kSpinUp},
    {"EDIT", "", 1042, 6, 29, 18, 12, kEdit | kOff},
    {"SpinBtn", "dSpinDown", -1, 24, 35, 6, 6, kSpinDown},
    {"STATIC", "colours", 1041, 33, 33, 30, 8, kLabel},
    {"SpinBtn", "uSpinUp", -1, 24, 46, 6, 6, kSpinUp},
    {"EDIT", "", 1044, 6, 46, 18, 12, kEdit | kOff},
    {"SpinBtn", "dSpinDown", -1, 24, 52, 6, 6, kSpinDown},
    {"STATIC", "reserve", 1043, 33, 49, 30, 8, kLabel},
    {"BUTTON", "Dithering", -1, 3, 67, 104, 79, kGroupBox},
    {"BUTTON", "Dither", 1045, 6, 79, 40, 10, kTabCheck},
    {"BUTTON", "Serpentine raster", 1046, 6, 90, 78, 10, kTabCheck | kOff},
    {"STATIC", "dither type", 1047, 6, 103, 55, 8, kLabel},
    {"COMBOBOX", "", 1048, 6, 113, 97, 45, kColourList},
    {"SpinBtn", "uSpinUp", -1, 24, 129, 6, 6, kSpinUp},
    {"EDIT", "", 1050, 6, 129, 18, 12, kEdit | kOff},
    {"SpinBtn", "dSpinDown", -1, 24, 135, 6, 6, kSpinDown},
    {"STATIC", "perturbation", 1049, 34, 132, 42, 8, kLabel},
    {"BUTTON", "Gamma correction", -1, 2, 151, 104, 60, kGroupBox},
    {"BUTTON", "Input", 1051, 6, 166, 36, 10, kTabCheck},
    {"SpinBtn", "uSpinUp", -1, 66, 164, 6, 6, kSpinUp},
    {"EDIT", "", 1053, 48, 164, 18, 12, kEdit | kOff},
    {"SpinBtn", "dSpinDown", -1, 66, 170, 6, 6, kSpinDown},
    {"STATIC", "value", 1052, 76, 167, 21, 8, kLabel},
    {"BUTTON", "Output", 1054, 6, 181, 36, 10, kTabCheck},
    {"SpinBtn", "uSpinUp", -1, 66, 179, 6, 6, kSpinUp},
    {"EDIT", "", 1056, 48, 179, 18, 12, kEdit | kOff},
    {"SpinBtn", "dSpinDown", -1, 66, 185, 6, 6, kSpinDown},
    {"STATIC", "value", 1055, 76, 182, 21, 8, kLabel},
    {"BUTTON", "Palette", 1057, 6, 196, 36, 10, kTabCheck},
    {"SpinBtn", "uSpinUp", -1, 66, 194, 6, 6, kSpinUp},
    {"EDIT", "", 1059, 48, 194, 18, 12, kEdit | kOff},
    {"SpinBtn", "dSpinDown", -1, 66, 200, 6, 6, kSpinDown},
    {"STATIC", "value", 1058, 75, 197, 21, 8, kLabel},
    {"BUTTON", "Palette", -1, 113, 0, 130, 66, kGroupBox},
    {"BUTTON", "15 bits true colour", 1060, 118, 13, 78, 10, kRadio | WS_GROUP},
    {"BUTTON", "16 bits true colour", 1061, 118, 26, 77, 10, kRadio},
    {"BUTTON", "24 bits true colour", 1062, 118, 38, 77, 10, kRadio},
    {"BUTTON", "32 bits true colour", 1063, 118, 52, 71, 10, kRadio},
    {"BUTTON", "Paletted", 1064, 198, 14, 41, 10, kRadio},
    {"BUTTON", "EGA", 1065, 198, 27, 35, 10, kRadio},
    {"BUTTON", "Uniform", 1066, 199, 40, 35, 10, kRadio},
    {"BUTTON", "none", 1067, 199, 53, 31, 10, kRadio},
    {"BUTTON", "", -1, 112, 65, 112, 93, kGroupBox},
    {"BUTTON", "none", 1068, 118, 79, 35, 10, kRadio | WS_GROUP},
    {"BUTTON", "Spiff", 1069, 118, 90, 35, 10, kRadio},
    {"BUTTON", "Match Palette", 1070, 118, 107, 61, 10, kRadio},
    {"BUTTON", "False Colour", 1071, 118, 118, 60, 10, kRadio},
    {"STATIC", "Spiff type", 1072, 158, 83, 40, 8, kLabel},
    {"COMBOBOX", "", 1073, 157, 92, 64, 30, kColourList},
    {"STATIC", "Filename", 1074, 116, 132, 36, 8, kLabel},
    {"EDIT", "", 1075, 116, 142, 103, 13, kEdit | ES_AUTOHSCROLL | kOff},
    {"BUTTON", "Browse...", 1076, 184, 126, 35, 14, kPush | kOff},
    {"BUTTON", "", -1, 112, 159, 112, 51, kGroupBox},
    {"BUTTON", "Undercolour removal", 1077, 115, 166, 94, 10, kTabCheck | WS_GROUP},
    {"STATIC", "Filename", 1078, 115, 184, 45, 8, kLabel},
    {"EDIT", "", 1079, 115, 194, 104, 13, kEdit | ES_AUTOHSCROLL | kOff},
    {"BUTTON", "Browse...", 1080, 184, 178, 35, 14, kPush | kOff},
    {"BUTTON", "Black && White", 1081, 236, 79, 61, 10, kTabCheck},
    {"BUTTON", "Negate", 1082, 236, 93, 59, 10, kTabCheck},
    {"BUTTON", "", -1, 230, 114, 88, 96, kGroupBox},
    {"BUTTON", "Palette selection", 1083, 233, 122, 74, 10, kTabCheck},
    {"STATIC", "sort type", 1088, 238, 133, 60, 8, kLabel},
    {"COMBOBOX", "", 1084, 238, 143, 75, 45, kColourList},
    {"STATIC", "selection type", 1087, 238, 159, 62, 8, kLabel},
    {"COMBOBOX", "", 1085, 238, 169, 74, 45, kColourList},
    {"STATIC", "swap type", 1089, 238, 183, 61, 8, kLabel},
    {"COMBOBOX", "", 1086, 238, 194, 74, 45, kColourList},
};

// ---- SCALOPTDLG: every static text opens a group; radio buttons and texts
// are no tab stops ----
constexpr uint32_t kScaleText = kText | WS_GROUP | kOff;
constexpr ControlTemplate scalingControls[] = {
    {"BUTTON", "OK", 1, 226, 5, 50, 14, kDefPush},
    {"BUTTON", "Clear", 1001, 226, 24, 50, 14, kPush},
    {"BUTTON", "Help", 1002, 227, 43, 50, 14, kPush},
    {"BUTTON", "Preserve aspect ratio", 1100, 195, 130, 86, 10, kTabCheck},
    {"BUTTON", "Scale image horizontally", 1101, 5, 7, 99, 10, kTabCheck},
    {"STATIC", "scale type", 1102, 18, 18, 64, 8, kScaleText},
    {"COMBOBOX", "", 1103, 19, 29, 78, 40, kList | kOff},
    {"EDIT", "", 1104, 18, 45, 24, 12, kEdit | kOff},
    {"BUTTON", "Scale image vertically", 1105, 121, 8, 99, 10, kTabCheck},
    {"STATIC", "scale type", 1106, 134, 20, 50, 8, kScaleText},
    {"COMBOBOX", "", 1107, 134, 30, 78, 40, kList | kOff},
    {"EDIT", "", 1108, 135, 45, 24, 12, kEdit | kOff},
    {"EDIT", "", 1109, 117, 65, 18, 13, kEdit | kOff},
    {"STATIC", "%  aspect ratio", 1110, 138, 70, 65, 8, kScaleText},
    {"EDIT", "", 1111, 117, 85, 24, 13, kEdit | kOff},
    {"STATIC", "dpi X", 1112, 147, 89, 26, 8, kScaleText},
    {"EDIT", "", 1113, 117, 100, 24, 13, kEdit | kOff},
    {"STATIC", "dpi Y", 1114, 146, 105, 27, 8, kScaleText},
    {"BUTTON", "Specify image aspect ratio", 1115, 6, 65, 101, 10, kRadio},
    {"BUTTON", "Specify image resolution", 1116, 6, 84, 96, 10, kRadio},
    {"BUTTON", "Neither", 1117, 6, 103, 74, 10, kRadio},
    {"BUTTON", "Flip Image", 1118, 195, 98, 66, 10, kTabCheck},
    {"BUTTON", "Mirror Image", 1119, 195, 114, 69, 10, kTabCheck},
    {"BUTTON", "Offset Image", 1120, 5, 129, 61, 10, kTabCheck},
    {"COMBOBOX", "", 1121, 47, 45, 50, 30, kList | kOff},
    {"COMBOBOX", "", 1122, 163, 45, 50, 30, kList | kOff},
    {"EDIT", "", 1123, 6, 150, 22, 12, kEdit | kOff},
    {"COMBOBOX", "", 1124, 33, 150, 48, 30, kList | kOff},
    {"STATIC", "Xoffset   [units]", 1125, 6, 140, 74, 8, kScaleText},
    {"EDIT", "", 1126, 90, 150, 22, 12, kEdit | ES_AUTOHSCROLL | kOff},
    {"COMBOBOX", "", 1127, 116, 150, 48, 30, kList | kOff},
    {"STATIC", "Yoffset   [units]", 1128, 90, 140, 73, 8, kScaleText},
};

// ---- VIEWOPTDLG ----
constexpr ControlTemplate viewingControls[] = {
    {"BUTTON", "OK", 1, 200, 5, 50, 14, kDefPush},
    {"BUTTON", "Clear", 1001, 200, 25, 50, 14, kPush},
    {"BUTTON", "Help", 1002, 200, 45, 50, 14, kPush},
    {"BUTTON", "View image", 1130, 5, 5, 100, 10, kRadio},
    {"BUTTON", "View scaled image", 1131, 5, 17, 100, 10, kRadio},
    {"BUTTON", "View image in true colour mode", 1132, 5, 29, 119, 10, kRadio},
    {"BUTTON", "View scaled image in true colour mode", 1133, 5, 41, 157, 10, kRadio},
    {"COMBOBOX", "", 1134, 115, 15, 65, 45, kList},
    {"STATIC", "horizontal resolution", -1, 114, 6, 75, 8, kText | WS_GROUP},
    {"BUTTON", "Offset View", 1135, 5, 58, 61, 10, kTabCheck},
    {"EDIT", "", 1136, 5, 80, 22, 12, kEdit | kOff},
    {"STATIC", "Xoffset", 1137, 5, 70, 30, 8, kText | WS_GROUP | kOff},
    {"EDIT", "", 1138, 40, 80, 22, 12, kEdit | ES_AUTOHSCROLL | kOff},
    {"STATIC", "Yoffset", 1139, 40, 70, 30, 8, kText | WS_GROUP | kOff},
};

constexpr DialogTemplate mainDlg{"MAINDLG", "Kalvine Command", 0, 0, 241, 186, kModal, kFont, 8, mainControls};
constexpr DialogTemplate pathDlg{"PATHCFGDLG", "Enter DOS path to Kalvine", 0, 0, 185, 64, kModal, kFont, 8,
                                 pathControls};
constexpr DialogTemplate aboutDlg{"ABOUTDLG", "VIVIRO", 0, 0, 174, 189, kModal, kFont, 8, aboutControls};
constexpr DialogTemplate outputDlg{"OUTOPTDLG", "Output Options", 0, 0, 241, 117, kModal | DS_SETFONT, kFont, 8,
                                   outputControls};
constexpr DialogTemplate generalDlg{"GENOPTDLG", "General Options", 0, 0, 185, 140, kModal, kFont, 8,
                                    generalControls};
constexpr DialogTemplate colourDlg{"COLOPTDLG", "Colour Options", 0, 0, 324, 214, kModal, kFont, 8,
                                   colourControls};
constexpr DialogTemplate scalingDlg{"SCALOPTDLG", "Scaling Options", 0, 0, 282, 167, kModal | DS_SETFONT, kFont, 8,
                                    scalingControls};
constexpr DialogTemplate viewingDlg{"VIEWOPTDLG", "Viewing Options", 0, 0, 255, 95, kModal | DS_SETFONT, kFont, 8,
                                    viewingControls};

constexpr const DialogTemplate* allTemplates[] = {
    &mainDlg, &pathDlg, &aboutDlg, &outputDlg, &generalDlg, &colourDlg, &scalingDlg, &viewingDlg,
};

}  // namespace

const DialogTemplate* findDialogTemplate(std::string_view name) {
    for (const DialogTemplate* t : allTemplates)
        if (base::equalIgnoringCase(name, t->name)) return t;
    return nullptr;
}

std::span<const DialogTemplate* const> allDialogTemplates() { return allTemplates; }

}  // namespace res
