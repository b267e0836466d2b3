// What a writer is given: the plan of what one request writes, and the
// hooks of a format's row (the settings before writing, the finishing step
// on the written bytes, the writers of our own). The writers see this and
// nothing of what calls them.
#pragma once

#include "converter/command/report.h"
#include "converter/command/request.h"

#include <Magick++.h>

#include <cstdio>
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

// What one parsed request writes.
struct OutputPlan {
    std::string coder;                    // the library's coder ("JPEG", "BMP3", "EPSF"); "" when `write` writes
    std::string name;                     // for messages: the format's name, or the extension
    std::vector<std::string> extensions;  // the usual one first, lower case, without the dot
    const model::OutputFormat* format = nullptr;  // null when the extension chose the coder
    std::string parameter;                        // the parameter code in force
    Write write = nullptr;                        // our own writer, in place of the library's coder
    Stream stream = nullptr;                      // our own writer of the coder's file, for the images it takes
    WriteFiles writeFiles = nullptr;              // or our own writer of a format of several files
    Prepare prepare = nullptr;                    // the format's settings before writing
    // What is done to the written bytes afterwards. Null: the coder's (or
    // the writer's) bytes are the file as they are, and may go straight to it.
    Finish finish = nullptr;
    FinishWhen finishWhen = nullptr;  // null: `finish` has work for every request
    unsigned colours = 0;             // the most colours the format holds; 0: any number
    std::string_view depths;          // the true-colour depths written as asked ("24 32")
    bool sixteenAsFifteen = false;    // -16 gives -15's pixels (16 bits a pixel of 5-5-5)
    std::string_view alpha;           // the forms that hold transparency ("true palette 32")
    std::string_view fields;          // what it holds of the image's place and shape ("offset resolution")
};

// The number a parameter code stands for: "10" is 10, "h" and "" are 0.
int codeNumber(std::string_view code);

// One of the coder's own options ("png:compression-level", "0").
struct CoderOption {
    const char* name;
    const char* value;
};

// The image's coder, as the plan's settings gave it, writes the image into
// `file` with these options besides: for a writer of ours that has the coder
// do all but one part of its work. True when the coder wrote it; what it
// reported lies in the image, as after its own writing.
bool coderWritesTo(Magick::Image& image, std::FILE* file, std::span<const CoderOption> options = {});

}  // namespace kalvine
