// GIF89a's pixel aspect, which the library's coder writes as 0 (none given).
#include "converter/formats/writers/writers.h"

#include <algorithm>
#include <cmath>

namespace kalvine {

void finishGifAspect(std::string& bytes, const Magick::Image& image, const OutputPlan&, std::string_view) {
    // GIF89a's logical screen, byte 6: a pixel (N + 15) / 64 as wide as it is high, 0 for none given.
    if (bytes.size() < 13 || !bytes.starts_with("GIF89a")) return;
    const MagickCore::Image* im = image.constImage();
    if (im->x_resolution <= 0 || im->y_resolution <= 0) return;
    const double aspect = im->y_resolution / im->x_resolution;  // a pixel's width over its height
    bytes[12] = static_cast<char>(std::clamp(std::lround(aspect * 64.0 - 15.0), 1L, 255L));
}

}  // namespace kalvine
