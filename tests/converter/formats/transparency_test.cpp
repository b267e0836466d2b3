// Transparency is kept where the format's file holds it in the form written,
// and --W says where it is lost: one line of switches, the words it must
// print, and whether the file read back is transparent.
#include "converter_fixture.h"

using namespace converter_test;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Sixteen by twelve, four colours, its top left quarter wholly transparent.
void makeTransparentPng(const std::string& file) {
    Magick::Image image(Magick::Geometry(16, 12), Magick::Color("red"));
    image.fillColor("blue");
    image.draw(Magick::DrawableRectangle(8, 0, 15, 11));
    image.fillColor("green");
    image.draw(Magick::DrawableRectangle(0, 8, 7, 11));
    image.matte(true);
    for (ssize_t y = 0; y < 6; ++y)
        for (ssize_t x = 0; x < 8; ++x) image.pixelColor(x, y, Magick::Color("transparent"));
    image.write(file);
}

TEST_F(ConverterTest, TransparencyIsKeptWhereTheFormatHoldsItAndToldWhereNot) {
    struct Case {
        std::vector<std::string> switches;
        const char* output;
        const char* told;  // "" when the file keeps the transparency
    };
    const Case cases[] = {
        {{"-8"}, "out.png", ""},
        {{"-c8", "0"}, "out.png", ""},
        {{"-E"}, "out.png", ""},
        {{"-u"}, "out.png", ""},
        {{"-b"}, "out.png", ""},
        {{"-g1", "-b"}, "out.gif", ""},
        {{"-g1", "-8"}, "out.gif", ""},
        {{"-w0", "-32"}, "out.bmp", ""},
        {{"-t1"}, "out.tif", ""},
        {{"-a0"}, "out.tga", ""},
        {{"-a0", "-16"}, "out.tga", ""},
        {{}, "out.heic", ""},
        {{}, "out.avif", ""},
        {{"--x"}, "out.xpm", ""},
        {{"-g0"}, "out.gif", "GIF (-g0) holds no transparency: the transparent pixels are written in their colour"},
        {{"-w0"},
         "out.bmp",
         "holds no transparency in true colour: the transparent pixels are written in their colour "
         "(it holds it in -32)"},
        {{"-w1", "-8"}, "out.bmp", "holds no transparency in a palette"},
        {{"-t1", "-8"}, "out.tif", "TIFF (-t1) holds no transparency in a palette"},
        {{"-a0", "-24"}, "out.tga", "Targa (-a0) holds no transparency in -24"},
        {{"-j"}, "out.jpg", "JPEG/JFIF holds no transparency"},
        {{"-p0"}, "out.pcx", "PCX (-p0) holds no transparency"},
        {{}, "out.ppm", "ppm holds no transparency"},
    };
    makeTransparentPng(path("in.png"));
    for (const Case& c : cases) {
        std::vector<std::string> args = {"@in.png", std::string("@") + c.output, "--W", "-o", "-Q"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        const Outcome o = kalvine(args);
        const std::string line = std::string(c.output) + (c.switches.empty() ? "" : " " + c.switches[0]);
        ASSERT_EQ(o.status, 0) << line << ": " << o.err;
        EXPECT_EQ(has(o.err, "holds no transparency"), *c.told != '\0') << line << ": " << o.err;
        if (*c.told) {
            EXPECT_TRUE(has(o.err, c.told)) << line << ": " << o.err;
            continue;
        }
        // Read back by the converter itself: the quarter is transparent, the rest is not.
        ASSERT_EQ(kalvine({std::string("@") + c.output, "@back.png", "-o", "-Q"}).status, 0) << line;
        const Magick::Image back = readBack("back.png");
        ASSERT_TRUE(back.matte()) << line;
        EXPECT_GT(Magick::ColorRGB(back.pixelColor(2, 2)).alpha(), 0.5) << line;   // transparent
        EXPECT_LT(Magick::ColorRGB(back.pixelColor(12, 9)).alpha(), 0.5) << line;  // opaque
    }
}

// A palette holds whole transparency only: a pixel half transparent is made one or the other, and --W says so.
TEST_F(ConverterTest, APaletteOfPartlyTransparentPixelsSaysSo) {
    Magick::Image image(Magick::Geometry(8, 8), Magick::Color("red"));
    image.matte(true);
    image.pixelColor(1, 1, Magick::Color(0, 0, 65535, 20000));
    image.write(path("in.png"));
    const Outcome o = kalvine({"@in.png", "@out.png", "-8", "--W"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(has(o.err, "a palette holds whole transparency only")) << o.err;
    EXPECT_FALSE(has(kalvine({"@in.png", "@plain.png", "--W"}).err, "whole transparency")) << "no palette, no word";
}

}  // namespace
