// Counts the program's heap allocations, so a benchmark can show that a
// composition allocates nothing.
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t allocationCount();

}  // namespace bench
