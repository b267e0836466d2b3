// The nearest entry of a palette to a colour, exact. The colour cube is cut
// into small cells; each cell keeps, once a colour first falls into it, the
// few entries that can be nearest anywhere in it, nearest first, so that a
// search looks at two or three of them before it may stop. A small cell's
// entries are chosen among those of the larger cell around it.
#pragma once

#include "converter/image/palette.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

namespace kalvine {

class NearestColour {
public:
    explicit NearestColour(Palette palette);
    ~NearestColour();
    NearestColour(const NearestColour&) = delete;
    NearestColour& operator=(const NearestColour&) = delete;

    // The index of the entry nearest to the colour (squared RGB distance; the
    // lowest index on a tie). Channels outside 0..255 are clamped first.
    // Safe to call from several threads at once.
    unsigned find(Rgb c) const;

    const Palette& palette() const { return palette_; }

    struct Candidate {
        float r, g, b;
        float least;  // the least squared distance from the entry to the cell
        std::uint32_t index;
    };

private:
    // A cell is a list of candidates ended by one whose least distance is
    // infinite. Coarse cells have 32 levels a side, fine ones 8.
    static constexpr int coarseBits = 3, fineBits = 5;
    using Cells = std::unique_ptr<std::atomic<const Candidate*>[]>;
    const Candidate* cell(const Cells& cells, int bits, int index, std::span<const Candidate> from) const;

    Palette palette_;
    std::unique_ptr<Candidate[]> entries_;
    // Each cell is made by the first thread that needs it and published once.
    Cells coarse_, fine_;
};

}  // namespace kalvine
