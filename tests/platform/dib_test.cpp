// Decoding device-independent bitmaps: pixel order, palettes, padding, and
// refusal of anything that is not such a bitmap.
#include "platform/dib.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace win;

namespace {

// Small bitmaps are built byte by byte here, and the tests compare what decodeDib makes of them.
// makeDib lays out a 40-byte header, a colour table and the pixel rows, using put32 and put16 to
// store numbers with the lowest byte first. The decoded pixels are expected as 0xRRGGBB with the
// top row first, although the rows are stored bottom first. The refusal test begins with a bitmap
// that decodes and spoils a new copy of it for each case.
void put32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Like put32, this overwrites bytes that must exist already: at + 1 has to lie inside the vector,
// which does not grow.
void put16(std::vector<uint8_t>& b, std::size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A bitmap with the given header fields, colour table (0xRRGGBB) and rows
// (bottom row first, already padded).
std::vector<uint8_t> makeDib(int32_t width, int32_t height, uint16_t bits, const std::vector<uint32_t>& colours,
                             const std::vector<uint8_t>& pixels, uint32_t coloursUsed = 0) {
    // Every byte starts as 0, so header fields not set below stay 0, among them the compression at
    // offset 16, where 0 means uncompressed. The table's size follows from colours and not from
    // coloursUsed, so the two have to be kept in step by the caller.
    std::vector<uint8_t> b(40 + colours.size() * 4);
    put32(b, 0, 40);
    put32(b, 4, static_cast<uint32_t>(width));
    put32(b, 8, static_cast<uint32_t>(height));
    put16(b, 12, 1);
    put16(b, 14, bits);
    // A count of 0 stands for the full table of the bit depth: 2 colours for 1 bit, 16 for 4 bits.
    put32(b, 32, coloursUsed);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // A table entry is stored as blue, green, red and an unused byte: 0xFF0000 becomes 00 00
        // FF 00.
        b[40 + i * 4] = static_cast<uint8_t>(colours[i]);
        b[40 + i * 4 + 1] = static_cast<uint8_t>(colours[i] >> 8);
        b[40 + i * 4 + 2] = static_cast<uint8_t>(colours[i] >> 16);
    }
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

constexpr uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF;

}  // namespace

// Ten pixels spill into a second byte, where pixel 8 is the highest bit and pixel 9 the one below
// it, 0b01000000.
TEST(DecodeDib, OneBitRowsBottomFirstLeftmostPixelInTheHighBits) {
    // 10 x 2: each row 2 bytes of pixels padded to 4.
    auto dib = makeDib(10, 2, 1, {R, W},
                       {
                           0b10000000, 0b01000000, 0, 0,  // bottom row: pixel 0 and pixel 9 white
                           0b01111111, 0b10000000, 0, 0,  // top row: pixels 1 to 8 white
                       });
    auto bmp = decodeDib(dib);
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->width, 10);
    EXPECT_EQ(bmp->height, 2);
    const std::vector<uint32_t> expected = {
        R, W, W, W, W, W, W, W, W, R,  // top
        W, R, R, R, R, R, R, R, R, W,  // bottom
    };
    EXPECT_EQ(bmp->pixels, expected);
}

TEST(DecodeDib, EightBitsWithAShortColourTable) {
    // Three one-byte pixels leave one byte of padding, 0xEE. It lies far past the three colours,
    // so it must not be looked up as a pixel.
    auto dib = makeDib(3, 1, 8, {R, G, B}, {2, 0, 1, 0xEE}, 3);
    auto bmp = decodeDib(dib);
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->pixels, (std::vector<uint32_t>{B, R, G}));
}

TEST(DecodeDib, FourBitsIgnoresTheRowPaddingAndTrailingBytes) {
    // The header is left with 0 colours used, so all 16 entries have to be present even though the
    // pixels use three.
    std::vector<uint32_t> table(16, W);
    table[0] = 0x000000;
    table[1] = R;
    table[2] = G;
    // Three pixels 0, 1, 2; the fourth nibble and the two bytes after it pad the row.
    auto dib = makeDib(3, 1, 4, table, {0x01, 0x2F, 0xAB, 0xCD});
    dib.insert(dib.end(), 8, 0);  // stored padded, as resources are
    auto bmp = decodeDib(dib);
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->pixels, (std::vector<uint32_t>{0x000000, R, G}));
}

TEST(DecodeDib, RefusesWhatIsNotAnUncompressedBitmap) {
    // The header takes 40 bytes and the two colours 8, so the pixels start at offset 48. The last
    // case below writes index 2 there, where only 0 and 1 exist.
    const auto good = makeDib(3, 2, 8, {R, G}, {0, 1, 0, 0, 1, 0, 1, 0}, 2);
    // If this bitmap did not decode, the refusals below would prove nothing.
    ASSERT_TRUE(decodeDib(good));

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"shorter than a header", [](auto& b) { b.resize(39); }},
        {"old 12-byte header", [](auto& b) { put32(b, 0, 12); }},
        {"header larger than the data", [](auto& b) { put32(b, 0, 4000); }},
        {"two planes", [](auto& b) { put16(b, 12, 2); }},
        {"run-length compressed", [](auto& b) { put32(b, 16, 1); }},
        {"24 bits", [](auto& b) { put16(b, 14, 24); }},
        {"0 bits", [](auto& b) { put16(b, 14, 0); }},
        {"zero width", [](auto& b) { put32(b, 4, 0); }},
        {"negative width", [](auto& b) { put32(b, 4, static_cast<uint32_t>(-3)); }},
        {"top-down rows", [](auto& b) { put32(b, 8, static_cast<uint32_t>(-2)); }},
        {"enormous", [](auto& b) { put32(b, 4, 100000); }},
        {"more colours than the bits allow", [](auto& b) { put32(b, 32, 257); }},
        {"pixels cut short", [](auto& b) { b.pop_back(); }},
        {"index past the colour table", [](auto& b) { b[40 + 8] = 2; }},
    };
    for (const Case& c : cases) {
        auto bytes = good;
        c.spoil(bytes);
        EXPECT_FALSE(decodeDib(bytes)) << c.what;
    }
}
