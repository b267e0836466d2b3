// The library's coders write straight into the output's file: the same bytes
// as through memory, and only where no step after the coder needs them.
#include "converter/command/parser.h"
#include "converter/formats/formats.h"
#include "converter/system/failure.h"
#include "support/files.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace kalvine;

namespace {

// A parsed request and the plan made from it, kept together because the checks and the preparation
// below take both.
struct Planned {
    Request request;
    OutputPlan plan;
};

// Splits the format at blanks, so "-w0 -16" becomes two arguments and "" adds none. A parse error
// is reported against the format but does not stop the plan from being made.
Planned plannedFor(const std::string& output, const std::string& format) {
    Planned p;
    std::vector<std::string> args{"in.png", output};
    std::istringstream words(format);
    for (std::string w; words >> w;) args.push_back(w);
    EXPECT_EQ(parseCommandLine(args, p.request), "") << format;
    p.plan = planOutput(p.request, output);
    return p;
}

}  // namespace

TEST(StraightToFile, WritesTheBytesTheCoderGivesInMemory) {
    struct Case {
        const char* output;
        const char* format;
    } cases[] = {
        {"out.bmp", "-w0"}, {"out.jpg", "-jh75"}, {"out.gif", "-g1"}, {"out.tif", "-t1"}, {"out.tif", "-t102"},
        {"out.pcx", "-p0"}, {"out.sgi", "-n1"},   {"out.ras", "-s0"}, {"out.ppm", ""},
    };
    for (const Case& c : cases) {
        Planned p = plannedFor(c.output, c.format);
        ASSERT_TRUE(writesStraightToFile(p.plan, p.request)) << c.output << " " << c.format;
        Report report;
        Magick::Image inMemory = testimages::colourful(37, 23);
        prepareForWriting(inMemory, p.plan, p.request, report);
        // Copied only after the preparation, so both routes start from the same pixels and a
        // difference in the bytes can come only from the writing.
        Magick::Image straight = inMemory;
        std::vector<Companion> companions;
        const std::string bytes = writeImage(inMemory, p.plan, report, companions);
        // The call that writes to a descriptor has no way to hand back companions, so the
        // comparison covers the whole output only when there are none.
        EXPECT_TRUE(companions.empty());

        const std::string path = testimages::temporaryFile(std::string("straight-") + c.output);
        // O_TRUNC matters where a name comes up again, as out.tif does: the tail of a longer
        // earlier file would spoil the comparison.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        writeImageToFile(straight, p.plan, fd, report);
        ::close(fd);
        // Two empty results would compare equal and prove nothing.
        ASSERT_FALSE(bytes.empty()) << c.format;
        EXPECT_EQ(test::readFile(path), bytes) << c.output << " " << c.format;
    }
}

TEST(StraightToFile, OnlyWhereNothingIsDoneToTheBytesAfterwards) {
    // The EPS TIFF preview, Targa's footer and PICT's MacBinary header are
    // put around the coder's bytes: those go through memory.
    struct Case {
        const char* output;
        const char* format;
        bool straight;
    } cases[] = {
        {"out.eps", "-e2", false},     {"out.tga", "-a0", false}, {"out.tga", "-a1", false}, {"out.pct", "-m1", false},
        {"out.tga", "-a10", true},     {"out.pct", "-m0", true},  {"out.jpg", "-j", true},   {"out.bmp", "-w0", true},
        {"out.bmp", "-w0 -16", false},  // 5-6-5 gets its masks after the coder
    };
    // The same output name appears with both answers, as out.tga does with -a0 and -a10: the
    // switches decide, not the extension alone.
    for (const Case& c : cases) {
        const Planned p = plannedFor(c.output, c.format);
        EXPECT_EQ(writesStraightToFile(p.plan, p.request), c.straight) << c.output << " " << c.format;
    }
}

TEST(StraightToFile, AFileThatTakesNoMoreIsAnOutputError) {
    Planned p = plannedFor("out.bmp", "-w0");
    Report report;
    Magick::Image image = testimages::colourful(64, 64);
    prepareForWriting(image, p.plan, p.request, report);
    // On Linux this device opens like a file and fails each write with ENOSPC, so the error arises
    // during the writing and not at the open.
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    try {
        // Coming back without an exception is the failure here.
        writeImageToFile(image, p.plan, fd, report);
        ADD_FAILURE() << "a full disk went unnoticed";
    } catch (const Failure& f) {
        EXPECT_EQ(f.status(), kExitOutputError);
    } catch (const Magick::Exception&) {
        // the coder saw it first: an error all the same
    }
    ::close(fd);
}
