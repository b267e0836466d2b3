// -L: the input's palette instead of the image. The palette is the input's
// colour map when it has one, else its colours reduced to at most 256; the
// colour switches that make sense for a palette choose it otherwise. It is
// written as a text palette (JASC-PAL: a header, the count, then one
// "red green blue" line per entry) when the output is a .pal file or no
// output is named, or else as an image one pixel high with one pixel per
// entry, in the format of the output name's extension.
#pragma once

#include "converter/command/report.h"
#include "converter/command/request.h"
#include "converter/formats/formats.h"

#include <Magick++.h>

#include <string>
#include <string_view>
#include <vector>

namespace kalvine {

inline constexpr const char* kTextPaletteCoder = "JASC-PAL";

// The plan for -L: the text palette for ".pal", a directory or no output
// name, else the output's extension decides as without -L.
OutputPlan planPalette(const Request& request, std::string_view outputName);

// The palette's colours as the colour switches make them: the colour
// corrections, then the count, EGA, uniform, black and white, a palette
// file's colours, the sort and the palette gamma. Without a switch that
// chooses colours the image keeps its own colour map.
void paletteColours(Magick::Image& image, const Request& request, Report& report);

// The switches given that change nothing of a palette (scaling, dithering,
// the true-colour depths, viewing), as written on the line.
std::vector<std::string> switchesWithoutEffectOnAPalette(const Request& request);

// True when the plan writes the text palette, not an image.
bool writesTextPalette(const OutputPlan& plan);

// The text palette's bytes.
std::string paletteText(Magick::Image& image, Report& report);

// The image that shows the palette: one pixel high, one pixel an entry,
// held as a colour map of exactly the palette's entries in their order, so
// that a paletted format writes them as they are.
Magick::Image paletteStrip(Magick::Image& image, Report& report);

// The request the strip is written with: the switches that have no effect on
// a palette (named by switchesWithoutEffectOnAPalette) taken out.
Request stripRequest(const Request& request);

}  // namespace kalvine
