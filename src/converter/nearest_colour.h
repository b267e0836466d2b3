// The nearest entry of a palette to a colour, exact, found among the few
// entries that can be nearest anywhere in a small cell of the colour cube.
#pragma once

#include "converter/palette.h"

#include <cstdint>
#include <vector>

namespace kalvine {

class NearestColour {
public:
    explicit NearestColour(Palette palette);

    // The index of the entry nearest to the colour (squared RGB distance; the
    // lowest index on a tie). Channels outside 0..255 are clamped first.
    unsigned find(Rgb c) const;

    const Palette& palette() const { return palette_; }

private:
    static constexpr int cellBits = 5;  // 32 cells per channel
    const std::vector<std::uint16_t>& candidates(int cell) const;

    Palette palette_;
    // Filled on first use; a converter thread owns its own finder.
    mutable std::vector<std::vector<std::uint16_t>> cells_;
    mutable std::vector<char> built_;
};

}  // namespace kalvine
