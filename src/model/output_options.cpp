// The Output group: choosing a format from the catalogue and building the
// format switch with its parameter code and JPEG quality.
#include "model/output_options.h"

#include "model/append_number.h"

namespace model {

OutputOptions outputOptions;

namespace {

constexpr std::string_view kPaletteOnlySwitch = " -L";

// A format is found by its family (the first character: '-' for the two-dash
// switches, anything else for the blank-dash ones) and its switch letter.
const OutputFormat* findFormat(std::string_view entry) {
    if (entry.size() < 3) return nullptr;
    const char family = entry[0] == '-' ? '-' : ' ';
    for (const OutputFormat& format : outputFormats()) {
        if (format.switchText[0] == family && format.switchText[2] == entry[2]) return &format;
    }
    return nullptr;
}

}  // namespace

void resetOutputOptions() { outputOptions = OutputOptions{}; }

void clearOutputParameter() {
    OutputOptions& o = outputOptions;
    o.parameterEntry.clear();
    o.parameterLabel = "Parameter";
    o.parameterFirstId = 0;
    o.parameterLastId = 0;
    o.jpegQuality = 0;
}

std::optional<uint16_t> selectOutputFormat(std::string_view entry) {
    const OutputFormat* format = findFormat(entry);
    if (format == nullptr) {
        clearOutputParameter();
        return std::nullopt;
    }
    if (format->firstParameterId == 0) {
        clearOutputParameter();
        return format->helpContext;
    }
    OutputOptions& o = outputOptions;
    o.parameterEntry = format->defaultParameter;
    o.parameterLabel = format->label;
    o.parameterFirstId = format->firstParameterId;
    o.parameterLastId = format->lastParameterId;
    o.jpegQuality = format->defaultQuality;  // 32 for JPEG/JFIF, 0 for every other
    return format->helpContext;
}

bool takesJpegQuality() { return outputOptions.formatEntry.view().find(" -j ") != std::string_view::npos; }

void buildOutputFragment() {
    OutputOptions& o = outputOptions;
    const std::string_view formatSwitch = o.formatEntry.view().substr(0, 3);
    o.outputFragment = formatSwitch;
    o.outputFragment.append(o.parameterEntry);
    // Only the parameter's code survives: the first blank among the three
    // characters after the switch ends the fragment.
    for (std::size_t i = 3; i <= 5; ++i) {
        if (o.outputFragment[i] == ' ') {
            o.outputFragment.truncate(i);
            break;
        }
    }
    if (o.jpegQuality != 0) appendNumber(o.outputFragment, o.jpegQuality);
    // The palette switch stands between the file names, so the composer
    // writes it itself.
    if (formatSwitch == kPaletteOnlySwitch) {
        o.outputFragment.clear();
        o.paletteOnlyFlag = 1;
    } else {
        o.paletteOnlyFlag = 0;
    }
}

}  // namespace model
