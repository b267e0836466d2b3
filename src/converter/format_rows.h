// One row per format: its switch, its extensions (for writing and for reading
// a file whose content says nothing), and for each parameter code the coder,
// the settings made on the image before it and what is done to its bytes
// after it. Adding a format is adding a row (and, when nobody writes it, a
// writer of our own in writers/).
#pragma once

#include "converter/report.h"
#include "converter/request.h"

#include <Magick++.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kalvine {

struct OutputPlan;

// Settings made on the image before it is written (compression, quality, a
// turn for landscape...). May throw Failure.
using Prepare = void (*)(Magick::Image& image, const OutputPlan& plan, const Request& request, Report& report);
// What is done to the coder's bytes afterwards: a header added, newlines
// changed, a program of netpbm's run on them. May throw Failure.
using Finish = void (*)(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                        std::string_view outputName);
// Whether the finishing step has anything to do for this request; the coder
// may write the file directly when it has not.
using FinishWhen = bool (*)(const Request& request);
// A writer of our own, for a format no library writes: the image in, the
// file's bytes out. May throw Failure.
using Write = std::string (*)(const Magick::Image& image, const OutputPlan& plan, Report& report);
// A writer of our own of the coder's very file, straight into the open file,
// for the images it takes: false, having written nothing, leaves the image
// to the coder. May throw Failure.
using Stream = bool (*)(Magick::Image& image, int fd);

// A file a format writes beside its output: named as the output with
// `extension` in place of its own ("" for the output's name without one).
struct Companion {
    std::string extension;
    std::string bytes;
};
// A writer of our own whose format is more than one file: the output's
// bytes, and the files beside it. May throw Failure.
using WriteFiles = std::string (*)(const Magick::Image& image, const OutputPlan& plan,
                                   std::vector<Companion>& companions, Report& report);

// What one parameter code of a format writes. Exactly one of `coder`,
// `write` and `writeFiles` is set when the code is written; none when it is not.
struct Coding {
    std::string_view coder = {};    // the library's coder ("JPEG", "BMP3")
    Write write = nullptr;          // or our own writer
    Stream stream = nullptr;        // beside `coder`: its file written faster, where it can be
    WriteFiles writeFiles = nullptr;  // or our own writer of several files
    Prepare prepare = nullptr;      // before writing; null: nothing beyond the common steps
    Finish finish = nullptr;        // null: the bytes written are the file as they are
    FinishWhen finishWhen = nullptr;  // null: `finish` has work for every request
    unsigned colours = 0;           // the most colours the format holds, for --W; 0: any number
    // The true-colour depths (-15, -16, -24, -32) the file is written at as
    // asked, blank-separated ("24 32"); --W says so of any other asked.
    std::string_view depths = {};
    std::string_view extension = {};  // the usual extension when it is not the row's first
    std::string_view refusal = {};  // why a code that is not written is not
};

struct FormatRow {
    std::string_view switchText;  // the catalogue's switch (" -j", "--A"); "" for a format named by extension only
    std::string_view extensions;  // blank-separated, lower case, the usual one first
    std::string_view reader;      // the library's reader for a file of these extensions; "": none
    Coding (*coding)(int code);   // the code's number ("h" and "" count 0); null: the format is not written
    std::string_view refusal;     // why the format is not written, when it is not
};

std::span<const FormatRow> formatRows();

// The row of a catalogue switch, or null.
const FormatRow* rowForSwitch(std::string_view switchText);
// The first row that lists the extension (lower case, without the dot), or null.
const FormatRow* rowForExtension(std::string_view extension);

// The extension of a file name, lower case and without the dot; "" when the
// name's last component has none (".profile" has none, nor "name.").
std::string extensionOf(std::string_view name);

// The number a parameter code stands for: "10" is 10, "h" and "" are 0.
int codeNumber(std::string_view code);

}  // namespace kalvine
