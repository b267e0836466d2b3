// The writers of the catalogue's formats. Debian's ImageMagick policy refuses
// the coder names "EPS" and "PDF" outright, for reading and writing, because
// reading them runs Ghostscript. Writing them runs nothing: the converter
// writes them through the same writers' other names ("EPSF", "EPSI",
// "EPDF"), and never reads them (see input.cpp).
#include "converter/formats.h"

#include "converter/catalogue.h"
#include "converter/failure.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <sstream>

namespace kalvine {
namespace {

struct Writer {
    const char* switchText;   // the catalogue's switch
    const char* coder;        // the library's coder for the default parameter
    const char* extensions;   // blank-separated, the usual one first
};

// Formats the catalogue offers and the library writes. Every other format of
// the catalogue is not written.
constexpr std::array kWriters = {
    Writer{"--d", "EPDF", "pdf"},
    Writer{"--c", "CALS", "cal cals ct1"},
    Writer{" -e", "EPSI", "eps epsf epsi"},
    Writer{"--F", "ART", "art"},
    Writer{" -g", "GIF87", "gif"},
    Writer{" -P", "PCL", "pcl"},
    Writer{" -j", "JPEG", "jpg jpeg jpe jfif"},
    Writer{" -m", "PICT", "pct pict pic"},
    Writer{"--M", "MTV", "mtv"},
    Writer{" -O", "BMP2", "bmp"},
    Writer{" -p", "PCX", "pcx"},
    Writer{" -k", "PBM", "pbm"},
    Writer{" -n", "SGI", "sgi rgb bw"},
    Writer{" -s", "SUN", "ras sun"},
    Writer{" -t", "TIFF", "tif tiff"},
    Writer{" -a", "TGA", "tga"},
    Writer{" -w", "BMP3", "bmp"},
    Writer{"--b", "XBM", "xbm"},
    Writer{"--x", "XPM", "xpm"},
    Writer{"--w", "XWD", "xwd"},
};

// Output by extension alone, for the formats outside the catalogue that a
// user may still name: the ordinary raster formats the library writes.
struct ExtensionCoder {
    const char* extension;
    const char* coder;
};
constexpr std::array kOtherExtensions = {
    ExtensionCoder{"png", "PNG"}, ExtensionCoder{"ppm", "PPM"}, ExtensionCoder{"pgm", "PGM"},
    ExtensionCoder{"pnm", "PNM"}, ExtensionCoder{"pam", "PAM"}, ExtensionCoder{"ico", "ICO"},
    ExtensionCoder{"dcx", "DCX"}, ExtensionCoder{"webp", "WEBP"},
};

const Writer* writerFor(const model::OutputFormat& format) {
    for (const Writer& w : kWriters)
        if (std::string_view(w.switchText) == format.switchText) return &w;
    return nullptr;
}

std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    std::istringstream in{std::string(s)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string extensionOf(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) || dot + 1 == name.size())
        return {};
    return lower(name.substr(dot + 1));
}

[[noreturn]] void notWritten(std::string_view name) {
    throw Failure(kExitFormatNotWritten, std::string(name) + ": this converter does not write this format");
}

// The parameter's entry text without the list's default mark, for messages.
std::string entryName(const model::OutputFormat& format, std::string_view code) {
    for (const ParameterEntry& e : parameterEntries(format))
        if (e.code == code) {
            std::string t(e.text);
            t.erase(std::remove(t.begin(), t.end(), '*'), t.end());
            return std::string(formatName(format)) + ", " + t;
        }
    return std::string(formatName(format));
}

int codeNumber(std::string_view code) {
    int v = 0;
    for (char c : code)
        if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    return v;
}

// The coder for a parameter, where a parameter chooses another writer or is
// not written at all.
std::string coderFor(const model::OutputFormat& format, const Writer& w, std::string_view code) {
    const std::string_view s = format.switchText;
    const int n = codeNumber(code);
    if (s == " -e") {
        switch (n % 10) {
        case 0: return "EPSF";   // no preview
        case 1: return "EPSI";   // a device-independent preview
        case 2: return "EPSF";   // wrapped with a TIFF preview after the writer (finishWritten)
        default: notWritten(entryName(format, code));
        }
    }
    if (s == " -g") return n == 1 ? "GIF" : "GIF87";
    if (s == " -p") {
        if (n == 1) return "DCX";
        if (n == 2) notWritten(entryName(format, code));  // PCJ
    }
    if (s == " -w" && n == 10) return "ICO";
    if ((s == " -O" && n == 1) ||   // the OS/2 writer has no RLE
        (s == " -t" && n % 100 == 5) ||  // CCITT RLE
        (s == " -P" && n % 10 == 1) ||   // the PCL writer has no plain run-length mode
        (s == " -s" && n == 1))          // nor the Sun writer its RLE
        notWritten(entryName(format, code));
    return w.coder;
}

}  // namespace

