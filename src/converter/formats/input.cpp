#include "converter/formats/input.h"

#include "base/system_reason.h"
#include "converter/command/catalogue.h"
#include "converter/formats/format_rows.h"
#include "converter/formats/input_file.h"
#include "converter/formats/reading_rows.h"
#include "converter/system/failure.h"
#include "converter/system/library.h"
#include "converter/system/private_folder.h"
#include "converter/system/whole_io.h"

#include <magick/MagickCore.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kalvine {
namespace {

std::string upper(std::string_view s) { return base::upperCase(s); }

using base::systemReason;

[[noreturn]] void inputFailure(const std::string& reason) { throw Failure(kExitInputError, reason); }

// What the first bytes say: the library's table of signatures first, then
// its coders' own checks, whose names are the coders' aliases.
std::string detectedName(std::string_view bytes) {
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
    // The checks look this far at most (PICT's signature lies past its 512-byte header).
    const std::size_t length = std::min<std::size_t>(bytes.size(), 2048);
    MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
    const MagickCore::MagicInfo* magic = MagickCore::GetMagicInfo(head, length, exception);
    MagickCore::DestroyExceptionInfo(exception);
    if (magic && MagickCore::GetMagicName(magic)) return upper(MagickCore::GetMagicName(magic));
    char name[MagickPathExtent] = "";
    if (MagickCore::GetImageMagick(head, length, name) == MagickCore::MagickFalse || !name[0]) return {};
    return upper(name);
}

const ReadingRow& chooseRow(const std::string& path, std::string_view bytes, const Request& request) {
    if (request.inputTypeGiven && !request.inputType.empty()) {
        const ReadingRow* row = readingRowForInputType(request.inputType);
        if (!row) {
            const InputType* type = findInputType(request.inputType);
            inputFailure(std::string(type ? type->name : request.inputType) +
                         ": this converter does not read this input type");
        }
        return *row;
    }
    if (const std::string detected = detectedName(bytes); !detected.empty()) {
        const ReadingRow* row = readingRowFor(detected);
        if (!row) inputFailure(detected + " files are not read: their reader runs other programs or reads other files");
        return *row;
    }
    // A content that carries no signature: the extension decides.
    if (const FormatRow* format = rowForExtension(extensionOf(path)); format && !format->reader.empty())
        if (const ReadingRow* row = readingRowFor(format->reader)) return *row;
    inputFailure("not an image this converter reads");
}

// A coder that must have a file (the ART reader misreads the end of an
// in-memory copy) gets a private file of the converter's own naming, never
// the user's name (which the library would parse for coder prefixes and
// frame ranges); the file its reader takes beside it, if any, lies beside
// that one under the extension the reader looks for.
void readThroughPrivateCopy(Magick::Image& image, const std::string& coder, std::string_view bytes,
                            std::string_view beside, const std::string& besideBytes) {
    const std::string& folder = privateFolder();
    std::string path = (folder.empty() ? std::string("/tmp") : folder) + "/copy-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) inputFailure("cannot make a private copy: " + systemReason(errno));
    struct Remove {
        std::vector<std::string> paths;
        ~Remove() {
            for (const std::string& p : paths) ::unlink(p.c_str());
        }
    } remove{{path}};
    bool written = writeAll(fd, bytes);
    ::close(fd);
    if (written && !beside.empty() && !besideBytes.empty()) {
        const std::string besidePath = path + "." + std::string(beside);
        const int other = ::open(besidePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (other < 0) inputFailure("cannot make a private copy: " + systemReason(errno));
        remove.paths.push_back(besidePath);
        written = writeAll(other, besideBytes);
        ::close(other);
    }
    if (!written) inputFailure("cannot make a private copy");
    image.read(coder + ":" + path);
}

// The file the format keeps beside the input: the input's name with the
// extension in place of its own, in lower or upper case; "" when there is none.
std::string besideFile(const std::string& input, std::string_view extension) {
    const std::string own = extensionOf(input);
    const std::string base = input.substr(0, input.size() - (own.empty() ? 0 : own.size() + 1));
    for (const std::string& ext : {std::string(extension), base::upperCase(extension)}) {
        const std::string name = base + "." + ext;
        struct stat st {};
        if (::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return name;
    }
    return {};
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
    if (const std::string hint = image.defineValue("jpeg", "size"); !hint.empty())
        probe.defineValue("jpeg", "size", hint);
    try {
        const HeaderLimits headers;
        probe.quiet(true);
        readImageBytes(probe, file, true);
    } catch (const Magick::Exception&) {
    }
    return sizeOverLimits(probe.columns(), probe.rows());
}

}  // namespace

Magick::Image readInput(const std::string& path, const Request& request, Report& report) {
    const InputFile file(path);
    std::string_view bytes = file.bytes();
    // A file cut short while it was read is refused whatever its rest says.
    const auto checkWhole = [&] {
        if (file.cut()) inputFailure("cannot be read to its end");
    };
    if (bytes.empty()) inputFailure("is empty");
    const ReadingRow& row = chooseRow(path, bytes, request);
    const std::string coder(row.coder);
    const ImageChoice frame = row.images ? row.images(bytes) : ImageChoice{};
    Magick::Image image;
    // One image of a file that holds several: the first is read alone; any
    // other is kept of them all (the icon's coder reads no image alone).
    image.subImage(0);
    image.subRange(frame.index == 0 ? 1 : 0);
    image.magick(coder);
    std::string besideBytes;
    if (!row.beside.empty()) {
        if (const std::string name = besideFile(path, row.beside); !name.empty())
            besideBytes = std::string(InputFile(name).bytes());
        else
            report.warn("no ." + std::string(row.beside) + " file beside it: " + std::string(row.withoutBeside));
    }
    std::string replaced;
    if (row.before) {
        replaced = row.before(bytes, image, request, report);
        if (!replaced.empty()) bytes = replaced;
    }
    // The library reads within the converter's width and height; when it
    // cannot read an image, its header says whether a limit was why.
    const auto refuse = [&](const std::string& reason) {
        checkWhole();
        if (!row.fromFileOnly)
            if (const std::string over = headerOverLimits(image, bytes); !over.empty()) inputFailure(over);
        inputFailure(reason);
    };
    try {
        if (row.fromFileOnly)
            readThroughPrivateCopy(image, coder, bytes, row.beside, besideBytes);
        else
            readImageBytes(image, bytes, false, frame.index);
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
    if (row.after) row.after(image, file.bytes(), report);
    if (frame.count > 1)
        report.warn("holds " + std::to_string(frame.count) + " images: " +
                    (frame.largest ? "the largest, " + std::to_string(image.columns()) + "x" +
                                         std::to_string(image.rows()) + ", is"
                                   : std::string("only the first is")) +
                    " converted");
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
