/*
 * Reduces an image to 8-bit RGB triples and, for paletted writers, turns those triples into a
 * palette and indexes. Opacity is dropped. As the palette is built after scaling, deeper colours
 * that become equal at 8 bits share an entry.
 */
#include "converter/formats/writers/pixels.h"

#include "converter/system/failure.h"

#include <magick/MagickCore.h>

#include <unordered_map>

namespace kalvine {

RgbPixels rgbPixels(const Magick::Image& image) {
    RgbPixels p;
    p.width = image.columns();
    p.height = image.rows();
    p.rgb.reserve(p.width * p.height * 3);
    for (std::size_t y = 0; y < p.height; ++y) {
        const Magick::PixelPacket* row = image.getConstPixels(0, static_cast<ssize_t>(y), p.width, 1);
        for (std::size_t x = 0; x < p.width; ++x) {
            p.rgb.push_back(MagickCore::ScaleQuantumToChar(row[x].red));
            p.rgb.push_back(MagickCore::ScaleQuantumToChar(row[x].green));
            p.rgb.push_back(MagickCore::ScaleQuantumToChar(row[x].blue));
        }
    }
    return p;
}

PalettedPixels palettedPixels(const Magick::Image& image) {
    const RgbPixels rgb = rgbPixels(image);
    PalettedPixels p;
    p.width = rgb.width;
    p.height = rgb.height;
    p.indexes.reserve(p.width * p.height);
    std::unordered_map<std::uint32_t, std::uint8_t> index;
    for (std::size_t i = 0; i + 2 < rgb.rgb.size(); i += 3) {
        // One integer per colour: 18, 52, 86 gives 0x123456.
        const std::uint32_t key = std::uint32_t(rgb.rgb[i]) << 16 | std::uint32_t(rgb.rgb[i + 1]) << 8 | rgb.rgb[i + 2];
        // A new colour's index is the palette size before it is added; a repeat keeps its first.
        // For a 257th colour 256 wraps to 0, but the throw below comes before that index is used.
        auto [at, added] = index.try_emplace(key, static_cast<std::uint8_t>(p.palette.size()));
        if (added) {
            if (p.palette.size() == 256) throw Failure(kExitFailure, "more than 256 colours for a paletted writer");
            p.palette.push_back({rgb.rgb[i], rgb.rgb[i + 1], rgb.rgb[i + 2]});
        }
        p.indexes.push_back(at->second);
    }
    return p;
}

}  // namespace kalvine
