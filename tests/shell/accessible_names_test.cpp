// What a screen reader hears of every dialog, from the layer's naming rules
// under the scripted driver: each control's name and kind against the table
// the Qt driver's test also reads, the boxes that tell two buttons apart and
// the label each edit or list is told it has. The rules compare positions in
// dialog units, so the names are the same at every font size.
#include "resources/control_ids.h"
#include "support/dialog_names.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>

using namespace ids;
using namespace win;

namespace {

void expectNames(test::ScriptedDriver& s, const char* templateName, const std::string& font) {
    std::span<const test::names::Seen> expected;
    for (const test::names::DialogNames& d : test::names::kDialogs)
        if (std::string(d.templateName) == templateName) expected = d.controls;
    std::vector<HWND> controls = childWindows(s.activeWindow());
    ASSERT_EQ(controls.size(), expected.size()) << templateName;
    for (size_t i = 0; i < controls.size(); ++i) {
        std::string where = std::string(templateName) + " control " + std::to_string(i) + " (id " +
                            std::to_string(getDlgCtrlID(controls[i])) + "), " + font;
        EXPECT_EQ(accessibleName(controls[i]), expected[i].name) << where;
        EXPECT_EQ(windowInfo(controls[i])->kind, expected[i].kind) << where;
    }
    EXPECT_EQ(accessibleName(s.activeWindow()), s.activeCaption()) << templateName;
    // Whatever the table says: no two controls a user reaches are named
    // alike, and no name holds a run of blanks.
    std::set<std::string> reached;
    for (HWND control : controls) {
        const std::string name = accessibleName(control);
        EXPECT_EQ(name.find("  "), std::string::npos) << templateName << ": " << name;
        const WindowKind kind = windowInfo(control)->kind;
        if (kind == WindowKind::Text || kind == WindowKind::GroupBox || kind == WindowKind::Icon) continue;
        EXPECT_TRUE(reached.insert(name).second) << templateName << ": two controls named " << name;
    }
}

}  // namespace

TEST(AccessibleNames, EveryControlOfEveryDialogIsNamedAtEveryFontSize) {
    struct Font {
        const char* name;
        int x, y;
    };
    const Font fonts[] = {{"the fixed font", 6, 13}, {"the desktop's 8 points", 7, 16}, {"twice the size", 12, 26}};
    struct OptionDialog {
        int button;
        const char* templateName;
    };
    const OptionDialog options[] = {
        {main::OutputOptions, "OUTOPTDLG"},   {main::GeneralOptions, "GENOPTDLG"},  {main::ColourOptions, "COLOPTDLG"},
        {main::ScalingOptions, "SCALOPTDLG"}, {main::ViewingOptions, "VIEWOPTDLG"},
    };
    for (const Font& font : fonts) {
        test::ScriptedDriver s;
        s.fontBaseX = font.x;
        s.fontBaseY = font.y;
        s.menu(menu::RunConverter).expect([&] { expectNames(s, "MAINDLG", font.name); });
        for (const OptionDialog& o : options)
            s.click(o.button).expect([&] { expectNames(s, o.templateName, font.name); }).click(IDOK);
        s.click(main::Exit)
            .menu(menu::ConverterPath)
            .expect([&] { expectNames(s, "PATHCFGDLG", font.name); })
            .click(IDCANCEL)
            .menu(menu::About)
            .expect([&] { expectNames(s, "ABOUTDLG", font.name); })
            .click(IDOK)
            .menu(menu::Exit);
        EXPECT_EQ(test::runProgram(s), 0) << font.name;
    }
}

TEST(AccessibleNames, ABoxTellsApartWhatItsNameDoesNot) {
    struct Case {
        int id;
        const char* description;
    };
    const Case mainCases[] = {
        {main::BrowseInput, ""},  // "Input image Browse..." says it already
        {main::BrowseOutput, ""}, {main::AdditionalOptions, "Options"},
        {main::InputFile, ""},  // "Input image Filename" says it already
        {main::Execute, ""},    // in no box
        {main::CommandLine, ""},
    };
    test::ScriptedDriver s;
    test::runInMainDialog(s, [&](test::ScriptedDriver& s) {
        s.expect([&] {
            for (const Case& c : mainCases) EXPECT_EQ(accessibleDescription(s.control(c.id)), c.description) << c.id;
        });
    });
}

TEST(AccessibleNames, AnEditOrAListIsToldItsLabelOnceAndNoOtherControlIs) {
    struct Case {
        int id;
        int label;  // 0: none
    };
    // Xoffset's text labels both the number and its units; it stays with the number.
    const Case scaling[] = {
        {scaling::OffsetX, scaling::OffsetXLabel},
        {scaling::OffsetXUnits, 0},
        {scaling::DpiX, scaling::DpiXLabel},
        {scaling::HorizontalType, scaling::HorizontalTypeLabel},
        {scaling::HorizontalUnits, 0},  // named by the check box above it, which is no label
        {scaling::Flip, 0},
        {scaling::DpiXLabel, 0},
    };
    test::ScriptedDriver s;
    test::runInMainDialog(s, [&](test::ScriptedDriver& s) {
        s.click(main::ScalingOptions)
            .expect([&] {
                for (const Case& c : scaling)
                    EXPECT_EQ(accessibleLabel(s.control(c.id)), c.label ? s.control(c.label) : 0) << c.id;
            })
            .click(IDOK);
    });
}
