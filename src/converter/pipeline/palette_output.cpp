/*
 * Turns an image into its colour table and makes the output from it, as text or as a strip of
 * pixels. planPalette settles which from the output name, and writesTextPalette reads that choice
 * back from the plan. paletteColours has to run before paletteText or paletteStrip, or the colour
 * switches are missing from the result. Nothing is kept between calls but the image itself: its
 * colour map carries the palette from step to step, and paletteOf may rewrite it.
 */
#include "converter/pipeline/palette_output.h"

#include "base/ascii.h"
#include "converter/image/colour_reduction.h"
#include "converter/image/indexed_image.h"
#include "converter/pipeline/operations.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <sys/stat.h>
#include <vector>

namespace kalvine {
namespace {

constexpr std::size_t kMaxEntries = 256;

// Case does not matter: "SKY.PAL" matches, and so does a bare ".pal".
bool endsWithPal(std::string_view name) {
    if (name.size() < 4) return false;
    return base::lowerCase(name.substr(name.size() - 4)) == ".pal";
}

// The image's colour map, made first when it has none of 256 entries at
// most: its own colours where it has no more, else as many chosen.
Palette paletteOf(Magick::Image& image, Report& report) {
    if (image.classType() != Magick::PseudoClass || image.colorMapSize() == 0 || image.colorMapSize() > kMaxEntries) {
        // The exact way comes first, so an image of 256 colours or fewer can keep them unchanged.
        // The reduction is reported only when the count really exceeds 256.
        if (!indexExactly(image, kMaxEntries)) {
            if (image.totalColors() > kMaxEntries) report.did("colours reduced to 256 for the palette");
            reduceToPalette(image, Reduction{});
        }
    }
    return colourMap(image);
}

// The clamp comes before the rounding, so a negative value cannot wrap round in the unsigned
// result: -3 gives 0, 254.6 gives 255 and 300 gives 255.
unsigned eightBits(float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 255.0f))); }

}  // namespace

void paletteColours(Magick::Image& image, const Request& request, Report& report) {
    correctColours(image, request, report);
    // Dithering and the true-colour depths make pixels, not palettes.
    Request forPalette = request;
    forPalette.dither = Dither{};
    if (request.paletteMode != PaletteMode::Paletted && request.paletteMode != PaletteMode::Ega &&
        request.paletteMode != PaletteMode::Uniform)
        forPalette.paletteMode = PaletteMode::None;
    // Asked of the adjusted copy, not of the request: with -24 alone the mode is None by now and
    // does not count as choosing colours.
    const bool chooses = reducesColours(forPalette);
    // A palette gamma corrects the entries of the palette written: one of the image's colours first.
    if (!chooses && request.paletteGammaTenths) paletteOf(image, report);
    reduceColours(image, forPalette, report);
}

std::vector<std::string> switchesWithoutEffectOnAPalette(const Request& r) {
    std::vector<std::string> s;
    if (r.horizontal.on) s.push_back("-X");
    if (r.vertical.on) s.push_back("-Y");
    if (r.imageOffsetGiven) s.push_back("-_ (the image offset)");
    if (r.preserveAspect) s.push_back("-+");
    if (r.flip) s.push_back("-^");
    if (r.mirror) s.push_back("--^");
    if (r.pixelAspectPercent != 0 || r.dpiX != 0 || r.dpiY != 0) s.push_back("D");
    if (r.dither.on) s.push_back("-d");
    switch (r.paletteMode) {
    case PaletteMode::Bits15:
        s.push_back("-15");
        break;
    case PaletteMode::Bits16:
        s.push_back("-16");
        break;
    case PaletteMode::Bits24:
        s.push_back("-24");
        break;
    case PaletteMode::Bits32:
        s.push_back("-32");
        break;
    default:
        break;
    }
    if (r.viewMode != ViewMode::None) s.push_back("the view switch");
    if (r.viewOffsetGiven) s.push_back("-_ (the view offset)");
    return s;
}

OutputPlan planPalette(const Request& request, std::string_view outputName) {
    struct stat st {};
    // A name that does not exist yet fails the stat and counts as no directory, so its extension
    // decides.
    const bool directory = !outputName.empty() && ::stat(std::string(outputName).c_str(), &st) == 0 &&
                           S_ISDIR(st.st_mode);
    if (outputName.empty() || endsWithPal(outputName) || directory) {
        OutputPlan plan;
        plan.coder = kTextPaletteCoder;
        plan.name = "palette";
        plan.extensions = {"pal"};
        return plan;
    }
    // A format named in the request is dropped, so that the extension alone picks the coder.
    Request byExtension = request;
    byExtension.format = nullptr;
    return planOutput(byExtension, outputName);
}

bool writesTextPalette(const OutputPlan& plan) { return plan.coder == kTextPaletteCoder; }

std::string paletteText(Magick::Image& image, Report& report) {
    const Palette colours = paletteOf(image, report);
    report.did(std::to_string(colours.size()) + "-colour palette");
    // Lines end in CR LF. Black and white alone give the count 2, then "0 0 0" and "255 255 255".
    std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(colours.size()) + "\r\n";
    for (const Rgb& c : colours)
        text += std::to_string(eightBits(c.r)) + " " + std::to_string(eightBits(c.g)) + " " +
                std::to_string(eightBits(c.b)) + "\r\n";
    return text;
}

Magick::Image paletteStrip(Magick::Image& image, Report& report) {
    const Palette colours = paletteOf(image, report);
    report.did(std::to_string(colours.size()) + "-colour palette");
    Magick::Image strip(Magick::Geometry(colours.size(), 1), Magick::Color("black"));
    std::vector<std::uint16_t> entry(colours.size());
    // Pixel x gets index x, so entries of equal colour still have a pixel each and the order
    // holds.
    std::iota(entry.begin(), entry.end(), std::uint16_t(0));
    writeIndexed(strip, colours, 0, entry);
    return strip;
}

// The reserved entries and the palette selection are cleared too, since paletteColours has already
// passed them to reduceColours. Scaling, flip, mirror and view settings stay as given.
Request stripRequest(const Request& request) {
    Request r = request;
    r.format = nullptr;
    r.paletteMode = PaletteMode::None;
    r.dither = Dither{};
    r.reservedColours = 0;
    r.paletteSelection = PaletteSelection{};
    r.imageOffsetGiven = false;
    r.pixelAspectPercent = r.dpiX = r.dpiY = 0;
    return r;
}

}  // namespace kalvine
