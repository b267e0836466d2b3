#include "converter/formats/memory_estimate.h"

#include "converter/formats/formats.h"
#include "converter/image/scaling.h"
#include "converter/system/library.h"

#include <algorithm>
#include <sys/stat.h>

namespace kalvine {
namespace {

constexpr unsigned long long MiB = 1ull << 20;

// The program, its libraries and the library's state before any image,
// with room for what the decoders keep a row or a strip at a time.
constexpr unsigned long long kProcess = 24 * MiB;

// Each pixel of the library's cache: four 16-bit samples, and a 16-bit
// colour index for a palette or CMYK image.
constexpr unsigned long long kPixel = 8, kIndex = 2;

// What the decoder holds of its own, bytes a pixel of the image read, as
// measured on 12-megapixel images of each kind.
unsigned long long decoderBytes(const ImageHeader& h) {
    const unsigned long long sample = (h.bits + 7) / 8;
    switch (h.decoder) {
    case Decoder::Plain:
    case Decoder::Jpeg:
    case Decoder::Exr:
        return 0;
    case Decoder::Progressive:
        return 2ull * h.channels;  // 16-bit coefficients of every component
    case Decoder::Png:
        return h.interlaced ? h.channels * sample : 0;
    case Decoder::Tiff:
        return 4;  // the RGBA image of its generic reading
    case Decoder::Bmp:
        return h.channels * sample;  // the raster, read whole
    case Decoder::Webp:
        return 8;  // its RGBA image, and a lossless file's own
    case Decoder::Jpeg2000:
        return 6ull * h.channels;  // 32-bit samples, and a tile's
    case Decoder::Heif:
        return h.bits > 8 ? 24 : 12;  // the frames, YCbCr, RGB
    case Decoder::Psd:
        return h.layers * (kPixel + kIndex);  // every layer read to make the composite
    }
    return 0;
}

// The encoder's own, bytes a pixel of the image written.
unsigned long long encoderBytes(const OutputPlan& plan, const Request& request) {
    const std::string& c = plan.coder;
    if (!writesStraightToFile(plan, request)) {
        // The file in memory, and what finishes it: PostScript's hexadecimal
        // and the text of our own writers take twice a binary file's bytes.
        const bool text = plan.write || c.starts_with("EPS") || c.starts_with("PS") || c.ends_with("PDF");
        return text ? 12 : 7;
    }
    if (c == "JP2" || c == "J2K" || c == "JPC") return 24;
    if (c == "HEIC" || c == "AVIF") return 20;
    if (c == "WEBP") return 8;
    return 0;
}

// An image of colour indexes is made: the request reduces colours, dithers
// (of any type), writes only a palette, or the format holds few colours.
bool makesIndexes(const Request& r, const OutputPlan& plan) {
    return reducesColours(r) || r.dither.on || r.paletteOnly || plan.colours != 0;
}

// The library's caches as the conversion makes them: each in memory while
// the pixel memory holds it beside those alive, else on disk.
class Caches {
public:
    explicit Caches(unsigned long long pixelMemory) : room_(pixelMemory) {}
    // A new cache beside those alive; `replaces` the current image's, which
    // goes once it is made.
    void make(unsigned long long bytes, bool replaces) {
        const unsigned long long made = live_ + bytes <= room_ ? bytes : 0;
        live_ += made;
        peak_ = std::max(peak_, live_);
        if (replaces) live_ -= current_;
        current_ = made;
    }
    // Something of the process's own beside the caches alive.
    void beside(unsigned long long bytes) { peak_ = std::max(peak_, live_ + bytes); }
    unsigned long long peak() const { return peak_; }

private:
    unsigned long long room_, live_ = 0, current_ = 0, peak_ = 0;
};

}  // namespace

unsigned long long estimatePeak(const ImageHeader& h, unsigned long long fileBytes, const Request& request,
                                const OutputPlan& plan, unsigned long long pixelMemory) {
    // An image past a limit is refused before its pixels are made.
    if (h.width > kMaxWidth || h.height > kMaxHeight || h.width * h.height > kMaxArea) return kProcess + fileBytes;
    const unsigned long long read = h.width * h.height;
    Caches caches(pixelMemory);
    caches.make(read * (kPixel + (h.indexed || h.channels >= 4 ? kIndex : 0)), true);
    caches.beside(read * decoderBytes(h));
    if (h.turned) caches.make(read * kPixel, true);
    if (request.flip || request.mirror) caches.make(read * kPixel, true);
    unsigned long long pixels = read;
    if (request.horizontal.on || request.vertical.on) {
        // Sizes in inches or centimetres at the resolution the header states,
        // or a fine scan's when it states none the reader knows of.
        const double dpi = h.dpi > 0 ? h.dpi : 300;
        const Size to = scaledSize({h.width, h.height}, Resolution{dpi, dpi, true}, request.horizontal,
                                   request.vertical, request.preserveAspect);
        pixels = std::min<unsigned long long>(to.width * to.height, kMaxArea);
        caches.make(pixels * kPixel, true);
    }
    if (makesIndexes(request, plan)) caches.make(pixels * (kPixel + kIndex), true);
    if (!request.paletteOnly) caches.beside(pixels * encoderBytes(plan, request));
    return kProcess + fileBytes + caches.peak();
}

MemoryEstimate estimateMemory(const std::string& path, const Request& request, const OutputPlan& plan,
                              unsigned long long pixelMemory) {
    const ImageHeader h = readImageHeader(path, request);
    if (!h.known) return {};
    struct stat st {};
    const unsigned long long size = ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_size) : 0;
    return {true, estimatePeak(h, size, request, plan, pixelMemory)};
}

}  // namespace kalvine
