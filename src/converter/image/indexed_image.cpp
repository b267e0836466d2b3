#include "converter/image/indexed_image.h"

#include "converter/system/parallel_rows.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace kalvine {
namespace {

// A pixel's or an entry's opacity: 0 opaque, the quantum's range transparent.
constexpr Magick::Quantum kOpaque = 0;
constexpr Magick::Quantum kClear = Magick::Quantum((1ull << MAGICKCORE_QUANTUM_DEPTH) - 1);

}  // namespace

std::vector<std::uint16_t> nearestIndexes(const Magick::Image& image, const NearestColour& nearest) {
    const std::size_t w = image.columns(), h = image.rows();
    const float scale = 255.0f / quantumRange;
    std::vector<std::uint16_t> out(w * h);
    forRowBands(h, [&](std::size_t begin, std::size_t end) {
        PixelRows rows(image);
        for (std::size_t y = begin; y < end; ++y) {
            const MagickCore::PixelPacket* row = rows.row(y);
            std::uint16_t* to = &out[y * w];
            // Neighbours share their colour often: the last answer is kept.
            MagickCore::PixelPacket last{};
            std::uint16_t lastIndex = 0;
            bool known = false;
            for (std::size_t x = 0; x < w; ++x) {
                const MagickCore::PixelPacket& p = row[x];
                if (!known || p.red != last.red || p.green != last.green || p.blue != last.blue) {
                    lastIndex = std::uint16_t(
                        nearest.find({float(p.red) * scale, float(p.green) * scale, float(p.blue) * scale}));
                    last = p, known = true;
                }
                to[x] = lastIndex;
            }
        }
    });
    return out;
}

std::vector<std::size_t> countUses(const std::vector<std::uint16_t>& indexes, std::size_t entries) {
    std::vector<std::size_t> uses(entries, 0);
    for (std::uint16_t i : indexes)
        if (i < entries) ++uses[i];
    return uses;
}

void writeIndexed(Magick::Image& image, const Palette& palette, unsigned reserved,
                  const std::vector<std::uint16_t>& indexes, int transparent) {
    const std::size_t w = image.columns(), h = image.rows();
    const std::size_t entries = std::size_t(reserved) + palette.size();
    if (indexes.size() != w * h) throw std::invalid_argument("index count");
    if (palette.empty() || entries > MaxColormapSize) throw std::invalid_argument("colour map size");

    // Colour entries in a grey image would be read back as greys.
    const bool grey = std::all_of(palette.begin(), palette.end(),
                                  [](const Rgb& c) { return c.r == c.g && c.g == c.b; });
    if (!grey && image.colorSpace() != Magick::sRGBColorspace && image.colorSpace() != Magick::RGBColorspace)
        image.colorSpace(Magick::sRGBColorspace);
    image.modifyImage();
    MagickCore::Image* im = image.image();
    if (MagickCore::AcquireImageColormap(im, entries) == MagickCore::MagickFalse) throw std::bad_alloc();
    // Entries on whole 8-bit levels, as every paletted format stores them.
    auto quantum = [](float v) {
        const long level = std::lround(std::clamp(v, 0.0f, 255.0f));
        return MagickCore::ClampToQuantum(MagickCore::MagickRealType(level) * quantumRange / 255.0);
    };
    for (std::size_t i = 0; i < entries; ++i) {
        MagickCore::PixelPacket& c = im->colormap[i];
        c.red = c.green = c.blue = 0;  // reserved entries are left black
        c.opacity = kOpaque;
        if (i >= reserved) {
            const Rgb& p = palette[i - reserved];
            c.red = quantum(p.r), c.green = quantum(p.g), c.blue = quantum(p.b);
            if (int(i - reserved) == transparent) c.opacity = kClear;
        }
    }
    // With a transparent entry the pixels' transparency is the entries';
    // without one, whatever transparency the pixels had is left to them.
    const bool entryAlpha = transparent >= 0;
    if (entryAlpha) image.matte(true);
    forRowBands(h, [&](std::size_t begin, std::size_t end) {
        MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
        MagickCore::CacheView* view = MagickCore::AcquireAuthenticCacheView(im, exception);
        bool synced = view != nullptr;
        for (std::size_t y = begin; y < end && synced; ++y) {
            MagickCore::PixelPacket* row = MagickCore::GetCacheViewAuthenticPixels(view, 0, ssize_t(y), w, 1,
                                                                                   exception);
            MagickCore::IndexPacket* index = MagickCore::GetCacheViewAuthenticIndexQueue(view);
            if (!row || !index) {
                synced = false;
                break;
            }
            for (std::size_t x = 0; x < w; ++x) {
                const std::size_t i = reserved + std::min<std::size_t>(indexes[y * w + x], palette.size() - 1);
                index[x] = Magick::IndexPacket(i);
                const auto opacity = row[x].opacity;
                row[x] = im->colormap[i];
                if (!entryAlpha) row[x].opacity = opacity;
            }
            synced = MagickCore::SyncCacheViewAuthenticPixels(view, exception) != MagickCore::MagickFalse;
        }
        if (view) MagickCore::DestroyCacheView(view);
        MagickCore::DestroyExceptionInfo(exception);
        if (!synced) throw Magick::ErrorCache("the paletted image's pixels cannot be written");
    });
    // Palette entries are 8 bits a channel in every paletted format; at 16
    // bits a PNG writer would write the pixels as true colour.
    image.depth(8);
    // A writer that stores the background colour (PNG's bKGD) counts it
    // among the colours: one outside the palette would leave no room for it.
    if (!indexes.empty()) {
        const MagickCore::PixelPacket& used =
            im->colormap[reserved + std::min<std::size_t>(indexes[0], palette.size() - 1)];
        im->background_color.red = used.red, im->background_color.green = used.green;
        im->background_color.blue = used.blue;
    }
    // A PNG read as true colour is not written back as it was read. (Its
    // writer builds its palette from the colours used, in an order of its
    // own: the PNG row puts the colour map back afterwards where it must.)
    MagickCore::DeleteImageProperty(im, "png:IHDR.color-type-orig");
    MagickCore::DeleteImageProperty(im, "png:IHDR.bit-depth-orig");
}

