// Dr. Halo's CUT picture and the palette file beside it (.PAL). The picture:
// width, height and a reserved word (16 bits, little-endian), then each row
// as its byte count and runs (0x80|N and a byte for N alike, N and N bytes
// as they are, a 0 ending the row). The palette: a 40-byte header ("AH",
// the highest index, the largest level of each colour) and 16-bit levels
// of red, green and blue, no entry crossing a 512-byte block. Nobody writes
// them; ImageMagick's CUT reader reads the two together.
#include "converter/formats/writers/byte_runs.h"
#include "converter/formats/writers/bytes.h"
#include "converter/formats/writers/pixels.h"
#include "converter/formats/writers/writers.h"
#include "converter/system/failure.h"

namespace kalvine {
namespace {

std::string paletteFile(std::vector<std::array<std::uint8_t, 3>> palette) {
    // A palette of one entry is taken for none: it gets a second, unused.
    if (palette.size() < 2) palette.push_back({0, 0, 0});
    std::string out = "AH";
    bytes::appendLittle(out, 0, 2);  // version
    bytes::appendLittle(out, 0, 2);  // size, filled in below
    out += {'\x0a', '\x00'};         // a palette file, of no sub-type
    bytes::appendLittle(out, 0, 2);  // board
    bytes::appendLittle(out, 0, 2);  // graphics mode
    bytes::appendLittle(out, static_cast<std::uint32_t>(palette.size() - 1), 2);
    for (int i = 0; i < 3; ++i) bytes::appendLittle(out, 255, 2);  // levels go up to 255
    std::string id = "Dr. Halo";
    id.resize(20, '\0');
    out += id;
    for (const auto& c : palette) {
        if (out.size() % 512 > 512 - 6) out.resize((out.size() / 512 + 1) * 512, '\0');
        for (const std::uint8_t level : c) bytes::appendLittle(out, level, 2);
    }
    bytes::putLittle(out, 4, static_cast<std::uint32_t>(std::min<std::size_t>(out.size(), 0xffff)), 2);
    return out;
}

}  // namespace

std::string writeDrHalo(const Magick::Image& image, const OutputPlan&, std::vector<Companion>& companions, Report&) {
    const PalettedPixels p = palettedPixels(image);
    if (p.width > 0x7fff || p.height > 0xffff)
        throw Failure(kExitOutputError, "a Dr. Halo CUT picture holds at most 32767x65535 pixels");
    std::string out;
    bytes::appendLittle(out, static_cast<std::uint32_t>(p.width), 2);
    bytes::appendLittle(out, static_cast<std::uint32_t>(p.height), 2);
    bytes::appendLittle(out, 0, 2);
    for (std::size_t y = 0; y < p.height; ++y) {
        std::string row;
        appendByteRuns(row, p.indexes.data() + y * p.width, p.width);
        row.push_back('\0');  // the row's end
        if (row.size() > 0xffff) throw Failure(kExitOutputError, "a Dr. Halo CUT row is too long");
        bytes::appendLittle(out, static_cast<std::uint32_t>(row.size()), 2);
        out += row;
    }
    companions.push_back({"pal", paletteFile(p.palette)});
    return out;
}

}  // namespace kalvine
