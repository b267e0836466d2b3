// String resources: the program's string table.
#include "base/utf8.h"
#include "platform/module_resources.h"
#include "platform/win_api.h"

namespace win {

int loadString(HINSTANCE inst, UINT id, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    const char* text = layer::findString(inst, id);
    // An id with no text still empties the buffer, so a caller that ignores the 0 reads an empty
    // string, not old contents.
    if (text == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    return static_cast<int>(base::copyText(buffer, static_cast<std::size_t>(size), text));
}

}  // namespace win
