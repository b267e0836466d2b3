// The Viewing group: show the image after conversion.
#include "model/viewing_options.h"

#include "model/append_number.h"

namespace model {

ViewingOptions viewingOptions;

namespace {

std::string_view viewSwitch(uint16_t viewMode) {
    switch (viewMode) {
    case 1130:
        return " -v";
    case 1131:
        return " -V";
    case 1132:
        return " --v";
    case 1133:
        return " --V";
    default:
        return {};  // 0, no view
    }
}

}  // namespace

void resetViewingOptions() { viewingOptions = ViewingOptions{}; }

void buildViewingFragment() {
    ViewingOptions& v = viewingOptions;
    auto& fragment = v.viewingFragment;
    fragment = viewSwitch(v.viewMode);
    if (!v.resolutionEntry.empty()) {
        // The horizontal pixel count: "640x" gives "640", "1024" stays whole.
        const std::string_view entry = v.resolutionEntry;
        fragment.append(entry.substr(0, v.resolutionEntry[3] == 'x' ? 3 : 4));
    }
    if (v.offsetView) {
        // A blank between the offsets, as the program's other two-number
        // switches have: written together, X 10 Y 20 would read as X 102 Y 0.
        fragment.append(" -_");
        appendNumber(fragment, v.viewOffsetX);
        fragment.append(' ');
        appendNumber(fragment, v.viewOffsetY);
    }
}

}  // namespace model
