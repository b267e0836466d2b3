// The library's X window dump writer names the DirectColor visual class for
// a true-colour image, which needs a colour map it does not write (readers
// then look colours up in nothing), and gives the pixel's bits as a
// channel's. Such a file is a TrueColor one of 8 bits a channel.
#include "converter/formats/writers/writers.h"

#include "converter/formats/writers/bytes.h"

namespace kalvine {

void finishXwdVisual(std::string& b, const Magick::Image&, const OutputPlan&, std::string_view) {
    constexpr std::size_t kVisualClass = 13 * 4, kRedMask = 14 * 4, kBitsPerRgb = 17 * 4, kColours = 19 * 4;
    constexpr std::uint32_t kTrueColor = 4, kDirectColor = 5;
    if (b.size() < 100 || bytes::getBig(b, 4, 4) != 7) return;  // not an X11 dump
    if (bytes::getBig(b, kVisualClass, 4) != kDirectColor || bytes::getBig(b, kColours, 4) != 0) return;
    bytes::putBig(b, kVisualClass, kTrueColor, 4);
    // The bits of one channel, not of the whole pixel.
    std::uint32_t bits = 0;
    for (std::uint32_t mask = bytes::getBig(b, kRedMask, 4); mask; mask >>= 1) bits += mask & 1;
    bytes::putBig(b, kBitsPerRgb, bits, 4);
}

}  // namespace kalvine
