#include "converter/pipeline/palette_output.h"

#include "base/ascii.h"
#include "converter/pipeline/operations.h"

#include <cctype>
#include <sys/stat.h>
#include <vector>

namespace kalvine {
namespace {

constexpr std::size_t kMaxEntries = 256;

bool endsWithPal(std::string_view name) {
    if (name.size() < 4) return false;
    return base::lowerCase(name.substr(name.size() - 4)) == ".pal";
}

std::vector<Magick::ColorRGB> paletteOf(Magick::Image& image, Report& report) {
    if (image.classType() != Magick::PseudoClass || image.colorMapSize() == 0 || image.colorMapSize() > kMaxEntries) {
        if (image.totalColors() > kMaxEntries) report.did("colours reduced to 256 for the palette");
        image.quantizeColors(kMaxEntries);
        image.quantizeDither(false);
        image.quantize();
    }
    std::vector<Magick::ColorRGB> colours;
    for (std::size_t i = 0; i < image.colorMapSize(); ++i) colours.emplace_back(image.colorMap(i));
    return colours;
}

unsigned eightBits(double v) { return static_cast<unsigned>(v * 255.0 + 0.5); }

}  // namespace

void paletteColours(Magick::Image& image, const Request& request, Report& report) {
    correctColours(image, request, report);
    // Dithering and the true-colour depths make pixels, not palettes.
    Request forPalette = request;
    forPalette.dither = Dither{};
    if (request.paletteMode != PaletteMode::Paletted && request.paletteMode != PaletteMode::Ega &&
        request.paletteMode != PaletteMode::Uniform)
        forPalette.paletteMode = PaletteMode::None;
    const bool chooses = forPalette.paletteMode != PaletteMode::None || request.colourCount != 0 ||
                         request.mapping == ColourMapping::MatchPalette || request.blackAndWhite ||
                         request.paletteSelection.on;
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
    case PaletteMode::Bits15: s.push_back("-15"); break;
    case PaletteMode::Bits16: s.push_back("-16"); break;
    case PaletteMode::Bits24: s.push_back("-24"); break;
    case PaletteMode::Bits32: s.push_back("-32"); break;
    default: break;
    }
    if (r.viewMode != ViewMode::None) s.push_back("the view switch");
    if (r.viewOffsetGiven) s.push_back("-_ (the view offset)");
    return s;
}

OutputPlan planPalette(const Request& request, std::string_view outputName) {
    struct stat st{};
    const bool directory = !outputName.empty() && ::stat(std::string(outputName).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (outputName.empty() || endsWithPal(outputName) || directory) {
        OutputPlan plan;
        plan.coder = kTextPaletteCoder;
        plan.name = "palette";
        plan.extensions = {"pal"};
        return plan;
    }
    Request byExtension = request;
    byExtension.format = nullptr;
    return planOutput(byExtension, outputName);
}

std::string paletteBytes(Magick::Image& image, const OutputPlan& plan, Report& report) {
    const std::vector<Magick::ColorRGB> colours = paletteOf(image, report);
    report.did(std::to_string(colours.size()) + "-colour palette");
    if (plan.coder == kTextPaletteCoder) {
        std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(colours.size()) + "\r\n";
        for (const Magick::ColorRGB& c : colours)
            text += std::to_string(eightBits(c.red())) + " " + std::to_string(eightBits(c.green())) + " " +
                    std::to_string(eightBits(c.blue())) + "\r\n";
        return text;
    }
    Magick::Image strip(Magick::Geometry(colours.size(), 1), Magick::Color("black"));
    strip.modifyImage();
    for (std::size_t i = 0; i < colours.size(); ++i) strip.pixelColor(static_cast<ssize_t>(i), 0, colours[i]);
    strip.magick(plan.coder);
    Magick::Blob blob;
    strip.write(&blob);
    image = strip;
    return std::string(static_cast<const char*>(blob.data()), blob.length());
}

}  // namespace kalvine
