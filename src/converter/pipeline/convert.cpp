/*
 * Takes one input through to a finished output file and packs the outcome into a FileResult.
 * convertFile settles the output name and refuses unsuitable ones, offers the job to
 * convertStreamed, and otherwise reads, changes and encodes the image itself. Encoded bytes held
 * in memory land through writeReplacing, while some plans write directly to a PendingOutput's
 * descriptor; in both cases the output takes its name at the commit, after the content is
 * complete. Problems on the way are thrown, and the handlers at the end of convertFile turn them
 * into a status and a message.
 */
#include "converter/pipeline/convert.h"

#include "base/ascii.h"
#include "converter/formats/input.h"
#include "converter/formats/shrink_on_load.h"
#include "converter/pipeline/operations.h"
#include "converter/pipeline/palette_output.h"
#include "converter/pipeline/streamed.h"
#include "converter/system/failure.h"
#include "converter/system/library.h"
#include "converter/system/parallel_rows.h"
#include "converter/system/private_folder.h"
#include "converter/system/quoted.h"
#include "converter/system/whole_io.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kalvine {
namespace {

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The usual extension in the case of the name: OUT gets .JPG, out gets .jpg.
std::string withExtension(const std::string& name, const std::string& ext) {
    // The dot is looked for in the last path component, so one in a folder's name is not taken for
    // an extension, and a leading dot belongs to the stem. For "a.d/OUT.PNG" and jpg, the last
    // part is 7 long with its dot at 3, so 4 characters go and the result is "a.d/OUT.JPG".
    const std::string last = baseName(name);
    std::size_t dot = last.rfind('.');
    std::string stem = (dot == std::string::npos || dot == 0) ? name
                                                              : name.substr(0, name.size() - (last.size() - dot));
    bool hasLower = false, hasUpper = false;
    for (char c : last) {
        hasLower |= base::isAsciiLower(c);
        hasUpper |= base::isAsciiUpper(c);
    }
    // Capitals are used only when the name has an upper-case letter and no lower-case one; "Out"
    // and "123" both get the extension as given.
    return stem + "." + (hasUpper && !hasLower ? base::upperCase(ext) : std::string(ext));
}

// A file written beside the output: its name with that extension in place of
// its own, in the name's case, or without one.
std::string companionName(const std::string& output, const std::string& extension) {
    if (!extension.empty()) return withExtension(output, extension);
    const std::string base = baseName(output);
    const std::size_t dot = base.rfind('.');
    // A name without an extension comes back unchanged. convertFile compares the result with the
    // output's own name and refuses the pair.
    return dot == std::string::npos || dot == 0 ? output : output.substr(0, output.size() - (base.size() - dot));
}

// Compares device and inode, so a hard link or a symbolic link to the same file is recognised too.
// False when either name cannot be looked up, as with an output that does not exist yet.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// lstat does not follow links, so a symbolic link whose target is gone still counts as existing
// and is not replaced without -o.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string statisticsOf(const Magick::Image& image, const std::string& coder) {
    const Magick::Image& i = image;
    const Size size = sizeInFile(image);
    return std::to_string(size.width) + "x" + std::to_string(size.height) + ", " + std::to_string(i.depth()) +
           " bits per sample, " + std::to_string(i.totalColors()) + " colours, " + coder;
}

// Pixels past the process's pixel memory go to disk, which --W tells once.
void noteSpill(Report& report) {
    const std::string spill = spillWarning();
    if (spill.empty()) return;
    // An earlier warning is recognised by its opening words alone, so that wording and this test
    // have to change together.
    for (const std::string& w : report.warnings)
        if (w.starts_with("its pixels went to disk")) return;
    report.warn(spill);
}

[[noreturn]] void outputFailure(const std::string& output, const std::string& reason) {
    throw Failure(kExitOutputError, quote(output) + ": " + reason);
}

}  // namespace

