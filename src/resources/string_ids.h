// The runs of the string table that fill the option dialogs' drop-down lists,
// one name per run, shared by the string table, the procedures and the tests.
// A run is every id from `first` to `last`, in that order. The output formats'
// parameter lists (63 to 194) are named by the format catalogue, one run per
// format; 195 to 202 are offered by no format.
#pragma once

#include <cstdint>

namespace strings {

struct Run {
    int16_t first, last;
    constexpr int size() const { return last - first + 1; }
};

// The Output options dialog.
namespace output {
inline constexpr Run Formats{1, 62};
}

// The General options dialog.
namespace general {
inline constexpr Run HelpTopics{203, 210};
inline constexpr Run InputTypes{211, 266};
}

// The Colour options dialog.
namespace colour {
inline constexpr Run DitherTypes{267, 275};
inline constexpr Run SpiffTypes{276, 278};
inline constexpr Run SortTypes{279, 283};
inline constexpr Run SelectionTypes{284, 286};
inline constexpr Run SwapTypes{287, 290};
}

// The Scaling options dialog.
namespace scaling {
inline constexpr Run OffsetUnits{291, 293};
inline constexpr Run ScaleTypes{294, 297};
inline constexpr Run SizeUnits{298, 301};
}

// The Viewing options dialog: the screen resolutions of the normal view
// modes, and those of the true-colour modes.
namespace viewing {
inline constexpr Run Resolutions{302, 307};
inline constexpr Run TrueColourResolutions{308, 311};
}

// The last id that has a text.
inline constexpr int16_t LastId = 311;

}  // namespace strings
