// The converter's view of the command model's catalogue: the format rows and
// the codes of their parameter lists, the help topics and the input types,
// all read from the model and its string table (one table for both programs).
#pragma once

#include "model/output_options.h"

#include <string>
#include <string_view>
#include <vector>

namespace kalvine {

// The format whose switch is `switchText` (" -j", "--A"); null when none is.
const model::OutputFormat* findFormat(std::string_view switchText);
// The format's name: its list entry after the switch ("JPEG/JFIF").
std::string_view formatName(const model::OutputFormat& format);
// The switch as typed on a command line: "-j", "--A".
std::string_view formatSwitch(const model::OutputFormat& format);

// One entry of a format's parameter list: its code (the text before the
// entry's first blank, "" for " default Huffman coding*") and its text.
struct ParameterEntry {
    std::string code;
    std::string_view text;
};
std::vector<ParameterEntry> parameterEntries(const model::OutputFormat& format);
// The code the format takes when none is written: the catalogue's default prefix.
std::string defaultParameterCode(const model::OutputFormat& format);

// An input type of the General dialog's list: its code without the padding
// blank ("24", "1") and its name ("ADEX", "GIF").
struct InputType {
    std::string code;
    std::string_view name;
};
const std::vector<InputType>& inputTypes();
const InputType* findInputType(std::string_view code);

}  // namespace kalvine
