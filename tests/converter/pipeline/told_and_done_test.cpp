// Switches that reach the file as they read, or are named under --W where
// they cannot: the true-colour depths, -L's palette, -u's count, GIF87a's
// lost transparency.
#include "converter_fixture.h"

using namespace converter_test;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ToldAndDone : public ConverterTest {
protected:
    // Twelve by eight with a transparent quarter, as a GIF palette.
    void makeTransparentGif(const std::string& name) {
        Magick::Image image(Magick::Geometry(12, 8), Magick::Color("red"));
        image.fillColor("blue");
        image.draw(Magick::DrawableRectangle(6, 0, 11, 7));
        image.matte(true);
        for (ssize_t y = 0; y < 4; ++y)
            for (ssize_t x = 0; x < 6; ++x) image.pixelColor(x, y, Magick::Color("transparent"));
        image.write(path(name));
    }
};

// A depth the format holds is written without a word; one it lacks is named, with what is written instead.
TEST_F(ToldAndDone, ADepthTheFormatLacksIsNamed) {
    struct Case {
        const char* format;
        const char* depth;
        const char* warning;  // "" when the file holds the depth
    };
    const Case cases[] = {
        {"-g1", "-24", "GIF holds no 24-bit true colour: written with 256 colours at most"},
        {"-j", "-32", "JPEG/JFIF holds no 32-bit true colour: written at 24 bits a pixel, without alpha"},
        {"-t1", "-16", "TIFF holds no 16-bit true colour: written at 24 bits a pixel"},
        {"-k", "-24", "Portable BitMap (PBM) holds no 24-bit true colour: written in black and white"},
        {"-w10", "-24", "holds no 24-bit true colour: written at 32 bits a pixel"},
        {"-w0", "-16", ""},
        {"-a0", "-15", ""},
        {"-t1", "-32", ""},
        {"-j", "-24", ""},
    };
    makeImage("in.png");
    for (const Case& c : cases) {
        const Outcome o = kalvine({"@in.png", "@out", c.format, c.depth, "--W", "-o"});
        ASSERT_EQ(o.status, 0) << c.format << c.depth << o.err;
        const bool named = has(o.err, "true colour");
        EXPECT_EQ(named, *c.warning != '\0') << c.format << " " << c.depth << ": " << o.err;
        // The progress line claims the depth only where the file has it.
        EXPECT_EQ(has(o.out, ", " + std::string(c.depth + 1) + " bits,"), !named) << c.format << " " << o.out;
        if (*c.warning) {
            EXPECT_TRUE(has(o.err, c.warning)) << c.format << " " << c.depth << ": " << o.err;
        }
    }
}

// PNG's writer keeps a palette whenever the colours fit one, unless a depth is asked.
TEST_F(ToldAndDone, APalettedImageAskedForTrueColourIsWrittenSo) {
    makePalettedImage("in.gif");
    ASSERT_EQ(kalvine({"@in.gif", "@plain.png"}).status, 0);
    ASSERT_EQ(kalvine({"@in.gif", "@rgb.png", "-24"}).status, 0);
    ASSERT_EQ(kalvine({"@in.gif", "@rgba.png", "-32"}).status, 0);
    // The colour type of the IHDR chunk: 3 palette, 2 RGB, 6 RGB and alpha.
    EXPECT_EQ(readFile("plain.png")[25], 3);
    EXPECT_EQ(readFile("rgb.png")[25], 2);
    EXPECT_EQ(readFile("rgba.png")[25], 6);
}

TEST_F(ToldAndDone, GifVersion87LosesTransparencyAndSaysSo) {
    makeTransparentGif("in.gif");
    makeImage("opaque.png");
    const std::string warning = "GIF (-g0) holds no transparency";
    EXPECT_TRUE(has(kalvine({"@in.gif", "@a.gif", "-g0", "--W"}).err, warning));
    EXPECT_FALSE(has(kalvine({"@in.gif", "@b.gif", "-g1", "--W"}).err, warning));
    EXPECT_FALSE(has(kalvine({"@opaque.png", "@c.gif", "-g0", "--W"}).err, warning));
    EXPECT_FALSE(has(kalvine({"@in.gif", "@d.gif", "-g0"}).err, warning));
}

TEST_F(ToldAndDone, UniformGivesTheCountAskedWhereAGridCan) {
    makeImage("in.png", "64x48");
    struct Case {
        const char* count;
        std::size_t colours;
        bool told;
    };
    const Case cases[] = {{"-c16", 16, false}, {"-c32", 32, false}, {"-c27", 27, false}, {"-c17", 16, true}};
    for (const Case& c : cases) {
        const Outcome o = kalvine({"@in.png", "@out.png", "-u", c.count, "--W", "-o"});
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(has(o.err, "-u: a uniform grid of"), c.told) << c.count << ": " << o.err;
        // The progress line tells the palette's size.
        EXPECT_TRUE(has(o.out, ", " + std::to_string(c.colours) + " colours,")) << c.count << ": " << o.out;
    }
}

// -L writes the palette the colour switches make; those that change nothing of a palette are named.
TEST_F(ToldAndDone, ThePaletteFollowsTheColourSwitches) {
    makeImage("in.png", "64x48");
    struct Case {
        std::vector<std::string> switches;
        unsigned entries;
        bool exactly;  // a fixed palette's count; the library's quantizer may choose fewer than asked
    };
    const Case cases[] = {
        {{"-c16"}, 16, false}, {{"-c8", "4"}, 8, false},   {{"-E"}, 16, true},
        {{"-u"}, 256, true},   {{"-u", "-c27"}, 27, true}, {{"-b"}, 2, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"@in.png", "-L", "@p.pal", "-o", "-Q"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        ASSERT_EQ(kalvine(args).status, 0);
        const std::string text = readFile("p.pal");
        ASSERT_TRUE(text.starts_with("JASC-PAL\r\n0100\r\n")) << text;
        const unsigned entries = unsigned(std::stoul(text.substr(15)));
        if (c.exactly) {
            EXPECT_EQ(entries, c.entries) << c.switches[0];
        } else {
            EXPECT_LE(entries, c.entries) << c.switches[0];
            EXPECT_GT(entries, 2u) << c.switches[0];
        }
    }
    // Negated: the input's colour map, each entry negated.
    makePalettedImage("four.gif");
    ASSERT_EQ(kalvine({"@four.gif", "-L", "@negated.pal", "-N"}).status, 0);
    const std::string negated = readFile("negated.pal");
    EXPECT_TRUE(has(negated, "\r\n4\r\n")) << negated;
    for (const char* entry : {"0 255 255\r\n", "255 255 0\r\n", "255 255 255\r\n", "0 0 0\r\n"})
        EXPECT_TRUE(has(negated, entry)) << entry << negated;

    const Outcome o = kalvine({"@in.png", "-L", "@q.pal", "-X10", "-ds1", "0", "-24", "-^", "--W", "-Q"});
    ASSERT_EQ(o.status, 0);
    for (const char* s : {"-X", "-d", "-24", "-^"})
        EXPECT_TRUE(has(o.err, std::string("-L writes a palette: ") + s + " has no effect on it")) << s << o.err;
    EXPECT_FALSE(has(kalvine({"@in.png", "-L", "@r.pal", "-c16", "--W", "-Q"}).err, "has no effect"));
}

}  // namespace
