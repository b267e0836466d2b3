// One line each, run through the converter: what --W must say of it, and what
// its progress line must not claim. A switch that did nothing, did less than
// it asks, or lost to a later one is named; one that did what it asks is not.
#include "converter_fixture.h"

#include <sstream>

using namespace converter_test;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

struct Line {
    const char* source;     // a file of the fixture's
    const char* line;       // the output name and switches; @NAME is a file of the test's
    const char* told;       // what --W must print ("" for nothing of `about`)
    const char* about;      // with an empty `told`: a word --W must not print
    const char* unclaimed;  // what the progress line must not say ("" for nothing)
};

void PrintTo(const Line& l, std::ostream* os) { *os << l.source << " " << l.line; }

const Line kLines[] = {
    // A switch given twice: the later holds, the earlier is named.
    {"photo.png", "@out -j32 -j80", "'-j32' has no effect: '-j80', given after it, takes its place", "", ""},
    {"photo.png", "@out -w -j", "'-w' has no effect: '-j', given after it, takes its place", "", ""},
    {"photo.png", "@out.png -8 -24", "'-8' has no effect: '-24', given after it, takes its place", "", "colours"},
    {"photo.png", "@out.png -8 -8", "", "has no effect", ""},
    // Colour counts: as asked where the image has the colours, else how many.
    {"grey.png", "@out.png -c16", "", "colours", ""},
    {"twelve.png", "@out.png -c16", "-c16: the image has 12 colours, each kept", "", ""},
    {"twelve.png", "@out.png -c32 8", "-c32 8: the image has 12 colours, each kept", "", ""},
    {"twelve.png", "@out.png -c16 8", "", "the image has", ""},
    // The reserved entries come out of the count, for a fixed palette too.
    {"photo.png", "@out.gif -E -c8 2",
     "-E: the first 6 of its 16 colours are used: the colour map holds 8 entries, 2 of them reserved (-c8 2)", "", ""},
    {"photo.png", "@out.gif -E -c32 4", "", "colours are used", ""},
    // -b keeps a palette's greys.
    {"photo.png", "@out.gif -b -E", "-b: the 4 greys of the 16 colours of -E are used", "", "black and white"},
    {"photo.png", "@out.gif -b -f @colours.gif", "-b: -f", "", ""},
    {"photo.png", "@out.gif -b -u -c16", "", "greys", "black and white"},
    // A dither's parts that its type does not do.
    {"photo.png", "@out.gif -8 -d21 5", "the perturbation has no effect on an ordered dither", "", ""},
    {"photo.png", "@out.gif -8 -ds22", "-ds22 0: serpentine has no effect on an ordered dither", "", "serpentine"},
    {"photo.png", "@out.gif -8 -ds1 5", "", "dither", ""},
    {"photo.png", "@out.png -ds0 3", "serpentine and the perturbation have no effect without a dither", "", ""},
    // The offset and D where the file has no field for them.
    {"photo.png", "@out -w0 -_10p20p", "Windows Bitmap (BMP) holds no offset on a page", "", "offset"},
    {"photo.png", "@out -n0 D300 300", "Silicon Graphics Image (SGI) holds no resolution: D300 300 has no effect", "",
     "resolution"},
    {"photo.png", "@out -a0 D50", "Targa holds no pixel aspect: D50 has no effect", "", "pixel aspect"},
    {"photo.png", "@out -j -_0p5p", "JPEG/JFIF holds no offset on a page", "", "offset"},
    {"photo.png", "@out -j D50", "", "aspect", ""},
    {"photo.png", "@out -P0 D300 150", "holds one resolution for both axes: D300 150 is written as 300 dpi", "", ""},
    {"photo.png", "@out -g1 D10", "GIF89a holds a pixel aspect of 25% at least: D10 is written as 25%", "", ""},
    {"photo.png", "@out -g0 D50", "GIF holds no pixel aspect: D50 has no effect", "", "pixel aspect"},
    {"photo.png", "@out.png -_10p20p D300 150", "", "holds no", ""},
    {"photo.png", "@out -t5 -_10p20p D300 150", "", "holds no", ""},
    // -L's palette image: lossy where the format is.
    {"photo.png", "-L @out.jpg", "JPEG is lossy", "", ""},
    {"photo.png", "-L @out.gif", "", "lossy", ""},
};

class WarningsTable : public ConverterTest, public ::testing::WithParamInterface<Line> {
protected:
    void SetUp() override {
        ConverterTest::SetUp();
        makeImage("photo.png", "40x30");
        // 256 greys down, as a ramp: the library's quantizer alone gives 11 of 16.
        Magick::Image grey(Magick::Geometry(8, 256), Magick::Color("white"));
        grey.read("gradient:black-white");
        grey.type(Magick::GrayscaleType);
        grey.write(path("grey.png"));
        Magick::Image twelve(Magick::Geometry(12, 2), Magick::Color("black"));
        for (ssize_t x = 0; x < 12; ++x)
            for (ssize_t y = 0; y < 2; ++y)
                twelve.pixelColor(x, y, Magick::ColorRGB(double(x) / 11.0, 1 - double(x) / 11.0, 0.5));
        twelve.write(path("twelve.png"));
        Magick::Image colours(Magick::Geometry(2, 1), Magick::Color("red"));
        colours.pixelColor(1, 0, Magick::Color("blue"));
        colours.write(path("colours.gif"));
    }
};

TEST_P(WarningsTable, SaysWhatIsNotDone) {
    const Line& l = GetParam();
    std::vector<std::string> args = {"@" + std::string(l.source)};
    for (const std::string& w : words(l.line)) args.push_back(w);
    args.insert(args.end(), {"--W", "-o"});
    const Outcome o = kalvine(args);
    ASSERT_EQ(o.status, 0) << o.err;
    if (*l.told) {
        EXPECT_TRUE(has(o.err, l.told)) << o.err;
    } else {
        EXPECT_FALSE(has(o.err, l.about)) << o.err;
    }
    if (*l.unclaimed) {
        EXPECT_FALSE(has(o.out, l.unclaimed)) << o.out;
    }
    // Without --W the same line warns of nothing.
    args.erase(args.end() - 2);
    EXPECT_EQ(kalvine(args).err, "");
}

INSTANTIATE_TEST_SUITE_P(Converter, WarningsTable, ::testing::ValuesIn(kLines));

}  // namespace
