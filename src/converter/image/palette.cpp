#include "converter/image/palette.h"

#include "converter/image/nearest_colour.h"
#include "converter/system/parallel_rows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numeric>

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
    case MagickCore::LinearGRAYColorspace: return;
    default: image.colorSpace(Magick::sRGBColorspace);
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

Palette uniformPalette(unsigned colours) {
    auto level = [](unsigned i, unsigned n) { return n < 2 ? 0.0f : 255.0f * float(i) / float(n - 1); };
    Palette p;
    if (colours < 8) {
        // No grid of two levels an axis fits: as many greys, black to white.
        for (unsigned i = 0; i < std::max(colours, 1u); ++i) p.push_back({level(i, colours), level(i, colours), level(i, colours)});
        return p;
    }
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
    if (nearest && !p.empty())
        for (int round = 0; round < 2; ++round) refine(p, sample);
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
    case PaletteSort::None: break;
    case PaletteSort::Popularity: by([&](std::size_t a, std::size_t b) { return uses.at(a) > uses.at(b); }); break;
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
    case IndexSwap::None: break;
    case IndexSwap::Ibm: place(true, 0), place(false, 7); break;
    case IndexSwap::Macintosh: place(false, 0), place(true, last); break;
    case IndexSwap::Sun: place(false, 0), place(true, 1); break;
    }
    return order;
}

}  // namespace kalvine
