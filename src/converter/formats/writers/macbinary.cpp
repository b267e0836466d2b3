// A MacBinary II file: the 128-byte header a Macintosh needs to restore the
// file's name, type and creator, then the data fork padded to 128 bytes. No
// library in Debian writes it; it is a header, not a codec.
#include "converter/formats/writers/writers.h"

#include <cstdint>
#include <ctime>

namespace kalvine {
namespace {

void putBigEndian(std::string& out, std::size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[offset + static_cast<std::size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
}

uint16_t crcXmodem(std::string_view data) {
    uint16_t crc = 0;
    for (const char c : data) {
        crc = static_cast<uint16_t>(crc ^ (static_cast<unsigned char>(c) << 8));
        for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

}  // namespace

std::string macBinary(const std::string& dataFork, std::string_view name, const char* type, const char* creator) {
    std::string header(128, '\0');
    std::string macName;
    for (const char c : name.substr(0, 63)) {
        const auto u = static_cast<unsigned char>(c);
        macName += (u < 0x20 || u >= 0x7f || c == ':') ? '_' : c;  // the Macintosh's path separator is ':'
    }
    header[1] = static_cast<char>(macName.size());
    header.replace(2, macName.size(), macName);
    header.replace(65, 4, type);
    header.replace(69, 4, creator);
    putBigEndian(header, 83, static_cast<uint32_t>(dataFork.size()));
    // Seconds since 1904, as the Macintosh counts them.
    const uint32_t now = static_cast<uint32_t>(std::time(nullptr) + 2082844800LL);
    putBigEndian(header, 91, now);
    putBigEndian(header, 95, now);
    header[122] = header[123] = static_cast<char>(129);  // MacBinary II
    const uint16_t crc = crcXmodem(std::string_view(header).substr(0, 124));
    header[124] = static_cast<char>(crc >> 8);
    header[125] = static_cast<char>(crc & 0xff);
    std::string out = header + dataFork;
    out.append((128 - dataFork.size() % 128) % 128, '\0');
    return out;
}

namespace {

std::string_view baseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void finishPictMacBinary(std::string& bytes, const Magick::Image&, const OutputPlan&, std::string_view outputName) {
    bytes = macBinary(bytes, baseName(outputName), "PICT", "ttxt");
}

void finishMacPaintMacBinary(std::string& bytes, const Magick::Image&, const OutputPlan&, std::string_view outputName) {
    bytes = macBinary(bytes, baseName(outputName), "PNTG", "MPNT");
}

}  // namespace kalvine
