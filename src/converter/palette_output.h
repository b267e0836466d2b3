// -L: the input's palette instead of the image. The palette is the input's
// colour map when it has one, else its colours reduced to at most 256. It is
// written as a text palette (JASC-PAL: a header, the count, then one
// "red green blue" line per entry) when the output is a .pal file or no
// output is named, or else as an image one pixel high with one pixel per
// entry, in the format of the output name's extension.
#pragma once

#include "converter/formats.h"
#include "converter/report.h"
#include "converter/request.h"

#include <Magick++.h>

#include <string>
#include <string_view>

namespace kalvine {

inline constexpr const char* kTextPaletteCoder = "JASC-PAL";

// The plan for -L: the text palette for ".pal", a directory or no output
// name, else the output's extension decides as without -L.
OutputPlan planPalette(const Request& request, std::string_view outputName);

// The bytes of the palette file for the plan.
std::string paletteBytes(Magick::Image& image, const OutputPlan& plan, Report& report);

}  // namespace kalvine
