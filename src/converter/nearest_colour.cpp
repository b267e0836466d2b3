/*
 * Answers nearest-colour queries by cutting the colour cube into 32 x 32 x 32 cells and comparing
 * a colour with the palette entries listed for its cell. find clamps the colour and picks the
 * cell; candidates builds that cell's list on the first request and reuses it afterwards. The
 * lists grow inside const methods without a lock, so concurrent calls on one object would race.
 */
#include "converter/nearest_colour.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace kalvine {

namespace {

float clamp255(float v) { return std::clamp(v, 0.0f, 255.0f); }

float distance(const Rgb& a, const Rgb& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

NearestColour::NearestColour(Palette palette) : palette_(std::move(palette)) {
    // Indices are stored in 16 bits, which allows 65536 entries; an empty palette would leave find
    // without an answer.
    if (palette_.empty() || palette_.size() > 65536) throw std::invalid_argument("palette size");
    const std::size_t n = std::size_t(1) << (3 * cellBits);
    cells_.resize(n);
    built_.assign(n, 0);
}

const std::vector<std::uint16_t>& NearestColour::candidates(int cell) const {
    std::vector<std::uint16_t>& list = cells_[std::size_t(cell)];
    if (built_[std::size_t(cell)]) return list;
    constexpr float side = 256.0f / (1 << cellBits);
    const int mask = (1 << cellBits) - 1;
    // The cell number holds red in its top five bits, then green, then blue. Cell 1057 is 1, 1, 1,
    // whose low corner is 8, 8, 8.
    const float lo[3] = {float(cell >> (2 * cellBits)) * side, float((cell >> cellBits) & mask) * side,
                         float(cell & mask) * side};
    // An entry can be nearest somewhere in the cell only if its least distance
    // to the cell is within the smallest of all entries' greatest distances.
    std::vector<float> least(palette_.size());
    float bound = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        const float v[3] = {palette_[i].r, palette_[i].g, palette_[i].b};
        float dmin = 0, dmax = 0;
        for (int a = 0; a < 3; ++a) {
            const float l = lo[a], h = lo[a] + side;
            // Zero when the channel lies within the cell's side. For a side from 0 to 8 and a
            // value of 10, the least distance is 2 and the greatest 10.
            const float below = v[a] < l ? l - v[a] : v[a] > h ? v[a] - h : 0.0f;
            const float far = std::max(std::abs(v[a] - l), std::abs(v[a] - h));
            dmin += below * below;
            dmax += far * far;
        }
        least[i] = dmin;
        bound = std::min(bound, dmax);
    }
    // The entry that set the bound passes this test itself, so the list is not empty. Indices go
    // in ascending order, which together with the strict comparison in find gives the lowest index
    // on a tie.
    for (std::size_t i = 0; i < palette_.size(); ++i)
        if (least[i] <= bound) list.push_back(std::uint16_t(i));
    built_[std::size_t(cell)] = 1;
    return list;
}

unsigned NearestColour::find(Rgb c) const {
    c = {clamp255(c.r), clamp255(c.g), clamp255(c.b)};
    const int mask = (1 << cellBits) - 1;
    // Drops the low three bits: 200.7 becomes 200, then bin 25, and 255 falls in bin 31.
    const auto bin = [&](float v) { return std::min(mask, int(v) >> (8 - cellBits)); };
    const int cell = bin(c.r) << (2 * cellBits) | bin(c.g) << cellBits | bin(c.b);
    unsigned best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::uint16_t i : candidates(cell)) {
        const float d = distance(c, palette_[i]);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

}  // namespace kalvine
