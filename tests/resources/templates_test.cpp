// The dialog templates: every dialog there, its controls complete, ids
// unique, the spin-button layout rule kept, and the rows the dialogs rely on.
#include "platform/win_types.h"
#include "resources/control_ids.h"
#include "resources/resources.h"
#include "support/program_resources.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace win;

namespace {

// The style bits that nearly every control shares. Tests that compare whole styles add the
// control's own bits to these, so a stray bit fails as surely as a lacking one.
constexpr uint32_t kChildVisible = WS_CHILD | WS_VISIBLE;

// Returns a reference so that callers need no null check. An unknown name throws, which the test
// framework reports as a failure of the running test instead of a crash on a null pointer.
const DialogTemplate& dialog(const char* name) {
    const DialogTemplate* t = test::programDialog(name);
    if (t == nullptr) throw std::runtime_error(std::string("no template ") + name);
    return *t;
}

// Finds the first control with this id in template order, or null. It suits real ids only: -1 is
// shared by many controls, and a search for it would stop at whichever comes first.
const ControlTemplate* control(const DialogTemplate& d, int id) {
    for (const ControlTemplate& c : d.controls)
        if (c.id == id) return &c;
    return nullptr;
}

// True only when all the given bits are set. With kChildVisible, a style holding WS_CHILD but not
// WS_VISIBLE gives false, where a plain non-zero test of the masked value would give true.
bool has(uint32_t style, uint32_t bits) { return (style & bits) == bits; }

// Ids of the controls that start out disabled. Controls with id -1 are not filtered out, so a
// disabled one would put -1 in the set and break the comparison with a list of real ids.
std::set<int> disabledIds(const DialogTemplate& d) {
    std::set<int> ids;
    for (const ControlTemplate& c : d.controls)
        if (c.style & WS_DISABLED) ids.insert(c.id);
    return ids;
}

}  // namespace

// Holds the set of dialogs and the outer properties of each to a table. A new dialog needs a row
// here, because the number of templates must equal the number of rows.
TEST(DialogTemplates, EveryDialogIsThereWithItsFrameAndFont) {
    struct Case {
        const char* name;
        const char* caption;
        int16_t cx, cy;
        bool setFont;
        std::size_t controls;
        // Rows that leave this out get the fixed modal frame; only the console's row names its
        // own.
        uint32_t frame = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    };
    const Case cases[] = {
        {"MAINDLG", "Kalvine Command", 241, 186, false, 22},
        {"PATHCFGDLG", "Enter DOS path to Kalvine", 185, 64, false, 6},
        {"ABOUTDLG", "VIVIRO", 174, 189, false, 0},  // author lines are ours: counted apart
        {"OUTOPTDLG", "Output Options", 241, 117, true, 11},
        {"GENOPTDLG", "General Options", 185, 140, false, 15},
        {"COLOPTDLG", "Colour Options", 324, 214, false, 72},
        {"SCALOPTDLG", "Scaling Options", 282, 167, true, 32},
        {"VIEWOPTDLG", "Viewing Options", 255, 95, true, 14},
        // The console: modeless, its caption the run's, a frame that may be resized.
        {"CONSOLEDLG", "", 400, 236, false, 9,
         WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX},
    };
    ASSERT_EQ(res::dialogTemplates().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogTemplate* t = test::programDialog(c.name);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->name, c.name);
        EXPECT_STREQ(t->caption, c.caption);
        EXPECT_EQ(t->x, 0);
        EXPECT_EQ(t->y, 0);
        EXPECT_EQ(t->cx, c.cx);
        EXPECT_EQ(t->cy, c.cy);
        // DS_SETFONT differs between dialogs, so it is masked out here and checked by itself on
        // the next line. The remaining bits must match exactly.
        EXPECT_EQ(t->style & ~DS_SETFONT, c.frame);
        EXPECT_EQ((t->style & DS_SETFONT) != 0, c.setFont);
        EXPECT_STREQ(t->fontName, "MS Sans Serif");
        EXPECT_EQ(t->pointSize, 8);
        // A zero in the table means that the number of controls is not checked here.
        if (c.controls != 0) {
            EXPECT_EQ(t->controls.size(), c.controls);
        }
    }
    // The set compares the names as strings, not as pointers, so two templates of the same name
    // would make it smaller than the table.
    std::set<std::string> listed;
    for (const DialogTemplate* t : res::dialogTemplates()) listed.insert(t->name);
    EXPECT_EQ(listed.size(), std::size(cases));
}

