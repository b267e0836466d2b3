// How each output format of the catalogue is written, from its row in
// format_rows.cpp. A format or a parameter that is not written ends with
// "NAME: this converter does not write this format; the nearest it writes
// is NEAREST (SWITCH)" (status 3).
#pragma once

#include "converter/command/report.h"
#include "converter/command/request.h"
#include "converter/formats/format_rows.h"

#include <Magick++.h>

#include <string>
#include <string_view>
#include <vector>

namespace kalvine {

// The plan for a format switch (with its parameter), or for an output name's
// extension when no switch is given. Throws Failure (status 3) for what is
// not written, Failure (status 2) when there is neither a switch nor an
// extension to go by.
OutputPlan planOutput(const Request& request, std::string_view outputName);

// True when the format (with its default parameter) is written.
bool formatWritten(const model::OutputFormat& format);
// True when the format is written with that parameter code.
bool parameterWritten(const model::OutputFormat& format, std::string_view code);

// Why the format is not written with that parameter code ("" for its
// default): the row's reason, or "" when it is written.
std::string refusalOf(const model::OutputFormat& format, std::string_view code);
// The nearest format written in its place, as a line writes its switch
// ("-P", "-O0"); "" when the format is written, or has no nearest.
std::string nearestWrittenOf(const model::OutputFormat& format, std::string_view code);
// That switch with the name of its format (and entry): "TIFF, 4 CCITT
// Group 4 fax (-t4)".
std::string nearestNamed(std::string_view line);

// Sets the coder and its options on the image for the plan.
void prepareForWriting(Magick::Image& image, const OutputPlan& plan, const Request& request, Report& report);

// The file's bytes: the plan's writer, or the library's coder; the files
// beside it go into `companions`.
std::string writeImage(Magick::Image& image, const OutputPlan& plan, Report& report,
                       std::vector<Companion>& companions);

// True when the library's coder may write the plan's file directly: neither
// a writer of our own nor a finishing step needs its bytes for this request.
bool writesStraightToFile(const OutputPlan& plan, const Request& request);

// The image's coder (as prepareForWriting set it) writes it into the open
// file `fd`, which is left open. Throws Failure (status 6) when the file
// takes no more.
void writeImageToFile(Magick::Image& image, const OutputPlan& plan, int fd, Report& report);

// The plan's finishing step on the written bytes, if it has one.
void finishWritten(std::string& bytes, const Magick::Image& image, const OutputPlan& plan, std::string_view outputName);

}  // namespace kalvine
