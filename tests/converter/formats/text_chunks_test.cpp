// A PNG's text and profile chunks are bounded: one that inflates past 8 MiB,
// and those past 32 MiB in all, are left out of what the library reads, so a
// small file whose text inflates to gigabytes converts in little memory.
#include "converter_fixture.h"
#include "converter_process.h"
#include "test_images.h"

#include "converter/formats/input.h"
#include "converter/formats/png_chunks.h"
#include "png_bytes.h"

using namespace converter_test;

namespace {

using pngbytes::chunk;
using pngbytes::deflated;

// A 2 x 1 PNG, red and blue, with the chunks given between its header and its pixels.
std::string png(const std::string& ancillary) { return pngbytes::png(2, 1, ancillary); }

std::string zText(const std::string& key, std::size_t size) {
    return chunk("zTXt", key + '\0' + '\0' + deflated(size));
}
std::string iText(const std::string& key, std::size_t size) {
    return chunk("iTXt", key + '\0' + "\x01\x00" + "en" + '\0' + '\0' + deflated(size));
}

constexpr std::size_t MiB = 1u << 20;

class TextChunks : public ConverterTest {
protected:
    // Reads the file as the converter does; the warnings are kept.
    Magick::Image read(const std::string& name) {
        report_ = {};
        return kalvine::readInput(path(name), kalvine::Request{}, report_);
    }
    std::string warnings() const {
        std::string all;
        for (const std::string& w : report_.warnings) all += w + "\n";
        return all;
    }
    kalvine::Report report_;
};

TEST_F(TextChunks, AChunkPastItsBoundIsLeftOutAndTheRestKept) {
    struct Case {
        const char* name;
        std::string chunks;
        const char* leftOut;            // in the warning, or "" for none
        std::vector<const char*> kept;  // text keys the library still reads
    };
    const Case cases[] = {
        {"small texts stay",
         chunk("tEXt", std::string("Title") + '\0' + "a red and a blue pixel") + zText("Author", 1000),
         "",
         {"Title", "Author"}},
        {"a zTXt past 8 MiB",
         chunk("tEXt", std::string("Title") + '\0' + "kept") + zText("Comment", 9 * MiB),
         "1 zTXt",
         {"Title"}},
        {"a compressed iTXt past 8 MiB", iText("Description", 9 * MiB), "1 iTXt", {}},
        {"an ICC profile past 8 MiB",
         chunk("iCCP", std::string("icc") + '\0' + '\0' + deflated(9 * MiB, '\0')),
         "1 iCCP",
         {}},
        {"a plain tEXt past 8 MiB",
         chunk("tEXt", std::string("Comment") + '\0' + std::string(9 * MiB, 't')),
         "1 tEXt",
         {}},
        {"the texts past 32 MiB in all",
         zText("A", 7 * MiB) + zText("B", 7 * MiB) + zText("C", 7 * MiB) + zText("D", 7 * MiB) + zText("E", 7 * MiB) +
             zText("F", 7 * MiB),
         "2 zTXt",
         {"A", "B", "C", "D"}},
        {"a private chunk past 8 MiB", chunk("prVt", std::string(9 * MiB, 'p')), "1 prVt", {}},
    };
    for (const Case& c : cases) {
        writeFile("in.png", png(c.chunks));
        const Magick::Image image = read("in.png");
        EXPECT_EQ(image.columns(), 2u) << c.name;
        EXPECT_EQ(testimages::pixel(image, 0, 0), (kalvine::Rgb{255, 0, 0})) << c.name;
        EXPECT_EQ(testimages::pixel(image, 1, 0), (kalvine::Rgb{0, 0, 255})) << c.name;
        if (*c.leftOut)
            EXPECT_NE(warnings().find(std::string("were left out: ") + c.leftOut + "\n"), std::string::npos)
                << c.name << ": " << warnings();
        else
            EXPECT_EQ(warnings(), "") << c.name;
        for (const char* key : c.kept) EXPECT_NE(image.attribute(key), "") << c.name << ": " << key;
    }
}

// The image that a cut-short or damaged stream leaves is the library's to judge.
TEST_F(TextChunks, AFileThatEndsInsideAChunkIsLeftAsItIs) {
    const std::string whole = png(zText("Comment", 9 * MiB));
    kalvine::Report report;
    EXPECT_NE(kalvine::boundedPng(whole, report), "");
    for (std::size_t cut : {std::size_t(8), std::size_t(40), whole.size() / 2})
        EXPECT_EQ(kalvine::boundedPng(std::string_view(whole).substr(0, cut), report), "") << cut;
    EXPECT_EQ(kalvine::boundedPng("GIF89a", report), "");
}

// Ten chunks that each inflate to a gigabyte, in a file of a few megabytes:
// the converter reads it in the memory a small image takes, and says what it
// left out when asked to warn.
TEST_F(TextChunks, ATextBombConvertsInLittleMemory) {
    const std::string bomb = zText("Comment", std::size_t(1) << 30);
    std::string chunks;
    for (int i = 0; i < 10; ++i) chunks += bomb;
    writeFile("bomb.png", png(chunks));
    Process p = startKalvineMeasured(dir_, {path("bomb.png"), path("out.png"), "--W"});
    EXPECT_EQ(p.wait(), 0) << p.err();
    // Well under 512 MiB, sanitizers and all; the file took 2 GiB and a minute before.
    EXPECT_GT(p.peakKiB, 0);
    EXPECT_LT(p.peakKiB, 512 * 1024) << "KiB at the peak";
    EXPECT_NE(p.err().find("were left out: 10 zTXt"), std::string::npos) << p.err();
    EXPECT_EQ(readBack("out.png").columns(), 2u);
}

}  // namespace
