// The Output group: the catalogue of output formats, the chosen format and
// parameter, the JPEG quality, and the fragment they give.
#pragma once

#include "model/fixed_text.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace model {

struct OutputOptions {
    FixedText<8> formatEntry;     // first seven characters of the chosen format entry
    FixedText<4> parameterEntry;  // first three characters of the chosen parameter entry
    FixedText<32> parameterLabel{"Parameter"};
    int16_t parameterFirstId = 0;
    int16_t parameterLastId = 0;
    uint16_t jpegQuality = 0;
    uint16_t paletteOnlyFlag = 0;
    FixedText<64> outputFragment;
};
extern OutputOptions outputOptions;

// One row of the catalogue (string ids 1 to 62).
struct OutputFormat {
    int16_t id;                // string id of the format entry
    const char* switchText;    // " -j", "--A"
    int16_t firstParameterId;  // 0: no parameter list
    int16_t lastParameterId;
    const char* label;             // nullptr without a list
    const char* defaultParameter;  // nullptr without a list
    uint16_t defaultQuality;       // 0: none
    uint16_t helpContext;
};
std::span<const OutputFormat> outputFormats();

void resetOutputOptions();
// Applies the catalogue row of the format whose entry begins with `entry`;
// returns its help context, or nothing (and clears the parameter) when no row matches.
std::optional<uint16_t> selectOutputFormat(std::string_view entry);
void clearOutputParameter();
bool takesJpegQuality();
void buildOutputFragment();

}  // namespace model
