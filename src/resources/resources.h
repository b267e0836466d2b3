// The program's resources, as data: dialog templates, the menu, the icon, the
// two spin bitmaps and the string table, gathered in the one table that the
// program hands to the layer at start.
#pragma once

#include "platform/resource_table.h"
#include "resources/string_table.h"

#include <span>

namespace res {

// Everything the program carries, for setModuleResources.
const win::ModuleResources& programResources();

// The parts of it, as each data file gives them.
std::span<const win::DialogTemplate* const> dialogTemplates();
std::span<const win::MenuTemplate* const> menus();
std::span<const win::BitmapResource* const> bitmaps();
std::span<const win::IconResource* const> icons();
std::span<const char* const> stringTable();  // by id: entry 0 is null

}  // namespace res
