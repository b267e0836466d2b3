// The Scaling group: scalings, offset, preserve, flip, mirror and the aspect
// ratio or resolution.
#include "model/scaling_options.h"

#include "model/append_number.h"

namespace model {

ScalingOptions scalingOptions;

namespace {

// Out-of-range numbers are written as they are (the dialog checks ranges);
// even every number at 65535 fits the fragment.
constexpr std::size_t kLongestScalingFragment = 2 * (3 + 1 + 5 + 1)  // " -Xa65535p", " -Ya65535p"
                                                + 3 + 5 + 1 + 5 + 1  // " -_65535p65535p"
                                                + 3 + 3 + 4          // " -+", " -^", " --^"
                                                + 2 + 5 + 1 + 5;     // " D65535 65535"
static_assert(decltype(ScalingOptions::scalingFragment)::capacity > kLongestScalingFragment);

}  // namespace

void resetScalingOptions() { scalingOptions = ScalingOptions{}; }

void buildScalingFragment() {
    ScalingOptions& s = scalingOptions;
    auto& fragment = s.scalingFragment;
    fragment.clear();
    if (s.scaleHorizontally) {
        fragment.append(" -X");
        fragment.append(s.horizontalScaleType);
        appendNumber(fragment, s.horizontalSize);
        fragment.append(s.horizontalUnits);
    }
    if (s.scaleVertically) {
        fragment.append(" -Y");
        fragment.append(s.verticalScaleType);
        appendNumber(fragment, s.verticalSize);
        fragment.append(s.verticalUnits);
    }
    if (s.offsetImage) {
        // A unit left unchosen is written as pixels, the lists' first entry:
        // without it X and Y would run together ("-_1020") and could not be
        // told apart, nor " -_00" from the Viewing group's offset.
        fragment.append(" -_");
        appendNumber(fragment, s.xOffset);
        fragment.append(s.xOffsetUnits.empty() ? "p" : s.xOffsetUnits.c_str());
        appendNumber(fragment, s.yOffset);
        fragment.append(s.yOffsetUnits.empty() ? "p" : s.yOffsetUnits.c_str());
    }
    if (s.preserveAspectRatio) fragment.append(" -+");
    if (s.flipImage) fragment.append(" -^");
    if (s.mirrorImage) fragment.append(" --^");
    switch (s.aspectOrResolution) {
    case 1115:
        fragment.append(" D");
        appendNumber(fragment, s.aspectRatio);
        break;
    case 1116:
        fragment.append(" D");
        appendNumber(fragment, s.dpiX);
        fragment.append(' ');
        appendNumber(fragment, s.dpiY);
        break;
    default:
        break;  // 1117, neither
    }
}

}  // namespace model
