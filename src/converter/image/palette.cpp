#include "converter/image/palette.h"

#include "converter/image/nearest_colour.h"
#include "converter/system/parallel_rows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numeric>
#include <tuple>
#include <unordered_map>

namespace kalvine {

namespace {

constexpr float quantumTo255 = 255.0f / quantumRange;

Rgb fromPixel(const Magick::PixelPacket& p) {
    return {float(p.red) * quantumTo255, float(p.green) * quantumTo255, float(p.blue) * quantumTo255};
}

float channel(const Rgb& c, int axis) { return axis == 0 ? c.r : axis == 1 ? c.g : c.b; }

}  // namespace

float luminance(const Rgb& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

void readAsRgb(Magick::Image& image) {
    switch (image.colorSpace()) {
    case Magick::UndefinedColorspace:
    case Magick::RGBColorspace:
    case Magick::sRGBColorspace:
    case Magick::GRAYColorspace:
    case MagickCore::LinearGRAYColorspace:
        return;
    default:
        image.colorSpace(Magick::sRGBColorspace);
    }
}

Palette blackAndWhitePalette() { return {{0, 0, 0}, {255, 255, 255}}; }

Palette egaPalette() {
    // The 16 colours of the EGA's default palette, in their index order.
    static constexpr std::array<std::array<int, 3>, 16> ega{{
        {0x00, 0x00, 0x00},
        {0x00, 0x00, 0xAA},
        {0x00, 0xAA, 0x00},
        {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00},
        {0xAA, 0x00, 0xAA},
        {0xAA, 0x55, 0x00},
        {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55},
        {0x55, 0x55, 0xFF},
        {0x55, 0xFF, 0x55},
        {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55},
        {0xFF, 0x55, 0xFF},
        {0xFF, 0xFF, 0x55},
        {0xFF, 0xFF, 0xFF},
    }};
    Palette p;
    for (const auto& c : ega) p.push_back({float(c[0]), float(c[1]), float(c[2])});
    return p;
}

namespace {

float level(unsigned i, unsigned n) { return n < 2 ? 0.0f : 255.0f * float(i) / float(n - 1); }

}  // namespace

Palette greyLevels(unsigned count) {
    Palette p;
    for (unsigned i = 0; i < std::max(count, 1u); ++i) p.push_back({level(i, count), level(i, count), level(i, count)});
    return p;
}

Palette greysOf(const Palette& palette) {
    Palette p;
    for (const Rgb& c : palette)
        if (c.r == c.g && c.g == c.b && std::find(p.begin(), p.end(), c) == p.end()) p.push_back(c);
    return p;
}

Palette uniformPalette(unsigned colours) {
    // No grid of two levels an axis fits: as many greys, black to white.
    if (colours < 8) return greyLevels(colours);
    Palette p;
    // The grid of the most entries that fit, each axis at least two levels:
    // the most even one, then green finest and blue coarsest, as the eye
    // tells green apart best and blue least (256 gives 8-8-4, 16 2-4-2).
    unsigned rl = 2, gl = 2, bl = 2;
    auto better = [&](unsigned r, unsigned g, unsigned b) {
        const unsigned n = r * g * b, best = rl * gl * bl;
        if (n != best) return n > best;
        const unsigned spread = std::max({r, g, b}) - std::min({r, g, b});
        const unsigned bestSpread = std::max({rl, gl, bl}) - std::min({rl, gl, bl});
        if (spread != bestSpread) return spread < bestSpread;
        return g >= r && r >= b && !(gl >= rl && rl >= bl);
    };
    for (unsigned r = 2; r * 4 <= colours; ++r)
        for (unsigned g = 2; r * g * 2 <= colours; ++g)
            for (unsigned b = 2; r * g * b <= colours; ++b)
                if (better(r, g, b)) rl = r, gl = g, bl = b;
    for (unsigned r = 0; r < rl; ++r)
        for (unsigned g = 0; g < gl; ++g)
            for (unsigned b = 0; b < bl; ++b) p.push_back({level(r, rl), level(g, gl), level(b, bl)});
    return p;
}

Palette paletteOfImage(const Magick::Image& image, unsigned most) {
    const MagickCore::Image* im = image.constImage();
    if (im->storage_class == MagickCore::PseudoClass && im->colors > 0 && im->colors <= most) {
        Palette p;
        for (std::size_t i = 0; i < im->colors; ++i) p.push_back(fromPixel(im->colormap[i]));
        return p;
    }
    return quantizedPalette(image, most);
}

namespace {

// Moves each entry to the mean of the pixels nearest to it: the error of the
// pixels against their entries can only fall (one round of k-means).
void refine(Palette& palette, const Magick::Image& pixels) {
    const NearestColour nearest(palette);
    std::vector<double> sum(palette.size() * 4, 0.0);
    std::mutex lock;
    const std::size_t w = pixels.columns();
    forRowBands(pixels.rows(), [&](std::size_t begin, std::size_t end) {
        std::vector<double> part(sum.size(), 0.0);
        PixelRows rows(pixels);
        for (std::size_t y = begin; y < end; ++y) {
            const MagickCore::PixelPacket* row = rows.row(y);
            for (std::size_t x = 0; x < w; ++x) {
                const Rgb c = fromPixel(row[x]);
                double* s = &part[4 * nearest.find(c)];
                s[0] += c.r, s[1] += c.g, s[2] += c.b, s[3] += 1;
            }
        }
        const std::lock_guard<std::mutex> hold(lock);
        for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += part[i];
    });
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (const double* s = &sum[4 * i]; s[3] > 0)
            palette[i] = {float(s[0] / s[3]), float(s[1] / s[3]), float(s[2] / s[3])};
}

// A colour on whole 8-bit levels, as a palette stores it, and how many
// pixels have it.
struct Counted {
    Rgb colour;
    double count;
};

// The image's colours on whole 8-bit levels, with their counts; empty when
// there are more than `most`.
std::vector<Counted> distinctColours(const Magick::Image& image, std::size_t most) {
    std::unordered_map<std::uint32_t, double> seen;
    const std::size_t w = image.columns(), h = image.rows();
    PixelRows rows(image);
    for (std::size_t y = 0; y < h; ++y) {
        const MagickCore::PixelPacket* row = rows.row(y);
        std::uint32_t last = ~0u;
        double* lastCount = nullptr;
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint32_t key = std::uint32_t(MagickCore::ScaleQuantumToChar(row[x].red)) << 16 |
                                      std::uint32_t(MagickCore::ScaleQuantumToChar(row[x].green)) << 8 |
                                      MagickCore::ScaleQuantumToChar(row[x].blue);
            if (key != last) {
                lastCount = &seen[key];
                last = key;
                if (seen.size() > most) return {};
            }
            *lastCount += 1;
        }
    }
    std::vector<Counted> out;
    out.reserve(seen.size());
    for (const auto& [key, n] : seen) out.push_back({{float(key >> 16), float(key >> 8 & 0xFF), float(key & 0xFF)}, n});
    // In one order whatever the hash's: the same image gives the same palette.
    std::sort(out.begin(), out.end(), [](const Counted& a, const Counted& b) {
        return std::tie(a.colour.r, a.colour.g, a.colour.b) < std::tie(b.colour.r, b.colour.g, b.colour.b);
    });
    return out;
}

float squaredDistance(const Rgb& a, const Rgb& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// A palette of fewer than `count` entries (the library's quantizer gives
// far fewer than asked for an image of greys or near greys; a median cut
// cannot split a box of one cell) gets more until it has `count`, or an
// entry for each colour: in each round, the entries that stand for the most
// error, each for two colours or more, get one more entry at the colour they
// stand for that lies farthest from them.
void fillUp(Palette& palette, const std::vector<Counted>& colours, unsigned count) {
    while (palette.size() < count && !palette.empty()) {
        struct Stands {
            double error = 0;
            float farthest = 0;
            std::size_t at = 0;  // the farthest colour
        };
        std::vector<Stands> stands(palette.size());
        {
            const NearestColour nearest(palette);
            for (std::size_t i = 0; i < colours.size(); ++i) {
                const unsigned e = nearest.find(colours[i].colour);
                const float d = squaredDistance(colours[i].colour, palette[e]);
                Stands& s = stands[e];
                s.error += double(d) * colours[i].count;
                if (d > s.farthest) s.farthest = d, s.at = i;
            }
        }
        std::vector<std::size_t> split;
        for (std::size_t e = 0; e < stands.size(); ++e)
            if (stands[e].farthest > 0) split.push_back(e);
        if (split.empty()) return;  // an entry for every colour
        std::stable_sort(split.begin(), split.end(),
                         [&](std::size_t a, std::size_t b) { return stands[a].error > stands[b].error; });
        split.resize(std::min<std::size_t>(split.size(), count - palette.size()));
        for (std::size_t e : split) palette.push_back(colours[stands[e].at].colour);
    }
}

// The colours a palette of `count` entries is chosen for: those of the
// sample, or of the whole image when the sample has too few for it; empty
// when they are too many to count.
std::vector<Counted> coloursFor(const Magick::Image& sample, const Magick::Image& image, unsigned count) {
    constexpr std::size_t kMostColours = std::size_t(1) << 20;
    std::vector<Counted> colours = distinctColours(sample, kMostColours);
    if (colours.size() < count && (image.columns() != sample.columns() || image.rows() != sample.rows()))
        if (std::vector<Counted> all = distinctColours(image, kMostColours); !all.empty()) colours = std::move(all);
    return colours;
}

// The palette as it will be written, with as many entries as asked where
// the colours allow: each entry on whole 8-bit levels, one entry for two
// that become the same colour, none that no colour is nearest to (when
// `used` is set: not for a dither, whose mixes use entries nearest to no
// colour), then filled up.
void finishPalette(Palette& palette, const std::vector<Counted>& colours, unsigned count, bool used) {
    Palette kept;
    for (Rgb c : palette) {
        c = {std::round(std::clamp(c.r, 0.0f, 255.0f)), std::round(std::clamp(c.g, 0.0f, 255.0f)),
             std::round(std::clamp(c.b, 0.0f, 255.0f))};
        if (std::find(kept.begin(), kept.end(), c) == kept.end()) kept.push_back(c);
    }
    if (used && !colours.empty() && !kept.empty()) {
        std::vector<bool> nearestTo(kept.size(), false);
        const NearestColour nearest(kept);
        for (const Counted& c : colours) nearestTo[nearest.find(c.colour)] = true;
        Palette usedOnly;
        for (std::size_t i = 0; i < kept.size(); ++i)
            if (nearestTo[i]) usedOnly.push_back(kept[i]);
        kept = std::move(usedOnly);
    }
    palette = std::move(kept);
    fillUp(palette, colours, count);
}

}  // namespace

Palette quantizedPalette(const Magick::Image& image, unsigned count, PaletteUse use) {
    // The palette is chosen from a sample, the image's classification being
    // the costly part. For mapping each pixel to its nearest entry, a sample
    // of a quarter of a million pixels and two rounds of refinement on it
    // (each entry brought to the colours it stands for) give a lower error
    // than the library's choice from four times the pixels. Refinement draws
    // the entries inwards, away from the extremes a dither mixes its colours
    // from: for dithering the library's choice stands, from twice the pixels.
    const bool nearest = use == PaletteUse::Nearest;
    Magick::Image sample(image);
    const std::size_t pixels = sample.columns() * sample.rows();
    const std::size_t enough = std::size_t(1) << (nearest ? 18 : 19);
    if (pixels > enough) {
        const double f = std::sqrt(double(enough) / double(pixels));
        Magick::Geometry g(std::max<std::size_t>(1, std::size_t(double(sample.columns()) * f)),
                           std::max<std::size_t>(1, std::size_t(double(sample.rows()) * f)));
        g.aspect(true);
        sample.sample(g);
    }
    Magick::Image copy(sample);
    copy.quantizeColors(count);
    copy.quantizeDither(false);
    copy.quantize();
    const MagickCore::Image* im = copy.constImage();
    Palette p;
    if (im->storage_class == MagickCore::PseudoClass)
        for (std::size_t i = 0; i < im->colors; ++i) p.push_back(fromPixel(im->colormap[i]));
    const std::vector<Counted> colours = coloursFor(sample, image, count);
    fillUp(p, colours, count);
    if (nearest && !p.empty())
        for (int round = 0; round < 2; ++round) refine(p, sample);
    finishPalette(p, colours, count, nearest);
    return p;
}

namespace {

// One occupied cell of a 5-bit-per-channel histogram.
struct Cell {
    double count = 0;
    double sum[3] = {0, 0, 0};
    Rgb mean() const { return {float(sum[0] / count), float(sum[1] / count), float(sum[2] / count)}; }
};

struct Box {
    std::vector<std::size_t> cells;  // indexes into the occupied cells
    double count = 0;
    int axis = 0;
    float extent = 0;
};

void measure(Box& box, const std::vector<Cell>& cells) {
    float lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    box.count = 0;
    for (std::size_t i : box.cells) {
        const Rgb m = cells[i].mean();
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], channel(m, a));
            hi[a] = std::max(hi[a], channel(m, a));
        }
        box.count += cells[i].count;
    }
    box.axis = 0;
    for (int a = 1; a < 3; ++a)
        if (hi[a] - lo[a] > hi[box.axis] - lo[box.axis]) box.axis = a;
    box.extent = hi[box.axis] - lo[box.axis];
}

