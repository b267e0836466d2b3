// The image types the desktop entry names: those of the coders the converter
// reads, as the desktop's shared MIME database names them.
#include "converter/formats/input.h"
#include "converter/formats/reader_types.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

namespace {

std::set<std::string> linesOf(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

TEST(ReaderTypes, EveryTypeNamedIsReadAndKnownToTheDesktop) {
    // The database's list of every type it knows (shared-mime-info).
    const std::set<std::string> known = linesOf(test::readFile("/usr/share/mime/types"));
    ASSERT_FALSE(known.empty()) << "shared-mime-info is not installed";
    const std::vector<std::string> types = kalvine::readerMimeTypes();
    for (const std::string& type : types) EXPECT_TRUE(known.count(type)) << type;
    EXPECT_EQ(std::set<std::string>(types.begin(), types.end()).size(), types.size()) << "each named once";
    // The everyday ones are there; what the converter refuses to read is not.
    for (const char* type : {"image/png", "image/jpeg", "image/gif", "image/tiff", "image/bmp", "image/webp",
                             "image/x-tga", "image/vnd.zbrush.pcx", "image/x-portable-pixmap"})
        EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
    for (const char* type : {"application/pdf", "application/postscript", "image/svg+xml", "image/x-eps"})
        EXPECT_EQ(std::find(types.begin(), types.end(), type), types.end()) << type;
    // Refused coders have no type; a coder read has one unless the database
    // names no such format (a coder added to the list needs its type).
    for (std::string_view coder : {"PDF", "PS", "EPS", "SVG", "MVG", "TEXT", "WPG"})
        EXPECT_EQ(kalvine::mimeTypeOfCoder(coder), "") << coder;
    const std::set<std::string_view> unnamed = {"ART", "CALS", "CUT", "DCX", "MTV", "PAM", "RLE"};
    for (std::string_view coder : kalvine::readableCoders())
        EXPECT_EQ(kalvine::mimeTypeOfCoder(coder).empty(), unnamed.count(coder) == 1) << coder;
}

TEST(ReaderTypes, TheDesktopEntryOpensFilesOfThoseTypes) {
    const std::string entry = test::readFile(std::string(VIVIRO_BUILD_DIR) + "/net.kalvine.Viviro.desktop");
    ASSERT_FALSE(entry.empty());
    const std::set<std::string> lines = linesOf(entry);
    EXPECT_TRUE(lines.count("Exec=viviro %F"));
    std::string mime = "MimeType=";
    for (const std::string& type : kalvine::readerMimeTypes()) mime += type + ";";
    EXPECT_TRUE(lines.count(mime)) << entry;
}

}  // namespace
