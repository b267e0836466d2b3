// The table of format rows: one row per catalogue format, one extension table
// for reading and writing, and the one rule for a name's extension.
#include "converter_fixture.h"

#include "converter/command/catalogue.h"
#include "converter/formats/format_rows.h"

#include <map>
#include <set>
#include <sstream>

using namespace converter_test;

namespace {

TEST(FormatRows, ExtensionOfAName) {
    const struct {
        const char* name;
        const char* extension;
    } cases[] = {
        {"out.JPG", "jpg"},
        {"dir/photo.Tiff", "tiff"},
        {"archive.tar.GZ", "gz"},
        {"dir.d/name", ""},
        {".profile", ""},
        {"dir/.hidden", ""},
        {"name.", ""},
        {"", ""},
        {"dir/", ""},
        {"/abs/p.\xc3\x89X", "\xc3\x89x"},  // only ASCII letters change case
    };
    for (const auto& c : cases) EXPECT_EQ(kalvine::extensionOf(c.name), c.extension) << c.name;
}

TEST(FormatRows, EveryCatalogueFormatHasOneRow) {
    std::set<std::string_view> switches;
    for (const kalvine::FormatRow& r : kalvine::formatRows()) {
        if (r.switchText.empty()) {
            EXPECT_NE(r.coding, nullptr) << r.extensions;  // named by extension only: it is written
            continue;
        }
        EXPECT_TRUE(switches.insert(r.switchText).second) << r.switchText;
        EXPECT_NE(kalvine::findFormat(r.switchText), nullptr) << r.switchText;
        // A format that is not written says why.
        if (!r.coding) {
            EXPECT_FALSE(r.refusal.empty()) << r.switchText;
        }
    }
    EXPECT_EQ(switches.size(), model::outputFormats().size());
}

// An extension names one format; only .bmp is listed twice (the Windows
// bitmap's row comes first, the OS/2 one keeps the name it was given).
TEST(FormatRows, AnExtensionBelongsToOneRow) {
    std::map<std::string, int> rowsListing;
    for (const kalvine::FormatRow& r : kalvine::formatRows()) {
        std::istringstream words{std::string(r.extensions)};
        for (std::string w; words >> w;) ++rowsListing[w];
    }
    for (const auto& [ext, count] : rowsListing) EXPECT_EQ(count, ext == "bmp" ? 2 : 1) << ext;
    EXPECT_EQ(kalvine::rowForExtension("bmp")->switchText, " -w");
}

// A Targa carries no signature: its extension decides, in either case, and
// without one the file is not taken for an image.
TEST_F(ConverterTest, AnInputWithoutASignatureIsReadByItsExtension) {
    makeImage("in.png");
    ASSERT_EQ(kalvine({"@in.png", "@IN.TGA", "-a0"}).status, 0);
    const Outcome read = kalvine({"@IN.TGA", "@out.png"});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(readBack("out.png").columns(), 16u);
    writeFile("in.dat", readFile("IN.TGA"));
    const Outcome refused = kalvine({"@in.dat", "@other.png"});
    EXPECT_EQ(refused.status, 5);
    EXPECT_NE(refused.err.find("not an image this converter reads"), std::string::npos) << refused.err;
}

}  // namespace
