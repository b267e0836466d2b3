// The command record and the composition of the converter's command line.
#pragma once

#include "model/colour_options.h"
#include "model/fixed_text.h"

#include <cstddef>
#include <string_view>

namespace model {

// Room for the longest line the parts can form, so nothing is ever cut:
// the path, " --", " " and the input, " -L", " " and the output, " " before a
// two-dash output switch, the five fragments, " " and the additional options.
inline constexpr std::size_t kCommandLineCapacity =
    259 + 3 + 1 + 259 + 3 + 1 + 259 + 1 + 63 + 63 + (kColourFragmentCapacity - 1) + 63 + 63 + 1 + 259 + 1;

struct CommandRecord {
    FixedText<260> converterPath{"KALVINE.EXE"};
    FixedText<260> inputFileName;
    FixedText<260> outputFileName;
    FixedText<260> additionalOptions;
    FixedText<kCommandLineCapacity> commandLine;
};
extern CommandRecord commandRecord;

// Where the composer and clearAll show their texts (the main command dialog).
class CommandView {
public:
    virtual ~CommandView() = default;
    virtual void showCommandLine(std::string_view line) = 0;
    // clearAll: the three text fields become empty.
    virtual void showTextFields(std::string_view input, std::string_view output, std::string_view additional) = 0;
};
void setCommandView(CommandView* view);  // null: nothing is shown

void composeCommandLine();
void clearAll();

}  // namespace model
