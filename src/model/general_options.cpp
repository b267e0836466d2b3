// The General group: memory, statistics, naming, information, overwrite,
// quiet, warnings, wildcard, the converter's help screen and the input type.
#include "model/general_options.h"

namespace model {

GeneralOptions generalOptions;

void resetGeneralOptions() { generalOptions = GeneralOptions{}; }

void buildGeneralFragment() {
    GeneralOptions& g = generalOptions;
    auto& fragment = g.generalFragment;
    fragment.clear();
    if (g.conserveMemory) fragment.append(" -$");
    if (g.displayImageStats) fragment.append(" -x");
    if (g.keepOutputName) fragment.append(" -.");
    if (g.programInformation) fragment.append(" -?");
    if (g.overwrite) fragment.append(" -o");
    if (g.quiet) fragment.append(" -Q");
    if (g.warnings) fragment.append(" --W");
    // The wildcard switch must precede the input name, so the composer
    // places it; the fragment carries nothing for it.
    g.wildcardFlag = g.wildcard ? 1 : 0;
    if (g.converterHelp) {
        fragment.append(" -h");
        fragment.append(g.helpTopic);
    }
    if (g.overrideInputType) {
        fragment.append(" -=");
        fragment.append(g.inputType);  // a one-digit code keeps its trailing blank
    }
}

}  // namespace model
