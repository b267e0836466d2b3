// PDF with CCITT Group 3 data. The library's PDF writer writes Group 4 for
// either fax compression; here libtiff's Group 3 coder (through the
// library's TIFF writer, one strip) gives the data, and the PDF around it is
// ours: one page, one image.
#include "converter/formats/writers/writers.h"

#include "converter/formats/writers/bytes.h"
#include "converter/image/scaling.h"
#include "converter/system/failure.h"

#include <cstdio>
#include <vector>

namespace kalvine {
namespace {

// The one strip of a little-endian TIFF the library wrote.
std::string onlyStrip(const std::string& tiff) {
    using bytes::getLittle;
    if (tiff.size() < 8 || tiff.compare(0, 4, "II*\0", 4) != 0) throw Failure(kExitFailure, "the fax data was not made");
    const std::size_t ifd = getLittle(tiff, 4, 4);
    const std::size_t count = ifd + 2 <= tiff.size() ? getLittle(tiff, ifd, 2) : 0;
    std::size_t offset = 0, length = 0, strips = 0;
    for (std::size_t i = 0; i < count && ifd + 2 + 12 * (i + 1) <= tiff.size(); ++i) {
        const std::size_t e = ifd + 2 + 12 * i;
        const unsigned tag = getLittle(tiff, e, 2), type = getLittle(tiff, e + 2, 2);
        const std::size_t n = getLittle(tiff, e + 4, 4);
        const std::size_t value = type == 3 ? getLittle(tiff, e + 8, 2) : getLittle(tiff, e + 8, 4);
        if (tag == 273) offset = value, strips = n;
        if (tag == 279) length = value;
    }
    if (strips != 1 || offset + length > tiff.size() || length == 0)
        throw Failure(kExitFailure, "the fax data was not made in one strip");
    return tiff.substr(offset, length);
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

std::string writePdfGroup3(const Magick::Image& image, const OutputPlan&, Report&) {
    Magick::Image copy(image);
    copy.magick("TIFF");
    copy.type(Magick::BilevelType);
    copy.compressType(MagickCore::FaxCompression);
    copy.defineValue("tiff", "endian", "lsb");
    copy.defineValue("tiff", "rows-per-strip", std::to_string(copy.rows()));
    Magick::Blob blob;
    copy.write(&blob);
    const std::string data = onlyStrip(std::string(static_cast<const char*>(blob.data()), blob.length()));

    const std::string w = std::to_string(image.columns()), h = std::to_string(image.rows());
    const Resolution dpi = resolutionOf(image);
    const std::string pageW = number(double(image.columns()) * 72.0 / dpi.x),
                      pageH = number(double(image.rows()) * 72.0 / dpi.y);
    const std::string content = "q " + pageW + " 0 0 " + pageH + " 0 0 cm /Im0 Do Q\n";
    // Each line of libtiff's data begins with an end-of-line code, zeros before it so that it ends a byte.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pageW + " " + pageH +
            "] /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /XObject /Subtype /Image /Width " + w + " /Height " + h +
            " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K 0 /Columns " +
            w + " /Rows " + h + " /EndOfLine true /EndOfBlock false /BlackIs1 false >> /Length " +
            std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    std::string out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t o : offsets) {
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", o);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

}  // namespace kalvine
