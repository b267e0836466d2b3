// The Colour group: its fragment, the gamma texts and the dither codes.
#include "model/colour_options.h"

#include "base/command_line.h"
#include "model/append_number.h"

namespace model {

ColourOptions colourOptions;

namespace {

// The longest fragment the fields can hold: every number at 65535, the
// longest palette switch, a two-character dither code, all three gammas, the
// palette selection and both file names full.
constexpr std::size_t kLongestColourFragment =
    3 + 3                                                                              // " -b", " -N"
    + 4                                                                                // " -15"
    + 3 + 5 + 1 + 5                                                                    // " -c65535 65535"
    + 4 + (decltype(ColourOptions::ditherType)::capacity - 1) + 1 + 5                  // " -ds20 65535"
    + 3 * (3 + 3)                                                                      // " Gi0.0", " Go0.0", " Gp0.0"
    + 3 + 1 + 1 + 1 + 1 + 1                                                            // " -z0 0 0"
    + 4 + base::quotedLength(decltype(ColourOptions::mappingFile)::capacity - 1)       // " -f NAME"
    + 4 + base::quotedLength(decltype(ColourOptions::undercolourFile)::capacity - 1);  // " -C NAME"
static_assert(kColourFragmentCapacity > kLongestColourFragment,
              "the colour fragment must never be cut: Execute runs what the dialog shows");

std::string_view paletteSwitch(uint16_t paletteMode) {
    switch (paletteMode) {
    case 1060:
        return " -15";
    case 1061:
        return " -16";
    case 1062:
        return " -24";
    case 1063:
        return " -32";
    case 1064:
        return " -8";
    case 1065:
        return " -E";
    case 1066:
        return " -u";
    default:
        return {};  // 1067, none
    }
}

unsigned tenths(std::string_view gamma) {
    return static_cast<unsigned>(gamma[0] - '0') * 10 + static_cast<unsigned>(gamma[2] - '0');
}

}  // namespace

void resetColourOptions() { colourOptions = ColourOptions{}; }

void buildColourFragment() {
    ColourOptions& c = colourOptions;
    auto& fragment = c.colourFragment;
    fragment.clear();
    if (c.blackAndWhite) fragment.append(" -b");
    if (c.negate) fragment.append(" -N");
    fragment.append(paletteSwitch(c.paletteMode));
    if (c.specifyColours) {
        fragment.append(" -c");
        appendNumber(fragment, c.colourCount);
        fragment.append(' ');
        appendNumber(fragment, c.reservedColours);
    }
    if (c.dither) {
        fragment.append(" -d");
        if (c.serpentine) fragment.append('s');
        fragment.append(c.ditherType);
        fragment.append(' ');
        appendNumber(fragment, c.perturbation);
    }
    if (c.inputGamma) {
        fragment.append(" Gi");
        fragment.append(c.inputGammaText);
    }
    if (c.outputGamma) {
        fragment.append(" Go");
        fragment.append(c.outputGammaText);
    }
    if (c.paletteGamma) {
        fragment.append(" Gp");
        fragment.append(c.paletteGammaText);
    }
    if (c.paletteSelection) {
        // Both blanks are written even around an empty code.
        fragment.append(" -z");
        fragment.append(c.sortType);
        fragment.append(' ');
        fragment.append(c.selectionType);
        fragment.append(' ');
        fragment.append(c.swapType);
    }
    switch (c.colourMapping) {
    case 1069:
        fragment.append(" -S");
        fragment.append(c.spiffType);
        break;
    case 1070:
        fragment.append(" -f ");
        fragment.append(base::nameOnLine(c.mappingFile));
        break;
    case 1071:
        fragment.append(" -F ");
        fragment.append(base::nameOnLine(c.mappingFile));
        break;
    default:
        break;  // 1068, none
    }
    if (c.undercolourRemoval) {
        fragment.append(" -C ");
        fragment.append(base::nameOnLine(c.undercolourFile));
    }
}

bool isValidGammaText(std::string_view text) {
    if (text.size() != 3) return false;
    const char units = text[0];
    const char dot = text[1];
    const char tenth = text[2];
    if (units < '0' || units > '4' || dot != '.' || tenth < '0' || tenth > '9') return false;
    return units != '4' || tenth == '0';  // 4.0 is the top
}

std::optional<FixedText<4>> stepGammaText(std::string_view text, bool up) {
    if (!isValidGammaText(text)) return std::nullopt;
    unsigned t = tenths(text);
    if (up) {
        if (t >= 40) return std::nullopt;
        ++t;
    } else {
        if (t == 0) return std::nullopt;
        --t;
    }
    const char next[3] = {static_cast<char>('0' + t / 10), '.', static_cast<char>('0' + t % 10)};
    return FixedText<4>(std::string_view(next, 3));
}

std::string_view ditherCode(std::string_view entry) {
    // The code runs to the first blank; the halftone and Bayer entries ("20",
    // "21", "22") are the only ones with two characters, and none has more.
    const std::size_t blank = entry.find(' ');
    const std::size_t length = blank == std::string_view::npos ? entry.size() : blank;
    return entry.substr(0, length < 2 ? length : 2);
}

}  // namespace model
