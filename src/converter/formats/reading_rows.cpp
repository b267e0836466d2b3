#include "converter/formats/reading_rows.h"

#include "converter/formats/exr_pixels.h"
#include "converter/formats/format_rows.h"
#include "converter/formats/png_chunks.h"
#include "converter/formats/shrink_on_load.h"
#include "converter/system/failure.h"

#include <algorithm>
#include <array>

namespace kalvine {
namespace {

// ---- Before and after the coder ----------------------------------------------

std::string pngChunksBounded(std::string_view bytes, Magick::Image&, const Request&, Report& report) {
    return boundedPng(bytes, report);
}

std::string jpegShrunkOnLoad(std::string_view bytes, Magick::Image& image, const Request& request, Report&) {
    if (const std::string hint = jpegDecodeHint(bytes, request); !hint.empty()) image.defineValue("jpeg", "size", hint);
    return {};
}

void exrPixelsWhole(Magick::Image&, std::string_view bytes, Report&) {
    if (const std::string missing = missingExrPixels(bytes); !missing.empty())
        throw Failure(kExitInputError, "damaged: " + missing);
}

// ---- The rows -------------------------------------------------------------------

constexpr std::array kRows = {
    ReadingRow{"ART", "First Publisher ART", "", false, "46", "", true},
    ReadingRow{"BMP", "Windows or OS/2 bitmap", "BMP2 BMP3", true, "12 55", "image/bmp"},
    ReadingRow{"CALS", "CALS raster", "CAL", true, "41", ""},
    ReadingRow{"CUT", "Dr. Halo CUT", "", false, "45", ""},
    ReadingRow{"DCX", "DCX (PCX pages)", "", true, "", ""},
    ReadingRow{"GIF", "GIF", "GIF87", true, "1", "image/gif"},
    ReadingRow{"ICO", "Windows icon", "", false, "", "image/vnd.microsoft.icon"},
    ReadingRow{"JPEG", "JPEG/JFIF", "JPE", true, "2", "image/jpeg", false, jpegShrunkOnLoad},
    ReadingRow{"MAC", "MacPaint", "", false, "49", "image/x-macpaint"},
    ReadingRow{"MTV", "MTV ray tracer", "", false, "17", ""},
    ReadingRow{"PAM", "Portable arbitrary map (PAM)", "", true, "", ""},
    ReadingRow{"PBM", "Portable bitmap (PBM)", "", true, "13", "image/x-portable-bitmap"},
    ReadingRow{"PCX", "PCX", "", true, "9", "image/vnd.zbrush.pcx"},
    ReadingRow{"PGM", "Portable graymap (PGM)", "", true, "", "image/x-portable-graymap"},
    ReadingRow{"PICT", "Macintosh PICT/PICT2", "PCT", true, "10", "image/x-pict"},
    ReadingRow{"PNG", "PNG", "APNG", true, "", "image/png", false, pngChunksBounded},
    // The PNM coder reads every portable map; the library names its files PPM, PGM, PBM or PAM.
    ReadingRow{"PPM", "Portable pixmap (PPM, PNM)", "PNM", true, "", "image/x-portable-pixmap image/x-portable-anymap"},
    ReadingRow{"RLE", "Utah Raster Toolkit (RLE)", "", true, "23", ""},
    ReadingRow{"SGI", "Silicon Graphics Image (SGI)", "", true, "11", "image/x-sgi"},
    ReadingRow{"SUN", "Sun raster", "RAS", true, "8", "image/x-sun-raster"},
    ReadingRow{"TGA", "Targa", "", false, "6", "image/x-tga"},
    ReadingRow{"TIFF", "TIFF", "", true, "4", "image/tiff"},
    ReadingRow{"WEBP", "WebP", "", true, "", "image/webp"},
    ReadingRow{"XBM", "X bitmap (XBM)", "", true, "35", "image/x-xbitmap"},
    ReadingRow{"XPM", "X pixmap (XPM)", "", true, "47", "image/x-xpixmap"},
    ReadingRow{"XWD", "X window dump (XWD)", "", true, "33", "image/x-xwindowdump"},
    // The images of phones and editors today. The HEIC coder reads HEIF and AVIF alike.
    ReadingRow{"HEIC", "HEIF/HEIC and AVIF", "AVIF", true, "", "image/heif image/avif"},
    ReadingRow{"JP2", "JPEG 2000", "", true, "", "image/jp2"},
    ReadingRow{"J2K", "JPEG 2000 code stream", "", true, "", "image/x-jp2-codestream"},
    // The first image the coder reads is the file's composite.
    ReadingRow{"PSD", "Photoshop (its composite)", "", true, "", "image/vnd.adobe.photoshop"},
    ReadingRow{"XCF", "GIMP XCF", "", true, "", "image/x-xcf"},
    ReadingRow{"EXR", "OpenEXR", "", true, "", "image/x-exr", false, nullptr, exrPixelsWhole},
};

}  // namespace

std::span<const ReadingRow> readingRows() { return kRows; }

const ReadingRow* readingRowFor(std::string_view coderOrName) {
    if (coderOrName.empty()) return nullptr;
    for (const ReadingRow& r : kRows)
        if (r.coder == coderOrName || listsWord(r.names, coderOrName)) return &r;
    return nullptr;
}

const ReadingRow* readingRowForInputType(std::string_view code) {
    if (code.empty()) return nullptr;
    for (const ReadingRow& r : kRows)
        if (listsWord(r.inputTypes, code)) return &r;
    return nullptr;
}

std::vector<std::string> readerMimeTypes() {
    std::vector<std::string> types;
    for (const ReadingRow& r : kRows)
        for (std::string_view type : wordsOf(r.mimeTypes))
            if (std::find(types.begin(), types.end(), type) == types.end()) types.emplace_back(type);
    return types;
}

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
