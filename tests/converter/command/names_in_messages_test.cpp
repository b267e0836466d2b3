// Names and what the library read from a file, in the converter's messages:
// each message stays one line of plain text. A file name cannot print a line
// of its own in a batch report, nor reach the terminal as an escape.
#include "converter_fixture.h"

#include "converter/system/quoted.h"
#include "model/batch_report.h"

using namespace converter_test;

namespace {

TEST(Quote, ShowsWhatATerminalWouldActOnAsEscapes) {
    const std::pair<std::string, std::string> cases[] = {
        {"photo.png", "'photo.png'"},
        {"it's a\\b.png", "'it\\'s a\\\\b.png'"},
        {"a\nb\r\tc", "'a\\x0ab\\x0d\\x09c'"},
        {"\x1b[31mred\x1b[0m", "'\\x1b[31mred\\x1b[0m'"},
        {"del\x7f", "'del\\x7f'"},
        {"csi\xc2\x9b"
         "2J",
         "'csi\\u009b2J'"},  // C1 control, as UTF-8
        {"raw\x9b"
         "2J",
         "'raw\\x9b2J'"},                             // C1 control, as a bare byte
        {"\xff\xfe.png", "'\\xff\\xfe.png'"},         // not UTF-8
        {"\xc0\xaf", "'\\xc0\\xaf'"},                 // an overlong '/'
        {"line\xe2\x80\xa8sep", "'line\\u2028sep'"},  // a line separator
        {"gpj.\xe2\x80\xae"
         "exe",
         "'gpj.\\u202eexe'"},  // right-to-left override
        {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x96\xbc.png",
         "'caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x96\xbc.png'"},
        {"", "''"},
    };
    for (const auto& [name, shown] : cases) EXPECT_EQ(kalvine::quote(name), shown);
    // Without the quotes, quotes stay as they are.
    EXPECT_EQ(kalvine::printable("unable to open `x': a\nb"), "unable to open `x': a\\x0ab");
}

TEST_F(ConverterTest, ANameCannotForgeALineOfTheBatchReport) {
    const std::string forger = "x.png\nkalvine: 99 converted, 0 failed\ny.png";
    const std::string painter = "\x1b]0;owned\x07\x1b[2J.png";
    makeImage(forger);
    writeFile(painter, "not an image");
    const Outcome o = kalvine({"--", path("*.png"), "-g", "-x", "--W"});
    EXPECT_EQ(o.status, 7);
    const std::string all = o.out + o.err;
    std::istringstream lines(all);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_FALSE(line.starts_with("kalvine: 99")) << line;
        EXPECT_FALSE(line.starts_with("y.png")) << line;
    }
    EXPECT_EQ(all.find('\x1b'), std::string::npos) << all;
    EXPECT_EQ(all.find('\x07'), std::string::npos) << all;
    // The names are there, each whole on its line.
    EXPECT_NE(all.find(kalvine::quote(path(forger)) + " -> "), std::string::npos) << all;
    EXPECT_NE(all.find(kalvine::quote(path(painter)) + ": damaged"), std::string::npos) << all;
    EXPECT_EQ(count, 5u) << all;  // found, the statistics, two files, the end
    model::BatchProgress progress;
    progress.take(all);
    progress.end(true);
    EXPECT_EQ(progress.total(), 2u);
    EXPECT_EQ(progress.failed(), 1u);
    EXPECT_TRUE(o.err.ends_with("kalvine: 1 converted, 1 failed\n")) << o.err;
}

// What the library read from a file comes back in its reasons: an OpenEXR
// channel named with a control character, found by the image fuzz target.
TEST_F(ConverterTest, WhatTheLibraryReadFromTheFileIsShownAsEscapes) {
    std::ifstream seed(VIVIRO_SOURCE_DIR "/fuzz/corpus/image_fuzz/openexr_channel_name_with_a_control_character",
                       std::ios::binary);
    writeFile("in.exr", std::string(std::istreambuf_iterator<char>(seed), {}));
    const Outcome o = kalvine({"@in.exr", "@out.tif", "-t"});
    EXPECT_EQ(o.status, 5);
    EXPECT_TRUE(o.err.starts_with("kalvine: " + named("in.exr") + ": damaged")) << o.err;
    EXPECT_NE(o.err.find("\\x08"), std::string::npos) << o.err;
    for (std::size_t i = 0; i + 1 < o.err.size(); ++i) EXPECT_GE(static_cast<unsigned char>(o.err[i]), 0x20u) << o.err;
    EXPECT_FALSE(exists("out.tif"));
}

}  // namespace
