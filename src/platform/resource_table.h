// A module's resources as the layer reads them: dialog templates, menus,
// bitmaps, icons and the string table. The program hands its table to the
// layer at start (setModuleResources); from then on every load through an
// instance handle of the module reads it, names matching without regard to
// case, as the original system finds a module's resources.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <span>

namespace win {

// One control of a dialog template, in template order. Positions and sizes are
// dialog units; style holds the window and control style bits, WS_CHILD and
// WS_VISIBLE included.
struct ControlTemplate {
    const char* className;  // "BUTTON", "EDIT", "STATIC", "COMBOBOX", or a registered class
    const char* text;       // for an SS_ICON static: the icon's id as "#400"
    int16_t id;
    int16_t x, y, cx, cy;
    uint32_t style;
};

struct DialogTemplate {
    const char* name;  // "MAINDLG", ...
    const char* caption;
    int16_t x, y, cx, cy;
    uint32_t style;        // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME ...
    const char* fontName;  // "MS Sans Serif"
    int16_t pointSize;     // 8
    std::span<const ControlTemplate> controls;
};

struct MenuItemTemplate {
    const char* text;  // with '&' before the mnemonic
    uint16_t id;
};
struct MenuPopupTemplate {
    const char* text;
    std::span<const MenuItemTemplate> items;
};
struct MenuTemplate {
    const char* name;  // "MAINMENU"
    std::span<const MenuPopupTemplate> popups;
};

// A device-independent bitmap resource, exactly as stored.
struct BitmapResource {
    const char* name;  // "SPINUP", "SPINDOWN"
    std::span<const uint8_t> bytes;
};

// An icon resource: its pixels as palette indices (row-major, top row
// first) and its palette.
struct IconResource {
    uint16_t id;  // 400
    int16_t width, height;
    std::span<const uint8_t> indices;
    std::span<const uint32_t> palette;  // 0x00RRGGBB
};

// Everything a module carries. The string table is indexed by id: entry 0
// and any id without a text are null.
struct ModuleResources {
    std::span<const DialogTemplate* const> dialogs;
    std::span<const MenuTemplate* const> menus;
    std::span<const BitmapResource* const> bitmaps;
    std::span<const IconResource* const> icons;
    std::span<const char* const> strings;
};

}  // namespace win