bool formatWritten(const model::OutputFormat& format) { return writerFor(format) != nullptr; }

bool parameterWritten(const model::OutputFormat& format, std::string_view code) {
    const Writer* w = writerFor(format);
    if (!w) return false;
    try {
        coderFor(format, *w, code);
        return true;
    } catch (const Failure&) {
        return false;
    }
}

OutputPlan planOutput(const Request& request, std::string_view outputName) {
    OutputPlan plan;
    if (request.format) {
        const model::OutputFormat& format = *request.format;
        const Writer* w = writerFor(format);
        if (!w) notWritten(formatName(format));
        plan.format = &format;
        plan.parameter = request.formatParameter;
        plan.name = std::string(formatName(format));
        plan.coder = coderFor(format, *w, plan.parameter);
        plan.extensions = words(w->extensions);
        if (plan.coder == "DCX") plan.extensions.insert(plan.extensions.begin(), "dcx");
        if (plan.coder == "ICO") plan.extensions.insert(plan.extensions.begin(), "ico");
        return plan;
    }
    const std::string ext = extensionOf(outputName);
    if (ext.empty())
        throw Failure(kExitUsage, outputName.empty() ? "no output format: give a format switch or an output name"
                                                     : "no output format: give a format switch, or an extension to " +
                                                           std::string(outputName));
    for (const Writer& w : kWriters) {
        const auto exts = words(w.extensions);
        if (std::find(exts.begin(), exts.end(), ext) == exts.end()) continue;
        // .bmp stands for the Windows bitmap, not the OS/2 one.
        if (ext == "bmp" && std::string_view(w.switchText) != " -w") continue;
        const model::OutputFormat* format = findFormat(w.switchText);
        plan.format = format;
        plan.parameter = defaultParameterCode(*format);
        plan.name = std::string(formatName(*format));
        plan.coder = coderFor(*format, w, plan.parameter);
        plan.extensions = exts;
        return plan;
    }
    for (const ExtensionCoder& e : kOtherExtensions)
        if (ext == e.extension) {
            plan.coder = e.coder;
            plan.name = lower(e.coder);
            plan.extensions = {e.extension};
            return plan;
        }
    std::string upper = ext;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    notWritten(upper);
}

namespace {

// With --W: what the format loses of this image.
void lossWarnings(Magick::Image& image, const OutputPlan& plan, const Request& request, Report& report) {
    const std::string& c = plan.coder;
    const int n = codeNumber(plan.parameter);
    if (c == "JPEG") {
        report.warn("JPEG is lossy: written at quality " +
                    std::to_string(request.jpegQuality != 0 ? request.jpegQuality : 75));
        return;
    }
    if (c == "EPDF" && n >= 5) {
        report.warn("JPEG compression in the PDF is lossy");
        return;
    }
    const bool bilevel = c == "PBM" || c == "XBM" || c == "CALS" || c == "ART";
    const std::size_t most = bilevel ? 2 : (c == "GIF" || c == "GIF87") ? 256 : 0;
    if (most == 0) return;
    const std::size_t colours = image.totalColors();
    if (colours > most)
        report.warn(plan.name + " holds " + (bilevel ? std::string("black and white only") : "256 colours at most") +
                    ": the image's " + std::to_string(colours) + " colours are reduced");
}

}  // namespace

