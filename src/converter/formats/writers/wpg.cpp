// A WordPerfect Graphics file (version 1) holding one bitmap: the 16-byte
// file header, then records (a type byte and a length): start, the colour
// map, the bitmap (type 1: 8 bits a pixel, rows run-length coded) and end.
// Nobody writes it; ImageMagick's WPG reader reads it (in the tests only:
// the converter itself does not read WPG, whose files may carry PostScript).
#include "converter/formats/writers/byte_runs.h"
#include "converter/formats/writers/bytes.h"
#include "converter/formats/writers/pixels.h"
#include "converter/formats/writers/writers.h"
#include "converter/system/failure.h"

namespace kalvine {
namespace {

enum Record : unsigned char { kBitmap = 0x0b, kColourMap = 0x0e, kStart = 0x0f, kEnd = 0x10 };

// A record's length: one byte below 255, else 255 and a word, or for more
// than 32767 bytes two words, the first with its top bit set.
void record(std::string& out, Record type, const std::string& body) {
    out.push_back(static_cast<char>(type));
    const std::size_t n = body.size();
    if (n < 0xff) {
        out.push_back(static_cast<char>(n));
    } else if (n <= 0x7fff) {
        out.push_back('\xff');
        bytes::appendLittle(out, static_cast<std::uint32_t>(n), 2);
    } else {
        out.push_back('\xff');
        bytes::appendLittle(out, static_cast<std::uint32_t>(0x8000 | (n >> 16)), 2);
        bytes::appendLittle(out, static_cast<std::uint32_t>(n & 0xffff), 2);
    }
    out += body;
}

}  // namespace

std::string writeWpg(const Magick::Image& image, const OutputPlan&, Report&) {
    const PalettedPixels p = palettedPixels(image);
    if (p.width > 0xffff || p.height > 0xffff)
        throw Failure(kExitOutputError, "a WordPerfect graphic holds at most 65535x65535 pixels");
    std::string out = "\xffWPC";
    bytes::appendLittle(out, 16, 4);          // where the records start
    out += {'\x01', '\x16', '\x01', '\x00'};  // WordPerfect, a graphic, version 1.0
    bytes::appendLittle(out, 0, 4);           // not encrypted; reserved

    // The page the picture takes, in 1200ths of an inch, at 75 pixels an inch.
    std::string start = {'\x01', '\x00'};
    bytes::appendLittle(start, static_cast<std::uint32_t>(std::min<std::size_t>(p.width * 16, 0xffff)), 2);
    bytes::appendLittle(start, static_cast<std::uint32_t>(std::min<std::size_t>(p.height * 16, 0xffff)), 2);
    record(out, kStart, start);

    std::string map;
    bytes::appendLittle(map, 0, 2);
    bytes::appendLittle(map, static_cast<std::uint32_t>(p.palette.size()), 2);
    for (const auto& c : p.palette) map.append(reinterpret_cast<const char*>(c.data()), 3);
    record(out, kColourMap, map);

    std::string bitmap;
    bytes::appendLittle(bitmap, static_cast<std::uint32_t>(p.width), 2);
    bytes::appendLittle(bitmap, static_cast<std::uint32_t>(p.height), 2);
    bytes::appendLittle(bitmap, 8, 2);   // bits a pixel
    bytes::appendLittle(bitmap, 75, 2);  // pixels an inch, across and down
    bytes::appendLittle(bitmap, 75, 2);
    for (std::size_t y = 0; y < p.height; ++y) appendByteRuns(bitmap, p.indexes.data() + y * p.width, p.width);
    record(out, kBitmap, bitmap);
    record(out, kEnd, {});
    return out;
}

}  // namespace kalvine
