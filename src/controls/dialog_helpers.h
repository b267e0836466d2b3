// The small operations every option dialog uses.
#pragma once

#include "platform/win_api.h"
#include "platform/win_types.h"
#include "resources/string_ids.h"

#include <algorithm>
#include <string>

namespace controls {

// Enables (on != 0) or disables the dialog's control `id`; a missing control is passed over.
void enableDialogControl(win::HWND dialog, int16_t id, int16_t on);

// Ticks the check box or radio button `id` (on != 0) or clears it.
void tick(win::HWND dialog, int id, uint16_t on);
// 1 when the check box or radio button `id` is ticked, else 0: a flag to store.
uint16_t ticked(win::HWND dialog, int id);
// Empties the list and disables it: a switched-off list.
void emptyList(win::HWND dialog, int16_t listId);

// Empties the list, adds the string-table texts of the run (first to last)
// of the dialog's instance in order, enables it and chooses the first entry
// that begins with `show` (ignoring case); null or "" chooses nothing.
void fillListFromStrings(win::HWND dialog, int16_t listId, strings::Run run, const char* show);

// Stores the text of the field `id` in a record's text, as much of it as the
// record holds.
template <typename Text>
void readItemText(win::HWND dialog, int id, Text& text) {
    std::string buf(Text::capacity, '\0');
    buf.resize(static_cast<std::size_t>(
        std::max(0, win::getDlgItemText(dialog, id, buf.data(), static_cast<int>(buf.size())))));
    text.set(buf);
}

}  // namespace controls
