// The spin buttons' arrow bitmaps, as stored and as decoded.
#include "platform/dib.h"
#include "resources/string_table.h"
#include "support/program_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The black columns of each row, -1 for none; everything else light grey.
using Rows = std::vector<std::pair<int, int>>;
// Rows run from the top of the picture: a one-pixel tip at column 5 in row 2 widens to columns 2
// to 8 in row 7. downRows holds the same rows in reverse order.
const Rows upRows = {{-1, -1}, {-1, -1}, {5, 5}, {4, 6}, {4, 6}, {3, 7}, {3, 7}, {2, 8}, {-1, -1}, {-1, -1}};
const Rows downRows = {{-1, -1}, {-1, -1}, {2, 8}, {3, 7}, {3, 7}, {4, 6}, {4, 6}, {5, 5}, {-1, -1}, {-1, -1}};

}  // namespace

TEST(SpinBitmaps, StoredAs184BytesPaddedTo192AndFoundIgnoringCase) {
    for (const char* name : {"SPINUP", "SPINDOWN"}) {
        const win::BitmapResource* b = test::programBitmap(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_STREQ(b->name, name);
        ASSERT_EQ(b->bytes.size(), 192u);
        // 184 is 40 bytes of header, 16 palette entries of 4 bytes and 10 rows of 8 bytes: 11
        // pixels at 4 bits need 6 bytes, and rows are padded to a multiple of 4. The last 8 of the
        // 192 bytes must be zero.
        EXPECT_TRUE(std::all_of(b->bytes.begin() + 184, b->bytes.end(), [](uint8_t v) { return v == 0; }));
        // Header: 40 bytes, 11 x 10, 1 plane, 4 bits, no compression, the rest 0.
        const std::vector<uint8_t> header(b->bytes.begin(), b->bytes.begin() + 40);
        // Fields are little-endian and these values all fit their lowest byte, so setting one byte
        // per field is enough.
        std::vector<uint8_t> expected(40, 0);
        expected[0] = 40;
        expected[4] = 11;
        expected[8] = 10;
        expected[12] = 1;
        expected[14] = 4;
        EXPECT_EQ(header, expected) << name;
    }
    EXPECT_EQ(test::programBitmap("SpinUp"), test::programBitmap("SPINUP"));
    EXPECT_EQ(test::programBitmap("spindown"), test::programBitmap("SPINDOWN"));
    EXPECT_EQ(test::programBitmap("SPINLEFT"), nullptr);
}

TEST(SpinBitmaps, DecodeToABlackTriangleOnLightGrey) {
    struct Case {
        const char* name;
        const Rows* rows;
    };
    for (const Case& c : {Case{"SPINUP", &upRows}, Case{"SPINDOWN", &downRows}}) {
        const win::BitmapResource* b = test::programBitmap(c.name);
        ASSERT_NE(b, nullptr);
        // The whole stored span and the 184 bytes of the bitmap decode alike.
        for (std::size_t size : {b->bytes.size(), std::size_t{184}}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size));
            auto bmp = win::decodeDib(b->bytes.first(size));
            ASSERT_TRUE(bmp);
            ASSERT_EQ(bmp->width, 11);
            ASSERT_EQ(bmp->height, 10);
            for (int row = 0; row < 10; ++row) {
                // Decoded row 0 is the top one, while a bitmap with a positive stored height keeps
                // its bottom row first, so the decoder has to turn the rows round.
                auto [from, to] = (*c.rows)[static_cast<std::size_t>(row)];
                for (int col = 0; col < 11; ++col) {
                    const bool black = col >= from && col <= to && from >= 0;
                    // Decoded rows follow each other without padding: row 3, column 4 is pixel 37.
                    EXPECT_EQ(bmp->pixels[static_cast<std::size_t>(row * 11 + col)], black ? 0x000000u : 0xC0C0C0u)
                        << "row " << row << " col " << col;
                }
            }
        }
        // One byte short of 184 cuts into the last stored row, and the decoder must refuse the
        // whole bitmap.
        EXPECT_FALSE(win::decodeDib(b->bytes.first(183))) << c.name;
    }
}