void prepareForWriting(Magick::Image& image, const OutputPlan& plan, const Request& request, Report& report) {
    image.magick(plan.coder);
    if (plan.coder == "ICO" && (image.columns() > 256 || image.rows() > 256))
        throw Failure(kExitOutputError, "an icon is at most 256x256 pixels; this image is " +
                                            std::to_string(image.columns()) + "x" + std::to_string(image.rows()));
    if (request.warnings) lossWarnings(image, plan, request, report);
    // A true-colour depth asked for: the writers pick a palette for an image
    // held as one (posterizing to 15 or 16 bits makes it so), so it is held
    // as direct colour again.
    const PaletteMode mode = request.paletteMode;
    if ((mode == PaletteMode::Bits15 || mode == PaletteMode::Bits16 || mode == PaletteMode::Bits24 ||
         mode == PaletteMode::Bits32) &&
        image.classType() == Magick::PseudoClass)
        image.classType(Magick::DirectClass);
    // The Windows 3 header's writer keeps 24 bits of an image with alpha; the
    // later header holds the 32.
    if (plan.coder == "BMP3" && mode == PaletteMode::Bits32) image.magick("BMP");
    if (!plan.format) return;
    const std::string_view s = plan.format->switchText;
    const int n = codeNumber(plan.parameter);
    auto bilevel = [&](const char* why) {
        if (image.type() != Magick::BilevelType) {
            image.type(Magick::BilevelType);
            report.warn(std::string(why) + " holds black and white only: the image was made black and white");
        }
    };
    if (s == " -j") {
        image.quality(request.jpegQuality != 0 ? request.jpegQuality : 75);
        image.defineValue("jpeg", "optimize-coding", plan.parameter == "h" ? "true" : "false");
    } else if (s == "--d") {
        static constexpr std::array kPdf = {MagickCore::NoCompression, MagickCore::RLECompression,
                                            MagickCore::LZWCompression, MagickCore::FaxCompression,
                                            MagickCore::Group4Compression, MagickCore::JPEGCompression,
                                            MagickCore::JPEGCompression, MagickCore::JPEGCompression};
        image.compressType(kPdf[static_cast<std::size_t>(std::min(n, 7))]);
        if (n == 3 || n == 4) bilevel("CCITT fax compression");
        if (n >= 5) image.quality(n == 5 ? 25 : n == 6 ? 50 : 90);
    } else if (s == " -t") {
        switch (n % 100) {
        case 0: image.compressType(MagickCore::NoCompression); break;
        case 1: image.compressType(MagickCore::LZWCompression); break;
        case 2: image.compressType(MagickCore::RLECompression); break;  // PackBits in TIFF
        case 3: image.compressType(MagickCore::FaxCompression); bilevel("Group III fax"); break;
        case 4: image.compressType(MagickCore::Group4Compression); bilevel("Group IV fax"); break;
        default: break;
        }
        if (n >= 100) image.defineValue("tiff", "rows-per-strip", std::to_string(image.rows()));
    } else if (s == " -P") {
        // The library's names for PCL's modes: none 0, RLE the TIFF (PackBits) mode 2, any other delta row 3.
        image.compressType(n % 10 == 0 ? MagickCore::NoCompression
                           : n % 10 == 2 ? MagickCore::RLECompression
                                         : MagickCore::UndefinedCompression);
        if ((n / 10) % 10 == 1) {
            // The raster is turned so that it prints across the page.
            image.rotate(90);
            report.did("turned for landscape");
        }
    } else if ((s == " -w" || s == " -O") && n == 0) {
        image.compressType(MagickCore::NoCompression);  // not whatever the input had
    } else if (s == " -w" && n == 1) {
        image.compressType(MagickCore::RLECompression);
        if (image.classType() != Magick::PseudoClass)
            report.warn("RLE is written for images of at most 256 colours only: written uncompressed");
    } else if (s == " -n" && n == 1) {
        image.compressType(MagickCore::RLECompression);
        if (image.depth() > 8) {
            // The SGI writer compresses one byte per sample only.
            image.depth(8);
            report.warn("RLE is written with 8 bits per sample: the image's 16 were reduced");
        }
    } else if (s == " -n" || s == " -s") {
        image.compressType(MagickCore::NoCompression);
    } else if (s == " -a") {
        image.compressType(n % 10 == 1 ? MagickCore::RLECompression : MagickCore::NoCompression);
    }
}

