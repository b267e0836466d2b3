// How many images a file of several holds, and which one is converted, read
// from its structure by the converter itself: no pixel is decoded, and no
// decoder sees a damaged file's rest (the library's own GIF reader, asked
// for a count, keeps memory of a file cut short).
#pragma once

#include <cstddef>
#include <string_view>

namespace kalvine {

struct ImageChoice {
    std::size_t index = 0;  // of the image converted
    std::size_t count = 1;  // the images the file holds
    bool largest = false;   // chosen as the largest of several sizes, not as the first
};

// The first frame of a GIF, the first page of a TIFF or a DCX.
ImageChoice firstGifFrame(std::string_view bytes);
ImageChoice firstTiffPage(std::string_view bytes);
ImageChoice firstDcxPage(std::string_view bytes);
// The largest of an icon's sizes (the first of those as large).
ImageChoice largestIcon(std::string_view bytes);

}  // namespace kalvine
