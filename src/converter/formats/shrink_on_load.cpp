/*
 * Decides how much smaller a JPEG may be decoded, and hands the answer to the library as a size
 * hint. jpegDecodeHint reads the file's size, jpegDecodeFactor picks the factor from it, and
 * jpegScaleFromHint and sizeInFile work back from a hint or a decoded image.
 */
#include "converter/formats/shrink_on_load.h"

#include "converter/formats/input_file.h"

#include <algorithm>

namespace kalvine {

namespace {

bool smoothing(const AxisScale& a) { return a.on && a.type != ScaleType::NearestNeighbour; }

// Nearest-neighbour scaling picks pixels, which the decoder would average.
bool mayShrink(const Request& r) {
    const AxisScale& x = r.horizontal;
    const AxisScale& y = r.vertical;
    // At least one axis must be scaled, and an axis left off does not forbid shrinking.
    return (x.on || y.on) && (!x.on || smoothing(x)) && (!y.on || smoothing(y)) && !r.paletteOnly;
}

}  // namespace

unsigned jpegDecodeFactor(const Size& from, const Resolution& dpi, const Request& r) {
    if (!mayShrink(r)) return 1;
    const Size to = scaledSize(from, dpi, r.horizontal, r.vertical, r.preserveAspect);
    // The largest factor that leaves twice the target on both axes wins. From 4000x3000 to
    // 500x375, 8 fails (8000 > 4000) and 4 just fits.
    for (unsigned f : {8u, 4u, 2u})
        if (to.width * 2 * f <= from.width && to.height * 2 * f <= from.height) return f;
    return 1;
}

std::string jpegDecodeHint(std::string_view file, const Request& r) {
    if (!mayShrink(r)) return {};
    Magick::Image probe;
    try {
        probe.magick("JPEG");
        readImageBytes(probe, file, true);
    } catch (const Magick::Exception&) {
        return {};  // the reading proper says what is wrong
    }
    const Size from{probe.columns(), probe.rows()};
    const unsigned factor = jpegDecodeFactor(from, resolutionForSizes(probe, r), r);
    if (factor == 1) return {};
    return std::to_string(from.width / factor) + "x" + std::to_string(from.height / factor);
}

unsigned jpegScaleFromHint(const Size& from, const Size& hint) {
    // The library's reader: the whole ratio of the sizes, the smaller of the two.
    double scale = double(from.width) / double(hint.width);
    // 1001x1003 with hint 125x125 gives 8.008 and 8.024, cut to 8. Neither side of `hint` may be
    // zero.
    scale = std::min(scale, double(from.height) / double(hint.height));
    return unsigned(scale);
}

Size sizeInFile(const Magick::Image& image) {
    if (!image.defineValue("jpeg", "size").empty()) return {image.baseColumns(), image.baseRows()};
    return {image.columns(), image.rows()};
}

}  // namespace kalvine
