// Inside the layer: finding a resource of the module an instance handle
// belongs to. An instance whose module handed over no resources has none.
#pragma once

#include "platform/resource_table.h"

#include <string_view>

namespace win::layer {

const DialogTemplate* findDialogTemplate(HINSTANCE inst, std::string_view name);
const MenuTemplate* findMenu(HINSTANCE inst, std::string_view name);
const BitmapResource* findBitmap(HINSTANCE inst, std::string_view name);
const IconResource* findIcon(HINSTANCE inst, uint16_t id);
const char* findString(HINSTANCE inst, UINT id);  // null when the id has no text

}  // namespace win::layer
