// A Windows 3 bitmap of 24 bits a pixel written row by row into the file
// from the image's pixels, through one buffer of a few hundred rows: the
// library's coder makes the whole file in memory first (a third of the
// image's pixel cache again) and then writes it in one go.
#include "converter/formats/writers/writers.h"

#include "converter/formats/writers/bytes.h"
#include "converter/system/failure.h"
#include "converter/system/parallel_rows.h"
#include "converter/system/whole_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace kalvine {
namespace {

constexpr std::size_t kBandBytes = 1 << 20;

// Pixels per metre, as the coder writes the image's resolution: per inch
// unless it is said to be per centimetre.
std::uint32_t perMetre(const Magick::Image& image, double resolution) {
    if (image.resolutionUnits() == Magick::PixelsPerCentimeterResolution)
        return static_cast<std::uint32_t>(100.0 * resolution);
    return static_cast<std::uint32_t>(100.0 * resolution / 2.54);
}

std::string header(const Magick::Image& image, std::size_t rowBytes) {
    const std::size_t width = image.columns(), height = image.rows();
    const std::size_t pixels = rowBytes * height;
    std::string h(54, '\0');
    h[0] = 'B';
    h[1] = 'M';
    bytes::putLittle(h, 2, static_cast<std::uint32_t>(h.size() + pixels), 4);
    bytes::putLittle(h, 10, static_cast<std::uint32_t>(h.size()), 4);
    bytes::putLittle(h, 14, 40, 4);
    bytes::putLittle(h, 18, static_cast<std::uint32_t>(width), 4);
    bytes::putLittle(h, 22, static_cast<std::uint32_t>(height), 4);  // positive: the bottom row first
    bytes::putLittle(h, 26, 1, 2);
    bytes::putLittle(h, 28, 24, 2);
    bytes::putLittle(h, 34, static_cast<std::uint32_t>(pixels), 4);
    bytes::putLittle(h, 38, perMetre(image, image.constImage()->x_resolution), 4);
    bytes::putLittle(h, 42, perMetre(image, image.constImage()->y_resolution), 4);
    return h;
}

}  // namespace

bool streamBmp24(Magick::Image& image, int fd) {
    // What the coder would write otherwise: a palette, alpha kept, a
    // conversion of colour space, 16 bits a pixel, run-length rows.
    if (image.classType() != Magick::DirectClass || image.matte() || image.colorSpace() != Magick::sRGBColorspace ||
        image.compressType() != MagickCore::NoCompression || !image.defineValue("bmp", "subtype").empty() ||
        image.magick() != "BMP3")
        return false;
    const std::size_t width = image.columns(), height = image.rows();
    const std::size_t rowBytes = (width * 3 + 3) / 4 * 4;
    if (width == 0 || height == 0 || rowBytes * height > 0xFFFFFFFFu - 54) return false;

    const std::string h = header(image, rowBytes);
    if (!writeAll(fd, std::string_view(h.data(), h.size()))) outputNotWritten(errno);
    const std::size_t bandRows = std::max<std::size_t>(1, kBandBytes / rowBytes);
    std::vector<char> band(bandRows * rowBytes, '\0');  // the padding stays zero
    std::size_t y = height;                             // the rows below y are still to be written, from the bottom
    while (y > 0) {
        const std::size_t rows = std::min(bandRows, y), top = y - 1;
        // The band's rows made on the cores, each through a view of its own,
        // with the library's own rounding of 16 bits to 8.
        forRowBands(rows, [&](std::size_t begin, std::size_t end) {
            PixelRows view(image);
            for (std::size_t i = begin; i < end; ++i) {
                const MagickCore::PixelPacket* p = view.row(top - i);
                auto* out = reinterpret_cast<unsigned char*>(band.data() + i * rowBytes);
                for (std::size_t x = 0; x < width; ++x, out += 3) {
                    out[0] = MagickCore::ScaleQuantumToChar(p[x].blue);
                    out[1] = MagickCore::ScaleQuantumToChar(p[x].green);
                    out[2] = MagickCore::ScaleQuantumToChar(p[x].red);
                }
            }
        });
        y -= rows;
        if (!writeAll(fd, std::string_view(band.data(), rows * rowBytes))) outputNotWritten(errno);
    }
    return true;
}

}  // namespace kalvine
