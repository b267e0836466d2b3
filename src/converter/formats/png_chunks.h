// A PNG's text, profile and other ancillary chunks, bounded before the image
// library reads them. libpng inflates a zTXt, iTXt or iCCP chunk whole into
// memory, and the library keeps a copy of every text it finds: a 1 MB file
// whose text inflates to a gigabyte takes gigabytes. The library has no
// bound of its own that holds (its png:chunk-malloc-max setting never
// reaches libpng in Debian's version), so the converter measures each chunk
// itself, inflating it into a small buffer, and leaves out of the bytes the
// library reads a chunk larger than kMaxChunkBytes, and those past
// kMaxAncillaryBytes in all. The image's pixels are never left out.
#pragma once

#include "converter/command/report.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kalvine {

inline constexpr std::size_t kMaxChunkBytes = 8u << 20;       // one chunk, inflated
inline constexpr std::size_t kMaxAncillaryBytes = 32u << 20;  // all of them

// The PNG without the ancillary chunks past the bounds (a warning tells how
// many, of which types), or "" when every chunk is within them, as for a file
// that is not a PNG or ends early (the library says what is wrong with it).
std::string boundedPng(std::string_view bytes, Report& report);

}  // namespace kalvine