std::vector<bool> transparentPixels(const Magick::Image& image) {
    if (!image.matte()) return {};
    const std::size_t w = image.columns(), h = image.rows();
    std::vector<bool> clear(w * h, false);
    bool any = false;
    PixelRows rows(image);
    for (std::size_t y = 0; y < h; ++y) {
        const MagickCore::PixelPacket* row = rows.row(y);
        for (std::size_t x = 0; x < w; ++x)
            if (row[x].opacity > quantumRange / 2) clear[y * w + x] = any = true;
    }
    if (!any) clear.clear();
    return clear;
}

bool partlyTransparent(const Magick::Image& image) {
    if (!image.matte()) return false;
    const std::size_t w = image.columns(), h = image.rows();
    PixelRows rows(image);
    for (std::size_t y = 0; y < h; ++y) {
        const MagickCore::PixelPacket* row = rows.row(y);
        for (std::size_t x = 0; x < w; ++x)
            if (row[x].opacity != kOpaque && row[x].opacity != kClear) return true;
    }
    return false;
}

bool indexExactly(Magick::Image& image, std::size_t most) {
    if (image.matte() || image.classType() != Magick::DirectClass || most == 0) return false;
    const std::size_t w = image.columns(), h = image.rows();
    const float scale = 255.0f / quantumRange;
    std::unordered_map<std::uint64_t, std::uint16_t> seen;
    Palette palette;
    std::vector<std::uint16_t> indexes;
    {
        PixelRows rows(image);
        for (std::size_t y = 0; y < h; ++y) {
            const MagickCore::PixelPacket* row = rows.row(y);
            for (std::size_t x = 0; x < w; ++x) {
                const MagickCore::PixelPacket& p = row[x];
                const std::uint64_t key = std::uint64_t(p.red) << 32 | std::uint64_t(p.green) << 16 | p.blue;
                auto [at, added] = seen.try_emplace(key, std::uint16_t(palette.size()));
                if (added) {
                    if (palette.size() == most) return false;
                    palette.push_back({float(p.red) * scale, float(p.green) * scale, float(p.blue) * scale});
                }
                indexes.push_back(at->second);
            }
        }
    }
    if (palette.empty()) return false;
    writeIndexed(image, palette, 0, indexes);
    return true;
}

bool heldAsColourMap(Magick::Image& image, std::size_t most) {
    if (image.classType() == Magick::DirectClass && !indexExactly(image, most)) return false;
    const MagickCore::Image* held = image.constImage();
    if (held->storage_class != MagickCore::PseudoClass || held->colors > most) return false;
    // A coder that holds colour turns a grey image to colour first, and with
    // it to true colour; grey entries are colour entries of equal channels.
    if (held->colorspace == MagickCore::GRAYColorspace) {
        image.modifyImage();
        MagickCore::SetImageColorspace(image.image(), MagickCore::sRGBColorspace);
    }
    return true;
}

Palette colourMap(const Magick::Image& image) {
    const MagickCore::Image* im = image.constImage();
    Palette p;
    if (im->storage_class != MagickCore::PseudoClass) return p;
    const float scale = 255.0f / quantumRange;
    for (std::size_t i = 0; i < im->colors; ++i)
        p.push_back({float(im->colormap[i].red) * scale, float(im->colormap[i].green) * scale,
                     float(im->colormap[i].blue) * scale});
    return p;
}

}  // namespace kalvine
