// A TIFF of CCITT modified Huffman run-length coding (compression 2), which
// the library's TIFF writer cannot be asked for: written through libtiff
// itself, in memory. One bit a pixel, 0 white as fax has it.
#include "converter/failure.h"
#include "converter/formats.h"
#include "converter/writers/pixels.h"
#include "converter/writers/writers.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace kalvine {
namespace {

// The file libtiff writes, held in a string.
struct Memory {
    std::string bytes;
    toff_t at = 0;
};

tsize_t readMemory(thandle_t h, tdata_t data, tsize_t n) {
    auto* m = static_cast<Memory*>(h);
    // At or past the end this is 0: the unsigned subtraction would wrap there.
    const std::size_t available = m->at < m->bytes.size() ? m->bytes.size() - m->at : 0;
    const std::size_t count = std::min(available, static_cast<std::size_t>(n));
    std::memcpy(data, m->bytes.data() + m->at, count);
    m->at += count;
    return static_cast<tsize_t>(count);
}

tsize_t writeMemory(thandle_t h, tdata_t data, tsize_t n) {
    auto* m = static_cast<Memory*>(h);
    // Grows only when the write runs past the end. With 8 bytes held and the position at 4,
    // writing 4 keeps the size and overwrites in place, as libtiff needs when it goes back to fill
    // in an offset.
    if (m->at + static_cast<std::size_t>(n) > m->bytes.size()) m->bytes.resize(m->at + static_cast<std::size_t>(n));
    std::memcpy(m->bytes.data() + m->at, data, static_cast<std::size_t>(n));
    m->at += static_cast<std::size_t>(n);
    return n;
}

toff_t seekMemory(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<Memory*>(h);
    // toff_t is unsigned: a negative offset arrives wrapped and the sum wraps back, so 100 and -4
    // give 96.
    const toff_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->bytes.size() : 0;
    m->at = base + offset;
    return m->at;
}

// The string belongs to the caller's Memory, so closing has nothing to release.
int closeMemory(thandle_t) { return 0; }
toff_t sizeOfMemory(thandle_t h) { return static_cast<Memory*>(h)->bytes.size(); }
// Answering 0 declines memory mapping, and libtiff uses the read callback instead.
int mapNothing(thandle_t, tdata_t*, toff_t*) { return 0; }
void unmapNothing(thandle_t, tdata_t, toff_t) {}

// libtiff reports through handlers of its own; its messages become the failure's.
thread_local std::string tiffMessage;
void keepMessage(const char*, const char* format, va_list arguments) {
    char buffer[512];
    // Each message replaces the one before and is cut at 511 characters.
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    tiffMessage = buffer;
}

[[noreturn]] void tiffFailure(TIFF* tiff) {
    // The close may still write and report, so the caller's Memory and handler must be alive here;
    // the message is read after it.
    if (tiff) TIFFClose(tiff);
    throw Failure(kExitFailure, "libtiff could not write the CCITT RLE image" +
                                    (tiffMessage.empty() ? std::string() : ": " + tiffMessage));
}

}  // namespace

std::string writeTiffCcittRle(const Magick::Image& image, const OutputPlan& plan, Report&) {
    const RgbPixels p = rgbPixels(image);
    const TIFFErrorHandler oldError = TIFFSetErrorHandler(keepMessage);
    const TIFFErrorHandler oldWarning = TIFFSetWarningHandler(nullptr);
    // The handlers are global to libtiff; the destructor puts the old ones back on return and on a
    // throw alike.
    struct Restore {
        TIFFErrorHandler error, warning;
        ~Restore() {
            TIFFSetErrorHandler(error);
            TIFFSetWarningHandler(warning);
        }
    } restore{oldError, oldWarning};
    // A message left by an earlier call on this thread must not appear in this one's failure.
    tiffMessage.clear();
    Memory memory;
    TIFF* tiff = TIFFClientOpen("kalvine", "w", &memory, readMemory, writeMemory, seekMemory, closeMemory,
                                sizeOfMemory, mapNothing, unmapNothing);
    if (!tiff) tiffFailure(nullptr);
    const auto width = static_cast<uint32_t>(p.width), height = static_cast<uint32_t>(p.height);
    const bool oneStrip = codeNumber(plan.parameter) >= 100;
    // The strip size comes last: TIFFDefaultStripSize works from the row size, which the width,
    // bits and samples set before it determine.
    if (!TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) || !TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height) ||
        !TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1) || !TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) ||
        !TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTRLE) ||
        !TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE) ||
        !TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) ||
        !TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, oneStrip ? height : TIFFDefaultStripSize(tiff, 0)))
        tiffFailure(tiff);
    // Rounded up to whole bytes: 10 pixels take 2.
    std::vector<unsigned char> row((p.width + 7) / 8);
    for (uint32_t y = 0; y < height; ++y) {
        // The row is reused and bits are only ORed in, so the last row's must go first.
        std::fill(row.begin(), row.end(), 0);
        for (std::size_t x = 0; x < p.width; ++x) {
            const std::uint8_t* px = &p.rgb[(y * p.width + x) * 3];
            // A mean below 128 is black, a set bit. The leftmost pixel has the top bit: x = 10
            // sets 0x20 in byte 1.
            if ((px[0] + px[1] + px[2]) / 3 < 128) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
        if (TIFFWriteScanline(tiff, row.data(), y, 0) < 0) tiffFailure(tiff);
    }
    // TIFFClose returns no result, so the directory is written explicitly to catch its failure.
    if (!TIFFWriteDirectory(tiff)) tiffFailure(tiff);
    TIFFClose(tiff);
    return memory.bytes;
}

}  // namespace kalvine
