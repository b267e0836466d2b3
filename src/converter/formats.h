// How each output format of the catalogue is written: the library's coder,
// the usual extensions, and what each parameter code does. A format or a
// parameter the library cannot write has no coder here; asking for it ends
// with "NAME: this converter does not write this format".
#pragma once

#include "converter/report.h"
#include "converter/request.h"

#include <Magick++.h>

#include <string>
#include <string_view>
#include <vector>

namespace kalvine {

// What one parsed request writes.
struct OutputPlan {
    std::string coder;                   // the library's coder ("JPEG", "BMP3", "EPSF")
    std::string name;                    // for messages: the format's name, or the extension
    std::vector<std::string> extensions; // the usual one first, lower case, without the dot
    const model::OutputFormat* format = nullptr;  // null when the extension chose the coder
    std::string parameter;               // the parameter code in force
};

// The plan for a format switch (with its parameter), or for an output name's
// extension when no switch is given. Throws Failure (status 3) for what is
// not written, Failure (status 2) when there is neither a switch nor an
// extension to go by.
OutputPlan planOutput(const Request& request, std::string_view outputName);

// True when the format (with its default parameter) is written.
bool formatWritten(const model::OutputFormat& format);
// True when the format is written with that parameter code.
bool parameterWritten(const model::OutputFormat& format, std::string_view code);

// Sets the coder's options on the image for the plan's parameter.
void prepareForWriting(Magick::Image& image, const OutputPlan& plan, const Request& request, Report& report);

// The written bytes after the coder: the EPS newline, showpage and TIFF
// preview variants, the Targa footer and the PICT's MacBinary header, which
// the library has no option for.
void finishWritten(std::string& bytes, const Magick::Image& image, const OutputPlan& plan, std::string_view outputName,
                   Report& report);

// Every coder the library writes that a format or extension here may use.
std::vector<std::string> writtenCoderNames();

}  // namespace kalvine
