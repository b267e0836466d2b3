// The program's resources as the layer finds them: handed over under an
// instance handle, then looked up by name or id, without regard to case, as
// dialogBox, loadBitmap, loadIcon, loadString and the class menu do.
#pragma once

#include "platform/module_resources.h"
#include "platform/win_api.h"
#include "resources/resources.h"

#include <string_view>

namespace test {

// The instance the tests' own runs of the program's resources use, as the
// program's entry is started with.
inline constexpr win::HINSTANCE kProgramInstance = 1;

// What the program's entry does first: the layer is given its resources.
inline void handOverProgramResources(win::HINSTANCE inst = kProgramInstance) {
    win::setModuleResources(inst, res::programResources());
}

inline const win::DialogTemplate* programDialog(std::string_view name) {
    handOverProgramResources();
    return win::layer::findDialogTemplate(kProgramInstance, name);
}
inline const win::MenuTemplate* programMenu(std::string_view name) {
    handOverProgramResources();
    return win::layer::findMenu(kProgramInstance, name);
}
inline const win::BitmapResource* programBitmap(std::string_view name) {
    handOverProgramResources();
    return win::layer::findBitmap(kProgramInstance, name);
}
inline const win::IconResource* programIcon(uint16_t id) {
    handOverProgramResources();
    return win::layer::findIcon(kProgramInstance, id);
}

}  // namespace test
