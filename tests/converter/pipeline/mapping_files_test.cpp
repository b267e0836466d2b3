// -f (Match Palette) and -F (False Colour) with the palette files users
// have: one of each kind, the converter's own -L output and the palette a
// Dr. Halo CUT is written with; and what is neither refused by name.
#include "converter_fixture.h"
#include "test_images.h"

#include <set>
#include <tuple>

namespace converter_test {
namespace {

using Colour = std::tuple<int, int, int>;

std::string fixture(const std::string& name) { return VIVIRO_SOURCE_DIR "/tests/converter/palettes/" + name; }

class MappingFiles : public ConverterTest {
protected:
    std::set<Colour> coloursOf(const std::string& name) { return testimages::colours(readBack(name)); }
};

const std::set<Colour> kFour = {{0, 0, 0}, {255, 0, 0}, {0, 128, 255}, {255, 255, 255}};
const std::set<Colour> kFourOf63 = {{0, 0, 0}, {255, 0, 0}, {0, 130, 255}, {255, 255, 255}};  // 32 of 63

TEST_F(MappingFiles, MatchPaletteTakesTheColoursOfEachKindOfPaletteFile) {
    makeImage("in.png", "32x24");
    for (const auto& [file, colours] : {std::pair{"jasc.pal", kFour}, std::pair{"riff.pal", kFour},
                                        std::pair{"halo.pal", kFourOf63}, std::pair{"gimp.gpl", kFour}}) {
        const Outcome o = kalvine({"@in.png", "@out.png", "-f", fixture(file), "-o"});
        ASSERT_EQ(o.status, 0) << file << ": " << o.err;
        const std::set<Colour> used = coloursOf("out.png");
        EXPECT_GT(used.size(), 1u) << file;
        for (const Colour& c : used) EXPECT_TRUE(colours.count(c)) << file;
    }
}

TEST_F(MappingFiles, FalseColourTakesThePaletteAsItsRamp) {
    // A grey ramp from black to white: each grey takes the entry of its level.
    Magick::Image ramp(Magick::Geometry(64, 4), Magick::Color("black"));
    ramp.read("gradient:black-white");
    ramp.extent(Magick::Geometry(64, 4));
    ramp.rotate(90);
    ramp.write(path("greys.png"));
    const Outcome o = kalvine({"@greys.png", "@out.png", "-F", fixture("gimp.gpl")});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(coloursOf("out.png"), kFour);
}

// The converter's own palettes: -L's JASC-PAL, and the .pal a Dr. Halo CUT is written with.
TEST_F(MappingFiles, TheConvertersOwnPalettesAreRead) {
    makePalettedImage("four.gif");
    ASSERT_EQ(kalvine({"@four.gif", "-L", "@STD.PAL"}).status, 0);
    ASSERT_EQ(kalvine({"@four.gif", "@cut.cut", "--C"}).status, 0);
    ASSERT_TRUE(exists("cut.pal"));
    makeImage("in.png", "32x24");
    const std::set<Colour> palette = coloursOf("four.gif");
    for (const char* file : {"STD.PAL", "cut.pal"}) {
        const Outcome o = kalvine({"@in.png", "@out.png", "-f", "@" + std::string(file), "-o"});
        ASSERT_EQ(o.status, 0) << file << ": " << o.err;
        for (const Colour& c : coloursOf("out.png")) EXPECT_TRUE(palette.count(c)) << file;
    }
}

TEST_F(MappingFiles, WhatIsNeitherAPaletteNorAnImageIsRefusedNamingWhatWasExpected) {
    makeImage("in.png");
    writeFile("notes.txt", "red green blue\n");
    writeFile("cut.pal", "JASC-PAL\r\n0100\r\n2\r\n0 0 0\r\n");
    struct Case {
        const char* sw;
        const char* file;
        std::string message;
    };
    const Case cases[] = {
        {"-f", "notes.txt",
         "-f " + named("notes.txt") +
             ": neither a palette file (JASC-PAL, Microsoft RIFF PAL, Dr. Halo PAL or GIMP GPL) nor an image the "
             "converter reads: "},
        {"-F", "cut.pal", "-F " + named("cut.pal") + ": a damaged JASC-PAL file: it ends before its 2 entries"},
        {"-f", "missing.pal", "-f " + named("missing.pal") + ": no such file or directory"},
    };
    for (const Case& c : cases) {
        const Outcome o = kalvine({"@in.png", "@out.gif", c.sw, std::string("@") + c.file});
        EXPECT_EQ(o.status, 5) << c.file;
        // Told as a fault of the input's conversion, the mapping file named.
        EXPECT_TRUE(o.err.starts_with("kalvine: " + named("in.png") + ": " + c.message)) << o.err;
        EXPECT_FALSE(exists("out.gif")) << c.file;
    }
}

}  // namespace
}  // namespace converter_test
