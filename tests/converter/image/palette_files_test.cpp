// The palette files -f and -F read: one fixture of each kind, each giving its
// four colours; damaged ones refused with the reason; anything else left to
// be read as an image.
#include "converter/image/palette_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

using namespace kalvine;

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(VIVIRO_SOURCE_DIR "/tests/converter/palettes/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Black, red, sky blue and white; Dr. Halo's levels go to 63, as a VGA's.
const Palette kFour = {{0, 0, 0}, {255, 0, 0}, {0, 128, 255}, {255, 255, 255}};
const Palette kFourOf63 = {{0, 0, 0}, {255, 0, 0}, {0, 255.0f * 32 / 63, 255}, {255, 255, 255}};

TEST(PaletteFiles, EachKindGivesItsColours) {
    struct Case {
        const char* file;
        const char* kind;
        const Palette& colours;
    };
    const Case cases[] = {
        {"jasc.pal", "JASC-PAL", kFour},
        {"riff.pal", "Microsoft RIFF PAL", kFour},
        {"halo.pal", "Dr. Halo PAL", kFourOf63},
        {"gimp.gpl", "GIMP GPL", kFour},
    };
    for (const Case& c : cases) {
        const std::string bytes = fixture(c.file);
        ASSERT_FALSE(bytes.empty()) << c.file;
        const std::optional<PaletteFile> read = readPaletteFile(bytes);
        ASSERT_TRUE(read) << c.file;
        EXPECT_EQ(read->kind, c.kind);
        ASSERT_EQ(read->colours.size(), c.colours.size()) << c.file;
        for (std::size_t i = 0; i < c.colours.size(); ++i) {
            EXPECT_FLOAT_EQ(read->colours[i].r, c.colours[i].r) << c.file << " " << i;
            EXPECT_FLOAT_EQ(read->colours[i].g, c.colours[i].g) << c.file << " " << i;
            EXPECT_FLOAT_EQ(read->colours[i].b, c.colours[i].b) << c.file << " " << i;
        }
    }
}

TEST(PaletteFiles, LineEndsOfEitherKindAndGimpsCommentsAreRead) {
    const auto read = readPaletteFile("JASC-PAL\n0100\n2\n1 2 3\n4 5 6\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->colours, (Palette{{1, 2, 3}, {4, 5, 6}}));
    const auto gimp = readPaletteFile("GIMP Palette\r\n# made by hand\r\n\r\n10 20 30 Untitled\r\n");
    ASSERT_TRUE(gimp);
    EXPECT_EQ(gimp->colours, (Palette{{10, 20, 30}}));
}

// A file that begins as a palette but is not a whole one is refused, and why.
TEST(PaletteFiles, ADamagedOneIsRefusedWithTheReason) {
    std::string riff = fixture("riff.pal");
    riff.resize(riff.size() - 4);  // the last entry cut off, the sizes left as they were
    std::string halo = fixture("halo.pal");
    halo[14] = 10;  // the largest red level below the entries' 63
    struct Case {
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"JASC-PAL\r\n0100\r\n3\r\n0 0 0\r\n1 1 1\r\n", "a damaged JASC-PAL file: it ends before its 3 entries"},
        {"JASC-PAL\r\n0100\r\n1\r\n0 0 256\r\n", "a damaged JASC-PAL file: entry 0 is not three levels of 0 to 255"},
        {"JASC-PAL\r\n0200\r\n1\r\n0 0 0\r\n", "a damaged JASC-PAL file: its second line is not its version, 0100"},
        {"GIMP Palette\nName: x\n", "a damaged GIMP GPL file: it has no entries"},
        {"GIMP Palette\n1 2\n", "a damaged GIMP GPL file: entry 0 is not three levels of 0 to 255"},
        {riff, "a damaged Microsoft RIFF PAL file: it ends within its data chunk"},
        {std::string("RIFF\x04\0\0\0PAL ", 12), "a damaged Microsoft RIFF PAL file: it has no data chunk"},
        {halo, "a damaged Dr. Halo PAL file: entry 1 is above its largest level"},
        {halo.substr(0, 50), "a damaged Dr. Halo PAL file: it ends before its 4 entries"},
    };
    for (const Case& c : cases) {
        try {
            readPaletteFile(c.bytes);
            ADD_FAILURE() << "read: " << c.reason;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.reason);
        }
    }
}

TEST(PaletteFiles, AnythingElseIsNoPaletteFile) {
    for (const std::string& bytes :
         {std::string("\x89PNG\r\n\x1a\n"), std::string("GIF89a"), std::string("JASC-PALETTE"), std::string("AH"),
          std::string("RIFF\x04\0\0\0WAVE", 12), std::string()})
        EXPECT_FALSE(readPaletteFile(bytes)) << bytes;
}

}  // namespace
