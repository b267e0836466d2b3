// The formats netpbm's programs write, each read back by netpbm's reader of
// it and compared pixel by pixel: with the input for the colour formats, with
// the converter's own PBM of it (the same threshold) for the one-bit ones, on
// the page the format has. And how a failing writer program is reported.
#include "converter_fixture.h"
#include "outside_readers.h"
#include "test_images.h"

#include "converter/failure.h"
#include "converter/writers/program.h"

using namespace converter_test;

namespace {

// Written with 8 bits per sample, as every reader here reads it alike.
Magick::Image eightBit(Magick::Image image) {
    image.depth(8);
    return image;
}

// The one-bit image on a white page of w x h, at (x, y).
outside::Pixels onPage(const outside::Pixels& image, unsigned w, unsigned h, unsigned x, unsigned y) {
    outside::Pixels page{w, h, std::vector<uint8_t>(std::size_t(w) * h * 3, 255)};
    for (unsigned row = 0; row < image.height; ++row)
        for (unsigned col = 0; col < image.width; ++col)
            for (unsigned c = 0; c < 3; ++c)
                page.rgb[((std::size_t(row) + y) * w + col + x) * 3 + c] = image.at(col, row, c);
    return page;
}

enum class Reference { Input, ConvertersPbm };

struct NetpbmCase {
    const char* name;
    const char* format;
    const char* output;
    std::vector<std::string> reader;  // reads the file on its standard input
    Reference reference;
    // The page the reader gives for the 16x12 image, and where the image lies on it.
    unsigned pageWidth = 16, pageHeight = 12, x = 0, y = 0;
};

void PrintTo(const NetpbmCase& c, std::ostream* os) { *os << c.name; }

const NetpbmCase kCases[] = {
    {"ilbm", "-i", "out.iff", {"/usr/bin/ilbmtoppm"}, Reference::Input},
    {"utah_rle", "--u", "out.rle", {"/usr/bin/rletopnm"}, Reference::Input},
    {"sun_raster_rle", "-s1", "out.ras", {"/usr/bin/rasttopnm"}, Reference::Input},
    {"gem", "--g", "out.img", {"/usr/bin/gemtopnm"}, Reference::ConvertersPbm},
    {"sun_icon", "--N", "out.icon", {"/usr/bin/sunicontopnm"}, Reference::ConvertersPbm, 16, 12, 0, 0},
    // A page of 576x720 with the image at its centre.
    {"macpaint", "--t0", "out.mac", {"/usr/bin/macptopbm"}, Reference::ConvertersPbm, 576, 720, 280, 354},
    {"macpaint_in_macbinary", "--t1", "out.mac", {"/usr/bin/macptopbm", "-extraskip", "128"},
     Reference::ConvertersPbm, 576, 720, 280, 354},
};

class NetpbmWriter : public ConverterTest, public ::testing::WithParamInterface<NetpbmCase> {};

TEST_P(NetpbmWriter, IsReadBackByNetpbm) {
    const NetpbmCase& c = GetParam();
    eightBit(testimages::colourful(16, 12)).write(path("in.png"));
    const Outcome o = kalvine({"@in.png", std::string("@") + c.output, c.format});
    ASSERT_EQ(o.status, 0) << o.err;
    ASSERT_EQ(outside::run(c.reader, path(c.output), path("back.pnm")), 0);
    const outside::Pixels back = outside::pillow(path("back.pnm"));
    outside::Pixels expected;
    if (c.reference == Reference::Input) {
        expected = outside::pillow(path("in.png"));
    } else {
        ASSERT_EQ(kalvine({"@in.png", "@same.pbm", "-k"}).status, 0);
        expected = onPage(outside::pillow(path("same.pbm")), c.pageWidth, c.pageHeight, c.x, c.y);
    }
    ASSERT_EQ(back.width, expected.width);
    ASSERT_EQ(back.height, expected.height);
    EXPECT_EQ(outside::largestDifference(back, expected), 0);
    EXPECT_EQ(strayFiles({"in.png", c.output, "back.pnm", "same.pbm"}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Formats, NetpbmWriter, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The Sun icon's width is a multiple of 16: a narrower image is centred on it.
TEST_F(ConverterTest, ASunIconIsPaddedToSixteenPixels) {
    eightBit(testimages::colourful(20, 5)).write(path("in.png"));
    ASSERT_EQ(kalvine({"@in.png", "@out.icon", "--N"}).status, 0);
    ASSERT_EQ(kalvine({"@in.png", "@same.pbm", "-k"}).status, 0);
    ASSERT_EQ(outside::run({"/usr/bin/sunicontopnm"}, path("out.icon"), path("back.pnm")), 0);
    const outside::Pixels back = outside::pillow(path("back.pnm"));
    EXPECT_EQ(outside::largestDifference(back, onPage(outside::pillow(path("same.pbm")), 32, 5, 6, 0)), 0);
}

// The file's resource fork is empty; a Macintosh knows it for MacPaint's.
TEST_F(ConverterTest, MacPaintInMacBinaryNamesItsType) {
    eightBit(testimages::colourful(16, 12)).write(path("in.png"));
    ASSERT_EQ(kalvine({"@in.png", "@plain.mac", "--t0"}).status, 0);
    ASSERT_EQ(kalvine({"@in.png", "@page.mac", "--t1"}).status, 0);
    const std::string plain = readFile("plain.mac"), b = readFile("page.mac");
    EXPECT_EQ(b.substr(1, 9), "\x08page.mac");
    EXPECT_EQ(b.substr(65, 8), "PNTGMPNT");
    EXPECT_EQ(b.substr(128, plain.size()), plain);
    EXPECT_EQ(b.size() % 128, 0u);
}

// Puzzle has no reader anywhere; its layout is the program's: the width and
// the height (32 bits, big-endian), the number of colours (a byte, 0 for
// 256), the colour map, then one index per pixel.
outside::Pixels readPuzzle(const std::string& b) {
    auto word = [&](std::size_t at) {
        uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
        return v;
    };
    outside::Pixels p{word(0), word(4), {}};
    const std::size_t colours = static_cast<unsigned char>(b.at(8)) ? static_cast<unsigned char>(b[8]) : 256;
    const std::size_t pixelsAt = 9 + colours * 3;
    if (b.size() != pixelsAt + std::size_t(p.width) * p.height) return {};
    for (std::size_t i = pixelsAt; i < b.size(); ++i) {
        const std::size_t index = static_cast<unsigned char>(b[i]);
        if (index >= colours) return {};
        for (std::size_t c = 0; c < 3; ++c) p.rgb.push_back(static_cast<uint8_t>(b[9 + index * 3 + c]));
    }
    return p;
}

TEST_F(ConverterTest, PuzzleHoldsTheImageInItsLayout) {
    eightBit(testimages::colourful(16, 12)).write(path("in.png"));  // 192 colours
    ASSERT_EQ(kalvine({"@in.png", "@out.puz", "--U"}).status, 0);
    const outside::Pixels back = readPuzzle(readFile("out.puz"));
    ASSERT_EQ(back.width, 16u);
    EXPECT_EQ(outside::largestDifference(back, outside::pillow(path("in.png"))), 0);
}

TEST_F(ConverterTest, PuzzleReducesAnImageOfMoreColours) {
    eightBit(testimages::colourful(40, 30)).write(path("in.png"));
    const Outcome o = kalvine({"@in.png", "@out.puz", "--U"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("colours reduced to 256 for Puzzle"), std::string::npos) << o.out;
    const outside::Pixels back = readPuzzle(readFile("out.puz"));
    ASSERT_EQ(back.width, 40u);
    EXPECT_LE(outside::largestDifference(back, outside::pillow(path("in.png"))), 32);
}

// A writer program's failure is the converter's status 1 with its message.
TEST(WriterProgram, ItsFailureIsReportedWithItsMessage) {
    try {
        kalvine::runWriterProgram("/usr/bin/pnmtorle", {}, "not a PNM at all");
        FAIL() << "no failure";
    } catch (const kalvine::Failure& f) {
        EXPECT_EQ(f.status(), kalvine::kExitFailure);
        EXPECT_TRUE(std::string(f.what()).starts_with("pnmtorle: ")) << f.what();
        EXPECT_GT(std::string(f.what()).size(), std::string("pnmtorle: ").size()) << f.what();
    }
    try {
        kalvine::runWriterProgram("/usr/bin/no-such-writer", {}, "P1\n1 1\n0\n");
        FAIL() << "no failure";
    } catch (const kalvine::Failure& f) {
        EXPECT_EQ(f.status(), kalvine::kExitFailure);
        EXPECT_EQ(std::string(f.what()), "no-such-writer: cannot be run: No such file or directory");
    }
}

TEST(WriterProgram, OneThatTakesTooLongIsStopped) {
    try {
        kalvine::runWriterProgram("/usr/bin/sleep", {"30"}, "", 1);
        FAIL() << "no failure";
    } catch (const kalvine::Failure& f) {
        EXPECT_EQ(f.status(), kalvine::kExitFailure);
        EXPECT_EQ(std::string(f.what()), "sleep: took longer than 1 seconds");
    }
}

// The program's standard output is what it wrote; its input is ours.
TEST(WriterProgram, GivesWhatTheProgramWrote) {
    EXPECT_EQ(kalvine::runWriterProgram("/usr/bin/cat", {}, std::string("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
