// What the library's Windows 3 bitmap writer leaves wrong or undone: the
// colour masks of a 16-bit file, and RLE8 of rows exactly the image's width.
#include "converter/formats/writers/writers.h"

#include "converter/formats/writers/bytes.h"
#include "converter/system/failure.h"

#include <vector>

namespace kalvine {
namespace {

using bytes::getLittle;
using bytes::putLittle;

constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;

struct Layout {
    std::size_t width, height, bits, compression, pixels, rowBytes;
};

// The Windows 3 bitmap the library wrote; an other kind of file is left alone.
bool windows3(const std::string& b, Layout& l) {
    if (b.size() < kFileHeader + kInfoHeader || b[0] != 'B' || b[1] != 'M' ||
        getLittle(b, kFileHeader, 4) != kInfoHeader)
        return false;
    const auto height = static_cast<std::int32_t>(getLittle(b, 22, 4));
    l = {getLittle(b, 18, 4), static_cast<std::size_t>(height < 0 ? -height : height),
         getLittle(b, 28, 2), getLittle(b, 30, 4),
         getLittle(b, 10, 4), 0};
    l.rowBytes = (l.width * l.bits + 31) / 32 * 4;
    return height > 0 && l.pixels + l.rowBytes * l.height <= b.size();
}

// RLE8 of one row of indexes: runs of one index, and stretches of three or
// more differing ones in absolute mode, padded to a word.
void encodeRow(const std::vector<unsigned char>& row, std::string& out) {
    std::size_t x = 0;
    const std::size_t n = row.size();
    while (x < n) {
        std::size_t run = 1;
        while (x + run < n && run < 255 && row[x + run] == row[x]) ++run;
        if (run >= 2) {
            out.push_back(static_cast<char>(run));
            out.push_back(static_cast<char>(row[x]));
            x += run;
            continue;
        }
        // A stretch ends where a run of two begins.
        std::size_t literal = 1;
        while (x + literal < n && literal < 255 && !(x + literal + 1 < n && row[x + literal] == row[x + literal + 1]))
            ++literal;
        if (literal < 3) {
            for (std::size_t i = 0; i < literal; ++i) {
                out.push_back(1);
                out.push_back(static_cast<char>(row[x + i]));
            }
        } else {
            out.push_back(0);
            out.push_back(static_cast<char>(literal));
            for (std::size_t i = 0; i < literal; ++i) out.push_back(static_cast<char>(row[x + i]));
            if (literal % 2) out.push_back(0);
        }
        x += literal;
    }
    out.push_back(0);  // end of line
    out.push_back(0);
}

}  // namespace

void finishBmpMasks(std::string& b, const Magick::Image& image, const OutputPlan&, std::string_view) {
    Layout l;
    if (!windows3(b, l) || l.bits != 16 || l.compression != 3) return;
    if (const_cast<Magick::Image&>(image).defineValue("bmp", "subtype") == "RGB555") {
        // Sixteen bits a pixel with no masks are 5-5-5: the form every reader knows.
        putLittle(b, 30, 0, 4);
        return;
    }
    std::string masks(12, '\0');
    putLittle(masks, 0, 0xF800, 4);
    putLittle(masks, 4, 0x07E0, 4);
    putLittle(masks, 8, 0x001F, 4);
    b.insert(kFileHeader + kInfoHeader, masks);
    putLittle(b, 2, static_cast<std::uint32_t>(b.size()), 4);
    putLittle(b, 10, static_cast<std::uint32_t>(l.pixels + masks.size()), 4);
}

void finishBmpRle8(std::string& b, const Magick::Image&, const OutputPlan&, std::string_view) {
    Layout l;
    if (!windows3(b, l) || l.compression != 0 || l.bits > 8) return;  // true colour: written uncompressed
    std::string encoded;
    std::vector<unsigned char> row(l.width);
    for (std::size_t y = 0; y < l.height; ++y) {
        const std::size_t start = l.pixels + y * l.rowBytes;
        for (std::size_t x = 0; x < l.width; ++x) {
            const std::size_t bit = x * l.bits;
            const auto byte = static_cast<unsigned char>(b[start + bit / 8]);
            row[x] = static_cast<unsigned char>((byte >> (8 - l.bits - bit % 8)) & ((1u << l.bits) - 1));
        }
        encodeRow(row, encoded);
    }
    encoded.push_back(0);  // the end of the bitmap
    encoded.push_back(1);
    b.resize(l.pixels);
    std::uint32_t entries = getLittle(b, 46, 4) != 0 ? getLittle(b, 46, 4) : 1u << l.bits;
    if (entries <= 2) {
        // Pillow takes an 8-bit file whose table is black and white alone
        // for a 1-bit one and cannot read it: the table gets all 256 entries.
        b.append((256 - entries) * 4, '\0');
        entries = 256;
    }
    const auto pixels = static_cast<std::uint32_t>(b.size());
    b += encoded;
    putLittle(b, 2, static_cast<std::uint32_t>(b.size()), 4);
    putLittle(b, 10, pixels, 4);
    putLittle(b, 28, 8, 2);
    putLittle(b, 30, 1, 4);  // BI_RLE8
    putLittle(b, 34, static_cast<std::uint32_t>(encoded.size()), 4);
    putLittle(b, 46, entries, 4);
}

}  // namespace kalvine
