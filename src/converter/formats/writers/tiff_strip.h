// One strip of a TIFF's rows compressed by libtiff's LZW and predictor, the
// library's TIFF coder's very bytes, straight into a buffer of the caller's.
#pragma once

#include "converter/formats/writers/tiff_directory.h"
#include "converter/system/buffer_pool.h"

#include <cstddef>
#include <string_view>

namespace kalvine::tiff {

// The rows (`bytes` of whole rows of the directory's width) compressed with
// the predictor, which works on the rows themselves. libtiff encodes them
// into `room` (made large enough for LZW at its worst), where the strip lies
// as the view returned shows. Throws Failure.
std::string_view compressStrip(const Libtiff& t, const Directory& d, unsigned predictor, char* rows, std::size_t bytes,
                               Buffer& room);

}  // namespace kalvine::tiff
