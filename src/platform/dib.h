// Decoding of the device-independent bitmaps held as resource data.
#pragma once

#include "platform/driver.h"

#include <cstdint>
#include <optional>
#include <span>

namespace win {

// Decodes an uncompressed DIB (40-byte header, 1/4/8 bits per pixel with its
// colour table, rows bottom first, each padded to 4 bytes). Nothing for data
// that is short, compressed or otherwise not such a bitmap.
std::optional<Bitmap> decodeDib(std::span<const uint8_t> bytes);

}  // namespace win
