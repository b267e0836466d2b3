/*
 * Turns an image into a paletted one in a fixed sequence: transparent pixels are noted, a palette
 * is chosen for the room left, pixels are mapped to its entries, and the entries are then
 * reordered, gamma-encoded and written back. Pixels travel as a separate vector of indexes, so the
 * image keeps its own colours until the final write. Those indexes count from the palette's start,
 * and the reserved entries are added only in that write.
 */
#include "converter/image/colour_reduction.h"

#include "converter/image/error_diffusion.h"
#include "converter/image/indexed_image.h"
#include "converter/image/ordered_dither.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace kalvine {

// Gamma is a divisor here, so it must not be 0. With gamma 2, a level of 64 becomes 255 * sqrt(64
// / 255), about 128, while 0 and 255 stay put.
void correctPaletteGamma(Palette& palette, double gamma) {
    const auto encode = [&](float v) {
        return float(255.0 * std::pow(std::clamp(v, 0.0f, 255.0f) / 255.0, 1.0 / gamma));
    };
    for (Rgb& c : palette) c = {encode(c.r), encode(c.g), encode(c.b)};
}

namespace {

Palette choosePalette(const Magick::Image& image, const Reduction& plan, unsigned room) {
    if (plan.choice != PaletteChoice::FromImage) return fixedPalette(plan, room);
    if (plan.selection.on) return medianCutPalette(image, room, plan.selection.selection);
    return quantizedPalette(image, room, dithered(plan.dither) ? PaletteUse::Dithering : PaletteUse::Nearest);
}

std::vector<std::uint16_t> mapPixels(const Magick::Image& image, const NearestColour& nearest, const Dither& d) {
    const auto diffuse = [&](DiffusionKernel k) {
        return diffuseError(image, nearest, k, d.serpentine, d.perturbation);
    };
    // DitherType::None leaves the switch and ends at the nearest match, just as dithering turned
    // off does. The ordered dithers take neither the serpentine order nor the perturbation.
    if (d.on) switch (d.type) {
        case DitherType::None:
            break;
        case DitherType::FloydSteinberg:
            return diffuse(DiffusionKernel::FloydSteinberg);
        case DitherType::Stucki:
            return diffuse(DiffusionKernel::Stucki);
        case DitherType::JarvisJudiceNinke:
            return diffuse(DiffusionKernel::JarvisJudiceNinke);
        case DitherType::StevensonArce:
            return diffuse(DiffusionKernel::StevensonArce);
        case DitherType::SierraLite:
            return diffuse(DiffusionKernel::SierraLite);
        case DitherType::Halftone:
            return orderedDither(image, nearest, DitherMatrix::Halftone);
        case DitherType::Bayer:
            return orderedDither(image, nearest, DitherMatrix::Bayer);
        case DitherType::Halftone2:
            return orderedDither(image, nearest, DitherMatrix::Halftone2);
        }
    return nearestIndexes(image, nearest);
}

}  // namespace

// FromImage gives an empty palette, since its colours need the pixels.
Palette fixedPalette(const Reduction& plan, unsigned room) {
    Palette p;
    switch (plan.choice) {
    case PaletteChoice::FromImage:
        return p;
    case PaletteChoice::BlackAndWhite:
        p = blackAndWhitePalette();
        break;
    case PaletteChoice::Ega:
        p = egaPalette();
        break;
    case PaletteChoice::Uniform:
        // Built to fit the room and already grey when asked, so it skips the filtering and cutting
        // below.
        return plan.grey ? greyLevels(room) : uniformPalette(room);
    case PaletteChoice::Given:
        p = plan.given;
        break;
    }
    if (plan.grey) {
        p = greysOf(p);
        if (p.size() < 2) p = blackAndWhitePalette();
    }
    // The cut comes after the grey filter, so colours that are dropped anyway take no room from
    // greys further down.
    if (p.size() > room) p.resize(room);
    return p;
}

void reduceToPalette(Magick::Image& image, const Reduction& plan) {
    readAsRgb(image);
    // The pixels more than half transparent take one entry of their own,
    // marked transparent, as a GIF's or a PNG's palette holds it.
    const std::vector<bool> clear = transparentPixels(image);
    const unsigned clearEntry = clear.empty() ? 0 : 1;
    // A paletted file holds 256 entries at most; a count asks for fewer.
    constexpr unsigned most = 256;
    const unsigned total = std::min(plan.colours, most);
    // Tested before the subtraction below, which is unsigned and would wrap round. With 16
    // colours, 2 reserved and a transparent entry, 13 are left for the palette.
    if (plan.reserved + clearEntry >= total)
        throw std::invalid_argument("reserving " + std::to_string(plan.reserved) + " of " + std::to_string(total) +
                                    " colours leaves none for the image");
    Palette palette = choosePalette(image, plan, total - plan.reserved - clearEntry);
    // Reached by a given palette without entries, unless grey is asked, which puts black and white
    // in its place.
    if (palette.empty()) throw std::invalid_argument("no colours to reduce to");
    if (plan.reserved + clearEntry + palette.size() > most)
        throw std::invalid_argument("reserving " + std::to_string(plan.reserved) +
                                    " colours leaves too few for a palette of " + std::to_string(palette.size()));

    const NearestColour nearest(palette);
    std::vector<std::uint16_t> indexes = mapPixels(image, nearest, plan.dither);

    const PaletteSelection& s = plan.selection;
    if (s.on && (s.sort != PaletteSort::None || s.swap != IndexSwap::None)) {
        // order[i] is the old index of the entry that moves to place i, and newIndex is its
        // inverse. With order {2, 0, 1}, old entry 2 comes first and pixels holding 2 now hold 0.
        const std::vector<std::size_t> order = paletteOrder(palette, countUses(indexes, palette.size()), s.sort,
                                                            s.swap);
        std::vector<std::uint16_t> newIndex(palette.size());
        Palette sorted(palette.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            sorted[i] = palette[order[i]];
            newIndex[order[i]] = std::uint16_t(i);
        }
        for (std::uint16_t& i : indexes) i = newIndex[i];
        palette = std::move(sorted);
    }
    // Done after the mapping, so pixels are matched to the colours as chosen and only the stored
    // entries are encoded.
    if (plan.paletteGamma > 0) correctPaletteGamma(palette, plan.paletteGamma);
    int transparent = -1;
    if (!clear.empty()) {
        // The entry keeps the colour of the first transparent pixel, which a
        // format without transparency shows.
        const std::size_t first = std::size_t(std::find(clear.begin(), clear.end(), true) - clear.begin());
        const std::size_t w = image.columns();
        const Magick::ColorRGB c = image.pixelColor(ssize_t(first % w), ssize_t(first / w));
        // Added last, so neither the sorting nor the gamma touches this entry, and its pixels'
        // earlier indexes are overwritten.
        transparent = int(palette.size());
        palette.push_back({float(c.red() * 255.0), float(c.green() * 255.0), float(c.blue() * 255.0)});
        for (std::size_t i = 0; i < indexes.size(); ++i)
            if (clear[i]) indexes[i] = std::uint16_t(transparent);
    }
    writeIndexed(image, palette, plan.reserved, indexes, transparent);
}

}  // namespace kalvine
