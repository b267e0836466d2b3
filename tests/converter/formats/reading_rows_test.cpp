// The reading rows: each format read once, known by what its row says (its
// signature, else its extension or -=), and the desktop's names of its files.
#include "converter_fixture.h"

#include "converter/command/catalogue.h"
#include "converter/formats/format_rows.h"
#include "converter/formats/reading_rows.h"
#include "support/files.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>

using namespace converter_test;

namespace {

std::set<std::string> linesOf(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

TEST(ReadingRows, EachCoderNameAndInputTypeBelongsToOneRow) {
    std::map<std::string_view, int> names, codes;
    for (const kalvine::ReadingRow& r : kalvine::readingRows()) {
        ++names[r.coder];
        for (std::string_view n : kalvine::wordsOf(r.names)) ++names[n];
        for (std::string_view c : kalvine::wordsOf(r.inputTypes)) {
            ++codes[c];
            EXPECT_NE(kalvine::findInputType(c), nullptr) << r.coder << " -=" << c;
            EXPECT_EQ(kalvine::readingRowForInputType(c), &r) << c;
        }
        EXPECT_EQ(kalvine::readingRowFor(r.coder), &r) << r.coder;
        // A format without a signature is reached by its extension or by -=.
        if (!r.bySignature) {
            EXPECT_TRUE(r.names.empty()) << r.coder;
            EXPECT_FALSE(kalvine::extensionsReadBy(r).empty() && r.inputTypes.empty()) << r.coder;
        }
    }
    for (const auto& [name, count] : names) EXPECT_EQ(count, 1) << name;
    for (const auto& [code, count] : codes) EXPECT_EQ(count, 1) << code;
    // What runs other programs or reads other files has no row.
    for (std::string_view coder :
         {"PDF", "PS", "EPS", "EPI", "SVG", "MSVG", "MVG", "MSL", "TEXT", "HTML", "URL", "WPG"})
        EXPECT_EQ(kalvine::readingRowFor(coder), nullptr) << coder;
}

TEST(ReadingRows, EveryFormatRowReadsThroughAReadingRow) {
    for (const kalvine::FormatRow& f : kalvine::formatRows())
        if (!f.reader.empty()) {
            EXPECT_NE(kalvine::readingRowFor(f.reader), nullptr) << f.reader;
        }
}

TEST(ReadingRows, EveryTypeNamedIsKnownToTheDesktop) {
    // The database's list of every type it knows (shared-mime-info).
    const std::set<std::string> known = linesOf(test::readFile("/usr/share/mime/types"));
    ASSERT_FALSE(known.empty()) << "shared-mime-info is not installed";
    const std::vector<std::string> types = kalvine::readerMimeTypes();
    for (const std::string& type : types) EXPECT_TRUE(known.count(type)) << type;
    EXPECT_EQ(std::set<std::string>(types.begin(), types.end()).size(), types.size()) << "each named once";
    for (const char* type : {"image/png", "image/jpeg", "image/gif", "image/tiff", "image/bmp", "image/webp",
                             "image/x-tga", "image/vnd.zbrush.pcx", "image/x-portable-pixmap", "image/avif"})
        EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
}

TEST(ReadingRows, TheDesktopEntryOpensFilesOfThoseTypes) {
    const std::string entry = test::readFile(std::string(VIVIRO_BUILD_DIR) + "/net.kalvine.Viviro.desktop");
    ASSERT_FALSE(entry.empty());
    const std::set<std::string> lines = linesOf(entry);
    EXPECT_TRUE(lines.count("Exec=viviro %F"));
    std::string mime = "MimeType=";
    for (const std::string& type : kalvine::readerMimeTypes()) mime += type + ";";
    EXPECT_TRUE(lines.count(mime)) << entry;
}

// Each format the library writes, under a name that says nothing: read when
// its row says it has a signature, refused when not; and then read by the
// row's extensions.
TEST_F(ConverterTest, AFileIsKnownBySignatureWhereItsRowSaysSo) {
    int tried = 0;
    for (const kalvine::ReadingRow& r : kalvine::readingRows()) {
        const std::string coder(r.coder);
        if (!Magick::CoderInfo(coder).isWritable()) continue;
        Magick::Image image(Magick::Geometry(8, 6), Magick::Color("white"));
        image.fillColor("black");
        image.draw(Magick::DrawableRectangle(0, 0, 3, 2));
        image.magick(coder);
        Magick::Blob blob;
        image.write(&blob);
        const std::string bytes(static_cast<const char*>(blob.data()), blob.length());
        writeFile("in.dat", bytes);
        const Outcome o = kalvine({"@in.dat", "@out.png", "-o"});
        EXPECT_EQ(o.status, r.bySignature ? 0 : 5) << coder << ": " << o.err;
        const std::string extensions = kalvine::extensionsReadBy(r);
        for (std::string_view ext : kalvine::wordsOf(extensions)) {
            const std::string name = "in." + std::string(ext);
            writeFile(name, bytes);
            const Outcome byName = kalvine({"@" + name, "@out.png", "-o"});
            EXPECT_EQ(byName.status, 0) << name << ": " << byName.err;
        }
        ++tried;
    }
    EXPECT_GE(tried, 20);
}

}  // namespace