TEST(DialogTemplates, NamesMatchIgnoringCase) {
    EXPECT_EQ(test::programDialog("coloptdlg"), test::programDialog("COLOPTDLG"));
    EXPECT_EQ(test::programDialog("MainDlg"), test::programDialog("MAINDLG"));
    EXPECT_EQ(test::programDialog("NODLG"), nullptr);
    // The whole name must match; a known name with something after it finds nothing.
    EXPECT_EQ(test::programDialog("MAINDLGX"), nullptr);
    EXPECT_EQ(test::programDialog(""), nullptr);
}

// Rules that hold for every control of every dialog, whatever its purpose. A new control class or
// a control that starts hidden must be entered in the sets below.
TEST(DialogTemplates, ControlsAreVisibleChildrenOfKnownClassesWithUniqueIds) {
    const std::set<std::string> classes = {"BUTTON", "EDIT", "STATIC", "COMBOBOX", "SpinBtn", "msctls_progress"};
    // Shown only once there is something to show: a result's picture, a batch's progress.
    const std::set<int> shownLater = {ids::console::Picture, ids::console::FilesLabel, ids::console::Progress,
                                      ids::console::FilesCount};
    for (const DialogTemplate* t : res::dialogTemplates()) {
        SCOPED_TRACE(t->name);
        // Made anew for each dialog, since ids need to be unique only within one: 1002, for
        // instance, may serve in several.
        std::set<int> ids;
        for (const ControlTemplate& c : t->controls) {
            // The dialog's name is part of the condition, so a control elsewhere that happens to
            // have one of these ids must still be visible from the start.
            const bool later = std::string(t->name) == "CONSOLEDLG" && shownLater.count(c.id);
            // This works both ways: ordinary controls must be visible, and the ones shown later
            // must not be.
            EXPECT_EQ(has(c.style, kChildVisible), !later) << c.id << " " << c.text;
            // Checked separately because the line above is also satisfied for a later control when
            // WS_CHILD is the bit that is lacking.
            EXPECT_TRUE(has(c.style, WS_CHILD)) << c.id << " " << c.text;
            EXPECT_TRUE(classes.count(c.className)) << c.className;
            ASSERT_NE(c.text, nullptr);
            EXPECT_GT(c.cx, 0);
            EXPECT_GT(c.cy, 0);
            EXPECT_LE(c.x + c.cx, t->cx) << c.id << " " << c.text;
            // A combo box's height includes its dropped list. In COLOPTDLG, list 1086 starts at
            // 194 and is 45 high, so it ends at 239: past the dialog's 214, but within the 254
            // allowed.
            EXPECT_LE(c.y + c.cy, t->cy + 40) << c.id;  // lists reach past the frame when dropped
            // Controls that are never addressed by id share -1, so that value may repeat.
            if (c.id != -1) {
                EXPECT_TRUE(ids.insert(c.id).second) << "duplicate id " << c.id;
            }
        }
        // Every dialog answers Enter with its default push button; the
        // console has none, so that Enter closes or stops nothing unasked
        // (it presses the button that has the focus).
        int defaults = 0;
        // The button type is a number in the low bits, not a set of flags: BS_AUTOCHECKBOX is 3
        // and would pass a plain test for BS_DEFPUSHBUTTON, which is 1. The class is checked too,
        // because other classes use the same bits for other things; SS_CENTER is also 1.
        for (const ControlTemplate& c : t->controls)
            if (std::string(c.className) == "BUTTON" && (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) ++defaults;
        EXPECT_EQ(defaults, std::string(t->name) == "CONSOLEDLG" ? 0 : 1);
    }
}

// Up button (group start), edit, down button, then a control opening the next group.
TEST(DialogTemplates, SpinButtonsFollowTheLayoutRule) {
    // The edits that have spin buttons, in template order. A dialog not listed must have none.
    const std::map<std::string, std::vector<int>> served = {
        {"OUTOPTDLG", {1153}},
        {"COLOPTDLG", {1042, 1044, 1050, 1053, 1056, 1059}},
    };
    for (const DialogTemplate* t : res::dialogTemplates()) {
        SCOPED_TRACE(t->name);
        std::vector<int> edits;
        const auto& cs = t->controls;
        for (std::size_t i = 0; i < cs.size(); ++i) {
            // Each up button starts a check of the four controls from there on; down buttons are
            // passed over here and reached through their up button.
            if (std::string(cs[i].className) != "SpinBtn" || std::string(cs[i].text) != "uSpinUp") continue;
            // Stops the test before the references below could reach past the end. It also means
            // that a down button cannot be the last control of its dialog.
            ASSERT_LT(i + 3, cs.size());
            const ControlTemplate &up = cs[i], &edit = cs[i + 1], &down = cs[i + 2], &next = cs[i + 3];
            EXPECT_EQ(up.id, -1);
            // Neither button has an id of its own, so their place next to the edit is what ties
            // them to it.
            EXPECT_EQ(up.style, kChildVisible | WS_GROUP);
            EXPECT_STREQ(edit.className, "EDIT");
            EXPECT_FALSE(edit.style & WS_GROUP);
            EXPECT_STREQ(down.className, "SpinBtn");
            EXPECT_STREQ(down.text, "dSpinDown");
            EXPECT_EQ(down.id, -1);
            // Exact equality also rules out WS_TABSTOP and WS_GROUP: the Tab key skips the button,
            // and it stays in the group its up button opened.
            EXPECT_EQ(down.style, kChildVisible);
            // A group runs until the next control with WS_GROUP, so without this bit the following
            // controls would join the spin group.
            EXPECT_TRUE(next.style & WS_GROUP) << next.id;
            // 6 x 6 at the edit's right edge, the up one level with its top.
            EXPECT_EQ(up.x, edit.x + edit.cx);
            EXPECT_EQ(up.y, edit.y);
            EXPECT_EQ(down.x, up.x);
            // Example: edit 1153 is at x 6, y 70 and is 18 x 12, so both buttons are at x 24, the
            // up one at y 70 and the down one at y 76. Together they fill the edit's height of 12.
            EXPECT_EQ(down.y, up.y + 6);
            for (const ControlTemplate* b : {&up, &down}) {
                EXPECT_EQ(b->cx, 6);
                EXPECT_EQ(b->cy, 6);
            }
            edits.push_back(edit.id);
        }
        int spinCount = 0;
        for (const ControlTemplate& c : cs)
            if (std::string(c.className) == "SpinBtn") ++spinCount;
        // Each edit found accounts for two buttons. A stray down button, or an up button with
        // another text, is missed by the loop above but makes this count differ.
        EXPECT_EQ(spinCount, static_cast<int>(2 * edits.size()));
        auto it = served.find(t->name);
        EXPECT_EQ(edits, it == served.end() ? std::vector<int>{} : it->second);
    }
}

TEST(DialogTemplates, InitiallyDisabledControls) {
    // The state before any dialog code has run. An empty set demands that nothing in that dialog
    // starts disabled.
    const std::map<std::string, std::set<int>> expected = {
        {"MAINDLG", {}},
        {"PATHCFGDLG", {}},
        {"ABOUTDLG", {}},
        {"OUTOPTDLG", {1151, 1152, 1153, 1154}},
        {"GENOPTDLG", {1029, 1031}},
        {"COLOPTDLG", {1041, 1042, 1043, 1044, 1046, 1047, 1048, 1049, 1050, 1052, 1053, 1055, 1056, 1058, 1059,
                       1072, 1073, 1074, 1075, 1076, 1078, 1079, 1080, 1084, 1085, 1086, 1087, 1088, 1089}},
        {"SCALOPTDLG", {1102, 1103, 1104, 1106, 1107, 1108, 1109, 1110, 1111, 1112,
                        1113, 1114, 1121, 1122, 1123, 1124, 1125, 1126, 1127, 1128}},
        {"VIEWOPTDLG", {1136, 1137, 1138, 1139}},
    };
    for (const auto& [name, ids] : expected) EXPECT_EQ(disabledIds(dialog(name.c_str())), ids) << name;
}

// The Tab key moves between controls with WS_TABSTOP, and the arrow keys move within a group, so
// these bits decide how each dialog is used from the keyboard.
TEST(DialogTemplates, TabStopsAndGroups) {
    // The General dialog: every control a tab stop, no groups.
    for (const ControlTemplate& c : dialog("GENOPTDLG").controls) {
        EXPECT_TRUE(c.style & WS_TABSTOP) << c.id;
        EXPECT_FALSE(c.style & WS_GROUP) << c.id;
    }
    // The Scaling dialog: every text opens a group and nothing else does;
    // radio buttons and texts are no tab stops, everything else is.
    for (const ControlTemplate& c : dialog("SCALOPTDLG").controls) {
        const bool isText = std::string(c.className) == "STATIC";
        // The class must be checked along with the type, as the same low bits mean something else
        // in the style of an edit, text or list.
        const bool isRadio = (c.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON && std::string(c.className) == "BUTTON";
        EXPECT_EQ((c.style & WS_GROUP) != 0, isText) << c.id;
        EXPECT_EQ((c.style & WS_TABSTOP) != 0, !isText && !isRadio) << c.id;
    }
    // Radio groups of the Colour dialog: the first of each opens the group,
    // none is a tab stop.
    const DialogTemplate& colour = dialog("COLOPTDLG");
    // Two groups follow each other here: 1060 to 1067 and 1068 to 1071. If 1068 lost its WS_GROUP,
    // they would merge and only one of the twelve buttons could stay chosen.
    for (int id = 1060; id <= 1071; ++id) {
        const ControlTemplate* c = control(colour, id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(c->style & BS_TYPEMASK, BS_AUTORADIOBUTTON) << id;
        EXPECT_FALSE(c->style & WS_TABSTOP) << id;
        EXPECT_EQ((c->style & WS_GROUP) != 0, id == 1060 || id == 1068) << id;
    }
    // The main dialog's tab order begins with Execute.
    for (const ControlTemplate& c : dialog("MAINDLG").controls) {
        // Only the first tab stop in template order matters, so the loop ends there.
        if (c.style & WS_TABSTOP) {
            EXPECT_EQ(c.id, 1000);
            break;
        }
    }
}

// Samples of single controls compared field by field. Since a row is found by its index, inserting
// or moving a control shifts every later row of that dialog, even when nothing else about it has
// changed.
TEST(DialogTemplates, ExactRows) {
    struct Row {
        const char* dialog;
        int index;  // in template order
        const char* className;
        const char* text;
        int id;
        int16_t x, y, cx, cy;
        uint32_t style;
    };
    const uint32_t cv = kChildVisible;
    const Row rows[] = {
        {"MAINDLG", 0, "BUTTON", "Input image", -1, 5, 2, 82, 68, cv | BS_GROUPBOX},
        {"MAINDLG", 3, "BUTTON", "Execute", 1000, 183, 4, 50, 14, cv | BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"MAINDLG", 6, "BUTTON", "Exit", 2, 183, 58, 50, 14, cv | WS_TABSTOP},
        {"MAINDLG", 11, "BUTTON", "Scaling...", 1010, 98, 84, 41, 14, cv | WS_TABSTOP},
        {"MAINDLG", 17, "EDIT", "", 1013, 5, 140, 230, 35,
         cv | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY},
        {"MAINDLG", 18, "EDIT", "", 1003, 10, 24, 71, 13, cv | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
        {"MAINDLG", 21, "STATIC", "Filename", -1, 100, 15, 30, 8, cv | SS_LEFT},
        {"PATHCFGDLG", 2, "EDIT", "", 1160, 5, 23, 115, 13, cv | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
        {"PATHCFGDLG", 5, "BUTTON", "Browse...", 1170, 68, 42, 50, 14, cv | WS_TABSTOP},
        {"OUTOPTDLG", 3, "COMBOBOX", "", 1150, 6, 18, 150, 97,
         cv | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
        {"OUTOPTDLG", 6, "STATIC", "Parameter", 1152, 6, 36, 76, 8, cv | SS_LEFT | WS_GROUP | WS_DISABLED},
        {"OUTOPTDLG", 8, "EDIT", "", 1153, 6, 70, 18, 12, cv | WS_BORDER | WS_TABSTOP | WS_DISABLED},
        {"GENOPTDLG", 12, "COMBOBOX", "", 1029, 95, 80, 80, 45,
         cv | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_DISABLED},
        {"GENOPTDLG", 13, "BUTTON", "Override input type", 1030, 95, 108, 81, 10, cv | BS_AUTOCHECKBOX | WS_TABSTOP},
        {"COLOPTDLG", 2, "BUTTON", "Help", 1002, 267, 38, 50, 14, cv | WS_TABSTOP},
        {"COLOPTDLG", 46, "BUTTON", "none", 1067, 199, 53, 31, 10, cv | BS_AUTORADIOBUTTON},
        {"COLOPTDLG", 47, "BUTTON", "", -1, 112, 65, 112, 93, cv | BS_GROUPBOX},
        {"COLOPTDLG", 57, "BUTTON", "", -1, 112, 159, 112, 51, cv | BS_GROUPBOX},
        {"COLOPTDLG", 58, "BUTTON", "Undercolour removal", 1077, 115, 166, 94, 10,
         cv | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {"COLOPTDLG", 62, "BUTTON", "Black && White", 1081, 236, 79, 61, 10, cv | BS_AUTOCHECKBOX | WS_TABSTOP},
        {"COLOPTDLG", 71, "COMBOBOX", "", 1086, 238, 194, 74, 45,
         cv | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_DISABLED},
        {"SCALOPTDLG", 13, "STATIC", "%  aspect ratio", 1110, 138, 70, 65, 8, cv | SS_LEFT | WS_GROUP | WS_DISABLED},
        {"SCALOPTDLG", 20, "BUTTON", "Neither", 1117, 6, 103, 74, 10, cv | BS_AUTORADIOBUTTON},
        {"SCALOPTDLG", 28, "STATIC", "Xoffset   [units]", 1125, 6, 140, 74, 8, cv | SS_LEFT | WS_GROUP | WS_DISABLED},
        {"SCALOPTDLG", 29, "EDIT", "", 1126, 90, 150, 22, 12,
         cv | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | WS_DISABLED},
        {"VIEWOPTDLG", 6, "BUTTON", "View scaled image in true colour mode", 1133, 5, 41, 157, 10,
         cv | BS_AUTORADIOBUTTON},
        {"VIEWOPTDLG", 8, "STATIC", "horizontal resolution", -1, 114, 6, 75, 8, cv | SS_LEFT | WS_GROUP},
        {"VIEWOPTDLG", 12, "EDIT", "", 1138, 40, 80, 22, 12,
         cv | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | WS_DISABLED},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.dialog) + " #" + std::to_string(r.index));
        const DialogTemplate& d = dialog(r.dialog);
        // An index past the end stops the test here, before it is used to read a control.
        ASSERT_LT(static_cast<std::size_t>(r.index), d.controls.size());
        const ControlTemplate& c = d.controls[static_cast<std::size_t>(r.index)];
        EXPECT_STREQ(c.className, r.className);
        // The text is compared as stored, so the doubled ampersand of "Black && White" stays
        // doubled; on screen it is drawn as one.
        EXPECT_STREQ(c.text, r.text);
        EXPECT_EQ(c.id, r.id);
        EXPECT_EQ(c.x, r.x);
        EXPECT_EQ(c.y, r.y);
        EXPECT_EQ(c.cx, r.cx);
        EXPECT_EQ(c.cy, r.cy);
        // The whole style is compared, so an extra bit fails too, such as WS_TABSTOP on a label.
        EXPECT_EQ(c.style, r.style);
    }
}

// Template order is also tab order, and it does not follow the numbers: 1042 comes before 1041,
// and 1088 before 1084. Sorting the controls by id would change how the keyboard moves through the
// dialog. Controls with id -1 are left out, so this list does not fix their places.
TEST(DialogTemplates, ColourDialogIdsInTemplateOrder) {
    std::vector<int> ids;
    for (const ControlTemplate& c : dialog("COLOPTDLG").controls)
        if (c.id != -1) ids.push_back(c.id);
    const std::vector<int> expected = {
        1,    1001, 1002, 1040, 1042, 1041, 1044, 1043, 1045, 1046, 1047, 1048, 1050, 1049, 1051, 1053, 1052, 1054,
        1056, 1055, 1057, 1059, 1058, 1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068, 1069, 1070, 1071, 1072,
        1073, 1074, 1075, 1076, 1077, 1078, 1079, 1080, 1081, 1082, 1083, 1088, 1084, 1087, 1085, 1089, 1086,
    };
    EXPECT_EQ(ids, expected);
}

TEST(DialogTemplates, AboutBox) {
    const DialogTemplate& about = dialog("ABOUTDLG");
    // The icon, the title, at least one author line and the OK button. The checks below find the
    // icon, title and button by position, so new lines belong between the title and the button.
    ASSERT_GE(about.controls.size(), 4u);
    const ControlTemplate& icon = about.controls.front();
    EXPECT_STREQ(icon.className, "STATIC");
    // A number sign followed by digits names a resource by number: this is icon 400.
    EXPECT_STREQ(icon.text, "#400");
    EXPECT_EQ(icon.style & SS_TYPEMASK, SS_ICON);
    // Centred in the dialog's width of 174: 78 plus half of 18 is 87.
    EXPECT_EQ(icon.x, 78);
    EXPECT_EQ(icon.y, 6);
    EXPECT_EQ(icon.cx, 18);
    EXPECT_EQ(icon.cy, 20);

    const ControlTemplate& title = about.controls[1];
    EXPECT_STREQ(title.text, "Kalvine Helper V1.01");
    EXPECT_EQ(title.style & SS_TYPEMASK, SS_CENTER);
    EXPECT_EQ(title.x, 0);
    EXPECT_EQ(title.y, 33);
    EXPECT_EQ(title.cx, 172);
    EXPECT_EQ(title.cy, 8);

    // Must stay the last control, because the loop over the author lines stops just before it.
    const ControlTemplate& ok = about.controls.back();
    EXPECT_EQ(ok.id, 1);
    EXPECT_STREQ(ok.text, "OK");
    EXPECT_EQ(ok.style, kChildVisible | BS_DEFPUSHBUTTON | WS_TABSTOP);
    // Centred like the icon: 71 plus half of 32 is 87.
    EXPECT_EQ(ok.x, 71);
    EXPECT_EQ(ok.y, 172);
    EXPECT_EQ(ok.cx, 32);
    EXPECT_EQ(ok.cy, 14);

    // The author lines: static texts between y 42 and 155.
    for (std::size_t i = 2; i + 1 < about.controls.size(); ++i) {
        const ControlTemplate& line = about.controls[i];
        EXPECT_STREQ(line.className, "STATIC");
        EXPECT_EQ(line.id, -1);
        // The title ends at 33 + 8 = 41, so a line from 42 on does not touch it.
        EXPECT_GE(line.y, 42);
        // Leaves 17 units free above the OK button, which starts at 172. A further author line has
        // to fit within this limit, or the button and the dialog's height must change as well.
        EXPECT_LE(line.y + line.cy, 155);
        EXPECT_NE(std::string(line.text), "");
    }
}