Rgb pickColour(const Box& box, const std::vector<Cell>& cells, BoxSelection pick) {
    if (pick == BoxSelection::Mean) {
        double s[3] = {0, 0, 0};
        for (std::size_t i : box.cells)
            for (int a = 0; a < 3; ++a) s[a] += cells[i].sum[a];
        return {float(s[0] / box.count), float(s[1] / box.count), float(s[2] / box.count)};
    }
    float out[3];
    for (int a = 0; a < 3; ++a) {
        std::vector<std::pair<float, double>> values;
        for (std::size_t i : box.cells) values.push_back({channel(cells[i].mean(), a), cells[i].count});
        std::sort(values.begin(), values.end());
        if (pick == BoxSelection::Corner) {
            out[a] = values.front().first;
            continue;
        }
        double seen = 0;
        out[a] = values.back().first;
        for (const auto& [v, n] : values) {
            seen += n;
            if (seen * 2 >= box.count) {
                out[a] = v;
                break;
            }
        }
    }
    return {out[0], out[1], out[2]};
}

}  // namespace

Palette medianCutPalette(const Magick::Image& image, unsigned count, BoxSelection pick) {
    std::vector<Cell> grid(32 * 32 * 32);
    const std::size_t w = image.columns(), h = image.rows();
    for (std::size_t y = 0; y < h; ++y) {
        const Magick::PixelPacket* row = image.getConstPixels(0, ssize_t(y), w, 1);
        for (std::size_t x = 0; x < w; ++x) {
            const Rgb c = fromPixel(row[x]);
            const auto bin = [](float v) { return std::min(31, int(v) >> 3); };
            Cell& cell = grid[std::size_t(bin(c.r) << 10 | bin(c.g) << 5 | bin(c.b))];
            cell.count += 1;
            cell.sum[0] += c.r, cell.sum[1] += c.g, cell.sum[2] += c.b;
        }
    }
    std::vector<Cell> cells;
    for (const Cell& c : grid)
        if (c.count > 0) cells.push_back(c);
    if (cells.empty() || count == 0) return {};

    std::vector<Box> boxes(1);
    boxes[0].cells.resize(cells.size());
    std::iota(boxes[0].cells.begin(), boxes[0].cells.end(), 0);
    measure(boxes[0], cells);
    while (boxes.size() < count) {
        // Split the box whose colours spread furthest, weighted by its pixels.
        Box* widest = nullptr;
        for (Box& b : boxes)
            if (b.cells.size() > 1 && (!widest || b.extent * b.count > widest->extent * widest->count)) widest = &b;
        if (!widest) break;
        const int axis = widest->axis;
        std::sort(widest->cells.begin(), widest->cells.end(), [&](std::size_t a, std::size_t b) {
            return channel(cells[a].mean(), axis) < channel(cells[b].mean(), axis);
        });
        double seen = 0;
        std::size_t cut = 1;
        for (std::size_t i = 0; i + 1 < widest->cells.size(); ++i) {
            seen += cells[widest->cells[i]].count;
            cut = i + 1;
            if (seen * 2 >= widest->count) break;
        }
        Box upper;
        upper.cells.assign(widest->cells.begin() + std::ptrdiff_t(cut), widest->cells.end());
        widest->cells.resize(cut);
        measure(*widest, cells);
        measure(upper, cells);
        boxes.push_back(std::move(upper));
    }
    Palette p;
    for (const Box& b : boxes) p.push_back(pickColour(b, cells, pick));
    // A median's or a corner's entry is the pick asked for, used or not.
    finishPalette(p, coloursFor(image, image, count), count, pick == BoxSelection::Mean);
    return p;
}

