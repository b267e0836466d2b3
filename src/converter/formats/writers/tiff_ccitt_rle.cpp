// A TIFF of CCITT modified Huffman run-length coding (compression 2), which
// the library's TIFF writer cannot be asked for: written through libtiff
// itself, in memory. One bit a pixel, 0 white as fax has it. libtiff is
// loaded when such a file is written, not at every start of the converter.
#include "converter/formats/writers/libtiff.h"
#include "converter/formats/writers/pixels.h"
#include "converter/formats/writers/writers.h"
#include "converter/system/failure.h"

#include <algorithm>

namespace kalvine {
namespace {

[[noreturn]] void tiffFailure(const Libtiff& t, TIFF* tiff) {
    if (tiff) t.close(tiff);
    const std::string message = TiffMessages::last();
    throw Failure(kExitFailure,
                  "libtiff could not write the CCITT RLE image" + (message.empty() ? std::string() : ": " + message));
}

}  // namespace

std::string writeTiffCcittRle(const Magick::Image& image, const OutputPlan& plan, Report&) {
    const Libtiff& t = libtiff();
    const RgbPixels p = rgbPixels(image);
    const TiffMessages messages(t);
    TiffMemory memory;
    TIFF* tiff = openTiffInMemory(t, memory);
    if (!tiff) tiffFailure(t, nullptr);
    const auto width = static_cast<uint32_t>(p.width), height = static_cast<uint32_t>(p.height);
    const bool oneStrip = codeNumber(plan.parameter) >= 100;
    if (!t.setField(tiff, TIFFTAG_IMAGEWIDTH, width) || !t.setField(tiff, TIFFTAG_IMAGELENGTH, height) ||
        !t.setField(tiff, TIFFTAG_BITSPERSAMPLE, 1) || !t.setField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) ||
        !t.setField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTRLE) ||
        !t.setField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE) ||
        !t.setField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) ||
        !t.setField(tiff, TIFFTAG_ROWSPERSTRIP, oneStrip ? height : t.defaultStripSize(tiff, 0)))
        tiffFailure(t, tiff);
    // The resolution and the place on the page, as the library's TIFF coder
    // writes them: a place needs a resolution, 72 unitless when none is stated.
    const MagickCore::Image* im = image.constImage();
    const bool stated = im->x_resolution > 0 && im->y_resolution > 0, placed = im->page.x > 0 || im->page.y > 0;
    const double dpiX = stated ? im->x_resolution : 72, dpiY = stated ? im->y_resolution : 72;
    const int unit = !stated                                                  ? RESUNIT_NONE
                     : im->units == MagickCore::PixelsPerCentimeterResolution ? RESUNIT_CENTIMETER
                                                                              : RESUNIT_INCH;
    if ((stated || placed) && (!t.setField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(dpiX)) ||
                               !t.setField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(dpiY)) ||
                               !t.setField(tiff, TIFFTAG_RESOLUTIONUNIT, unit)))
        tiffFailure(t, tiff);
    if (placed && (!t.setField(tiff, TIFFTAG_XPOSITION, static_cast<float>(double(im->page.x) / dpiX)) ||
                   !t.setField(tiff, TIFFTAG_YPOSITION, static_cast<float>(double(im->page.y) / dpiY))))
        tiffFailure(t, tiff);
    std::vector<unsigned char> row((p.width + 7) / 8);
    for (uint32_t y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (std::size_t x = 0; x < p.width; ++x) {
            const std::uint8_t* px = &p.rgb[(y * p.width + x) * 3];
            if ((px[0] + px[1] + px[2]) / 3 < 128) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
        if (t.writeScanline(tiff, row.data(), y, 0) < 0) tiffFailure(t, tiff);
    }
    if (!t.writeDirectory(tiff)) tiffFailure(t, tiff);
    t.close(tiff);
    return memory.bytes;
}

}  // namespace kalvine
