// The tables of formats in docs/converter.md say what the converter does: each
// format written or not as its row says, the parameter codes not written
// listed, and the reason of each refusal given as the converter gives it;
// each format read as its reading row says.
#include "converter/command/catalogue.h"
#include "converter/formats/formats.h"
#include "converter/formats/reading_rows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace {

struct TableRow {
    std::string written, notWritten, how;
};

std::map<std::string, TableRow> docsTable() {
    std::ifstream in(VIVIRO_SOURCE_DIR "/docs/converter.md");
    std::map<std::string, TableRow> rows;
    const std::regex row(R"(^\| `(-[^`]+)` \| [^|]+ \| (yes|no) \| [^|]* \| ([^|]*) \| (.*) \|$)");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, row)) rows[m[1]] = {m[2], m[3], m[4]};
    }
    return rows;
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

TEST(FormatsTableDoc, TheTableIsTrue) {
    const auto table = docsTable();
    ASSERT_EQ(table.size(), model::outputFormats().size());
    for (const model::OutputFormat& f : model::outputFormats()) {
        const std::string sw(kalvine::formatSwitch(f));
        ASSERT_TRUE(table.count(sw)) << sw;
        const TableRow& row = table.at(sw);
        if (sw == "-L") continue;  // the input's palette
        const bool written = kalvine::formatWritten(f);
        EXPECT_EQ(row.written, written ? "yes" : "no") << sw;
        if (!written) {
            EXPECT_EQ(row.how, kalvine::refusalOf(f, "")) << sw;
            continue;
        }
        std::string refused;
        for (const kalvine::ParameterEntry& e : kalvine::parameterEntries(f))
            if (!kalvine::parameterWritten(f, e.code)) {
                refused += (refused.empty() ? "`" : ", `") + e.code + "`";
                EXPECT_NE(row.how.find(kalvine::refusalOf(f, e.code)), std::string::npos) << sw << e.code;
            }
        EXPECT_EQ(trimmed(row.notWritten), refused) << sw;
    }
}

// The docs' line of a reading row: its coder, name, how a file is known, its
// -= codes and MIME types.
std::string readingLine(const kalvine::ReadingRow& r) {
    const auto ticked = [](std::string_view field, std::string_view prefix) {
        std::string out;
        for (std::string_view w : kalvine::wordsOf(field))
            out += (out.empty() ? "`" : ", `") + std::string(prefix) + std::string(w) + "`";
        return out;
    };
    std::string known = r.bySignature ? "its first bytes"
                                      : "its extension: " + ticked(kalvine::extensionsReadBy(r), ".");
    return "| `" + std::string(r.coder) + "` | " + std::string(r.name) + " | " + known + " | " +
           ticked(r.inputTypes, "-=") + " | " + ticked(r.mimeTypes, "") + " |";
}

TEST(FormatsTableDoc, TheTableOfFormatsReadIsTheRows) {
    std::ifstream in(VIVIRO_SOURCE_DIR "/docs/converter.md");
    std::vector<std::string> lines;
    const std::regex row(R"(^\| `[A-Z0-9]+` \| .*\|$)");
    for (std::string line; std::getline(in, line);)
        if (std::regex_match(line, row)) lines.push_back(line);
    std::vector<std::string> want;
    for (const kalvine::ReadingRow& r : kalvine::readingRows()) want.push_back(readingLine(r));
    std::string wanted;
    for (const std::string& l : want) wanted += l + "\n";
    EXPECT_EQ(lines, want) << "the table's rows are:\n" << wanted;
}

}  // namespace
