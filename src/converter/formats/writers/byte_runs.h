// The byte-run coding that Dr. Halo's CUT and WordPerfect's bitmaps share:
// 0x80|N and a byte for N alike, N and N bytes as they are, N up to 127. A
// run starts at two alike; a stretch as it is ends where such a run begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kalvine {

void appendByteRuns(std::string& out, const std::uint8_t* bytes, std::size_t n);

}  // namespace kalvine
