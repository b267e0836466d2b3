// Debian's ImageMagick policy refuses the coder names "EPS" and "PDF"
// outright, for reading and writing, because reading them runs Ghostscript.
// Writing them runs nothing: the rows write them through the same writers'
// other names ("EPSF", "EPSI", "EPDF"), and they are never read (input.cpp).
#include "converter/formats/formats.h"

#include "converter/command/catalogue.h"
#include "converter/formats/format_rows.h"
#include "converter/image/bilevel.h"
#include "converter/image/indexed_image.h"
#include "converter/image/true_colour.h"
#include "converter/system/failure.h"
#include "converter/system/library.h"
#include "converter/system/private_folder.h"
#include "converter/system/quoted.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace kalvine {
namespace {

std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    std::istringstream in{std::string(s)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The parameter's entry text without the list's default mark, for messages.
std::string entryName(const model::OutputFormat& format, std::string_view code) {
    for (const ParameterEntry& e : parameterEntries(format))
        if (e.code == code) {
            std::string t(e.text);
            t.erase(std::remove(t.begin(), t.end(), '*'), t.end());
            return std::string(formatName(format)) + ", " + t;
        }
    return std::string(formatName(format));
}

[[noreturn]] void notWritten(std::string_view name, std::string_view nearest = {}) {
    // The name may be an output name's extension, as the user typed it.
    std::string message = printable(name) + ": this converter does not write this format";
    if (!nearest.empty()) message += "; the nearest it writes is " + nearestNamed(nearest);
    throw Failure(kExitFormatNotWritten, message);
}

bool written(const Coding& c) { return !c.coder.empty() || c.write != nullptr || c.writeFiles != nullptr; }

// The plan of a row for a parameter code (the format's default when "").
OutputPlan planFor(const FormatRow& row, const model::OutputFormat* format, const std::string& parameter) {
    OutputPlan plan;
    plan.format = format;
    plan.parameter = parameter;
    if (!row.coding)
        notWritten(format ? std::string(formatName(*format)) : upper(words(row.extensions).front()), row.nearest);
    const Coding c = row.coding(codeNumber(parameter));
    if (!written(c))
        notWritten(format ? entryName(*format, parameter) : upper(words(row.extensions).front()), c.nearest);
    plan.coder = std::string(c.coder);
    plan.write = c.write;
    plan.stream = c.stream;
    plan.writeFiles = c.writeFiles;
    plan.prepare = c.prepare;
    plan.finish = c.finish;
    plan.finishWhen = c.finishWhen;
    plan.colours = c.colours;
    plan.depths = c.depths;
    plan.sixteenAsFifteen = c.sixteenAsFifteen;
    plan.alpha = c.alpha;
    plan.fields = c.fields;
    plan.extensions = words(row.extensions);
    if (!c.extension.empty()) plan.extensions.insert(plan.extensions.begin(), std::string(c.extension));
    plan.name = format ? std::string(formatName(*format)) : c.coder.empty() ? plan.extensions.front() : lower(c.coder);
    return plan;
}

bool codeWritten(const model::OutputFormat& format, std::string_view code) {
    const FormatRow* row = rowForSwitch(format.switchText);
    return row && row->coding && written(row->coding(codeNumber(code)));
}

// With --W: the colours the format loses of this image.
void colourWarning(Magick::Image& image, const OutputPlan& plan, Report& report) {
    if (plan.colours == 0) return;
    const std::size_t colours = image.totalColors();
    if (colours > plan.colours)
        report.warn(plan.name + " holds " +
                    (plan.colours == 2 ? std::string("black and white only")
                                       : std::to_string(plan.colours) + " colours at most") +
                    ": the image's " + std::to_string(colours) + " colours are reduced");
}

// The true-colour depth asked, in bits; 0 for none.
unsigned bitsAsked(const Request& request) {
    switch (request.paletteMode) {
    case PaletteMode::Bits15:
        return 15;
    case PaletteMode::Bits16:
        return 16;
    case PaletteMode::Bits24:
        return 24;
    case PaletteMode::Bits32:
        return 32;
    default:
        return 0;
    }
}

// A true-colour depth the format does not hold: the progress line does not
// claim it, and --W says what is written instead.
void depthNotHeld(const OutputPlan& plan, const Request& request, Report& report) {
    if (!bitsAsked(request)) return;
    const std::string bits = std::to_string(bitsAsked(request));
    for (const std::string& d : words(plan.depths))
        if (d == bits) return;
    // Written instead: black and white, a palette, or the nearest depth it holds above the one asked.
    std::string instead;
    const auto depths = words(plan.depths);
    if (plan.colours == 2) {
        instead = ": written in black and white";
    } else if (plan.colours != 0) {
        instead = ": written with " + std::to_string(plan.colours) + " colours at most";
    } else if (!depths.empty()) {
        std::string at = depths.back();
        for (const std::string& d : depths)
            if (std::stoi(d) > std::stoi(bits)) {
                at = d;
                break;
            }
        instead = ": written at " + at + " bits a pixel" + (bits == "32" ? ", without alpha" : "");
    }
    report.done.erase(std::remove(report.done.begin(), report.done.end(), bits + " bits"), report.done.end());
    if (request.warnings) report.warn(plan.name + " holds no " + bits + "-bit true colour" + instead);
}

// The form the image is written in, as Coding::alpha names it.
std::string formWritten(const Magick::Image& image, const Request& request) {
    if (const unsigned bits = bitsAsked(request)) return std::to_string(bits);
    return image.classType() == Magick::PseudoClass ? "palette" : "true";
}

std::string formName(std::string_view form) {
    if (form == "true") return "true colour";
    if (form == "palette") return "a palette";
    return "-" + std::string(form);
}

// Transparency is kept where the format's file holds it in the form written:
// a palette the request did not ask for gives way to true colour where only
// that holds it. Elsewhere the transparent pixels are written in their colour
// and --W says so, and where the format holds it in another form.
void transparencyKeptOrTold(Magick::Image& image, const OutputPlan& plan, const Request& request, Report& report) {
    if (!image.matte()) return;
    std::string form = formWritten(image, request);
    if (listsWord(plan.alpha, form)) return;
    // Only an image with a pixel not wholly opaque has anything to lose (a
    // look at every pixel, made only here).
    if (image.isOpaque()) return;
    if (form == "palette" && listsWord(plan.alpha, "true") && !reducesColours(request)) {
        image.classType(Magick::DirectClass);
        return;
    }
    image.matte(false);
    std::string kept;
    for (std::string_view f : wordsOf(plan.alpha)) kept += (kept.empty() ? "" : ", ") + formName(f);
    const std::string which = plan.format && !plan.parameter.empty()
                                  ? " (" + std::string(formatSwitch(*plan.format)) + plan.parameter + ")"
                                  : std::string();
    report.warn(plan.name + which + " holds no transparency" + (kept.empty() ? "" : " in " + formName(form)) +
                ": the transparent pixels are written in their colour" +
                (kept.empty() ? "" : " (it holds it in " + kept + ")"));
}

// Why a file that failed a write earlier takes no more: one byte more is
// offered at its end (and taken back), and the system says why not.
int whyNoMore(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    if (::pwrite(fd, "", 1, st.st_size) != 1) return errno != 0 ? errno : EIO;
    if (::ftruncate(fd, st.st_size) != 0) return errno;
    return EIO;
}

// A coder that failed may have failed writing a file of its own in the
// private folder for want of room: then the output cannot be written.
void throwIfNoRoom() {
    if (const int err = privateFolderFull()) outputNotWritten(err);
}

void dropDone(Report& report, std::string_view prefix) {
    std::erase_if(report.done, [&](const std::string& d) { return d.starts_with(prefix); });
}

// An offset or a D whose field the file lacks: the progress line does not
// claim it, --W says so, and no part of it reaches the file (the page offset
// is taken back, which some coders would write half of).
void fieldsNotHeld(Magick::Image& image, const OutputPlan& plan, const Request& request, Report& report) {
    const auto holds = [&](std::string_view f) { return listsWord(plan.fields, f); };
    const auto warn = [&](const std::string& w) {
        if (request.warnings) report.warn(plan.name + " holds no " + w);
    };
    if (request.imageOffsetGiven && !holds("offset")) {
        dropDone(report, "offset on its page");
        image.page(Magick::Geometry(image.columns(), image.rows()));
        warn("offset on a page: -_ (the image offset) has no effect on the file");
    }
    if (request.dpiX != 0 || request.dpiY != 0) {
        const std::string d = "D" + std::to_string(request.dpiX) + " " + std::to_string(request.dpiY);
        if (holds("dpi") && request.dpiX != request.dpiY) {
            if (request.warnings)
                report.warn(plan.name + " holds one resolution for both axes: " + d + " is written as " +
                            std::to_string(request.dpiX) + " dpi");
        } else if (!holds("resolution") && !holds("dpi")) {
            dropDone(report, "resolution ");
            warn("resolution: " + d + " has no effect on the file");
        }
    }
    if (request.pixelAspectPercent != 0 && !holds("resolution") && !holds("aspect")) {
        dropDone(report, "pixel aspect");
        warn("pixel aspect: D" + std::to_string(request.pixelAspectPercent) + " has no effect on the file");
    }
}

}  // namespace

bool formatWritten(const model::OutputFormat& format) { return codeWritten(format, defaultParameterCode(format)); }

bool parameterWritten(const model::OutputFormat& format, std::string_view code) { return codeWritten(format, code); }

std::string nearestWrittenOf(const model::OutputFormat& format, std::string_view code) {
    const FormatRow* row = rowForSwitch(format.switchText);
    if (!row) return {};
    if (!row->coding) return std::string(row->nearest);
    const Coding c = row->coding(codeNumber(code.empty() ? defaultParameterCode(format) : code));
    return written(c) ? std::string() : std::string(c.nearest);
}

std::string nearestNamed(std::string_view line) {
    const bool twoDash = line.starts_with("--");
    if (line.size() < (twoDash ? 3u : 2u)) return std::string(line);
    const model::OutputFormat* format = findFormat((twoDash ? "--" : " -") + std::string(1, line[twoDash ? 2 : 1]));
    if (!format) return std::string(line);
    const std::string_view code = line.substr(twoDash ? 3 : 2);
    return (code.empty() ? std::string(formatName(*format)) : entryName(*format, code)) + " (" + std::string(line) +
           ")";
}

std::string refusalOf(const model::OutputFormat& format, std::string_view code) {
    const FormatRow* row = rowForSwitch(format.switchText);
    if (!row) return "not in the table of formats";
    if (!row->coding) return std::string(row->refusal);
    const Coding c = row->coding(codeNumber(code.empty() ? defaultParameterCode(format) : code));
    return written(c) ? std::string() : std::string(c.refusal);
}

OutputPlan planOutput(const Request& request, std::string_view outputName) {
    if (request.format) {
        const FormatRow* row = rowForSwitch(request.format->switchText);
        if (!row) notWritten(formatName(*request.format));
        return planFor(*row, request.format, request.formatParameter);
    }
    const std::string ext = extensionOf(outputName);
    if (ext.empty())
        throw Failure(kExitUsage, outputName.empty() ? "no output format: give a format switch or an output name"
                                                     : "no output format: give a format switch, or an extension to " +
                                                           quote(outputName));
    const FormatRow* row = rowForExtension(ext);
    if (!row) notWritten(upper(ext));
    const model::OutputFormat* format = findFormat(row->switchText);
    return planFor(*row, format, format ? defaultParameterCode(*format) : std::string());
}

void prepareForWriting(Magick::Image& image, const OutputPlan& plan, const Request& request, Report& report) {
    if (!plan.coder.empty()) image.magick(plan.coder);
    // The true-colour depth asked, on every channel's levels; depthNotHeld
    // takes back the claim where the file does not hold it.
    if (const unsigned bits = bitsAsked(request)) {
        setTrueColourDepth(image, bits == 16 && plan.sixteenAsFifteen ? 15 : bits);
        report.did(std::to_string(bits) + " bits");
    }
    if (request.warnings) colourWarning(image, plan, report);
    depthNotHeld(plan, request, report);
    fieldsNotHeld(image, plan, request, report);
    // A true-colour depth asked for: the writers pick a palette for an image
    // held as one (posterizing to 15 or 16 bits makes it so), so it is held
    // as direct colour again.
    if (bitsAsked(request) && image.classType() == Magick::PseudoClass) image.classType(Magick::DirectClass);
    transparencyKeptOrTold(image, plan, request, report);
    if (plan.prepare) plan.prepare(image, plan, request, report);
    // A library coder that holds a palette only quantizes a true-colour image
    // with a dithering quantizer whose tables take 128 MiB whatever the
    // image's size; an image with no more colours than the format holds is
    // given its exact colour map here instead, which the coder writes as it is.
    if (plan.colours > 2 && !plan.write && !plan.writeFiles) heldAsColourMap(image, plan.colours);
    // So does a coder of black and white: a format of one bit a pixel gets
    // its black and white here, made without that quantizer.
    if (plan.colours == 2) makeBilevel(image);
}

std::string writeImage(Magick::Image& image, const OutputPlan& plan, Report& report,
                       std::vector<Companion>& companions) {
    if (plan.writeFiles) return plan.writeFiles(image, plan, companions, report);
    if (plan.write) return plan.write(image, plan, report);
    Magick::Blob blob;
    try {
        image.write(&blob);
    } catch (const Magick::Warning& w) {
        report.warn("while writing: " + libraryReason(w));
    } catch (const Magick::Exception&) {
        throwIfNoRoom();
        throw;
    }
    return std::string(static_cast<const char*>(blob.data()), blob.length());
}

bool writesStraightToFile(const OutputPlan& plan, const Request& request) {
    return !plan.write && !plan.writeFiles && (!plan.finish || (plan.finishWhen && !plan.finishWhen(request)));
}

namespace {
constexpr std::size_t kWritebackFrom = 1u << 20;  // pixels
}  // namespace

bool coderWritesTo(Magick::Image& image, std::FILE* file, std::span<const CoderOption> options) {
    image.modifyImage();
    MagickCore::Image* im = image.image();
    MagickCore::ImageInfo* info = MagickCore::CloneImageInfo(image.constImageInfo());
    MagickCore::SetImageInfoFile(info, file);
    for (const CoderOption& o : options) MagickCore::SetImageOption(info, o.name, o.value);
    // The coder is the one the plan's settings gave the image, named as the
    // library's own blob writing names it.
    const std::string coder = im->magick;
    std::snprintf(info->magick, sizeof info->magick, "%s", coder.c_str());
    std::snprintf(im->filename, sizeof im->filename, "%s:", coder.c_str());
    std::snprintf(info->filename, sizeof info->filename, "%s:", coder.c_str());
    MagickCore::ClearMagickException(&im->exception);
    const bool written = MagickCore::WriteImage(info, im) != MagickCore::MagickFalse;
    MagickCore::DestroyImageInfo(info);
    return written;
}

void writeImageToFile(Magick::Image& image, const OutputPlan& plan, int fd, Report& report) {
    // The coder writes into the open file itself: no name is parsed, and no
    // copy of the file is made in memory.
    const int own = ::dup(fd);
    FILE* file = own < 0 ? nullptr : ::fdopen(own, "wb");
    if (!file) {
        if (own >= 0) ::close(own);
        outputNotWritten(errno);
    }
    image.modifyImage();
    MagickCore::ClearMagickException(&image.image()->exception);
    bool written = false;
    {
        // The disk starts on what is written while the coder goes on, so
        // that the file's sync at the end has little left to wait for.
        std::mutex lock;
        std::condition_variable wake;
        bool writing = true;
        std::thread writeback;
        try {
            // (A small file is written before a thread would start.)
            if (image.columns() * image.rows() >= kWritebackFrom)
                writeback = std::thread([&] {
                    std::unique_lock<std::mutex> hold(lock);
                    while (!wake.wait_for(hold, std::chrono::milliseconds(20), [&] { return !writing; }))
                        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
                });
        } catch (const std::system_error&) {
            // No thread to be had: the sync at the end does all the waiting.
        }
        std::exception_ptr failed;
        try {
            written = (plan.stream && plan.stream(image, fd)) || coderWritesTo(image, file);
        } catch (...) {
            failed = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> hold(lock);
            writing = false;
        }
        wake.notify_one();
        if (writeback.joinable()) writeback.join();
        if (failed) {
            std::fclose(file);
            std::rethrow_exception(failed);
        }
    }
    MagickCore::Image* im = image.image();
    errno = 0;
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    const int err = errno;
    std::fclose(file);
    // A file that takes no more (a full disk) is the output's failure, whatever the coder made of it.
    if (!flushed) {
        MagickCore::ClearMagickException(&im->exception);
        outputNotWritten(err != 0 ? err : whyNoMore(fd));
    }
    try {
        Magick::throwException(&im->exception, image.quiet());
        if (!written) throw Magick::ErrorCoder("the library could not write the image");
    } catch (const Magick::Warning& w) {
        report.warn("while writing: " + libraryReason(w));
    } catch (const Magick::Exception&) {
        throwIfNoRoom();
        throw;
    }
}

void finishWritten(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                   std::string_view outputName) {
    if (plan.finish) plan.finish(bytes, image, plan, outputName);
}

}  // namespace kalvine
