#include "converter/formats/input.h"

#include "base/system_reason.h"
#include "converter/command/catalogue.h"
#include "converter/formats/exr_pixels.h"
#include "converter/formats/format_rows.h"
#include "converter/formats/input_file.h"
#include "converter/formats/png_chunks.h"
#include "converter/formats/shrink_on_load.h"
#include "converter/system/failure.h"
#include "converter/system/library.h"
#include "converter/system/private_folder.h"

#include <magick/MagickCore.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>
#include <cstdlib>
#include <unistd.h>

namespace kalvine {
namespace {

// The coders that may read an input: plain raster formats decoded in the
// library itself. Left out on purpose: PostScript, PDF, XPS, PCL and the
// like (they run Ghostscript or another interpreter), SVG, MVG, MSL, TEXT,
// HTML, URL and the like (they draw, script or fetch other files), and WPG
// (it hands embedded PostScript to another reader).
// The images of phones and editors today: HEIC and AVIF (both the HEIC
// coder's), JPEG 2000 (its file and its bare code stream), Photoshop (the
// first image read is its composite), GIMP's XCF and OpenEXR.
constexpr std::string_view kReadable[] = {
    "ART", "BMP",  "BMP2", "BMP3", "CALS", "CUT",  "DCX", "GIF", "GIF87", "ICO", "ICON",
    "JPEG", "MAC", "MTV",  "PAM",  "PBM",  "PCX",  "PGM", "PICT", "PNG",  "PNM", "PPM",
    "RAS", "RLE",  "SGI",  "SUN",  "TGA",  "TIFF", "WEBP", "XBM", "XPM",  "XWD",
    "HEIC", "AVIF", "JP2", "J2K", "PSD", "XCF", "EXR",
};

// Input type codes of the General dialog's list that the library reads.
struct TypeCoder {
    std::string_view code;
    std::string_view coder;
};
constexpr std::array kTypeCoders = {
    TypeCoder{"41", "CALS"}, TypeCoder{"45", "CUT"},  TypeCoder{"46", "ART"}, TypeCoder{"1", "GIF"},
    TypeCoder{"2", "JPEG"},  TypeCoder{"10", "PICT"}, TypeCoder{"49", "MAC"}, TypeCoder{"17", "MTV"},
    TypeCoder{"55", "BMP"},  TypeCoder{"9", "PCX"},   TypeCoder{"13", "PBM"}, TypeCoder{"11", "SGI"},
    TypeCoder{"8", "SUN"},   TypeCoder{"6", "TGA"},   TypeCoder{"4", "TIFF"}, TypeCoder{"23", "RLE"},
    TypeCoder{"12", "BMP"},  TypeCoder{"35", "XBM"},  TypeCoder{"47", "XPM"}, TypeCoder{"33", "XWD"},
};

std::string upper(std::string_view s) { return base::upperCase(s); }

using base::systemReason;

[[noreturn]] void inputFailure(const std::string& reason) { throw Failure(kExitInputError, reason); }

// What the first bytes say: the library's table of signatures first, then
// its coders' own checks, whose names are the coders' aliases.
std::string detectedCoder(std::string_view bytes) {
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
    // The checks look this far at most (PICT's signature lies past its 512-byte header).
    const std::size_t length = std::min<std::size_t>(bytes.size(), 2048);
    MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
    const MagickCore::MagicInfo* magic = MagickCore::GetMagicInfo(head, length, exception);
    MagickCore::DestroyExceptionInfo(exception);
    if (magic && MagickCore::GetMagicName(magic)) return upper(MagickCore::GetMagicName(magic));
    char name[MagickPathExtent] = "";
    if (MagickCore::GetImageMagick(head, length, name) == MagickCore::MagickFalse || !name[0]) return {};
    static constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
        {"JPE", "JPEG"}, {"APNG", "PNG"}, {"CAL", "CALS"}, {"PCT", "PICT"}, {"RAS", "SUN"}, {"EPI", "PS"},
        {"MSVG", "SVG"},
    };
    const std::string found = upper(name);
    for (const auto& [alias, coder] : kAliases)
        if (found == alias) return std::string(coder);
    return found;
}

std::string chooseCoder(const std::string& path, std::string_view bytes, const Request& request) {
    if (request.inputTypeGiven && !request.inputType.empty()) {
        const std::string coder = coderForInputType(request.inputType);
        if (coder.empty()) {
            const InputType* type = findInputType(request.inputType);
            inputFailure(std::string(type ? type->name : request.inputType) +
                         ": this converter does not read this input type");
        }
        return coder;
    }
    const std::string detected = upper(detectedCoder(bytes));
    if (!detected.empty()) {
        if (!readableCoder(detected))
            inputFailure(detected + " files are not read: their reader runs other programs or reads other files");
        return detected;
    }
    // A content that carries no signature: the extension decides.
    if (const FormatRow* row = rowForExtension(extensionOf(path)); row && !row->reader.empty())
        return std::string(row->reader);
    inputFailure("not an image this converter reads");
}

// The ART reader misreads the end of an in-memory copy; it gets a private
// file of the converter's own naming instead, never the user's name (which
// the library would parse for coder prefixes and frame ranges).
bool readsFromFileOnly(std::string_view coder) { return coder == "ART"; }

void readThroughPrivateCopy(Magick::Image& image, const std::string& coder, std::string_view bytes) {
    const std::string& folder = privateFolder();
    std::string path = (folder.empty() ? std::string("/tmp") : folder) + "/copy-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) inputFailure("cannot make a private copy: " + systemReason(errno));
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    struct Remove {
        std::string p;
        ~Remove() { ::unlink(p.c_str()); }
    } remove{path};
    if (!written) inputFailure("cannot make a private copy");
    image.read(coder + ":" + path);
}

// What the image's header says of its size, against the limits; "" when it
// is within them or says nothing. (Only once a reading has failed: the
// library's PNM reader keeps 4 KiB of every header it reads alone.)
std::string headerOverLimits(const Magick::Image& image, std::string_view file) {
    Magick::Image probe;
    probe.magick(image.magick());
    probe.subImage(0);
    probe.subRange(1);
    // A JPEG decoded smaller is within the limits at the size decoded.
    if (const std::string hint = image.defineValue("jpeg", "size"); !hint.empty()) probe.defineValue("jpeg", "size", hint);
    try {
        const HeaderLimits headers;
        probe.quiet(true);
        readImageBytes(probe, file, true);
    } catch (const Magick::Exception&) {
    }
    return sizeOverLimits(probe.columns(), probe.rows());
}

}  // namespace

