// A true-colour image with no more colours than a GIF holds is written with
// exactly its colours, without the library's quantizer and the memory its
// tables take.
#include "converter_fixture.h"
#include "converter_process.h"
#include "outside_readers.h"

using namespace converter_test;

namespace {

class GifColourMap : public ConverterTest {};

// An opaque RGB image of `colours` distinct colours (512 at most), repeated
// across its pixels.
Magick::Image colourful(unsigned width, unsigned height, unsigned colours) {
    Magick::Image image(Magick::Geometry(width, height), Magick::Color("black"));
    image.type(Magick::TrueColorType);
    image.modifyImage();
    Magick::PixelPacket* p = image.getPixels(0, 0, width, height);
    for (unsigned i = 0; i < width * height; ++i) {
        const unsigned c = i % colours;
        p[i].red = Magick::Quantum((c % 256) * 257);
        p[i].green = Magick::Quantum((c / 256) * 255 * 257);
        p[i].blue = Magick::Quantum(((c * 91) % 256) * 257);
        p[i].opacity = 0;
    }
    image.syncPixels();
    return image;
}

TEST_F(GifColourMap, FewColoursAreWrittenExactlyAndManyStillConvert) {
    struct Case {
        const char* name;
        unsigned width, height, colours;
        bool exact;
    } cases[] = {
        {"one pixel", 1, 1, 1, true},
        {"two colours", 7, 3, 2, true},
        {"all 256", 32, 16, 256, true},
        {"257, quantized by the coder", 32, 16, 257, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Magick::Image source = colourful(c.width, c.height, c.colours);
        source.write(path("in.png"));
        ASSERT_EQ(kalvine({"@in.png", "@out.gif", "-o"}).status, 0);
        const outside::Pixels back = outside::pillow(path("out.gif"));
        ASSERT_EQ(back.width, c.width);
        ASSERT_EQ(back.height, c.height);
        const int difference = outside::largestDifference(back, outside::pixelsOf(source));
        if (c.exact)
            EXPECT_EQ(difference, 0);
        else
            EXPECT_GT(difference, 0);
    }
}

// The quantizer's tables alone took 128 MiB, for one pixel too: true colour,
// grey, and grey reduced to a palette of its own.
TEST_F(GifColourMap, AOnePixelGifTakesLittleMemory) {
    struct Case {
        const char* name;
        bool grey;
        const char* option;
    } cases[] = {
        {"colour", false, "-o"},
        {"grey", true, "-o"},
        {"grey, black and white", true, "-b"},
        {"grey, 16 colours", true, "-c16"},
        {"colour, 16 colours", false, "-c16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Magick::Image image(Magick::Geometry(1, 1), Magick::Color(c.grey ? "gray40" : "orange"));
        image.write(path("in.png"));
        Process p = startKalvineMeasured(dir_, {path("in.png"), path("out.gif"), "-o", c.option});
        EXPECT_EQ(p.wait(), 0) << p.err();
        EXPECT_GT(p.peakKiB, 0);
        EXPECT_LT(p.peakKiB, 64L * 1024) << "peak resident KiB";
    }
}

}  // namespace
