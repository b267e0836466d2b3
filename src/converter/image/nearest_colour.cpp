#include "converter/image/nearest_colour.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace kalvine {

namespace {

using Candidate = NearestColour::Candidate;

constexpr std::size_t cellCount(int bits) { return std::size_t(1) << (3 * bits); }
constexpr float infinite = std::numeric_limits<float>::infinity();

std::unique_ptr<std::atomic<const Candidate*>[]> emptyCells(int bits) {
    auto cells = std::make_unique<std::atomic<const Candidate*>[]>(cellCount(bits));
    for (std::size_t i = 0; i < cellCount(bits); ++i) cells[i].store(nullptr, std::memory_order_relaxed);
    return cells;
}

std::size_t length(const Candidate* list) {
    std::size_t n = 0;
    while (list[n].least != infinite) ++n;
    return n;
}

// The entries of `from` that can be nearest somewhere in the cell, nearest
// to it first, ended by the infinite one.
Candidate* makeCell(int bits, int index, std::span<const Candidate> from) {
    const float side = 256.0f / float(1 << bits);
    const int mask = (1 << bits) - 1;
    const float lo[3] = {float(index >> (2 * bits)) * side, float((index >> bits) & mask) * side,
                         float(index & mask) * side};
    // An entry can be nearest somewhere in the cell only if its least distance
    // to the cell is within the smallest of all entries' greatest distances.
    std::vector<Candidate> list(from.begin(), from.end());
    float bound = infinite;
    for (Candidate& e : list) {
        const float v[3] = {e.r, e.g, e.b};
        float dmin = 0, dmax = 0;
        for (int a = 0; a < 3; ++a) {
            const float l = lo[a], h = lo[a] + side;
            const float below = v[a] < l ? l - v[a] : v[a] > h ? v[a] - h : 0.0f;
            const float far = std::max(std::abs(v[a] - l), std::abs(v[a] - h));
            dmin += below * below;
            dmax += far * far;
        }
        e.least = dmin;
        bound = std::min(bound, dmax);
    }
    std::erase_if(list, [&](const Candidate& e) { return e.least > bound; });
    // Nearest to the cell first: a search may stop at the first entry whose
    // least distance is beyond the best found.
    std::sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
        return a.least != b.least ? a.least < b.least : a.index < b.index;
    });
    auto cell = std::make_unique<Candidate[]>(list.size() + 1);
    std::copy(list.begin(), list.end(), cell.get());
    cell[list.size()] = {0, 0, 0, infinite, 0};
    return cell.release();
}

}  // namespace

NearestColour::NearestColour(Palette palette)
    : palette_(std::move(palette)), coarse_(emptyCells(coarseBits)), fine_(emptyCells(fineBits)) {
    if (palette_.empty() || palette_.size() > 65536) throw std::invalid_argument("palette size");
    entries_ = std::make_unique<Candidate[]>(palette_.size());
    for (std::size_t i = 0; i < palette_.size(); ++i)
        entries_[i] = {palette_[i].r, palette_[i].g, palette_[i].b, 0, std::uint32_t(i)};
}

NearestColour::~NearestColour() {
    for (std::size_t i = 0; i < cellCount(coarseBits); ++i) delete[] coarse_[i].load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < cellCount(fineBits); ++i) delete[] fine_[i].load(std::memory_order_relaxed);
}

const Candidate* NearestColour::cell(const Cells& cells, int bits, int index, std::span<const Candidate> from) const {
    std::atomic<const Candidate*>& slot = cells[std::size_t(index)];
    const Candidate* c = slot.load(std::memory_order_acquire);
    if (c) return c;
    const Candidate* made = makeCell(bits, index, from);
    // Two threads may make the same cell; the first one published is kept.
    if (slot.compare_exchange_strong(c, made, std::memory_order_acq_rel)) return made;
    delete[] made;
    return c;
}

unsigned NearestColour::find(Rgb c) const {
    c = {std::clamp(c.r, 0.0f, 255.0f), std::clamp(c.g, 0.0f, 255.0f), std::clamp(c.b, 0.0f, 255.0f)};
    const int r = std::min(255, int(c.r)), g = std::min(255, int(c.g)), b = std::min(255, int(c.b));
    constexpr int fineShift = 8 - fineBits, coarseShift = 8 - coarseBits;
    const int fineIndex = (r >> fineShift) << (2 * fineBits) | (g >> fineShift) << fineBits | (b >> fineShift);
    const Candidate* list = fine_[std::size_t(fineIndex)].load(std::memory_order_acquire);
    if (!list) {
        // The fine cell lies within one coarse cell: only that cell's entries can be nearest in it.
        const int coarseIndex = (r >> coarseShift) << (2 * coarseBits) | (g >> coarseShift) << coarseBits |
                                (b >> coarseShift);
        const Candidate* around = cell(coarse_, coarseBits, coarseIndex, {entries_.get(), palette_.size()});
        list = cell(fine_, fineBits, fineIndex, {around, length(around)});
    }
    std::uint32_t best = 0;
    float bestDistance = infinite;
    for (const Candidate* e = list; e->least <= bestDistance; ++e) {
        const float dr = c.r - e->r, dg = c.g - e->g, db = c.b - e->b;
        const float d = dr * dr + dg * dg + db * db;
        if (d < bestDistance || (d == bestDistance && e->index < best)) bestDistance = d, best = e->index;
    }
    return best;
}

}  // namespace kalvine
