// The converter's parser with random command lines: never reads or writes
// outside its buffers (ASan), every failure is one line, and every line it
// accepts holds only numbers within their switches' ranges.
#include "base/command_line.h"
#include "converter/command/parser.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Split as Execute splits a line.
    const std::vector<std::string> args =
        base::splitCommandLine(std::string_view(reinterpret_cast<const char*>(data), size)).arguments;
    kalvine::Request r;
    const std::string problem = kalvine::parseCommandLine(args, r);
    if (!problem.empty()) {
        check(problem.find('\n') == std::string::npos);
        return 0;
    }
    check(r.help || r.programInformation || !r.input.empty());
    check(r.colourCount == 0 || (r.colourCount >= 2 && r.colourCount <= 256));
    check(r.reservedColours <= 255);
    check(r.dither.perturbation <= 127);
    for (const auto& g : {r.inputGammaTenths, r.outputGammaTenths, r.paletteGammaTenths}) check(!g || *g <= 40);
    check(!r.helpTopic || *r.helpTopic <= 7);
    check(r.jpegQuality <= 100);
    for (const auto* a : {&r.horizontal, &r.vertical}) check(!a->on || (a->size >= 1 && a->size <= 9999));
    check(r.imageOffsetX.value <= 9999 && r.imageOffsetY.value <= 9999);
    check(r.viewOffsetX <= 9999 && r.viewOffsetY <= 9999);
    check(r.pixelAspectPercent <= 100 && r.dpiX <= 9999 && r.dpiY <= 9999);
    check(r.viewWidth <= 9999);
    check(r.shareCount == 0 ? r.shareIndex == 0 : r.shareIndex < r.shareCount);
    // The same line parses the same way again.
    kalvine::Request again;
    check(kalvine::parseCommandLine(args, again).empty());
    check(again.format == r.format && again.formatParameter == r.formatParameter && again.input == r.input &&
          again.output == r.output);
    return 0;
}
