// How a drop-down list shows a stored code again: the first entry, from the
// top, whose text begins with it.
#pragma once

#include "resources/resources.h"

#include <string_view>

namespace model_test {

// The id of that entry among the string-table ids first..last, or 0.
inline int firstEntryWithPrefix(int first, int last, std::string_view prefix) {
    for (int id = first; id <= last; ++id) {
        const char* text = res::stringTableText(id);
        if (text != nullptr && std::string_view(text).starts_with(prefix)) return id;
    }
    return 0;
}

}  // namespace model_test
