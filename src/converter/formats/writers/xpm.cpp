// X pixmaps written here: the library's writer opens with a declaration
// netpbm refuses ("static const char *") and cuts an image to 255 colours in
// silence. An XPM may take as many characters a pixel as its colours need.
#include "converter/formats/writers/writers.h"

#include "converter/image/palette.h"

#include <magick/MagickCore.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kalvine {
namespace {

// The characters a pixel is written with: printable, and neither '"' nor '\'.
constexpr std::string_view kAlphabet =
    " .XoO+@#$%&*=-;:>,<1234567890qwertyuipasdfghjklzxcvbnmMNBVCZASDFGHJKLPIUYTREWQ!~^/()_`'][{}|";
constexpr std::uint32_t kTransparent = 0xFFFFFFFFu;
// Stands for the name in the written text until the output's name is known.
constexpr std::string_view kXpmName = "kalvine_xpm_name";

// A C identifier from the output's name: what a program that includes the file refers to.
std::string identifierOf(std::string_view outputName) {
    const std::size_t slash = outputName.rfind('/');
    std::string_view base = slash == std::string_view::npos ? outputName : outputName.substr(slash + 1);
    base = base.substr(0, base.find('.'));
    std::string id;
    for (const char c : base)
        id += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    if (id.empty()) return "image";
    if (id[0] >= '0' && id[0] <= '9') id.insert(id.begin(), '_');
    return id;
}

std::string code(std::size_t index, std::size_t width) {
    std::string out(width, ' ');
    for (std::size_t i = width; i-- > 0; index /= kAlphabet.size()) out[i] = kAlphabet[index % kAlphabet.size()];
    return out;
}

}  // namespace

std::string writeXpm(const Magick::Image& image, const OutputPlan&, Report&) {
    const std::size_t w = image.columns(), h = image.rows();
    const bool alpha = image.matte();
    auto colourOf = [alpha](const Magick::PixelPacket& p) {
        if (alpha && float(p.opacity) > quantumRange / 2) return kTransparent;
        return std::uint32_t(MagickCore::ScaleQuantumToChar(p.red)) << 16 |
               std::uint32_t(MagickCore::ScaleQuantumToChar(p.green)) << 8 | MagickCore::ScaleQuantumToChar(p.blue);
    };
    // Two passes over the pixels, the colours first: a copy of every pixel
    // would cost as much again as the image.
    std::unordered_map<std::uint32_t, std::size_t> index;
    std::vector<std::uint32_t> colours;
    for (std::size_t y = 0; y < h; ++y) {
        const Magick::PixelPacket* row = image.getConstPixels(0, static_cast<ssize_t>(y), w, 1);
        for (std::size_t x = 0; x < w; ++x)
            if (const std::uint32_t c = colourOf(row[x]); index.emplace(c, colours.size()).second) colours.push_back(c);
    }
    std::size_t width = 1;
    for (std::size_t room = kAlphabet.size(); room < colours.size(); room *= kAlphabet.size()) ++width;

    std::string out = "/* XPM */\nstatic char *" + std::string(kXpmName) + "[] = {\n\"" + std::to_string(w) + " " +
                      std::to_string(h) + " " + std::to_string(colours.size()) + " " + std::to_string(width) + "\",\n";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::vector<std::string> codes(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        codes[i] = code(i, width);
        out += "\"" + codes[i] + " c ";
        if (colours[i] == kTransparent) {
            out += "None";
        } else {
            out += '#';
            for (int shift = 20; shift >= 0; shift -= 4) out += kHex[(colours[i] >> shift) & 15];
        }
        out += "\",\n";
    }
    out.reserve(out.size() + h * (w * width + 4) + 3);
    for (std::size_t y = 0; y < h; ++y) {
        const Magick::PixelPacket* row = image.getConstPixels(0, static_cast<ssize_t>(y), w, 1);
        out += '"';
        for (std::size_t x = 0; x < w; ++x) out += codes[index[colourOf(row[x])]];
        out += y + 1 < h ? "\",\n" : "\"\n";
    }
    out += "};\n";
    return out;
}

void finishXpmName(std::string& bytes, const Magick::Image&, const OutputPlan&, std::string_view outputName) {
    const std::size_t at = bytes.find(kXpmName);
    if (at != std::string::npos) bytes.replace(at, kXpmName.size(), identifierOf(outputName));
}

}  // namespace kalvine
