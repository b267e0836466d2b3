// PBM, XBM, First Publisher ART and CALS of an image of black and white,
// byte for byte as the library's coders write them: those coders make every
// image black and white again with the library's quantizer, whose tables
// take 128 MiB whatever the image's size (a 64x48 image's whole peak).
#include "converter/formats/writers/writers.h"

#include "converter/image/bilevel.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace kalvine {
namespace {

using MagickCore::Quantum;  // QuantumRange names it

// Each row's pixels, true for black (darker than the middle level, as the coders see it).
template <class Row>
void rowsOf(const Magick::Image& image, const Row& row) {
    const std::size_t w = image.columns(), h = image.rows();
    std::vector<bool> black(w);
    for (std::size_t y = 0; y < h; ++y) {
        const Magick::PixelPacket* p = image.getConstPixels(0, ssize_t(y), w, 1);
        for (std::size_t x = 0; x < w; ++x) black[x] = p[x].red < QuantumRange / 2;
        row(black);
    }
}

// A row's bits packed into bytes, the first pixel in the top bit (or the
// lowest), `one` the value of a set bit; the row padded to `align` bytes.
void packRow(const std::vector<bool>& black, bool one, bool topFirst, std::size_t align, std::string& out) {
    const std::size_t bytes = (black.size() + 7) / 8, padded = (bytes + align - 1) / align * align;
    for (std::size_t b = 0; b < padded; ++b) {
        unsigned char v = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            const std::size_t x = b * 8 + i;
            if (x < black.size() && black[x] == one) v |= static_cast<unsigned char>(topFirst ? 0x80 >> i : 1 << i);
        }
        out.push_back(static_cast<char>(v));
    }
}

Magick::Image blackAndWhite(const Magick::Image& image) {
    Magick::Image copy(image);
    makeBilevel(copy);
    return copy;
}

}  // namespace

std::string writePbm(const Magick::Image& source, const OutputPlan&, Report&) {
    const Magick::Image image = blackAndWhite(source);
    std::string out = "P4\n";
    // The image's comment, each of its lines after a '#'.
    if (const char* comment = MagickCore::GetImageProperty(image.constImage(), "comment")) {
        out.push_back('#');
        for (const char* c = comment; *c; ++c) {
            out.push_back(*c);
            if (*c == '\n' || *c == '\r') out.push_back('#');
        }
        out.push_back('\n');
    }
    out += std::to_string(image.columns()) + " " + std::to_string(image.rows()) + "\n";
    rowsOf(image, [&](const std::vector<bool>& black) { packRow(black, true, true, 1, out); });
    return out;
}

std::string writeXbm(const Magick::Image& source, const OutputPlan&, Report&) {
    const Magick::Image image = blackAndWhite(source);
    // The coder names the bitmap after the file it writes into, which it is
    // not told here: "_", as it names it when it writes into the file itself.
    const std::string name = "_";
    std::string out = "#define " + name + "_width " + std::to_string(image.columns()) + "\n#define " + name +
                      "_height " + std::to_string(image.rows()) + "\nstatic char " + name + "_bits[] = {\n  ";
    std::string bits;
    rowsOf(image, [&](const std::vector<bool>& black) { packRow(black, true, false, 1, bits); });
    std::size_t count = 0;
    for (const char b : bits) {
        char item[8];
        std::snprintf(item, sizeof item, "0x%02X, ", static_cast<unsigned char>(b));
        out += item;
        if (++count == 12) {
            out += "\n  ";
            count = 0;
        }
    }
    return out + "};\n";
}

std::string writeArt(const Magick::Image& source, const OutputPlan&, Report&) {
    const Magick::Image image = blackAndWhite(source);
    const auto little16 = [](std::string& s, std::size_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    std::string out;
    little16(out, 0);
    little16(out, image.columns());
    little16(out, 0);
    little16(out, image.rows());
    // White the set bits, each row padded to a word: with a copy of its
    // first byte, as the coder pads it.
    rowsOf(image, [&](const std::vector<bool>& black) {
        const std::size_t start = out.size();
        packRow(black, false, true, 1, out);
        if ((out.size() - start) % 2) out.push_back(out[start]);
    });
    return out;
}

std::string writeCals(const Magick::Image& source, const OutputPlan&, Report&) {
    const Magick::Image image = blackAndWhite(source);
    // The density the image is written at (D gives it), else CALS's usual 200.
    std::size_t density = 200;
    if (const char* d = image.constImageInfo()->density) {
        MagickCore::GeometryInfo g{};
        if (MagickCore::ParseGeometry(d, &g) & MagickCore::RhoValue) density = std::size_t(std::floor(g.rho + 0.5));
    }
    char pels[40], dense[24];
    std::snprintf(pels, sizeof pels, "rpelcnt: %06zu,%06zu", image.columns(), image.rows());
    std::snprintf(dense, sizeof dense, "rdensty: %04zu", density);
    // Sixteen records of 128 bytes; the image is read upright (the converter turns it so).
    const std::string records[] = {
        "srcdocid: NONE", "dstdocid: NONE", "txtfilid: NONE",   "figid: NONE", "srcgph: NONE",
        "doccls: NONE",   "rtype: 1",       "rorient: 000,270", pels,          dense,
        "notes: NONE"};
    std::string out;
    for (const std::string& r : records) out += r + std::string(128 - r.size(), ' ');
    out += std::string(5 * 128, ' ');
    return out + faxData(image, true);
}

}  // namespace kalvine
