// The system keys in the program: Alt with a letter types nothing into any
// edit of any dialog, Alt with a menu's mnemonic drops that popup down, and
// Alt+F4 ends the program from its main window.
#include "resources/control_ids.h"
#include "shell/shell.h"
#include "support/program_resources.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ids;

using namespace win;
using test::ScriptedDriver;

namespace {

// The single-line edits of a dialog template, in template order.
std::vector<int> editsOf(const char* templateName) {
    std::vector<int> ids;
    const win::DialogTemplate* tpl = test::programDialog(templateName);
    if (!tpl) {
        ADD_FAILURE() << "no template " << templateName;
        return ids;
    }
    for (const win::ControlTemplate& c : tpl->controls)
        if (std::string(c.className) == "EDIT" && !(c.style & ES_MULTILINE)) ids.push_back(c.id);
    return ids;
}

// Types "7" into every edit of the active dialog (enabling the ones its
// options keep disabled: the keys do not depend on why an edit is enabled),
// then the Alt letters of the report that found them typed; every edit still
// reads "7" and the dialog stays the one it was.
void typeAltLettersEverywhere(ScriptedDriver& s, const char* templateName, const std::string& caption) {
    for (int id : editsOf(templateName)) {
        s.expect([&s, id] { enableWindow(s.control(id), true); });
        s.replaceText(id, "7");
        for (WPARAM letter : {'Q', 'Z', 'K', 'O', 'G'}) s.altKey(letter);
        s.altKey('Q', true);
        s.expect([&s, id, caption] {
            EXPECT_EQ(s.activeCaption(), caption);
            EXPECT_EQ(s.text(id), "7") << caption << ", edit " << id;
        });
    }
}

}  // namespace

TEST(SystemKeys, AltWithALetterTypesNothingInAnyEdit) {
    test::freshSettingsDir();
    ScriptedDriver s;
    s.menu(menu::RunConverter);
    // The report's own case first: a file name, then Alt+Q.
    s.type(main::InputFile, "abc").altKey('Q').expect([&] {
        EXPECT_EQ(s.text(main::InputFile), "abc");
        EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE abc");
    });
    typeAltLettersEverywhere(s, "MAINDLG", "Kalvine Command");
    s.expect([&] { EXPECT_EQ(s.text(main::CommandLine).find_first_of("qzkogQ"), std::string::npos); });

    struct OptionDialog {
        int button;
        const char* templateName;
        const char* caption;
    };
    const OptionDialog options[] = {
        {main::OutputOptions, "OUTOPTDLG", "Output Options"},
        {main::GeneralOptions, "GENOPTDLG", "General Options"},
        {main::ColourOptions, "COLOPTDLG", "Colour Options"},
        {main::ScalingOptions, "SCALOPTDLG", "Scaling Options"},
        {main::ViewingOptions, "VIEWOPTDLG", "Viewing Options"},
    };
    for (const OptionDialog& d : options) {
        s.click(d.button);
        typeAltLettersEverywhere(s, d.templateName, d.caption);
        s.click(common::Clear).click(common::Ok);  // Clear first: OK then finds nothing to refuse
    }
    s.click(main::Exit);
    s.menu(menu::ConverterPath);
    typeAltLettersEverywhere(s, "PATHCFGDLG", "Enter DOS path to Kalvine");
    s.click(path::Cancel).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
    EXPECT_TRUE(s.messageBoxes.empty());
    EXPECT_TRUE(s.menusOpened.empty()) << "no Alt letter reached the main window's menu from a dialog";
}

TEST(SystemKeys, AltWithAMenusMnemonicDropsThatPopupDown) {
    test::freshSettingsDir();
    ScriptedDriver s;
    // &File, &Configure, &Help; X and R are the mnemonics of items, not of popups.
    s.altKey('F').altKey('C').altKey('H', true).altKey('X').altKey('R');
    s.expect([&] {
        const HWND main = shell::mainWindow;
        std::vector<std::pair<HWND, int>> want = {{main, 0}, {main, 1}, {main, 2}};
        EXPECT_EQ(s.menusOpened, want);
        EXPECT_EQ(s.activeWindow(), shell::mainWindow) << "no command was chosen";
    });
    // While a dialog runs, the main window takes no keys at all.
    s.menu(menu::About).altKey('F').key(VK_RETURN);
    s.expect([&] { EXPECT_EQ(s.menusOpened.size(), 3u); });
    s.menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}
