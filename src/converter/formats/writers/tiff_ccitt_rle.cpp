// A TIFF of CCITT modified Huffman run-length coding (compression 2), which
// the library's TIFF writer cannot be asked for: written through libtiff
// itself, in memory. One bit a pixel, 0 white as fax has it. libtiff is
// loaded when such a file is written, not at every start of the converter.
#include "converter/formats/writers/pixels.h"
#include "converter/formats/writers/writers.h"
#include "converter/system/failure.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

namespace kalvine {
namespace {

// The functions of libtiff this writer calls.
struct Libtiff {
    decltype(&TIFFSetErrorHandler) setErrorHandler;
    decltype(&TIFFSetWarningHandler) setWarningHandler;
    decltype(&TIFFClientOpen) clientOpen;
    decltype(&TIFFSetField) setField;
    decltype(&TIFFDefaultStripSize) defaultStripSize;
    decltype(&TIFFWriteScanline) writeScanline;
    decltype(&TIFFWriteDirectory) writeDirectory;
    decltype(&TIFFClose) close;
};

template <typename F>
bool find(void* library, const char* name, F& f) {
    f = reinterpret_cast<F>(::dlsym(library, name));
    return f != nullptr;
}

const Libtiff& libtiff() {
    static const Libtiff* const loaded = []() -> const Libtiff* {
        // The library's own TIFF coder loads the same one.
        void* library = ::dlopen(KALVINE_LIBTIFF, RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        static Libtiff t;
        if (!find(library, "TIFFSetErrorHandler", t.setErrorHandler) ||
            !find(library, "TIFFSetWarningHandler", t.setWarningHandler) ||
            !find(library, "TIFFClientOpen", t.clientOpen) || !find(library, "TIFFSetField", t.setField) ||
            !find(library, "TIFFDefaultStripSize", t.defaultStripSize) ||
            !find(library, "TIFFWriteScanline", t.writeScanline) ||
            !find(library, "TIFFWriteDirectory", t.writeDirectory) || !find(library, "TIFFClose", t.close))
            return nullptr;
        return &t;
    }();
    if (!loaded) throw Failure(kExitFailure, std::string("libtiff (") + KALVINE_LIBTIFF + ") cannot be loaded");
    return *loaded;
}

// The file libtiff writes, held in a string.
struct Memory {
    std::string bytes;
    toff_t at = 0;
};

tsize_t readMemory(thandle_t h, tdata_t data, tsize_t n) {
    auto* m = static_cast<Memory*>(h);
    const std::size_t available = m->at < m->bytes.size() ? m->bytes.size() - m->at : 0;
    const std::size_t count = std::min(available, static_cast<std::size_t>(n));
    std::memcpy(data, m->bytes.data() + m->at, count);
    m->at += count;
    return static_cast<tsize_t>(count);
}

tsize_t writeMemory(thandle_t h, tdata_t data, tsize_t n) {
    auto* m = static_cast<Memory*>(h);
    if (m->at + static_cast<std::size_t>(n) > m->bytes.size()) m->bytes.resize(m->at + static_cast<std::size_t>(n));
    std::memcpy(m->bytes.data() + m->at, data, static_cast<std::size_t>(n));
    m->at += static_cast<std::size_t>(n);
    return n;
}

toff_t seekMemory(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<Memory*>(h);
    const toff_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->bytes.size() : 0;
    m->at = base + offset;
    return m->at;
}

int closeMemory(thandle_t) { return 0; }
toff_t sizeOfMemory(thandle_t h) { return static_cast<Memory*>(h)->bytes.size(); }
int mapNothing(thandle_t, tdata_t*, toff_t*) { return 0; }
void unmapNothing(thandle_t, tdata_t, toff_t) {}

// libtiff reports through handlers of its own; its messages become the failure's.
thread_local std::string tiffMessage;
void keepMessage(const char*, const char* format, va_list arguments) {
    char buffer[512];
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    tiffMessage = buffer;
}

[[noreturn]] void tiffFailure(const Libtiff& t, TIFF* tiff) {
    if (tiff) t.close(tiff);
    throw Failure(kExitFailure, "libtiff could not write the CCITT RLE image" +
                                    (tiffMessage.empty() ? std::string() : ": " + tiffMessage));
}

}  // namespace

std::string writeTiffCcittRle(const Magick::Image& image, const OutputPlan& plan, Report&) {
    const Libtiff& t = libtiff();
    const RgbPixels p = rgbPixels(image);
    const TIFFErrorHandler oldError = t.setErrorHandler(keepMessage);
    const TIFFErrorHandler oldWarning = t.setWarningHandler(nullptr);
    struct Restore {
        const Libtiff& t;
        TIFFErrorHandler error, warning;
        ~Restore() {
            t.setErrorHandler(error);
            t.setWarningHandler(warning);
        }
    } restore{t, oldError, oldWarning};
    tiffMessage.clear();
    Memory memory;
    TIFF* tiff = t.clientOpen("kalvine", "w", &memory, readMemory, writeMemory, seekMemory, closeMemory,
                                sizeOfMemory, mapNothing, unmapNothing);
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
    const int unit = !stated ? RESUNIT_NONE : im->units == MagickCore::PixelsPerCentimeterResolution ? RESUNIT_CENTIMETER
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
