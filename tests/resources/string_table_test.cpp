// The string table that fills every drop-down list.
#include "resources/string_table.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(StringTable, EveryIdFrom1To311HasAText) {
    std::size_t longest = 0;
    int longestId = 0;
    for (int id = 1; id <= 311; ++id) {
        const char* text = res::stringTableText(id);
        ASSERT_NE(text, nullptr) << id;
        const std::string_view view(text);
        EXPECT_FALSE(view.empty()) << id;
        if (view.size() > longest) {
            longest = view.size();
            longestId = id;
        }
    }
    // The dialogs read entries into 64-byte buffers; none comes close.
    EXPECT_EQ(longest, 59u);
    EXPECT_EQ(longestId, 101);
}

TEST(StringTable, NoTextOutsideTheTable) {
    for (int id : {0, -1, 312, 400, 1000, 65535}) EXPECT_EQ(res::stringTableText(id), nullptr) << id;
}

TEST(StringTable, TextsAreExact) {
    const std::pair<int, const char*> cases[] = {
        {1, "--A ADEX"},
        {31, " -j JPEG/JFIF"},
        {62, "--w XWD"},
        {63, "0 None*"},
        {79, "2 Run Length Compresseion"},
        {101, "121 Device independent preview, MSDOS newlines, no showpage"},
        {135, " default Huffman coding*"},
        {141, "0  320x200x4 CGA*"},
        {151, "10 640x400x2 AT&T/Toshiba*"},
        {159, "18 640x480x256 SVGA**"},
        {188, "0  Uncompressed*"},
        {194, "10 Write an ICOn file"},
        {195, "0 XBM similar style*"},
        {202, "1 XY type"},
        {203, "0 Geneal help*"},
        {225, "1  GIF"},
        {242, "55 OS/2 BitmaP"},
        {266, "33 XWD"},
        {270, "3 Jarvis, Judice & Ninke"},
        {273, "20 Halftone (clustered dot)"},
        {278, "c Histogram streching with black and white ignored"},
        {289, "2 Macintosh (0=white, 255=black)"},
        {291, "p Pixels*"},
        {301, "x Factor"},
        {302, "320x200"},
        {307, "1280x1024"},
        {308, "640x480"},
        {311, "1280x1024"},
    };
    for (const auto& [id, text] : cases) EXPECT_STREQ(res::stringTableText(id), text) << id;
}

// The format list (1 to 62): a switch of a blank or dash, a dash and a letter,
// then a blank and the name.
TEST(StringTable, FormatEntriesBeginWithTheirSwitch) {
    for (int id = 1; id <= 62; ++id) {
        const std::string_view text = res::stringTableText(id);
        ASSERT_GT(text.size(), 4u) << id;
        EXPECT_TRUE(text[0] == ' ' || text[0] == '-') << text;
        EXPECT_EQ(text[1], '-') << text;
        EXPECT_NE(text[2], ' ') << text;
        EXPECT_EQ(text[3], ' ') << text;
    }
}

// Each true-colour resolution repeats one of the normal modes' resolutions,
// and both lists offer 640x480.
TEST(StringTable, ResolutionLists) {
    for (int id = 308; id <= 311; ++id) EXPECT_STREQ(res::stringTableText(id), res::stringTableText(id - 4)) << id;
    EXPECT_STREQ(res::stringTableText(304), "640x480");
}

}  // namespace
