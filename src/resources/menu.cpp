// The main window's menu, MAINMENU.
#include "base/ascii.h"
#include "resources/control_ids.h"
#include "resources/resources.h"

namespace res {

namespace {

constexpr MenuItem fileItems[] = {
    {"&Run Kalvine", ids::menu::RunConverter},
    {"E&xit", ids::menu::Exit},
};
constexpr MenuItem configureItems[] = {
    {"Kalvine &Path", ids::menu::ConverterPath},
};
constexpr MenuItem helpItems[] = {
    {"&Help on Kalvine", ids::menu::HelpContents},
    {"&About VIVIRO", ids::menu::About},
};
constexpr MenuPopup mainPopups[] = {
    {"&File", fileItems},
    {"&Configure", configureItems},
    {"&Help", helpItems},
};
constexpr MenuTemplate mainMenu{"MAINMENU", mainPopups};

}  // namespace

const MenuTemplate* findMenu(std::string_view name) {
    return base::equalIgnoringCase(name, mainMenu.name) ? &mainMenu : nullptr;
}

}  // namespace res
