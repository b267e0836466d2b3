// The program's resources, as data: dialog templates, the menu, the icon, the
// two spin bitmaps and the string table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace res {

// One control of a dialog template, in template order. Positions and sizes are
// dialog units; style holds the window and control style bits (values of
// platform/win_types.h), WS_CHILD and WS_VISIBLE included.
struct ControlTemplate {
    const char* className;  // "BUTTON", "EDIT", "STATIC", "COMBOBOX", "SpinBtn"
    const char* text;       // for an SS_ICON static: the icon's id as "#400"
    int16_t id;
    int16_t x, y, cx, cy;
    uint32_t style;
};

struct DialogTemplate {
    const char* name;      // "MAINDLG", ...
    const char* caption;
    int16_t x, y, cx, cy;
    uint32_t style;        // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME ...
    const char* fontName;  // "MS Sans Serif"
    int16_t pointSize;     // 8
    std::span<const ControlTemplate> controls;
};

// Null when there is no template of that name (matched ignoring case).
const DialogTemplate* findDialogTemplate(std::string_view name);
std::span<const DialogTemplate* const> allDialogTemplates();

struct MenuItem {
    const char* text;  // with '&' before the mnemonic
    uint16_t id;
};
struct MenuPopup {
    const char* text;
    std::span<const MenuItem> items;
};
struct MenuTemplate {
    const char* name;  // "MAINMENU"
    std::span<const MenuPopup> popups;
};
const MenuTemplate* findMenu(std::string_view name);  // ignoring case

// A device-independent bitmap resource, exactly as stored.
struct BitmapResource {
    const char* name;  // "SPINUP", "SPINDOWN"
    std::span<const uint8_t> bytes;
};
const BitmapResource* findBitmap(std::string_view name);  // ignoring case

// An icon resource: 32 x 32 pixels of 16 colours, as palette indices
// (row-major, top row first) and the standard 16-colour palette.
struct IconResource {
    uint16_t id;  // 400
    int16_t width, height;
    std::span<const uint8_t> indices;
    std::span<const uint32_t> palette;  // 0x00RRGGBB
};
const IconResource* findIcon(uint16_t id);

// The string table, ids 1 to 311. Null for an id that has no text.
const char* stringTableText(int id);

}  // namespace res
