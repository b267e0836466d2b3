// The composer with random records: never writes past a buffer (ASan), no
// fragment fills its buffer (that would be a cut switch), and the line holds
// every part whole: it begins with the converter path, ends with the
// additional options when they are set, and is as long as its parts together.
#include "base/command_line.h"
#include "model/colour_options.h"
#include "model/composer.h"
#include "model/general_options.h"
#include "model/output_options.h"
#include "model/scaling_options.h"
#include "model/viewing_options.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class Input {
public:
    Input(const uint8_t* d, size_t n) : d_(d), n_(n) {}
    uint16_t word() {
        uint16_t v = byte();
        return static_cast<uint16_t>(v | (byte() << 8));
    }
    uint8_t byte() { return i_ < n_ ? d_[i_++] : 0; }
    std::string text(std::size_t max) {
        std::size_t len = byte() * max / 255;
        std::string s;
        for (std::size_t k = 0; k < len; ++k) s += static_cast<char>(byte() | 1);  // no terminators inside
        return s;
    }

private:
    const uint8_t* d_;
    size_t n_;
    size_t i_ = 0;
};

template <typename T>
void setText(T& field, Input& in) {
    field.set(in.text(T::capacity + 8));  // longer than the field at times: it must cut
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    auto& c = model::commandRecord;
    setText(c.converterPath, in);
    setText(c.inputFileName, in);
    setText(c.outputFileName, in);
    setText(c.additionalOptions, in);

    auto& o = model::outputOptions;
    const auto formats = model::outputFormats();
    model::selectOutputFormat(formats[in.byte() % formats.size()].switchText);
    setText(o.parameterEntry, in);
    o.jpegQuality = in.word();
    model::buildOutputFragment();

    auto& g = model::generalOptions;
    for (uint16_t* f : {&g.conserveMemory, &g.displayImageStats, &g.keepOutputName, &g.programInformation, &g.overwrite,
                        &g.quiet, &g.warnings, &g.wildcard, &g.converterHelp, &g.overrideInputType})
        *f = in.byte() & 1;
    setText(g.helpTopic, in);
    setText(g.inputType, in);
    model::buildGeneralFragment();

    auto& k = model::colourOptions;
    for (uint16_t* f : {&k.specifyColours, &k.dither, &k.serpentine, &k.inputGamma, &k.outputGamma, &k.paletteGamma,
                        &k.undercolourRemoval, &k.blackAndWhite, &k.negate, &k.paletteSelection})
        *f = in.byte() & 1;
    k.colourCount = in.word();
    k.reservedColours = in.word();
    k.perturbation = in.word();
    k.paletteMode = static_cast<uint16_t>(1060 + in.byte() % 9);
    k.colourMapping = static_cast<uint16_t>(1068 + in.byte() % 5);
    setText(k.ditherType, in);
    setText(k.inputGammaText, in);
    setText(k.outputGammaText, in);
    setText(k.paletteGammaText, in);
    setText(k.spiffType, in);
    setText(k.mappingFile, in);
    setText(k.undercolourFile, in);
    setText(k.sortType, in);
    setText(k.selectionType, in);
    setText(k.swapType, in);
    model::buildColourFragment();

    auto& s = model::scalingOptions;
    for (uint16_t* f : {&s.preserveAspectRatio, &s.flipImage, &s.mirrorImage, &s.scaleHorizontally, &s.scaleVertically,
                        &s.offsetImage})
        *f = in.byte() & 1;
    for (uint16_t* f : {&s.horizontalSize, &s.verticalSize, &s.dpiX, &s.dpiY, &s.aspectRatio, &s.xOffset, &s.yOffset})
        *f = in.word();
    s.aspectOrResolution = static_cast<uint16_t>(1115 + in.byte() % 4);
    setText(s.horizontalScaleType, in);
    setText(s.horizontalUnits, in);
    setText(s.verticalScaleType, in);
    setText(s.verticalUnits, in);
    setText(s.xOffsetUnits, in);
    setText(s.yOffsetUnits, in);
    model::buildScalingFragment();

    auto& v = model::viewingOptions;
    v.viewMode = static_cast<uint16_t>(in.byte() % 2 ? 1130 + in.byte() % 4 : 0);
    setText(v.resolutionEntry, in);
    v.offsetView = in.byte() & 1;
    v.viewOffsetX = in.word();
    v.viewOffsetY = in.word();
    model::buildViewingFragment();

    // At times the fragments are not built but filled to the brim, as the
    // composer must hold whatever they can hold.
    if (in.byte() == 0xA5) {
        setText(o.outputFragment, in);
        setText(g.generalFragment, in);
        setText(k.colourFragment, in);
        setText(s.scalingFragment, in);
        setText(v.viewingFragment, in);
    } else {
        // A fragment that fills its buffer was cut: the builders must leave room.
        if (o.outputFragment.size() + 1 >= o.outputFragment.capacity) std::abort();
        if (g.generalFragment.size() + 1 >= g.generalFragment.capacity) std::abort();
        if (k.colourFragment.size() + 1 >= k.colourFragment.capacity) std::abort();
        if (s.scalingFragment.size() + 1 >= s.scalingFragment.capacity) std::abort();
        if (v.viewingFragment.size() + 1 >= v.viewingFragment.capacity) std::abort();
    }

    model::composeCommandLine();
    std::string_view line = c.commandLine.view();
    if (line.size() >= c.commandLine.capacity) std::abort();
    const std::string path = base::nameOnLine(c.converterPath);
    if (line.substr(0, path.size()) != path) std::abort();
    if (!c.additionalOptions.empty()) {
        const std::string tail = " " + std::string(c.additionalOptions.view());
        if (line.size() < tail.size() || line.substr(line.size() - tail.size()) != tail) std::abort();
    }
    // Nothing cut: the separators the line takes and every part, whole, the
    // names as they go on the line.
    auto part = [](std::string_view text) { return text.empty() ? 0 : 1 + text.size(); };
    const std::size_t whole = path.size() + (g.wildcardFlag ? 3 : 0) + part(base::nameOnLine(c.inputFileName)) +
                              (o.paletteOnlyFlag ? 3 : 0) + part(base::nameOnLine(c.outputFileName)) +
                              (o.outputFragment[0] == '-' ? 1 : 0) + o.outputFragment.size() +
                              g.generalFragment.size() + k.colourFragment.size() + s.scalingFragment.size() +
                              v.viewingFragment.size() + part(c.additionalOptions);
    if (line.size() != whole) std::abort();
    // The texts hold no double quote, so where a blank follows the converter
    // path, Execute's split gives it back whole.
    const base::SplitLine split = base::splitCommandLine(line);
    if (!c.converterPath.empty() && (line.size() == path.size() || base::isBlank(line[path.size()])) &&
        (split.unbalanced || split.arguments.empty() || split.arguments.front() != c.converterPath.view()))
        std::abort();
    return 0;
}
