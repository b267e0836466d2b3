// The formats of one bit a pixel: written from black and white with the
// library's coders' very bytes, and made black and white without the
// library's quantizer, whose tables alone take 128 MiB.
#include "converter/command/parser.h"
#include "converter/formats/formats.h"
#include "converter/image/bilevel.h"
#include "converter/system/large_blocks.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace kalvine;

namespace {

// Each case runs the converter's own steps in their needed order: a command line is parsed, a plan
// is made from the request, the image is prepared for that plan, then written. The first test
// writes the prepared image twice, with the plan as it stands and with its write hook cleared, and
// compares the bytes. The second makes a picture of many colours bilevel and measures the memory
// blocks asked for meanwhile.
struct Planned {
    Request request;
    OutputPlan plan;
};

// Switches are split at white space, so "--c D300 300" adds three arguments after the two names. A
// parse error is recorded without stopping: a plan is still made and returned.
Planned plannedFor(const std::string& output, const std::string& switches) {
    Planned p;
    std::vector<std::string> args{"in.png", output};
    std::istringstream words(switches);
    for (std::string w; words >> w;) args.push_back(w);
    EXPECT_EQ(parseCommandLine(args, p.request), "") << switches;
    p.plan = planOutput(p.request, output);
    return p;
}

// Scattered black pixels on white; odd widths leave parts of bytes over.
Magick::Image blackAndWhite(std::size_t w, std::size_t h) {
    // Column 0 is black in each row. Elsewhere the remainder decides: at (5, 0) it is 35 % 11 = 2,
    // black; at (2, 0) it is 14 % 11 = 3, white.
    return testimages::painted(w, h, [](std::size_t x, std::size_t y) {
        const bool black = (x * 7 + y * 13) % 11 < 3 || x == 0;
        return black ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
    });
}

}  // namespace

TEST(BilevelFiles, AreTheCodersVeryBytes) {
    const struct Case {
        const char* output;
        const char* switches;
    } cases[] = {
        {"out.pbm", "-k"}, {"out.xbm", "--b"}, {"out.art", "--F"}, {"out.cal", "--c"}, {"out.cal", "--c D300 300"}};
    // Widths 40, 96 and 8 fill whole bytes; 13 = 8 + 5 and 301 = 37 * 8 + 5 each leave five pixels
    // in a last byte.
    for (const Case& c : cases)
        for (const auto& [w, h] : {std::pair{13, 5}, {40, 6}, {96, 1}, {8, 3}, {301, 77}}) {
            Planned p = plannedFor(c.output, c.switches);
            Magick::Image image = blackAndWhite(std::size_t(w), std::size_t(h));
            // The line break makes both writers treat a comment of several lines alike where the
            // format stores one.
            image.comment("a comment\nof two lines");
            if (p.request.dpiX) image.density(Magick::Geometry(p.request.dpiX, p.request.dpiY));
            Report report;
            prepareForWriting(image, p.plan, p.request, report);
            std::vector<Companion> companions;
            const std::string ours = writeImage(image, p.plan, report, companions);
            // The library's coder, writing into a file as it does when nothing follows it.
            Magick::Image coders = image;
            coders.magick(p.plan.coder);
            const std::string path = testimages::temporaryFile(std::string("bilevel-") + c.output);
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(fd, 0);
            OutputPlan coderOnly = p.plan;
            // A null hook leaves the writing to the coder. Only this copy of the plan is changed.
            coderOnly.write = nullptr;
            writeImageToFile(coders, coderOnly, fd, report);
            ::close(fd);
            std::ifstream in(path, std::ios::binary);
            const std::string expected((std::istreambuf_iterator<char>(in)), {});
            // Compared as a bool, so a mismatch prints the sizes rather than both files.
            EXPECT_TRUE(ours == expected)
                << c.switches << " " << w << "x" << h << ": " << ours.size() << " bytes, not " << expected.size();
        }
}

TEST(BilevelFiles, AreMadeBlackAndWhiteWithoutTheLibrarysQuantizer) {
    for (const auto& [output, switches] : {std::pair{"out.pbm", "-k"},
                                           {"out.cal", "--c"},
                                           {"out.art", "--F"},
                                           {"out.xbm", "--b"},
                                           {"out.tif", "-t4"},
                                           {"out.tif", "-t3"}}) {
        Planned p = plannedFor(output, switches);
        Magick::Image image = testimages::colourful(64, 48);
        // Called for its effect, as the result is dropped; the reading that counts is the one
        // after writing.
        largestBlockAskedFor();
        Report report;
        prepareForWriting(image, p.plan, p.request, report);
        std::vector<Companion> companions;
        EXPECT_FALSE(writeImage(image, p.plan, report, companions).empty()) << switches;
        EXPECT_TRUE(blackAndWhiteOnly(image)) << switches;
        // 16 << 20 is 16 MiB, an eighth of what the quantizer's tables would take.
        EXPECT_LT(largestBlockAskedFor(), std::size_t(16) << 20) << switches;
    }
}