std::vector<std::size_t> paletteOrder(const Palette& palette, const std::vector<std::size_t>& uses, PaletteSort sort,
                                      IndexSwap swap) {
    std::vector<std::size_t> order(palette.size());
    std::iota(order.begin(), order.end(), 0);
    auto by = [&](auto key) {
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a, b); });
    };
    switch (sort) {
    case PaletteSort::None:
        break;
    case PaletteSort::Popularity:
        by([&](std::size_t a, std::size_t b) { return uses.at(a) > uses.at(b); });
        break;
    case PaletteSort::LuminanceWhiteToBlack:
        by([&](std::size_t a, std::size_t b) { return luminance(palette[a]) > luminance(palette[b]); });
        break;
    case PaletteSort::LuminanceBlackToWhite:
        by([&](std::size_t a, std::size_t b) { return luminance(palette[a]) < luminance(palette[b]); });
        break;
    case PaletteSort::Rgb:
        by([&](std::size_t a, std::size_t b) {
            const Rgb &x = palette[a], &y = palette[b];
            return std::tie(x.r, x.g, x.b) < std::tie(y.r, y.g, y.b);
        });
        break;
    }
    if (swap == IndexSwap::None || order.size() < 2) return order;

    // Darkest and lightest by luminance; the first found wins a tie.
    auto place = [&](bool darkest, std::size_t at) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < order.size(); ++i) {
            const float li = luminance(palette[order[i]]), lb = luminance(palette[order[best]]);
            if (darkest ? li < lb : li > lb) best = i;
        }
        std::swap(order[best], order[std::min(at, order.size() - 1)]);
    };
    const std::size_t last = order.size() - 1;
    switch (swap) {
    case IndexSwap::None:
        break;
    case IndexSwap::Ibm:
        place(true, 0), place(false, 7);
        break;
    case IndexSwap::Macintosh:
        place(false, 0), place(true, last);
        break;
    case IndexSwap::Sun:
        place(false, 0), place(true, 1);
        break;
    }
    return order;
}

}  // namespace kalvine
