// The image operations of the Colour, Scaling and Viewing groups. Every image
// goes through them in one order:
//   read, correctColours, scaleImage, reduceColours, write, viewImage.
// Each reads the switches it carries out from the request, records what it did
// (Report::did) and what had no effect (Report::warn), and leaves alone what
// it is not asked for. A failure that ends the file's conversion (a mapping
// file that cannot be read, say) throws kalvine::Failure.
#pragma once

#include "converter/command/report.h"
#include "converter/command/request.h"
#include "converter/system/failure.h"

#include <Magick++.h>

#include <string>

namespace kalvine {

// Before scaling: black and white, negate, gamma (input, output, palette),
// histogram stretching, false colour.
void correctColours(Magick::Image& image, const Request& request, Report& report);

// Horizontal and vertical scaling, aspect, flip, mirror, the offset on the
// page, the pixel aspect and the resolution written into the file.
void scaleImage(Magick::Image& image, const Request& request, Report& report);

// After scaling: the palette modes, the colour count and reserved entries,
// dithering, matching another image's palette and the palette selection (the
// bits per pixel are the writer's: prepareForWriting). What the writer must keep (type, depth, class, the
// colour map) is left set on the image: the writer does not undo it.
void reduceColours(Magick::Image& image, const Request& request, Report& report);

// After the write: show the written file on the screen (-v, -V, --v, --V).
void viewImage(const std::string& writtenFile, const Request& request, Report& report);

}  // namespace kalvine
