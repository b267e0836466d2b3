// The main window's menu, MAINMENU.
#include "base/ascii.h"
#include "resources/resources.h"

namespace res {

namespace {

constexpr MenuItem fileItems[] = {
    {"&Run Kalvine", 40006},
    {"E&xit", 40001},
};
constexpr MenuItem configureItems[] = {
    {"Kalvine &Path", 40002},
};
constexpr MenuItem helpItems[] = {
    {"&Help on Kalvine", 40004},
    {"&About VIVIRO", 40005},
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
