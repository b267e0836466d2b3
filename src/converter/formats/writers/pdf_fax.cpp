// PDF with CCITT Group 3 data. The library's PDF writer writes Group 4 for
// either fax compression; here libtiff's Group 3 coder (through the
// library's TIFF writer, one strip) gives the data, and the PDF around it is
// ours: one page, one image.
#include "converter/formats/writers/writers.h"

#include "converter/image/scaling.h"
#include "converter/system/failure.h"

#include <cstdio>
#include <vector>

namespace kalvine {
namespace {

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
    const std::string data = faxData(image, false);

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
            " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K 0 /Columns " + w +
            " /Rows " + h + " /EndOfLine true /EndOfBlock false /BlackIs1 false >> /Length " +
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