namespace {

void putLittleEndian(std::string& out, std::size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[offset + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// The DOS EPS binary file: a 30-byte header that locates the PostScript and
// the TIFF preview after it. The library's own writer of it goes through the
// "EPS" name that Debian's policy refuses; the two parts are the library's.
std::string withTiffPreview(const std::string& postscript, Magick::Image image) {
    image.magick("TIFF");
    image.compressType(MagickCore::NoCompression);  // what most readers of previews understand
    Magick::Blob tiff;
    image.write(&tiff);
    std::string out(30, '\0');
    putLittleEndian(out, 0, 0xC6D3D0C5u);
    putLittleEndian(out, 4, 30);
    putLittleEndian(out, 8, static_cast<uint32_t>(postscript.size()));
    putLittleEndian(out, 20, static_cast<uint32_t>(30 + postscript.size()));
    putLittleEndian(out, 24, static_cast<uint32_t>(tiff.length()));
    out[28] = out[29] = '\xff';  // no checksum
    out += postscript;
    out.append(static_cast<const char*>(tiff.data()), tiff.length());
    return out;
}

void putBigEndian(std::string& out, std::size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[offset + static_cast<std::size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
}

uint16_t crcXmodem(std::string_view data) {
    uint16_t crc = 0;
    for (const char c : data) {
        crc = static_cast<uint16_t>(crc ^ (static_cast<unsigned char>(c) << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

// A MacBinary II file: the 128-byte header a Macintosh needs to restore the
// file's name, type and creator, then the data fork padded to 128 bytes. No
// library in Debian writes it; it is a header, not a codec.
std::string macBinary(const std::string& dataFork, std::string_view name, const char* type, const char* creator) {
    std::string header(128, '\0');
    std::string macName;
    for (const char c : name.substr(0, 63)) {
        const auto u = static_cast<unsigned char>(c);
        macName += (u < 0x20 || u >= 0x7f || c == ':') ? '_' : c;  // the Macintosh's path separator is ':'
    }
    header[1] = static_cast<char>(macName.size());
    header.replace(2, macName.size(), macName);
    header.replace(65, 4, type);
    header.replace(69, 4, creator);
    putBigEndian(header, 83, static_cast<uint32_t>(dataFork.size()));
    // Seconds since 1904, as the Macintosh counts them.
    const uint32_t now = static_cast<uint32_t>(std::time(nullptr) + 2082844800LL);
    putBigEndian(header, 91, now);
    putBigEndian(header, 95, now);
    header[122] = header[123] = static_cast<char>(129);  // MacBinary II
    const uint16_t crc = crcXmodem(std::string_view(header).substr(0, 124));
    header[124] = static_cast<char>(crc >> 8);
    header[125] = static_cast<char>(crc & 0xff);
    std::string out = header + dataFork;
    out.append((128 - dataFork.size() % 128) % 128, '\0');
    return out;
}

}  // namespace

void finishWritten(std::string& bytes, const Magick::Image& image, const OutputPlan& plan, std::string_view outputName,
                   Report&) {
    if (!plan.format) return;
    const std::string_view s = plan.format->switchText;
    const int n = codeNumber(plan.parameter);
    if (s == " -m" && n == 1) {
        const std::size_t slash = outputName.rfind('/');
        bytes = macBinary(bytes, slash == std::string_view::npos ? outputName : outputName.substr(slash + 1), "PICT",
                          "ttxt");
    }
    if (s == " -a" && n < 10) {
        // The Targa 2.0 footer: no extension area, no developer area.
        bytes.append(8, '\0');
        bytes.append("TRUEVISION-XFILE.");
        bytes.push_back('\0');
    }
    if (s == " -e") {
        if (n < 100) {
            // The page is shown at its end unless "no showpage" is asked for.
            const std::size_t trailer = bytes.rfind("%%PageTrailer");
            if (trailer != std::string::npos) bytes.insert(trailer, "showpage\n");
        }
        const int newline = (n / 10) % 10;  // 0 Unix, 1 Macintosh, 2 MS-DOS
        if (newline != 0) {
            std::string out;
            out.reserve(bytes.size() + (newline == 2 ? bytes.size() / 40 : 0));
            for (char c : bytes) {
                if (c != '\n') out.push_back(c);
                else if (newline == 1) out.push_back('\r');
                else out.append("\r\n");
            }
            bytes.swap(out);
        }
        if (n % 10 == 2) bytes = withTiffPreview(bytes, image);
    }
}

std::vector<std::string> writtenCoderNames() {
    std::vector<std::string> names;
    for (const Writer& w : kWriters) names.emplace_back(w.coder);
    for (const ExtensionCoder& e : kOtherExtensions) names.emplace_back(e.coder);
    for (const char* extra : {"EPSF", "GIF", "DCX", "ICO"}) names.emplace_back(extra);
    return names;
}

}  // namespace kalvine
