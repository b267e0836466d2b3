// Stand-ins for the Colour, Scaling and Viewing operations until they are
// carried out: the image passes unchanged, and each switch that was asked for
// is named in a warning (shown with --W), so no switch seems to work when it
// does not.
#include "converter/operations.h"

namespace kalvine {
namespace {

void notYet(Report& report, const char* what) { report.warn(std::string(what) + " is not carried out yet: no effect"); }

}  // namespace

void correctColours(Magick::Image&, const Request& r, Report& report) {
    if (r.blackAndWhite) notYet(report, "-b");
    if (r.negate) notYet(report, "-N");
    if (r.inputGammaTenths) notYet(report, "Gi");
    if (r.outputGammaTenths) notYet(report, "Go");
    if (r.paletteGammaTenths) notYet(report, "Gp");
    if (r.stretch != Stretch::None) notYet(report, "-S");
    if (r.mapping == ColourMapping::FalseColour) notYet(report, "-F");
    if (!r.undercolourFile.empty()) notYet(report, "-C");
}

void scaleImage(Magick::Image&, const Request& r, Report& report) {
    if (r.horizontal.on) notYet(report, "-X");
    if (r.vertical.on) notYet(report, "-Y");
    if (r.imageOffsetGiven) notYet(report, "the image offset -_");
    if (r.preserveAspect) notYet(report, "-+");
    if (r.flip) notYet(report, "-^");
    if (r.mirror) notYet(report, "--^");
    if (r.pixelAspectPercent != 0) notYet(report, "the pixel aspect D");
    if (r.dpiX != 0 || r.dpiY != 0) notYet(report, "the resolution D");
}

void reduceColours(Magick::Image&, const Request& r, Report& report) {
    if (r.paletteMode != PaletteMode::None) notYet(report, "the palette mode");
    if (r.colourCount != 0) notYet(report, "-c");
    if (r.dither.on) notYet(report, "-d");
    if (r.mapping == ColourMapping::MatchPalette) notYet(report, "-f");
    if (r.paletteSelection.on) notYet(report, "-z");
}

void viewImage(const std::string&, const Request& r, Report& report) {
    if (r.viewMode != ViewMode::None) notYet(report, "the view switch");
    if (r.viewOffsetGiven) notYet(report, "the view offset -_");
}

}  // namespace kalvine
