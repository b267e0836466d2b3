// The command record and the composition of the converter's command line.
#pragma once

#include "base/command_line.h"
#include "model/colour_options.h"
#include "model/fixed_text.h"

#include <cstddef>
#include <string_view>

namespace model {

// The three text fields of the main dialog hold whole paths of this system
// (4095 bytes), the input several names at once, and as much as an edit
// field shows (32767 characters); the converter path keeps the 259
// characters the settings file has always held.
inline constexpr std::size_t kTextFieldCapacity = 32768;

// Room for the longest line the parts can form, so nothing is ever cut:
// the path, " --", " " and the input, " -L", " " and the output, " " before a
// two-dash output switch, the five fragments, " " and the additional options.
inline constexpr std::size_t kCommandLineCapacity = base::quotedLength(259) + 3 + 1 +
                                                    base::quotedLength(kTextFieldCapacity - 1) + 3 + 1 +
                                                    base::quotedLength(kTextFieldCapacity - 1) + 1 + 63 + 63 +
                                                    (kColourFragmentCapacity - 1) + 63 + 63 + 1 +
                                                    (kTextFieldCapacity - 1) + 1;

struct CommandRecord {
    FixedText<260> converterPath{"KALVINE.EXE"};
    FixedText<kTextFieldCapacity> inputFileName;
    FixedText<kTextFieldCapacity> outputFileName;
    FixedText<kTextFieldCapacity> additionalOptions;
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

// The names (converter path, input, output) go on the line as
// base::nameOnLine writes them: one that holds a blank is quoted, so that
// Execute's split gives it back as one argument.
void composeCommandLine();
void clearAll();

}  // namespace model