std::string outputNameFor(const Request& request, const OutputPlan& plan, const std::string& input) {
    // The plan must carry at least one extension; the first is the one given to names that need a
    // new one.
    const std::string& usual = plan.extensions.front();
    // A batch writes beside each input unless OUTPUT is a directory; its
    // OUTPUT may still name the format by its extension.
    if (request.output.empty() || (request.wildcard && !isDirectory(request.output) && request.output.back() != '/'))
        return withExtension(input, usual);
    if (isDirectory(request.output)) {
        std::string dir = request.output;
        if (dir.back() != '/') dir += '/';
        // For the input "a/b.png", the directory "out" and the usual extension jpg this gives
        // "out/b.jpg".
        return withExtension(dir + baseName(input), usual);
    }
    if (request.output.back() == '/') return request.output;  // a directory that is not there: refused
    if (request.keepOutputName) return request.output;
    // With the extensions jpg and jpeg, "x.jpeg" is kept as it is, while "x.png" becomes "x.jpg".
    const std::string ext = extensionOf(request.output);
    for (const std::string& e : plan.extensions)
        if (e == ext) return request.output;
    return withExtension(request.output, usual);
}

namespace {

void writeBytes(const PendingOutput& pending, const std::string& output, const std::string& bytes) {
    if (!writeAll(pending.fd(), bytes))
        outputFailure(output, std::string("cannot be written: ") + std::strerror(errno));
}

}  // namespace

void writeReplacing(const std::string& output, const std::string& bytes, bool replace,
                    const std::vector<std::pair<std::string, std::string>>& besides) {
    // hidden owns the pending files and landFirst borrows their addresses. Each is held by a
    // unique_ptr so that growth of the vector does not move it, and hidden must outlive the
    // commit.
    std::vector<std::unique_ptr<PendingOutput>> hidden;
    std::vector<PendingOutput*> landFirst;
    for (const auto& [name, content] : besides) {
        hidden.push_back(std::make_unique<PendingOutput>(name));
        writeBytes(*hidden.back(), name, content);
        landFirst.push_back(hidden.back().get());
    }
    // The main output is written last. A write that fails here throws before commitWith is
    // reached, when none of the files has taken its name.
    PendingOutput pending(output);
    writeBytes(pending, output, bytes);
    pending.commitWith(landFirst, replace);
}

std::string batchOutputProblem(const Request& request, const OutputPlan& plan) {
    const std::string& out = request.output;
    if (out.empty() || isDirectory(out)) return {};
    // A trailing slash names a directory even if the text before it looks like an extension, so
    // "x.gif/" goes straight to the refusal.
    if (out.back() != '/') {
        const std::string ext = extensionOf(out);
        for (const std::string& e : plan.extensions)
            if (!ext.empty() && e == ext) return {};
    }
    // Something found here is not a directory, since that case has returned above; the wording
    // tells it from a name that does not exist.
    return quote(out) + (exists(out) ? ": is not a directory" : ": no such directory");
}

