// The palette files users have, read for -f and -F beside images: the
// converter's own -L output (JASC-PAL text), Microsoft's RIFF PAL, Dr. Halo's
// PAL (the one written beside a CUT picture) and GIMP's GPL text.
#pragma once

#include "converter/image/palette.h"

#include <optional>
#include <string>
#include <string_view>

namespace kalvine {

// The kinds read, for a message that names what was expected.
inline constexpr const char* kPaletteFileKinds = "JASC-PAL, Microsoft RIFF PAL, Dr. Halo PAL or GIMP GPL";

// The most entries a palette file may give.
inline constexpr std::size_t kMostPaletteFileEntries = 65536;

struct PaletteFile {
    std::string kind;  // "JASC-PAL", "RIFF PAL", "Dr. Halo PAL", "GIMP GPL"
    Palette colours;   // at least one
};

// The palette of a file that begins as one of the kinds does. Null when it
// begins as none of them (it may be an image); throws std::invalid_argument
// with the reason when it begins as one but is damaged.
std::optional<PaletteFile> readPaletteFile(std::string_view bytes);

}  // namespace kalvine
