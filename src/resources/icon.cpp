// Icon 400: a framed landscape (sky, sun, two hills) and an arrow pointing
// to a second picture, for "one image becomes another". 32 x 32 pixels in the
// standard 16 colours.
#include "resources/resources.h"

#include <array>

namespace res {

namespace {

// One letter per pixel, top row first.
// clang-format off
constexpr const char* iconArt[32] = {
    "................................",
    ".kkkkkkkkkkkkkkkkkkkkkk.........",
    ".kcccccccccccccccccccck.........",
    ".kcccccccccccccccccccck.........",
    ".kccccccccccccccyyyccck.........",
    ".kcccccccccccccyyyyycck.........",
    ".kcccccccccccccyyyyycck.........",
    ".kcccccccccccccyyyyycck.........",
    ".kccccccccccccccyyyccck.........",
    ".kcccccccccccccccccccck.........",
    ".kccccGGGccccccccccccck.........",
    ".kccGGGGGGGccccdddcccck.........",
    ".kcGGGGGGGGGccdddddccck.........",
    ".kGGGGGGGGGGGdddddddcck.........",
    ".kGGGGGGGGGGdddddddddGk.........",
    ".kGGGGGGGGddddddddddddk.........",
    ".kddddddddddddddddddddk.........",
    ".kdddddddddddddddkkkkkkkkkkkkkk.",
    ".kdddddddddddddddkBBBBBBBBBBBBk.",
    ".kdddddddddddddddkBbbbbbbyyyyBk.",
    ".kkkkkkkkkkkkkkkkkBBBBBBByyyyBk.",
    ".................kBBBBBBByyyyBk.",
    "............r....kBbbbbbbyyyyBk.",
    "............rr...kBBBBBBBBBBBBk.",
    "............rrr..kBBBBBBBBBBBBk.",
    "..rrrrrrrrrrrrrr.kBbbbbbbbbbbBk.",
    "..rrrrrrrrrrrrrr.kBBBBBBBBBBBBk.",
    "..rrrrrrrrrrrrrr.kBBBBBBBBBBBBk.",
    "............rrr..kBbbbbbbbbbbBk.",
    "............rr...kBBBBBBBBBBBBk.",
    "............r....kkkkkkkkkkkkkk.",
    "................................",
};
// clang-format on

// The letters of the picture and the palette index each stands for.
constexpr uint8_t indexOf(char c) {
    switch (c) {
    case 'k':
        return 0;  // black
    case 'd':
        return 2;  // dark green
    case 'B':
        return 4;  // dark blue
    case 'g':
        return 8;  // dark grey
    case 'r':
        return 9;  // red
    case 'G':
        return 10;  // green
    case 'y':
        return 11;  // yellow
    case 'b':
        return 12;  // blue
    case 'c':
        return 14;  // cyan
    default:
        return 15;  // white
    }
}

constexpr std::array<uint8_t, 32 * 32> makeIndices() {
    std::array<uint8_t, 32 * 32> out{};
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c) out[r * 32 + c] = indexOf(iconArt[r][c]);
    return out;
}

constexpr std::array<uint8_t, 32 * 32> iconIndices = makeIndices();

constexpr uint32_t standardPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

constexpr win::IconResource programIcon{400, 32, 32, iconIndices, standardPalette};
constexpr const win::IconResource* allIcons[] = {&programIcon};

}  // namespace

std::span<const win::IconResource* const> icons() { return allIcons; }

}  // namespace res
