// What the library's PNG coder leaves out, put into its file: the standard
// offset chunk (oFFs; the coder writes only a chunk of its own, caNv, that no
// other reader knows), and the colour map as the image holds it (the coder
// writes the colours used, in an order of its own, so that -z's order and the
// reserved entries would be lost).
#include "converter/formats/writers/bytes.h"
#include "converter/formats/writers/png_chunk.h"
#include "converter/formats/writers/writers.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kalvine {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";

struct Chunk {
    std::string type, data;
};

// The file's chunks, or nothing when it is not a PNG whose chunks all read.
std::optional<std::vector<Chunk>> chunksOf(const std::string& bytes) {
    if (!bytes.starts_with(kSignature)) return std::nullopt;
    std::vector<Chunk> chunks;
    std::size_t at = kSignature.size();
    while (at + 12 <= bytes.size()) {
        const std::size_t length = bytes::getBig(bytes, at, 4);
        if (length > bytes.size() - at - 12) return std::nullopt;
        chunks.push_back({bytes.substr(at + 4, 4), bytes.substr(at + 8, length)});
        at += 12 + length;
    }
    if (at != bytes.size() || chunks.empty() || chunks.front().type != "IHDR" || chunks.front().data.size() != 13)
        return std::nullopt;
    return chunks;
}

std::string fileOf(const std::vector<Chunk>& chunks) {
    std::string out(kSignature);
    for (const Chunk& c : chunks) out += pngChunk(c.type, c.data);
    return out;
}

bool has(const std::vector<Chunk>& chunks, std::string_view type) {
    return std::any_of(chunks.begin(), chunks.end(), [&](const Chunk& c) { return c.type == type; });
}

