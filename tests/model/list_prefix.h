// How a drop-down list shows a stored code again: the first entry, from the
// top, whose text begins with it.
#pragma once

#include "resources/string_ids.h"
#include "resources/string_table.h"

#include <string_view>

namespace model_test {

// The id of that entry among the run's string-table ids, or 0.
inline int firstEntryWithPrefix(strings::Run run, std::string_view prefix) {
    for (int id = run.first; id <= run.last; ++id) {
        const char* text = res::stringTableText(id);
        if (text != nullptr && std::string_view(text).starts_with(prefix)) return id;
    }
    return 0;
}

}  // namespace model_test
