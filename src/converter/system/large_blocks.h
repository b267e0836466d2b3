// The library's large aligned blocks, its pixel caches above all. Each is
// mapped on its own with its pages faulted in at once, across the
// conversion's threads: a fresh page costs over a microsecond to fault in on
// the machines we measured, and a decoder that fills a 12 MP image's pixel
// cache on one thread would meet 24,000 of them one after another. A batch's
// worker also keeps a block once let go, for the next file's that fits.
#pragma once

#include <cstddef>

namespace kalvine {

// From now on the library's large blocks are mapped and faulted in so, and
// each is given back to the system when let go.
void mapLargeBlocks();

// ...and kept, once let go, for the next that fits: glibc would give a block
// as large as a pixel cache back to the system, and the next file would fault
// every page of it in again.
void keepLargeBlocks();

// The large blocks the library holds now.
std::size_t largeBlocksInUse();

// The largest block the library has asked for since the last call, in bytes.
std::size_t largestBlockAskedFor();

}  // namespace kalvine
