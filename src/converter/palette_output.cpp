/*
 * Produces a palette file from an image's colours in two steps. planPalette decides between the
 * text form and an image format, and paletteBytes then follows that plan, telling the two apart by
 * the coder name kTextPaletteCoder. Both forms take their colours from paletteOf, so they list the
 * same entries in the same order.
 */
#include "converter/palette_output.h"

#include <cctype>
#include <sys/stat.h>
#include <vector>

namespace kalvine {
namespace {

constexpr std::size_t kMaxEntries = 256;

bool endsWithPal(std::string_view name) {
    if (name.size() < 4) return false;
    std::string tail(name.substr(name.size() - 4));
    // The cast matters because tolower is undefined for negative values other than EOF, which a
    // plain char above 127 can be.
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".pal";
}

// Changes the caller's image when it has no colour map of 1 to 256 entries: it is quantized in
// place, without dithering, so that colorMap can be read below.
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

// Rounds to nearest for values from 0 to 1: 0.5 gives 127.5 + 0.5, so 128.
unsigned eightBits(double v) { return static_cast<unsigned>(v * 255.0 + 0.5); }

}  // namespace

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
    // The copy drops the requested format, leaving the output name to decide.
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
    // The caller's image becomes the strip, so its size afterwards is the number of colours by 1.
    // The text form above leaves the image's size alone.
    image = strip;
    return std::string(static_cast<const char*>(blob.data()), blob.length());
}

}  // namespace kalvine
