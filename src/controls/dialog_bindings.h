// An option dialog's binding table: a row per check box or radio button,
// saying which flag of the dialog's record it shows and stores and which help
// context F1 gives on it and on the controls that go with it. Showing the
// record, storing the ticks and F1 are read from the rows, so that a new
// check box is one row.
#pragma once

#include "controls/dialog_helpers.h"

#include <array>
#include <cstdint>

namespace controls {

// A context that leaves the current one as it is.
inline constexpr uint32_t kContextStays = 0;

template <typename Record>
struct Binding {
    std::array<int, 8> controls;  // the box first, then the controls that go with it (0 after the last)
    uint16_t Record::*flag;       // what the box shows and stores; null: a radio button, stored as its group
    uint32_t context;             // what F1 gives on any of the controls
};

// Every bound box ticked as its flag stands.
template <typename Rows, typename Record>
void showTicks(win::HWND dialog, const Rows& rows, const Record& record) {
    for (const auto& row : rows)
        if (row.flag) tick(dialog, row.controls[0], record.*row.flag);
}

// Every bound box's tick into its flag.
template <typename Rows, typename Record>
void storeTicks(win::HWND dialog, const Rows& rows, Record& record) {
    for (const auto& row : rows)
        if (row.flag) record.*row.flag = ticked(dialog, row.controls[0]);
}

// The tick of the box `id` into its flag (the box was clicked); false when
// no row binds it.
template <typename Rows, typename Record>
bool storeTick(win::HWND dialog, const Rows& rows, Record& record, int id) {
    for (const auto& row : rows) {
        if (row.flag && row.controls[0] == id) {
            record.*row.flag = ticked(dialog, id);
            return true;
        }
    }
    return false;
}

// The context F1 gives on control `id`: its row's, else `otherwise`.
template <typename Rows>
uint32_t contextOf(const Rows& rows, int id, uint32_t otherwise) {
    if (id == 0) return otherwise;
    for (const auto& row : rows)
        for (int control : row.controls)
            if (control == id) return row.context;
    return otherwise;
}

}  // namespace controls
