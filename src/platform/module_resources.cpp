// The modules' resources, by instance handle: handed over by each program at
// start, found by name (without regard to case) or by id.
#include "platform/module_resources.h"

#include "base/ascii.h"
#include "platform/win_api.h"

#include <map>

namespace win {

namespace {

std::map<HINSTANCE, ModuleResources>& modules() {
    static std::map<HINSTANCE, ModuleResources> byInstance;
    return byInstance;
}

const ModuleResources* resourcesOf(HINSTANCE inst) {
    auto it = modules().find(inst);
    return it != modules().end() ? &it->second : nullptr;
}

// The first entry of `list` whose name matches, ignoring case.
template <typename T>
const T* named(std::span<const T* const> list, std::string_view name) {
    for (const T* entry : list)
        if (entry != nullptr && base::equalIgnoringCase(name, entry->name)) return entry;
    return nullptr;
}

}  // namespace

void setModuleResources(HINSTANCE inst, const ModuleResources& resources) { modules()[inst] = resources; }

namespace layer {

const DialogTemplate* findDialogTemplate(HINSTANCE inst, std::string_view name) {
    const ModuleResources* m = resourcesOf(inst);
    return m ? named(m->dialogs, name) : nullptr;
}

const MenuTemplate* findMenu(HINSTANCE inst, std::string_view name) {
    const ModuleResources* m = resourcesOf(inst);
    return m ? named(m->menus, name) : nullptr;
}

const BitmapResource* findBitmap(HINSTANCE inst, std::string_view name) {
    const ModuleResources* m = resourcesOf(inst);
    return m ? named(m->bitmaps, name) : nullptr;
}

const IconResource* findIcon(HINSTANCE inst, uint16_t id) {
    const ModuleResources* m = resourcesOf(inst);
    if (!m) return nullptr;
    for (const IconResource* icon : m->icons)
        if (icon != nullptr && icon->id == id) return icon;
    return nullptr;
}

const char* findString(HINSTANCE inst, UINT id) {
    const ModuleResources* m = resourcesOf(inst);
    if (!m || id >= m->strings.size()) return nullptr;
    return m->strings[id];
}

}  // namespace layer

}  // namespace win
