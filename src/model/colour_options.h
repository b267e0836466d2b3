// The Colour group: palette, colours, dithering, gamma, mapping, undercolour
// removal and palette selection.
#pragma once

#include "model/fixed_text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace model {

// Room for the longest fragment the fields can form (every number at 65535,
// both file names whole paths and quoted, a two-character dither code).
inline constexpr std::size_t kColourFragmentCapacity = 16512;

struct ColourOptions {
    uint16_t specifyColours = 0;
    uint16_t colourCount = 16;
    uint16_t reservedColours = 0;
    uint16_t dither = 0;
    uint16_t serpentine = 0;
    FixedText<3> ditherType;  // one character, or two for "20", "21", "22"
    uint16_t perturbation = 0;
    uint16_t inputGamma = 0;
    uint16_t outputGamma = 0;
    uint16_t paletteGamma = 0;
    FixedText<4> inputGammaText{"0.0"};
    FixedText<4> outputGammaText{"0.0"};
    FixedText<4> paletteGammaText{"0.0"};
    uint16_t paletteMode = 1067;
    uint16_t colourMapping = 1068;
    FixedText<2> spiffType;
    FixedText<4096> mappingFile;  // a whole path of this system
    uint16_t undercolourRemoval = 0;
    FixedText<4096> undercolourFile;
    uint16_t blackAndWhite = 0;
    uint16_t negate = 0;
    uint16_t paletteSelection = 0;
    FixedText<2> sortType{"0"};
    FixedText<2> selectionType;
    FixedText<2> swapType;
    FixedText<kColourFragmentCapacity> colourFragment;
};
extern ColourOptions colourOptions;

void resetColourOptions();
void buildColourFragment();
bool isValidGammaText(std::string_view text);
// The text one tenth up (up true) or down, or nothing when no step is taken.
std::optional<FixedText<4>> stepGammaText(std::string_view text, bool up);
// The code of a dither list entry: its first character, or the first two for
// the entries "20 ...", "21 ..." and "22 ...".
std::string_view ditherCode(std::string_view entry);

}  // namespace model
