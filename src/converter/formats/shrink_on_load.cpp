#include "converter/formats/shrink_on_load.h"

#include "converter/formats/input_file.h"

namespace kalvine {

namespace {

bool smoothing(const AxisScale& a) { return a.on && a.type != ScaleType::NearestNeighbour; }

}  // namespace

std::string jpegDecodeHint(std::string_view file, const Request& r) {
    // Nearest-neighbour scaling picks pixels, which the decoder would average.
    const AxisScale& x = r.horizontal;
    const AxisScale& y = r.vertical;
    if (!(x.on || y.on) || (x.on && !smoothing(x)) || (y.on && !smoothing(y)) || r.paletteOnly) return {};
    Magick::Image probe;
    try {
        probe.magick("JPEG");
        readImageBytes(probe, file, true);
    } catch (const Magick::Exception&) {
        return {};  // the reading proper says what is wrong
    }
    const Size from{probe.columns(), probe.rows()};
    const Size to = scaledSize(from, resolutionForSizes(probe, r), x, y, r.preserveAspect);
    unsigned factor = 1;
    for (unsigned f : {8u, 4u, 2u})
        if (to.width * 2 * f <= from.width && to.height * 2 * f <= from.height) {
            factor = f;
            break;
        }
    if (factor == 1) return {};
    return std::to_string(from.width / factor) + "x" + std::to_string(from.height / factor);
}

Size sizeInFile(const Magick::Image& image) {
    if (!image.defineValue("jpeg", "size").empty()) return {image.baseColumns(), image.baseRows()};
    return {image.columns(), image.rows()};
}

}  // namespace kalvine
