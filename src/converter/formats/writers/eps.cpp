// Debian's ImageMagick policy refuses the coder name "EPS", whose writer
// would make the DOS EPS binary file; the two parts inside it are written
// here through the library's other coders.
#include "converter/formats/writers/writers.h"

#include <cstdint>

namespace kalvine {
namespace {

void putLittleEndian(std::string& out, std::size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[offset + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// The DOS EPS binary file: a 30-byte header that locates the PostScript and
// the TIFF preview after it.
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

}  // namespace

// The code's digits: hundreds "no showpage", tens the newlines (0 Unix,
// 1 Macintosh, 2 MS-DOS), units the preview (2: TIFF).
void finishEps(std::string& bytes, const Magick::Image& image, const OutputPlan& plan, std::string_view) {
    const int n = codeNumber(plan.parameter);
    if (n < 100) {
        // The page is shown at its end unless "no showpage" is asked for.
        const std::size_t trailer = bytes.rfind("%%PageTrailer");
        if (trailer != std::string::npos) bytes.insert(trailer, "showpage\n");
    }
    const int newline = (n / 10) % 10;
    if (newline != 0) {
        std::string out;
        out.reserve(bytes.size() + (newline == 2 ? bytes.size() / 40 : 0));
        for (char c : bytes) {
            if (c != '\n')
                out.push_back(c);
            else if (newline == 1)
                out.push_back('\r');
            else
                out.append("\r\n");
        }
        bytes.swap(out);
    }
    if (n % 10 == 2) bytes = withTiffPreview(bytes, image);
}

}  // namespace kalvine
