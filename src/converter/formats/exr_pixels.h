// Whether an OpenEXR file holds all its pixels. The library's reader fills
// the lines a cut-short file lacks with black and says nothing, so the file's
// pixel data is read once more with OpenEXR itself, which says what is wrong.
#pragma once

#include <string>
#include <string_view>

namespace kalvine {

// "" when every line or tile of the file's first part can be read, else the
// reason why not. A file OpenEXR cannot open at all is left to the library's
// reader, which refuses it; the data window is taken as within the
// converter's limits (the library's reader read it so).
std::string missingExrPixels(std::string_view bytes);

}  // namespace kalvine
