// QRT Raw, the QRT ray tracer's output: the width and the height (16 bits,
// little-endian), then for each line its number (16 bits) and its red, green
// and blue samples one plane after the other. Nobody writes it; netpbm's
// qrttoppm reads it.
#include "converter/formats/writers/bytes.h"
#include "converter/formats/writers/pixels.h"
#include "converter/formats/writers/writers.h"
#include "converter/system/failure.h"

namespace kalvine {

std::string writeQrt(const Magick::Image& image, const OutputPlan&, Report&) {
    const RgbPixels p = rgbPixels(image);
    if (p.width > 0xffff || p.height > 0xffff)
        throw Failure(kExitOutputError, "a QRT file holds at most 65535x65535 pixels");
    std::string out;
    out.reserve(4 + p.height * (2 + p.width * 3));
    bytes::appendLittle(out, static_cast<std::uint32_t>(p.width), 2);
    bytes::appendLittle(out, static_cast<std::uint32_t>(p.height), 2);
    for (std::size_t y = 0; y < p.height; ++y) {
        bytes::appendLittle(out, static_cast<std::uint32_t>(y), 2);
        for (std::size_t channel = 0; channel < 3; ++channel)
            for (std::size_t x = 0; x < p.width; ++x)
                out.push_back(static_cast<char>(p.rgb[(y * p.width + x) * 3 + channel]));
    }
    return out;
}

}  // namespace kalvine
