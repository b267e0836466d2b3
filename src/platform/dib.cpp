// Decoding the device-independent bitmaps held as resource data.
#include "platform/dib.h"

namespace win {

namespace {

uint32_t u32(std::span<const uint8_t> b, std::size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t u16(std::span<const uint8_t> b, std::size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

constexpr uint32_t kHeaderSize = 40;
constexpr uint32_t kNoCompression = 0;
constexpr int32_t kMaxSide = 4096;  // far beyond any resource of the program

}  // namespace

std::optional<Bitmap> decodeDib(std::span<const uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) return std::nullopt;
    const uint32_t headerSize = u32(bytes, 0);
    const auto width = static_cast<int32_t>(u32(bytes, 4));
    const auto height = static_cast<int32_t>(u32(bytes, 8));
    const uint16_t planes = u16(bytes, 12);
    const uint16_t bits = u16(bytes, 14);
    const uint32_t compression = u32(bytes, 16);
    const uint32_t coloursUsed = u32(bytes, 32);

    // A longer header is accepted; its extra bytes are skipped because the colour table is located
    // by this size.
    if (headerSize < kHeaderSize || headerSize > bytes.size()) return std::nullopt;
    if (planes != 1 || compression != kNoCompression) return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8) return std::nullopt;
    // A negative height would mean top row first; our bitmaps are stored bottom first.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;

    const uint32_t maxColours = 1u << bits;
    // Zero stands for a full table: 2, 16 or 256 entries for 1, 4 or 8 bits.
    const uint32_t colours = coloursUsed == 0 ? maxColours : coloursUsed;
    if (colours > maxColours) return std::nullopt;

    const std::size_t tableAt = headerSize;
    const std::size_t pixelsAt = tableAt + std::size_t{colours} * 4;
    // Rounds the row's bits up to whole 32-bit words: 10 pixels at 4 bits are 40 bits, so 8 bytes.
    const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    if (pixelsAt + rowBytes * static_cast<std::size_t>(height) > bytes.size()) return std::nullopt;

    std::vector<uint32_t> table(colours);
    for (uint32_t i = 0; i < colours; ++i) {
        const std::size_t e = tableAt + std::size_t{i} * 4;  // blue, green, red, reserved
        table[i] = (uint32_t{bytes[e + 2]} << 16) | (uint32_t{bytes[e + 1]} << 8) | bytes[e];
    }

    Bitmap bmp;
    // The cast loses nothing, since both sides were limited to kMaxSide above.
    bmp.width = static_cast<int16_t>(width);
    bmp.height = static_cast<int16_t>(height);
    bmp.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const uint32_t mask = maxColours - 1;
    for (int32_t row = 0; row < height; ++row) {
        // Output row 0 reads the last stored row, which flips the picture upright.
        const std::size_t rowAt = pixelsAt + static_cast<std::size_t>(height - 1 - row) * rowBytes;
        for (int32_t x = 0; x < width; ++x) {
            // At 4 bits, x = 3 gives bit 12: byte 1, shifted by 8 - 4 - 4 = 0, its low half.
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            const uint8_t byte = bytes[rowAt + bit / 8];
            // The leftmost pixel is in the byte's high bits.
            const uint32_t index = (byte >> (8 - bits - bit % 8)) & mask;
            // A table shorter than the depth allows leaves indexes without a colour: with 10
            // entries at 4 bits, 12 would read past the table.
            if (index >= colours) return std::nullopt;
            bmp.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                table[index];
        }
    }
    return bmp;
}

}  // namespace win
