#include "converter/formats/writers/writers.h"

namespace kalvine {

// The Targa 2.0 footer, with no extension area and no developer area: the
// library's coder writes the original Targa only.
void finishTargaFooter(std::string& bytes, const Magick::Image&, const OutputPlan&, std::string_view) {
    bytes.append(8, '\0');
    bytes.append("TRUEVISION-XFILE.");
    bytes.push_back('\0');
}

}  // namespace kalvine
