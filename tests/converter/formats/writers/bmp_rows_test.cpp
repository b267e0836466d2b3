// The 24-bit Windows 3 bitmap written row by row into the file is the very
// file the library's coder makes in memory; every other image is left to
// the coder.
#include "converter/command/parser.h"
#include "converter/formats/formats.h"
#include "converter/formats/writers/writers.h"
#include "support/files.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

using namespace kalvine;

namespace {

// An image is prepared once for an out.bmp plan and then goes two ways: the plan's writer returns
// a whole file in memory, while the row writer streams a copy to a file descriptor and answers
// whether it took the image. Both results and the answer travel together. One test wants the
// answer true and the bytes equal, the other wants it false and the file empty.
struct Written {
    bool streamed = false;
    std::string ours, library;
};

// The image made ready for -w0 (and any switches), written both ways.
Written bothWays(Magick::Image image, const std::string& switches = "-w0") {
    Request request;
    std::vector<std::string> args{"in.png", "out.bmp"};
    std::istringstream words(switches);
    for (std::string w; words >> w;) args.push_back(w);
    EXPECT_EQ(parseCommandLine(args, request), "");
    const OutputPlan plan = planOutput(request, "out.bmp");
    Report report;
    prepareForWriting(image, plan, request, report);
    Magick::Image copy = image;
    // Magick++ copies share their pixels until one is changed; this gives the copy its own before
    // the first write touches the image.
    copy.modifyImage();
    std::vector<Companion> companions;
    Written w;
    w.library = writeImage(image, plan, report, companions);
    const std::string path = testimages::temporaryFile("rows.bmp");
    // O_TRUNC drops whatever an earlier case may have left under this name, so an empty file
    // afterwards means that this call wrote nothing.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    w.streamed = streamBmp24(copy, fd);
    ::close(fd);
    w.ours = test::readFile(path);
    return w;
}

// Densities are cut to whole numbers: 37.8 would become 37. The callers here pass whole ones.
Magick::Image withDensity(Magick::Image image, Magick::ResolutionType units, double x, double y) {
    image.resolutionUnits(units);
    image.density(Magick::Geometry(static_cast<std::size_t>(x), static_cast<std::size_t>(y)));
    return image;
}

// Gives the image a depth of 16 while the file still holds 8 bits a sample, so the row writer must
// reduce samples just as the coder does.
Magick::Image sixteenBitsDeep(Magick::Image image) {
    image.depth(16);
    return image;
}

}  // namespace

TEST(BmpRows, AreTheCodersFileByteForByte) {
    // A row takes three bytes a pixel, rounded up to a multiple of four: 5 wide is 15 bytes and
    // one of padding, 7 wide is 21 and three. Each image is built by a function, so it exists only
    // while its own case runs.
    struct Case {
        const char* what;
        std::function<Magick::Image()> image;
    } cases[] = {
        // Widths whose rows need 0, 3, 2 and 1 bytes of padding.
        {"4 wide", [] { return testimages::colourful(4, 7); }},
        {"5 wide", [] { return testimages::colourful(5, 7); }},
        {"6 wide", [] { return testimages::colourful(6, 7); }},
        {"7 wide", [] { return testimages::colourful(7, 7); }},
        {"one pixel", [] { return testimages::colourful(1, 1); }},
        {"one row", [] { return testimages::colourful(333, 1); }},
        // More rows than one band of the writer holds.
        {"many bands", [] { return testimages::colourful(1501, 900); }},
        {"72 per inch",
         [] { return withDensity(testimages::colourful(37, 23), Magick::PixelsPerInchResolution, 72, 72); }},
        {"300 by 150 per inch",
         [] { return withDensity(testimages::colourful(37, 23), Magick::PixelsPerInchResolution, 300, 150); }},
        {"300 in no unit",
         [] { return withDensity(testimages::colourful(37, 23), Magick::UndefinedResolution, 300, 300); }},
        {"40 per centimetre",
         [] { return withDensity(testimages::colourful(37, 23), Magick::PixelsPerCentimeterResolution, 40, 40); }},
        {"16 bits a sample", [] { return sixteenBitsDeep(testimages::colourful(37, 23)); }},
    };
    for (const Case& c : cases) {
        const Written w = bothWays(c.image());
        EXPECT_TRUE(w.streamed) << c.what;
        // Two empty results would compare equal, so an empty reference stops the test here.
        ASSERT_FALSE(w.library.empty()) << c.what;
        EXPECT_EQ(w.ours.size(), w.library.size()) << c.what;
        // A bool again: the largest case is 900 rows of 4504 bytes, about 4 MB, too much to print
        // on a mismatch.
        EXPECT_TRUE(w.ours == w.library) << c.what;
    }
}

TEST(BmpRows, LeaveToTheCoderWhatTheyDoNotWrite) {
    Magick::Image alpha = testimages::colourful(9, 9);
    alpha.matte(true);
    Magick::Image paletted = testimages::colourful(9, 9);
    paletted.quantizeColors(16);
    // quantizeColors only sets the limit; this call reduces the image to a palette of at most 16
    // colours.
    paletted.quantize();
    Magick::Image fifteenBits = testimages::colourful(9, 9);
    // Set on the image itself while the switches stay -w0, so the row writer has to look at the
    // image's own settings to refuse it.
    fifteenBits.defineValue("bmp", "subtype", "RGB555");  // what -15 asks of the coder
    Magick::Image grey = testimages::colourful(9, 9);
    grey.colorSpace(Magick::GRAYColorspace);
    struct Case {
        const char* what;
        Magick::Image image;
        const char* switches;
    } cases[] = {
        {"alpha", alpha, "-w0"},
        {"a palette", paletted, "-w0"},
        {"grey levels", grey, "-w0"},
        {"15 bits a pixel", fifteenBits, "-w0"},
        {"run-length rows", testimages::colourful(9, 9), "-w1"},
    };
    for (const Case& c : cases) {
        const Written w = bothWays(c.image, c.switches);
        EXPECT_FALSE(w.streamed) << c.what;
        // A refusal must come before the first byte: a header already written would stand in the
        // file the coder is then given.
        EXPECT_TRUE(w.ours.empty()) << c.what << ": wrote " << w.ours.size() << " bytes and still left it to the coder";
    }
}
