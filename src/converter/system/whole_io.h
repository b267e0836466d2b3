// Reading and writing a descriptor whole, through interrupted and short
// calls: what the converter's writers, its private files and a batch's
// channel all need.
#pragma once

#include <cstddef>
#include <string_view>

namespace kalvine {

// Writes all of `bytes`; false when it cannot, errno saying why (ENOSPC when
// the system took nothing).
bool writeAll(int fd, std::string_view bytes);

// Reads into `to` until `size` bytes have come or the file ends: how many came.
std::size_t readUpTo(int fd, char* to, std::size_t size);

}  // namespace kalvine
