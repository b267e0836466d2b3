// The command record, the composition of the converter's command line and the
// main dialog's Clear.
#include "model/composer.h"

#include "model/general_options.h"
#include "model/output_options.h"
#include "model/scaling_options.h"
#include "model/viewing_options.h"

namespace model {

CommandRecord commandRecord;

namespace {

// Not owned. Whoever registers a view must set another or null before destroying it, as both
// functions below call through this pointer.
CommandView* commandView = nullptr;

// The line must hold everything its parts can hold, or Execute would run
// something other than what the dialog shows.
template <typename Text>
constexpr std::size_t most = Text::capacity - 1;
template <typename Text>
constexpr std::size_t quoted = base::quotedLength(most<Text>);
// Adds up the worst case of each piece in the order composeCommandLine writes them, so a piece
// added there needs its length added here.
constexpr std::size_t kLongestCommandLine = quoted<decltype(CommandRecord::converterPath)> + 3        // " --"
                                            + 1 + quoted<decltype(CommandRecord::inputFileName)> + 3  // " -L"
                                            + 1 + quoted<decltype(CommandRecord::outputFileName)> +
                                            1  // blank before "--A"
                                            + most<decltype(OutputOptions::outputFragment)> +
                                            most<decltype(GeneralOptions::generalFragment)> +
                                            most<decltype(ColourOptions::colourFragment)> +
                                            most<decltype(ScalingOptions::scalingFragment)> +
                                            most<decltype(ViewingOptions::viewingFragment)> + 1 +
                                            most<decltype(CommandRecord::additionalOptions)>;
// kCommandLineCapacity spells some lengths as plain numbers (259, 63), so widening one of those
// fields does not enlarge the line by itself; the build then stops here if the room no longer
// suffices.
static_assert(most<decltype(CommandRecord::commandLine)> >= kLongestCommandLine);

// Brings the separating blank itself and writes nothing for an empty part, so an unused field
// leaves no double blank.
void appendPart(std::string_view part) {
    if (part.empty()) return;
    commandRecord.commandLine.append(' ');
    commandRecord.commandLine.append(part);
}

void appendName(std::string_view name) { appendPart(base::nameOnLine(name)); }

}  // namespace

void setCommandView(CommandView* view) { commandView = view; }

// Only joins what is already there. The group fragments, and the wildcard and palette-only flags
// that their build functions set, must be up to date before this is called, or the line shows old
// choices.
void composeCommandLine() {
    CommandRecord& r = commandRecord;
    auto& line = r.commandLine;
    line = base::nameOnLine(r.converterPath);
    // Must come before the input name, just as " -L" below must stand between input and output;
    // that is why both travel as flags and not inside their fragments.
    if (generalOptions.wildcardFlag) line.append(" --");
    appendName(r.inputFileName);
    if (outputOptions.paletteOnlyFlag) line.append(" -L");
    appendName(r.outputFileName);
    // A two-dash format switch ("--A") needs its own blank; the others bring one.
    if (outputOptions.outputFragment[0] == '-') line.append(' ');
    // With no format chosen the fragment is empty and its first character reads as '\0', so no
    // stray blank is added above. Otherwise "--A0" becomes " --A0", while " -j32" goes on
    // unchanged.
    line.append(outputOptions.outputFragment);
    line.append(generalOptions.generalFragment);
    line.append(colourOptions.colourFragment);
    line.append(scalingOptions.scalingFragment);
    line.append(viewingOptions.viewingFragment);
    appendPart(r.additionalOptions);
    if (commandView != nullptr) commandView->showCommandLine(line);
}

// Assigning fresh option structs empties their fragments and flags too, so nothing has to be
// rebuilt afterwards. The converter path is the one field of the record that is kept, and the line
// shrinks to it alone.
void clearAll() {
    resetOutputOptions();
    resetGeneralOptions();
    resetColourOptions();
    resetScalingOptions();
    resetViewingOptions();
    CommandRecord& r = commandRecord;
    r.commandLine = base::nameOnLine(r.converterPath);
    r.inputFileName.clear();
    r.outputFileName.clear();
    r.additionalOptions.clear();
    if (commandView != nullptr) {
        commandView->showTextFields(r.inputFileName, r.outputFileName, r.additionalOptions);
        commandView->showCommandLine(r.commandLine);
    }
}

}  // namespace model
