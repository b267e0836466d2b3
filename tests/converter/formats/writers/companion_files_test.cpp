// Formats of two files: Dr. Halo's CUT with its palette, ER Mapper's header
// with its raster. The file beside the output is named after it, in its
// case, and is checked as the output is: neither is written over without
// -o, nor is the input, and a refusal leaves nothing written.
#include "converter_fixture.h"

using namespace converter_test;

namespace {

TEST_F(ConverterTest, ThePaletteLiesBesideThePictureInItsCase) {
    makePalettedImage("in.gif");
    ASSERT_EQ(kalvine({"@in.gif", "@PHOTO.CUT", "--C"}).status, 0);
    ASSERT_EQ(kalvine({"@in.gif", "@photo", "--C"}).status, 0);  // the format's extension is added
    EXPECT_EQ(strayFiles({"in.gif", "PHOTO.CUT", "PHOTO.PAL", "photo.cut", "photo.pal"}), std::vector<std::string>{});
    EXPECT_EQ(readFile("PHOTO.PAL").substr(0, 2), "AH");
}

TEST_F(ConverterTest, AFileBesideTheOutputIsNotWrittenOverWithoutO) {
    makePalettedImage("in.gif");
    writeFile("photo.pal", "keep");
    const Outcome o = kalvine({"@in.gif", "@photo.cut", "--C"});
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(o.err, "kalvine: " + named("photo.pal") + ": exists; -o replaces it\n");
    EXPECT_EQ(readFile("photo.pal"), "keep");
    EXPECT_FALSE(exists("photo.cut"));  // nothing is written when one of the two is refused
    EXPECT_EQ(kalvine({"@in.gif", "@photo.cut", "--C", "-o"}).status, 0);
    EXPECT_EQ(readFile("photo.pal").substr(0, 2), "AH");
}

TEST_F(ConverterTest, TheRasterBesideAnErMapperHeaderNeverReplacesTheInput) {
    makeImage("in.png");
    writeFile("photo", readFile("in.png"));  // an input named as the header without its extension
    std::filesystem::remove(path("in.png"));
    const Outcome o = kalvine({"@photo", "@photo.ers", "--m", "-o"});
    EXPECT_EQ(o.status, 6);
    EXPECT_EQ(o.err, "kalvine: " + named("photo.ers") + ": the file beside it, " + named("photo") +
                         ", is the input itself: it is never written over\n");
    EXPECT_EQ(strayFiles({"photo"}), std::vector<std::string>{});
}

TEST_F(ConverterTest, AnErMapperOutputWithoutExtensionIsRefused) {
    makeImage("in.png");
    const Outcome o = kalvine({"@in.png", "@picture", "--m", "-."});
    EXPECT_EQ(o.status, 6);
    EXPECT_EQ(o.err,
              "kalvine: " + named("picture") + ": has no extension to put beside it the file its format also writes\n");
    EXPECT_EQ(strayFiles({"in.png"}), std::vector<std::string>{});
}

TEST_F(ConverterTest, AnErMapperHeaderNamesItsDataset) {
    makeImage("in.png");
    ASSERT_EQ(kalvine({"@in.png", "@survey.ers", "--m"}).status, 0);
    EXPECT_NE(readFile("survey.ers").find("Name\t\t= \"survey.ers\""), std::string::npos) << readFile("survey.ers");
    EXPECT_EQ(readFile("survey").size(), 16u * 12u * 3u);  // three bands of bytes
}

}  // namespace
