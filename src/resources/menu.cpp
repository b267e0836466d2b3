// The main window's menu, MAINMENU.
#include "resources/control_ids.h"
#include "resources/resources.h"

namespace res {

namespace {

using win::MenuItemTemplate;
using win::MenuPopupTemplate;
using win::MenuTemplate;

// The letter after & is the item's keyboard mnemonic, as X in E&xit, so each letter should be used
// once within a popup.
constexpr MenuItemTemplate fileItems[] = {
    {"&Run Kalvine", ids::menu::RunConverter},
    {"E&xit", ids::menu::Exit},
};
constexpr MenuItemTemplate configureItems[] = {
    {"Kalvine &Path", ids::menu::ConverterPath},
};
constexpr MenuItemTemplate helpItems[] = {
    {"&Help on Kalvine", ids::menu::HelpContents},
    {"&About VIVIRO", ids::menu::About},
};
constexpr MenuPopupTemplate mainPopups[] = {
    {"&File", fileItems},
    {"&Configure", configureItems},
    {"&Help", helpItems},
};
constexpr MenuTemplate mainMenu{"MAINMENU", mainPopups};

constexpr const MenuTemplate* allMenus[] = {&mainMenu};

}  // namespace

// The span only points at allMenus, which has static storage, so it stays valid after the return;
// another menu is found only once its address is added there.
std::span<const win::MenuTemplate* const> menus() { return allMenus; }

}  // namespace res