std::string coderForInputType(std::string_view code) {
    for (const TypeCoder& t : kTypeCoders)
        if (t.code == code) return std::string(t.coder);
    return {};
}

bool readableCoder(std::string_view coder) {
    for (std::string_view c : kReadable)
        if (c == coder) return true;
    return false;
}

std::span<const std::string_view> readableCoders() { return kReadable; }

Magick::Image readInput(const std::string& path, const Request& request, Report& report) {
    const InputFile file(path);
    std::string_view bytes = file.bytes();
    // A file cut short while it was read is refused whatever its rest says.
    const auto checkWhole = [&] {
        if (file.cut()) inputFailure("cannot be read to its end");
    };
    if (bytes.empty()) inputFailure("is empty");
    const std::string coder = chooseCoder(path, bytes, request);
    std::string bounded;
    if (coder == "PNG") {
        bounded = boundedPng(bytes, report);
        if (!bounded.empty()) bytes = bounded;
    }
    Magick::Image image;
    image.subImage(0);  // the first image of a file that holds several
    image.subRange(1);
    image.magick(coder);
    if (coder == "JPEG")
        if (const std::string hint = jpegDecodeHint(bytes, request); !hint.empty()) image.defineValue("jpeg", "size", hint);
    // The library reads within the converter's width and height; when it
    // cannot read an image, its header says whether a limit was why.
    const auto refuse = [&](const std::string& reason) {
        checkWhole();
        if (!readsFromFileOnly(coder))
            if (const std::string over = headerOverLimits(image, bytes); !over.empty()) inputFailure(over);
        inputFailure(reason);
    };
    try {
        if (readsFromFileOnly(coder)) readThroughPrivateCopy(image, coder, bytes);
        else readImageBytes(image, bytes);
    } catch (const Magick::Warning& w) {
        // A file that ends inside its image reads with a warning and a grey
        // rest: that is a damaged input, not an image to convert.
        const std::string reason = libraryReason(w);
        if (reason.find("remature end") != std::string::npos) refuse("damaged: " + reason);
        report.warn("while reading: " + reason);
    } catch (const Magick::ErrorResourceLimit& e) {
        refuse("too large for the converter's limits (" + libraryReason(e) + ")");
    } catch (const Magick::ErrorCache& e) {
        refuse("too large for the converter's limits (" + libraryReason(e) + ")");
    } catch (const Magick::Exception& e) {
        refuse("damaged, or not in the " + coder + " format (" + libraryReason(e) + ")");
    }
    if (image.columns() == 0 || image.rows() == 0)
        refuse(report.warnings.empty() ? "holds no image" : "holds no image (" + report.warnings.back() + ")");
    // The library holds to no limit of pixels in all: the converter does.
    if (const std::string over = sizeOverLimits(image.columns(), image.rows()); !over.empty()) inputFailure(over);
    if (coder == "EXR")
        if (const std::string missing = missingExrPixels(bytes); !missing.empty()) inputFailure("damaged: " + missing);
    checkWhole();
    // A photo's orientation tag (EXIF, or TIFF's own) says how to turn it to
    // view it: the pixels are turned so, before any scaling, and the file
    // written says it needs no turn. The library reads a Targa stored from the
    // bottom (its usual origin) so, and notes the origin only.
    const Magick::OrientationType orientation = image.orientation();
    if (orientation != Magick::UndefinedOrientation && orientation != Magick::TopLeftOrientation) {
        image.autoOrient();
        image.orientation(Magick::TopLeftOrientation);
        // A Targa's rows from the bottom are its usual form, not a turned photo.
        if (orientation != Magick::BottomLeftOrientation) report.did("turned upright");
    }
    return image;
}

}  // namespace kalvine
