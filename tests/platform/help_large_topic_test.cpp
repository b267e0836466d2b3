// Help topics of any size within the reader's limit: a table of 100,000 rows
// is read whole, and what the viewer cannot lay out at once as Markdown is
// shown as plain text, its overlong lines broken.
#include "platform/os/help_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace win;

namespace {

// A topic [7] of a table of that many rows, between two small topics.
std::string tableFile(int rows) {
    std::string text = "[0] Contents\nSee [the table](#7).\n[7] Big table\n| code | meaning |\n|---|---|\n";
    for (int i = 0; i < rows; ++i) text += "|" + std::to_string(i) + "|x|\n";
    return text + "[8] After\nText after it.\n";
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (true) {
        std::size_t nl = text.find('\n');
        lines.push_back(text.substr(0, nl));
        if (nl == std::string_view::npos) return lines;
        text.remove_prefix(nl + 1);
    }
}

}  // namespace

TEST(LargeHelpTopics, TablesOfTenAndAHundredThousandRowsAreReadWhole) {
    for (int rows : {10000, 100000}) {
        SCOPED_TRACE(rows);
        const std::string text = tableFile(rows);
        auto file = parseHelpFile(text);
        ASSERT_TRUE(file);
        const HelpTopic* table = file->find(7);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->title, "Big table");
        const std::vector<std::string_view> lines = linesOf(table->body);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(rows) + 2);
        EXPECT_EQ(lines[2], "|0|x|");
        EXPECT_EQ(lines.back(), "|" + std::to_string(rows - 1) + "|x|");
        ASSERT_NE(file->find(8), nullptr);
        EXPECT_EQ(file->find(8)->body, "Text after it.");
        EXPECT_TRUE(showsAsPlainText(*table));
        // No line of it is long: shown plain, it is the body as it stands.
        EXPECT_EQ(plainHelpBody(table->body), table->body);
    }
}

TEST(LargeHelpTopics, OnlyWhatIsTooLargeForMarkdownIsShownPlain) {
    struct Case {
        const char* what;
        std::string body;
        bool plain;
    };
    const std::string line(39, 'a');  // 40 bytes with its line break
    auto repeated = [](const std::string& s, std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i) out += s;
        return out;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"the size limit", std::string(kMarkdownTopicBytes, 'a'), false},
        {"a byte over it", std::string(kMarkdownTopicBytes + 1, 'a'), true},
        {"the line limit", repeated(line + "\n", kMarkdownTopicLines - 1) + line, false},
        {"a line over it", repeated(line + "\n", kMarkdownTopicLines) + line, true},
        {"short lines up to the size limit", repeated("a\n", kMarkdownTopicBytes / 2), true},
    };
    for (const Case& c : cases) {
        HelpTopic topic{"Title", c.body};
        EXPECT_EQ(showsAsPlainText(topic), c.plain) << c.what;
    }
}

// The program's own help is shown as Markdown throughout.
TEST(LargeHelpTopics, EveryTopicOfTheProgramsHelpIsMarkdown) {
    auto file = loadHelpFile(VIVIRO_HELP_FILE);
    ASSERT_TRUE(file);
    for (const auto& [number, topic] : file->topics) EXPECT_FALSE(showsAsPlainText(topic)) << number;
}

TEST(PlainHelpBody, BreaksOnlyLinesTooLongToLayOutAtOnce) {
    std::string words;
    while (words.size() < 3000) words += "word ";
    std::string accents;
    for (int i = 0; i < 2000; ++i) accents += "\xC3\xA9";  // é, two bytes each
    struct Case {
        const char* what;
        std::string body;
        std::size_t lines;  // of the result
    };
    const Case cases[] = {
        {"short lines", "one\ntwo\n\nthree", 4},
        {"a line at the limit", std::string(kPlainLineBytes, 'x'), 1},
        {"words", words, 3},
        {"no blank at all", std::string(3000, 'x'), 3},
        {"two-byte characters", accents, 4},
        {"bytes that are no UTF-8", std::string(2500, '\x80'), 3},
        {"a long line between short ones", "a\n" + std::string(2049, 'y') + "\nb", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string plain = plainHelpBody(c.body);
        const std::vector<std::string_view> out = linesOf(plain);
        EXPECT_EQ(out.size(), c.lines);
        // Each line of the body is its pieces one after another, none too long.
        std::size_t at = 0;
        for (std::string_view line : linesOf(c.body)) {
            std::string joined;
            do {
                ASSERT_LT(at, out.size());
                EXPECT_LE(out[at].size(), kPlainLineBytes);
                joined += out[at++];
            } while (joined.size() < line.size());
            EXPECT_EQ(joined, line);
        }
        EXPECT_EQ(at, out.size());
        // A break falls after a blank where there is one, and never inside a character.
        for (std::size_t i = 0; i + 1 < out.size(); ++i) {
            if (c.body == words) {
                EXPECT_EQ(out[i].back(), ' ');
            }
            if (c.body == accents) {
                EXPECT_NE(static_cast<unsigned char>(out[i + 1].front()) & 0xC0, 0x80);
            }
        }
    }
}
