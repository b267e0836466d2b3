/*
 * Holds the table of formats that can be read, the steps some of them need around their coder, and
 * the lookups over it. A caller finds a row by coder name or input code; its `before` may replace
 * the bytes or set hints on the image, the coder reads, and its `after` checks or mends the
 * pixels. The table is constant and the steps pass nothing to each other: an `after` step works
 * out again from the file's own bytes whatever it must know. Lookups walk the rows from the top
 * and the first match wins.
 */
#include "converter/formats/reading_rows.h"

#include "converter/formats/exr_pixels.h"
#include "converter/formats/format_rows.h"
#include "converter/formats/png_chunks.h"
#include "converter/formats/shrink_on_load.h"
#include "converter/system/failure.h"
#include "converter/system/libheif.h"

#include <magick/MagickCore.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace kalvine {
namespace {

// ---- Before and after the coder ----------------------------------------------

std::string pngChunksBounded(std::string_view bytes, Magick::Image&, const Request&, Report& report) {
    return boundedPng(bytes, report);
}

// Leaves the bytes alone and only sets a hint, which has to be on the image before the coder
// starts. An empty hint is not stored, since sizeInFile takes the presence of this define as the
// sign that the image was decoded smaller.
std::string jpegShrunkOnLoad(std::string_view bytes, Magick::Image& image, const Request& request, Report&) {
    if (const std::string hint = jpegDecodeHint(bytes, request); !hint.empty()) image.defineValue("jpeg", "size", hint);
    return {};
}

// Runs after the coder because the check is on the file's bytes, not on the image. A non-empty
// answer is the description of what is missing and becomes the text of the failure, so the partly
// filled image is not converted.
void exrPixelsWhole(Magick::Image&, std::string_view bytes, Report&) {
    if (const std::string missing = missingExrPixels(bytes); !missing.empty())
        throw Failure(kExitInputError, "damaged: " + missing);
}

// Gives 0 where fewer than four bytes remain at `at`, so a caller comparing with a non-zero value
// treats a short file as no match.
std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    if (bytes.size() < at + 4) return 0;
    // Read as unsigned: a plain char of 0x80 or more could be negative and would spread its sign
    // over the higher bytes.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

// The library reads a run-length coded (type 2) Sun raster of true colour
// with red and blue swapped: its bytes are blue, green, red, as in the
// standard type 1.
void sunRunLengthColours(Magick::Image& image, std::string_view bytes, Report&) {
    // Byte 20 of the Sun header holds the type and byte 12 the bits a pixel. Below 24 bits the
    // pixels are not stored as three colour bytes, so there is nothing to swap. A file under 24
    // bytes reads as type 0 and leaves here too.
    if (bigEndian32(bytes, 20) != 2 || bigEndian32(bytes, 12) < 24) return;
    // The pixels are about to be written: modifyImage makes this image the sole owner of its data,
    // and DirectClass makes the colours written count instead of colormap indexes.
    image.modifyImage();
    image.classType(Magick::DirectClass);
    const std::size_t w = image.columns(), h = image.rows();
    for (std::size_t y = 0; y < h; ++y) {
        Magick::PixelPacket* row = image.getPixels(0, ssize_t(y), w, 1);
        for (std::size_t x = 0; x < w; ++x) std::swap(row[x].red, row[x].blue);
        // Each row is synced before the next is fetched; without it the swapped pixels might not
        // reach the image.
        image.syncPixels();
    }
}

// Does no bounds check, unlike bigEndian32: the caller must know that `at` + 2 bytes are there.
std::uint16_t littleEndian16(std::string_view bytes, std::size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    return std::uint16_t(b[0] | b[1] << 8);
}

// The library's Utah RLE reader bounds a run by four bytes a pixel, which
// refuses an image of one pixel: its header is given as two pixels wide,
// and the image read is cut back to the one.
bool onePixelRle(std::string_view bytes) {
    // The 16-bit width is at byte 6 and the height at byte 8, so ten bytes must be there before
    // either is read. The size test comes first for that reason.
    return bytes.size() >= 10 && littleEndian16(bytes, 6) == 1 && littleEndian16(bytes, 8) == 1;
}

std::string rleOnePixelWidened(std::string_view bytes, Magick::Image&, const Request&, Report&) {
    if (!onePixelRle(bytes)) return {};
    std::string widened(bytes);
    // Changing the low byte is enough: the width was just found to be 1, so its high byte is 0 and
    // the field goes from 1 to 2.
    widened[6] = 2;
    return widened;
}

// `bytes` is still the file's own header with a width of 1, not the widened copy, so the same test
// recognises the file again. The column count confirms that the image really came out two wide
// before it is cut.
void rleOnePixelCut(Magick::Image& image, std::string_view bytes, Report&) {
    if (onePixelRle(bytes) && image.columns() == 2) image.crop(Magick::Geometry(1, 1, 0, 0));
    // Done for each RLE image, cut or not: it clears the page geometry, which a crop would
    // otherwise leave describing the larger canvas.
    image.page(Magick::Geometry(0, 0));
}

// The library's HEIC coder reads no alpha plane: libheif decodes the file's
// primary image once more, for its alpha, where it has one.
void heifAlpha(Magick::Image& image, std::string_view bytes, Report&) {
    // The largest quantum value: 255 for a depth of 8, 65535 for 16.
    constexpr unsigned kRange = (1u << MAGICKCORE_QUANTUM_DEPTH) - 1;
    const Libheif& h = libheif();
    // Context, handle and picture are held in this order so that they are released in reverse, the
    // context last. Each failure up to the alpha test returns quietly and leaves the image as the
    // coder read it.
    std::unique_ptr<heif_context, decltype(h.contextFree)> context(h.contextAlloc(), h.contextFree);
    if (h.readFromMemory(context.get(), bytes.data(), bytes.size(), nullptr).code != heif_error_Ok) return;
    heif_image_handle* handleHeld = nullptr;
    if (h.primaryImageHandle(context.get(), &handleHeld).code != heif_error_Ok) return;
    std::unique_ptr<heif_image_handle, decltype(h.imageHandleRelease)> handle(handleHeld, h.imageHandleRelease);
    if (!h.hasAlphaChannel(handle.get())) return;
    heif_image* pictureHeld = nullptr;
    // From here the file is known to declare alpha, so a failure is an error: going on would give
    // an opaque picture without a word.
    if (h.decodeImage(handle.get(), &pictureHeld, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
        heif_error_Ok)
        throw Failure(kExitInputError, "damaged: its alpha plane cannot be decoded");
    std::unique_ptr<heif_image, decltype(h.imageRelease)> picture(pictureHeld, h.imageRelease);
    const std::size_t w = image.columns(), height = image.rows();
    // Alpha is copied pixel by pixel, so both decodings must have the same size. If they differ
    // the image keeps no alpha.
    if (std::size_t(h.imageWidth(picture.get(), heif_channel_interleaved)) != w ||
        std::size_t(h.imageHeight(picture.get(), heif_channel_interleaved)) != height)
        return;
    int stride = 0;
    // `stride` is the distance between row starts in bytes and may exceed four times the width, so
    // rows are found by it and not by the width.
    const std::uint8_t* plane = h.planeReadonly(picture.get(), heif_channel_interleaved, &stride);
    image.modifyImage();
    image.classType(Magick::DirectClass);
    // Turns the opacity channel on; without it the values written below would be ignored.
    image.matte(true);
    for (std::size_t y = 0; y < height; ++y) {
        Magick::PixelPacket* row = image.getPixels(0, ssize_t(y), w, 1);
        const std::uint8_t* from = plane + std::ptrdiff_t(y) * stride;
        // Opacity is the reverse of alpha, hence the subtraction: alpha 255 gives 0 (opaque),
        // alpha 0 gives kRange. At 16 bits, alpha 128 gives 127 * 65535 / 255 = 32639. The product
        // stays within 32 bits, at most 255 * 65535.
        for (std::size_t x = 0; x < w; ++x) row[x].opacity = Magick::Quantum((255u - from[x * 4 + 3]) * kRange / 255u);
        image.syncPixels();
    }
}

// ---- The rows -------------------------------------------------------------------

constexpr std::array kRows = {
    ReadingRow{.coder = "ART",
               .name = "First Publisher ART",
               .bySignature = false,
               .inputTypes = "46",
               .fromFileOnly = true},
    ReadingRow{.coder = "BMP",
               .name = "Windows or OS/2 bitmap",
               .names = "BMP2 BMP3",
               .inputTypes = "12 55",
               .mimeTypes = "image/bmp"},
    ReadingRow{.coder = "CALS", .name = "CALS raster", .names = "CAL", .inputTypes = "41"},
    ReadingRow{.coder = "CUT",
               .name = "Dr. Halo CUT (and its .pal)",
               .bySignature = false,
               .inputTypes = "45",
               .fromFileOnly = true,
               .beside = "pal",
               .withoutBeside = "its indexes are read as grey levels"},
    ReadingRow{.coder = "DCX", .name = "DCX (PCX pages)", .images = firstDcxPage},
    ReadingRow{.coder = "GIF",
               .name = "GIF",
               .names = "GIF87",
               .inputTypes = "1",
               .mimeTypes = "image/gif",
               .images = firstGifFrame},
    ReadingRow{.coder = "ICO",
               .name = "Windows icon (its largest size)",
               .bySignature = false,
               .mimeTypes = "image/vnd.microsoft.icon",
               .images = largestIcon},
    ReadingRow{.coder = "JPEG",
               .name = "JPEG/JFIF",
               .names = "JPE",
               .inputTypes = "2",
               .mimeTypes = "image/jpeg",
               .before = jpegShrunkOnLoad},
    ReadingRow{.coder = "MAC",
               .name = "MacPaint",
               .bySignature = false,
               .inputTypes = "49",
               .mimeTypes = "image/x-macpaint"},
    ReadingRow{.coder = "MTV", .name = "MTV ray tracer", .bySignature = false, .inputTypes = "17"},
    ReadingRow{.coder = "PAM", .name = "Portable arbitrary map (PAM)"},
    ReadingRow{.coder = "PBM",
               .name = "Portable bitmap (PBM)",
               .inputTypes = "13",
               .mimeTypes = "image/x-portable-bitmap"},
    ReadingRow{.coder = "PCX", .name = "PCX", .inputTypes = "9", .mimeTypes = "image/vnd.zbrush.pcx"},
    ReadingRow{.coder = "PGM", .name = "Portable graymap (PGM)", .mimeTypes = "image/x-portable-graymap"},
    ReadingRow{.coder = "PICT",
               .name = "Macintosh PICT/PICT2",
               .names = "PCT",
               .inputTypes = "10",
               .mimeTypes = "image/x-pict"},
    ReadingRow{.coder = "PNG", .name = "PNG", .names = "APNG", .mimeTypes = "image/png", .before = pngChunksBounded},
    // The PNM coder reads every portable map; the library names its files PPM, PGM, PBM or PAM.
    ReadingRow{.coder = "PPM",
               .name = "Portable pixmap (PPM, PNM)",
               .names = "PNM",
               .mimeTypes = "image/x-portable-pixmap image/x-portable-anymap"},
    ReadingRow{.coder = "RLE",
               .name = "Utah Raster Toolkit (RLE)",
               .inputTypes = "23",
               .before = rleOnePixelWidened,
               .after = rleOnePixelCut},
    ReadingRow{.coder = "SGI", .name = "Silicon Graphics Image (SGI)", .inputTypes = "11", .mimeTypes = "image/x-sgi"},
    ReadingRow{.coder = "SUN",
               .name = "Sun raster",
               .names = "RAS",
               .inputTypes = "8",
               .mimeTypes = "image/x-sun-raster",
               .after = sunRunLengthColours},
    ReadingRow{.coder = "TGA", .name = "Targa", .bySignature = false, .inputTypes = "6", .mimeTypes = "image/x-tga"},
    ReadingRow{.coder = "TIFF",
               .name = "TIFF (its first page)",
               .inputTypes = "4",
               .mimeTypes = "image/tiff",
               .images = firstTiffPage},
    ReadingRow{.coder = "WEBP", .name = "WebP", .mimeTypes = "image/webp"},
    ReadingRow{.coder = "XBM", .name = "X bitmap (XBM)", .inputTypes = "35", .mimeTypes = "image/x-xbitmap"},
    ReadingRow{.coder = "XPM", .name = "X pixmap (XPM)", .inputTypes = "47", .mimeTypes = "image/x-xpixmap"},
    ReadingRow{.coder = "XWD", .name = "X window dump (XWD)", .inputTypes = "33", .mimeTypes = "image/x-xwindowdump"},
    // The images of phones and editors today. The HEIC coder reads HEIF and AVIF alike.
    ReadingRow{.coder = "HEIC",
               .name = "HEIF/HEIC and AVIF",
               .names = "AVIF",
               .mimeTypes = "image/heif image/avif",
               .after = heifAlpha},
    ReadingRow{.coder = "JP2", .name = "JPEG 2000", .mimeTypes = "image/jp2"},
    ReadingRow{.coder = "J2K", .name = "JPEG 2000 code stream", .mimeTypes = "image/x-jp2-codestream"},
    // The first image the coder reads is the file's composite.
    ReadingRow{.coder = "PSD", .name = "Photoshop (its composite)", .mimeTypes = "image/vnd.adobe.photoshop"},
    ReadingRow{.coder = "XCF", .name = "GIMP XCF", .mimeTypes = "image/x-xcf"},
    ReadingRow{.coder = "EXR", .name = "OpenEXR", .mimeTypes = "image/x-exr", .after = exrPixelsWhole},
};

}  // namespace

// A view of the constant table, valid for the whole run, as are the row pointers returned by the
// lookups below.
std::span<const ReadingRow> readingRows() { return kRows; }

// A coder's own name and its listed names are equal here: "PNG" and "APNG" both give the PNG row.
const ReadingRow* readingRowFor(std::string_view coderOrName) {
    if (coderOrName.empty()) return nullptr;
    for (const ReadingRow& r : kRows)
        if (r.coder == coderOrName || listsWord(r.names, coderOrName)) return &r;
    return nullptr;
}

// One row may carry several codes: "12" and "55" both lead to BMP.
const ReadingRow* readingRowForInputType(std::string_view code) {
    if (code.empty()) return nullptr;
    for (const ReadingRow& r : kRows)
        if (listsWord(r.inputTypes, code)) return &r;
    return nullptr;
}

std::vector<std::string> readerMimeTypes() {
    std::vector<std::string> types;
    // A row may hold several types: the PPM row adds both the pixmap and the anymap type.
    for (const ReadingRow& r : kRows)
        for (std::string_view type : wordsOf(r.mimeTypes))
            if (std::find(types.begin(), types.end(), type) == types.end()) types.emplace_back(type);
    return types;
}

// Works from the format rows towards the reader: of the rows whose reader is this coder, it keeps
// the extensions that would really lead back to them. That test compares addresses, so
// formatRows() and rowForExtension() must speak of the same row objects. Words already in `out`
// are skipped, and the result is empty if no format row names the coder.
std::string extensionsReadBy(const ReadingRow& row) {
    std::string out;
    for (const FormatRow& f : formatRows()) {
        if (f.reader != row.coder) continue;
        // An extension names the first row that lists it.
        for (std::string_view ext : wordsOf(f.extensions))
            if (rowForExtension(ext) == &f && !listsWord(out, ext)) out += (out.empty() ? "" : " ") + std::string(ext);
    }
    return out;
}

}  // namespace kalvine
