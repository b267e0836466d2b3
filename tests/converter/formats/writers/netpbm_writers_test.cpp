// What the formats written through netpbm's programs add to the program's
// output (each is read back by netpbm's reader in tests/interop), and how a
// writer program is run and its failure reported.
#include "converter_fixture.h"
#include "converter_process.h"
#include "outside_readers.h"
#include "test_images.h"

#include "converter/formats/writers/program.h"
#include "converter/system/failure.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace converter_test;

namespace {

// Written with 8 bits per sample, as every reader here reads it alike.
Magick::Image eightBit(Magick::Image image) {
    image.depth(8);
    return image;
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

// Its message reaches a terminal as the converter's own names do: escapes,
// a bidirectional control and bytes that are not UTF-8 shown as escapes.
TEST(WriterProgram, ItsMessageIsEscaped) {
    try {
        kalvine::runWriterProgram("/bin/sh",
                                  {"-c", "printf 'sh: \\033[2Jgone \\342\\200\\256dab \\377\\n' >&2; exit 1"}, "");
        FAIL() << "no failure";
    } catch (const kalvine::Failure& f) {
        EXPECT_EQ(f.status(), kalvine::kExitFailure);
        EXPECT_EQ(std::string(f.what()), "sh: \\x1b[2Jgone \\u202edab \\xff");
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

// Killed outright, the converter ends nothing itself: its writer program
// still dies with it rather than run on, orphaned, to its time limit, and
// it runs within its limits until then.
TEST(WriterProgram, DiesWithAConverterKilledOutrightAndRunsWithinItsLimits) {
    const pid_t converter = ::fork();
    ASSERT_GE(converter, 0);
    if (converter == 0) {
        try {
            kalvine::runWriterProgram("/usr/bin/sleep", {"300"}, "", 200);
        } catch (...) {
        }
        ::_exit(0);
    }
    const std::string children = "/proc/" + std::to_string(converter) + "/task/" + std::to_string(converter) +
                                 "/children";
    pid_t program = 0;
    ASSERT_TRUE(eventually([&] {
        std::ifstream in(children);
        return static_cast<bool>(in >> program);
    }));
    // A process that has not ended: there, and no zombie waiting for its reaper.
    const auto runs = [](pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string number, name, state;
        return stat >> number >> name >> state && state != "Z";
    };
    ASSERT_TRUE(eventually([&] {
        std::ifstream in("/proc/" + std::to_string(program) + "/comm");
        std::string name;
        return in >> name && name == "sleep";
    }));
    std::ifstream limits("/proc/" + std::to_string(program) + "/limits");
    std::string line, cpu;
    while (std::getline(limits, line))
        if (line.starts_with("Max cpu time")) cpu = line;
    EXPECT_NE(cpu.find(" 200 "), std::string::npos) << cpu;
    ::kill(converter, SIGKILL);
    ::waitpid(converter, nullptr, 0);
    EXPECT_TRUE(eventually([&] { return !runs(program); })) << "the writer program runs on";
    if (runs(program)) ::kill(program, SIGKILL);
}

// The program's standard output is what it wrote; its input is ours.
TEST(WriterProgram, GivesWhatTheProgramWrote) {
    EXPECT_EQ(kalvine::runWriterProgram("/usr/bin/cat", {}, std::string("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
