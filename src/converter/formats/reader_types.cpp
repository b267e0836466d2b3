/*
 * Turns coder names into MIME types through one constant table, and builds from it the list of
 * types for the coders that can be read. The list is led by readableCoders(), not by the table: a
 * table entry for a coder missing there adds nothing, and a coder without an entry is passed over
 * in silence. Nothing here changes between calls, so the order of calls is free.
 */
#include "converter/formats/reader_types.h"

#include "converter/formats/input.h"

#include <algorithm>
#include <array>

namespace kalvine {
namespace {

struct CoderType {
    std::string_view coder;
    std::string_view mimeType;
};

// Named as shared-mime-info names them (their aliases left out). Dr. Halo
// CUT, CALS, DCX, First Publisher ART, MTV, PAM and Utah RLE have no name there.
constexpr std::array kTypes = {
    CoderType{"BMP", "image/bmp"},          CoderType{"BMP2", "image/bmp"},
    CoderType{"BMP3", "image/bmp"},         CoderType{"GIF", "image/gif"},
    CoderType{"GIF87", "image/gif"},        CoderType{"ICO", "image/vnd.microsoft.icon"},
    CoderType{"ICON", "image/vnd.microsoft.icon"},
    CoderType{"JPEG", "image/jpeg"},        CoderType{"MAC", "image/x-macpaint"},
    CoderType{"PBM", "image/x-portable-bitmap"},
    CoderType{"PCX", "image/vnd.zbrush.pcx"},
    CoderType{"PGM", "image/x-portable-graymap"},
    CoderType{"PICT", "image/x-pict"},      CoderType{"PNG", "image/png"},
    CoderType{"PNM", "image/x-portable-anymap"},
    CoderType{"PPM", "image/x-portable-pixmap"},
    CoderType{"RAS", "image/x-sun-raster"}, CoderType{"SGI", "image/x-sgi"},
    CoderType{"SUN", "image/x-sun-raster"}, CoderType{"TGA", "image/x-tga"},
    CoderType{"TIFF", "image/tiff"},        CoderType{"WEBP", "image/webp"},
    CoderType{"XBM", "image/x-xbitmap"},    CoderType{"XPM", "image/x-xpixmap"},
    CoderType{"XWD", "image/x-xwindowdump"},
    // The HEIC coder reads both HEIF and AVIF files.
    CoderType{"HEIC", "image/heif"},        CoderType{"AVIF", "image/avif"},
    CoderType{"JP2", "image/jp2"},          CoderType{"J2K", "image/x-jp2-codestream"},
    CoderType{"PSD", "image/vnd.adobe.photoshop"},
    CoderType{"XCF", "image/x-xcf"},        CoderType{"EXR", "image/x-exr"},
};

}  // namespace

// The match is exact and case-sensitive: "PNG" gives image/png, "png" gives an empty view. The
// view points at a string literal, so it stays valid after the call.
std::string_view mimeTypeOfCoder(std::string_view coder) {
    for (const CoderType& t : kTypes)
        if (t.coder == coder) return t.mimeType;
    return {};
}

std::vector<std::string> readerMimeTypes() {
    std::vector<std::string> types;
    for (std::string_view coder : readableCoders()) {
        const std::string type(mimeTypeOfCoder(coder));
        // Several coders share a type, so a type is kept at its first appearance.
        if (!type.empty() && std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    }
    return types;
}

}  // namespace kalvine