FileResult convertFile(const Request& request, const OutputPlan& plan, const std::string& input) {
    const auto start = std::chrono::steady_clock::now();
    FileResult result;
    result.input = input;
    std::string output;
    try {
        // Assigned inside the try, so a failure while the name is being worked out leaves output
        // empty, which the Failure handler tests for.
        output = outputNameFor(request, plan, input);
        if (isDirectory(output)) outputFailure(output, "is a directory");
        // outputNameFor does not return an empty name, so back() is valid. A trailing slash at
        // this point is the directory that was not found.
        if (output.back() == '/') outputFailure(output, "no such directory");
        // The plain comparison covers equal names when stat fails, as for an input that is
        // missing.
        if (sameFile(input, output) || output == input)
            outputFailure(output, "is the input itself: it is never written over");
        // An early refusal that saves the work. The commit is given the overwrite flag as well,
        // because another process can create the output in the meantime.
        if (!request.overwrite && exists(output))
            throw Failure(kExitOutputExists, quote(output) + ": exists; -o replaces it");
        // True means that the streamed path has done the whole job, so the elapsed time is filled
        // in here before the early return; on false the ordinary path starts from the input.
        if (convertStreamed(request, plan, input, output, result)) {
            result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            return result;
        }

        Magick::Image image = readInput(input, request, result.report);
        noteSpill(result.report);
        const std::string inputCoder = image.magick();
        if (request.showStatistics) result.statistics = quote(input) + ": " + statisticsOf(image, inputCoder);

        std::string bytes;
        std::vector<Companion> companions;
        bool writtenStraight = false;
        // -L writes the palette: as text, or as an image of it written as any image is.
        const Request strip = request.paletteOnly ? stripRequest(request) : Request{};
        // Refers to the copy or to the caller's request, so strip has to live as long as the
        // writing goes on.
        const Request& writing = request.paletteOnly ? strip : request;
        if (request.paletteOnly) {
            paletteColours(image, request, result.report);
            if (writesTextPalette(plan))
                bytes = paletteText(image, result.report);
            else
                image = paletteStrip(image, result.report);
        } else {
            // A batch's worker may use more threads by now, as others finish.
            takeThreadShare();
            correctColours(image, request, result.report);
            scaleImage(image, request, result.report);
            noteSpill(result.report);
            takeThreadShare();
            // Reduction follows scaling because resampling can mix neighbouring pixels into new
            // colours, which a palette chosen earlier would not hold.
            reduceColours(image, request, result.report);
            noteSpill(result.report);
        }
        // A text palette already has its bytes, so there is no image to prepare or encode.
        if (!(request.paletteOnly && writesTextPalette(plan))) {
            prepareForWriting(image, plan, writing, result.report);
            takeThreadShare();
            if (writesStraightToFile(plan, writing)) {
                PendingOutput pending(output);
                writeImageToFile(image, plan, pending.fd(), result.report);
                struct stat st {};
                // Checked before the commit, so that an empty file does not take the output's
                // name.
                if (::fstat(pending.fd(), &st) != 0 || st.st_size == 0)
                    outputFailure(output, "the library wrote nothing");
                // The disk takes the file's last bytes while the pixels are
                // let go, so that the sync before the rename has less to wait for.
                pending.startWriteback();
                // The size is noted before the image is let go on the next lines; the assignment
                // near the end of the function is skipped for this path.
                result.width = image.columns();
                result.height = image.rows();
                image = Magick::Image();
                pending.commit(request.overwrite);
                writtenStraight = true;
            } else {
                bytes = writeImage(image, plan, result.report, companions);
                finishWritten(bytes, image, plan, output);
            }
        }
        if (!writtenStraight) {
            // The same test for emptiness as on the direct path, made before anything is written.
            if (bytes.empty()) outputFailure(output, "the library wrote nothing");
            // The files beside the output are checked as it was, all before any is written.
            std::vector<std::pair<std::string, std::string>> besides;
            for (Companion& c : companions) {
                const std::string name = companionName(output, c.extension);
                // Happens when the output has no extension and the companion has none to add
                // either, or when both have the same one; the two files would then claim one name.
                if (name == output)
                    outputFailure(output, "has no extension to put beside it the file its format also writes");
                if (isDirectory(name)) outputFailure(output, "the file beside it, " + quote(name) + ", is a directory");
                if (sameFile(input, name) || name == input)
                    outputFailure(output, "the file beside it, " + quote(name) +
                                              ", is the input itself: it is never written over");
                if (!request.overwrite && exists(name))
                    throw Failure(kExitOutputExists, quote(name) + ": exists; -o replaces it");
                besides.emplace_back(name, std::move(c.bytes));
            }
            writeReplacing(output, bytes, request.overwrite, besides);
        }
        // A failure above skips this line, so the field is not filled in here unless the output
        // has landed.
        result.output = output;
        if (!writtenStraight) {
            result.width = image.columns();
            result.height = image.rows();
        }
        // Viewing needs the file under its final name, since it is read back from there.
        if (!request.paletteOnly) viewImage(output, request, result.report);
    } catch (const Failure& f) {
        result.status = f.status();
        // A reason about the input, or about an output it cannot make, may come without the file's name.
        const std::string reason = f.what();
        // The name is put in front only when the reason does not already begin with it, which
        // avoids "x: x: reason".
        if (f.status() == kExitInputError && !reason.starts_with(quote(input) + ": "))
            result.message = quote(input) + ": " + reason;
        else if (f.status() == kExitOutputError && !output.empty() && !reason.starts_with(quote(output) + ": "))
            result.message = quote(output) + ": " + reason;
        else
            result.message = reason;
    } catch (const Magick::ErrorResourceLimit& e) {
        // This handler has to stand before the one for Magick::Exception, the base class, which
        // would otherwise take the error and report a general failure.
        result.status = kExitInputError;
        result.message = quote(input) + ": too large for the converter's limits (" + libraryReason(e) + ")";
    } catch (const Magick::Exception& e) {
        result.status = kExitFailure;
        result.message = quote(input) + ": " + libraryReason(e);
    } catch (const std::bad_alloc&) {
        result.status = kExitFailure;
        result.message = quote(input) + ": out of memory";
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

}  // namespace kalvine
