// The formats whose maintained writer in Debian is one of netpbm's programs:
// the library writes the PNM, the program the format.
#include "converter/formats/writers/program.h"
#include "converter/formats/writers/writers.h"

namespace kalvine {

void runNetpbm(const NetpbmWriter& writer, std::string& bytes) {
    std::vector<std::string> arguments;
    if (writer.argument) arguments.emplace_back(writer.argument);
    bytes = runWriterProgram(writer.program, arguments, bytes);
}

void macPaintInMacBinary(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                         std::string_view outputName) {
    runNetpbm(kPbmToMacp, bytes);
    finishMacPaintMacBinary(bytes, image, plan, outputName);
}

}  // namespace kalvine
