// The Img Software Set's ("Img-whatnot") image: an 8-byte signature, then
// three sections, each a two-letter name and its length as 8 decimal digits:
// AT the attributes (width, height and number of colours, 4 digits each), CM
// the colour map (RGB triples), PD the pixels (an index each, top row
// first). Nobody writes it; netpbm's imgtoppm reads it.
#include "converter/formats/writers/pixels.h"
#include "converter/formats/writers/writers.h"
#include "converter/system/failure.h"

#include <cstdio>

namespace kalvine {
namespace {

std::string digits(std::size_t v, int width) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%*zu", width, v);
    return buffer;
}

std::string section(const char* name, const std::string& body) { return name + digits(body.size(), 8) + body; }

}  // namespace

std::string writeImgSoftwareSet(const Magick::Image& image, const OutputPlan&, Report&) {
    const PalettedPixels p = palettedPixels(image);
    if (p.width > 9999 || p.height > 9999)
        throw Failure(kExitOutputError, "an Img Software Set image holds at most 9999x9999 pixels");
    std::string map;
    for (const auto& c : p.palette) map.append(reinterpret_cast<const char*>(c.data()), 3);
    const std::string pixels(p.indexes.begin(), p.indexes.end());
    return "Img-what" + section("AT", digits(p.width, 4) + digits(p.height, 4) + digits(p.palette.size(), 4)) +
           section("CM", map) + section("PD", pixels);
}

}  // namespace kalvine
