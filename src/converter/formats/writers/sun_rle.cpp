// The Sun raster's run-length coding (type 2, "byte encoded"): the library's
// writer has none, and netpbm's pnmtorast leaves true-colour images
// uncompressed whatever it is asked. The coding is a byte stream's: 0x80 is
// the escape; 0x80 0 stands for one 0x80, 0x80 N V for N+1 bytes V.
#include "converter/formats/writers/writers.h"
#include "converter/system/failure.h"

#include <cstdint>
#include <utility>

namespace kalvine {
namespace {

constexpr std::size_t kHeader = 32;
constexpr unsigned char kEscape = 0x80;

uint32_t bigEndian(const std::string& b, std::size_t at) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

void putBigEndian(std::string& b, std::size_t at, uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
}

std::string encoded(std::string_view data) {
    std::string out;
    out.reserve(data.size());
    for (std::size_t i = 0; i < data.size();) {
        const unsigned char v = static_cast<unsigned char>(data[i]);
        std::size_t run = 1;
        while (i + run < data.size() && run < 256 && static_cast<unsigned char>(data[i + run]) == v) ++run;
        if (v == kEscape && run == 1) {
            out += {static_cast<char>(kEscape), '\0'};
        } else if (run >= 3 || v == kEscape) {
            out += {static_cast<char>(kEscape), static_cast<char>(run - 1), static_cast<char>(v)};
        } else {
            out.append(run, static_cast<char>(v));
        }
        i += run;
    }
    return out;
}


// The library writes true colour as type 3, red first; the coded type 2
// holds blue first, as the standard type 1 does.
void blueFirst(std::string& data, uint32_t width, uint32_t height, uint32_t depth) {
    const std::size_t pixelBytes = depth / 8;
    const std::size_t rowBytes = (width * pixelBytes + 1) / 2 * 2;  // rows are padded to 16 bits
    const std::size_t red = depth == 32 ? 1 : 0, blue = depth == 32 ? 3 : 2;
    for (std::size_t y = 0; y < height && (y + 1) * rowBytes <= data.size(); ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t at = y * rowBytes + x * pixelBytes;
            std::swap(data[at + red], data[at + blue]);
        }
}

}  // namespace

void finishSunRle(std::string& bytes, const Magick::Image&, const OutputPlan&, std::string_view) {
    const uint32_t type = bytes.size() < kHeader ? 0 : bigEndian(bytes, 20);
    if (bytes.size() < kHeader || bigEndian(bytes, 0) != 0x59a66a95u || (type != 1 && type != 3))
        throw Failure(kExitFailure, "the library's Sun raster writer wrote no raster to code");
    const uint32_t width = bigEndian(bytes, 4), height = bigEndian(bytes, 8), depth = bigEndian(bytes, 12);
    const std::size_t mapLength = bigEndian(bytes, 28);
    const std::size_t dataAt = kHeader + mapLength;
    if (dataAt > bytes.size()) throw Failure(kExitFailure, "the library's Sun raster is cut short");
    std::string raw = bytes.substr(dataAt);
    if (type == 3 && (depth == 24 || depth == 32)) blueFirst(raw, width, height, depth);
    const std::string data = encoded(raw);
    bytes.resize(dataAt);
    bytes += data;
    putBigEndian(bytes, 16, static_cast<uint32_t>(data.size()));
    putBigEndian(bytes, 20, 2);
}

}  // namespace kalvine