// Before the image data, where the chunks about it belong.
void insertBeforeData(std::vector<Chunk>& chunks, std::vector<Chunk> added) {
    const auto at = std::find_if(chunks.begin(), chunks.end(), [](const Chunk& c) { return c.type == "IDAT"; });
    chunks.insert(at, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

void addOffset(std::vector<Chunk>& chunks, const Magick::Image& image) {
    const Magick::Geometry page = image.page();
    if ((page.xOff() == 0 && page.yOff() == 0) || has(chunks, "oFFs")) return;
    std::string data;
    bytes::appendBig(data, static_cast<std::uint32_t>(page.xOff()), 4);
    bytes::appendBig(data, static_cast<std::uint32_t>(page.yOff()), 4);
    data.push_back('\0');  // in pixels
    insertBeforeData(chunks, {{"oFFs", data}});
}

constexpr const char* kColourMapNote = "kalvine:colour-map";

// A colour and its opacity on 8-bit levels: red, green, blue, alpha.
std::uint32_t keyOf(const Magick::PixelPacket& p, bool matte) {
    return std::uint32_t(MagickCore::ScaleQuantumToChar(p.red)) << 24 |
           std::uint32_t(MagickCore::ScaleQuantumToChar(p.green)) << 16 |
           std::uint32_t(MagickCore::ScaleQuantumToChar(p.blue)) << 8 |
           (matte ? 255u - MagickCore::ScaleQuantumToChar(p.opacity) : 255u);
}

// The colour map noted before the coder wrote the image: its entries (and
// their opacity) on 8-bit levels, and how many of the first are reserved.
struct NotedMap {
    std::vector<std::uint32_t> entries;
    std::size_t reserved = 0;
};

std::optional<NotedMap> notedMap(const Magick::Image& image) {
    const std::string note = image.artifact(kColourMapNote);
    NotedMap map;
    std::size_t at = 0;
    try {
        map.reserved = std::stoul(note, &at);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    for (++at; at + 8 <= note.size(); at += 8)
        map.entries.push_back(std::uint32_t(std::stoul(note.substr(at, 8), nullptr, 16)));
    if (map.entries.empty() || map.entries.size() > 256 || map.reserved >= map.entries.size()) return std::nullopt;
    return map;
}

// Each pixel's entry of the noted map, found by its colour and opacity (the
// coder keeps those, not the indexes), as PNG rows of `depth` bits, each after its
// filter byte (none); nothing when a pixel's colour is not in the map.
std::optional<std::string> indexRows(const Magick::Image& image, const NotedMap& map, int depth) {
    std::unordered_map<std::uint32_t, unsigned> index;
    // The palette's own entries first: a reserved entry (black) is never a pixel's.
    for (std::size_t i = map.entries.size(); i-- > map.reserved;) index[map.entries[i]] = unsigned(i);
    const std::size_t w = image.columns(), h = image.rows();
    const bool matte = image.matte();
    const std::size_t rowBytes = (w * std::size_t(depth) + 7) / 8;
    std::string rows((rowBytes + 1) * h, '\0');
    for (std::size_t y = 0; y < h; ++y) {
        const Magick::PixelPacket* row = image.getConstPixels(0, ssize_t(y), w, 1);
        auto* out = reinterpret_cast<unsigned char*>(&rows[y * (rowBytes + 1) + 1]);
        for (std::size_t x = 0; x < w; ++x) {
            const auto found = index.find(keyOf(row[x], matte));
            if (found == index.end()) return std::nullopt;
            const std::size_t bit = x * std::size_t(depth);
            out[bit / 8] = static_cast<unsigned char>(out[bit / 8] | (found->second << (8 - depth - bit % 8)));
        }
    }
    return rows;
}

// The coder's palette, data and the chunks that name its entries, replaced
// by the colour map noted before it wrote.
void keepColourMap(std::vector<Chunk>& chunks, const Magick::Image& image) {
    const auto map = notedMap(image);
    if (!map) return;
    const std::size_t entries = map->entries.size();
    const int depth = entries <= 2 ? 1 : entries <= 4 ? 2 : entries <= 16 ? 4 : 8;
    const auto rows = indexRows(image, *map, depth);
    if (!rows) return;
    uLongf packedSize = ::compressBound(static_cast<uLong>(rows->size()));
    std::string packed(packedSize, '\0');
    if (::compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows->data()),
                    static_cast<uLong>(rows->size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return;
    packed.resize(packedSize);
    std::string palette, transparency;
    for (std::uint32_t e : map->entries) {
        bytes::appendBig(palette, e >> 8, 3);
        transparency.push_back(static_cast<char>(e & 0xFF));
    }
    // tRNS ends at the last entry that is not opaque; none when all are.
    while (!transparency.empty() && static_cast<unsigned char>(transparency.back()) == 255) transparency.pop_back();
    // The background colour, where the colour map holds it.
    std::string background;
    const Magick::ColorRGB bg = image.backgroundColor();
    const std::uint32_t bgKey = std::uint32_t(std::lround(bg.red() * 255.0)) << 24 |
                                std::uint32_t(std::lround(bg.green() * 255.0)) << 16 |
                                std::uint32_t(std::lround(bg.blue() * 255.0)) << 8 | 255u;
    for (std::size_t i = map->reserved; i < entries && background.empty(); ++i)
        if (map->entries[i] == bgKey) background.push_back(static_cast<char>(i));

    // The new palette and data stand where the coder's data stood: after
    // the chunks that come before a palette (gAMA, cHRM, sRGB, iCCP), before
    // its text and its end.
    std::vector<Chunk> kept;
    std::size_t at = 0;
    for (const Chunk& c : chunks) {
        if (c.type == "IDAT" && at == 0) at = kept.size();
        if (c.type == "PLTE" || c.type == "tRNS" || c.type == "bKGD" || c.type == "hIST" || c.type == "sBIT" ||
            c.type == "IDAT")
            continue;
        kept.push_back(c);
    }
    if (at == 0) return;  // no image data: not the coder's file
    std::string& header = kept.front().data;
    header[8] = static_cast<char>(depth);
    header[9] = 3;   // colour type: a palette
    header[12] = 0;  // not interlaced: the rows are written in order
    std::vector<Chunk> added{{"PLTE", palette}};
    if (!transparency.empty()) added.push_back({"tRNS", transparency});
    if (!background.empty()) added.push_back({"bKGD", background});
    added.push_back({"IDAT", packed});
    kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    chunks = std::move(kept);
}

}  // namespace

void notePngColourMap(Magick::Image& image, unsigned reserved) {
    const MagickCore::Image* im = image.constImage();
    std::string note = std::to_string(reserved) + " ";
    char hex[12];
    for (std::size_t i = 0; i < im->colors; ++i) {
        const MagickCore::PixelPacket& c = im->colormap[i];
        std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", MagickCore::ScaleQuantumToChar(c.red),
                      MagickCore::ScaleQuantumToChar(c.green), MagickCore::ScaleQuantumToChar(c.blue),
                      image.matte() ? 255u - MagickCore::ScaleQuantumToChar(c.opacity) : 255u);
        note += hex;
    }
    image.artifact(kColourMapNote, note);
}

void finishPng(std::string& bytes, const Magick::Image& image, const OutputPlan&, std::string_view) {
    auto chunks = chunksOf(bytes);
    if (!chunks) return;  // not the coder's PNG: left as it is
    keepColourMap(*chunks, image);
    addOffset(*chunks, image);
    bytes = fileOf(*chunks);
}

}  // namespace kalvine
