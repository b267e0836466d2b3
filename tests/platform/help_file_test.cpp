// The help file: topics by number, titles and Markdown bodies; malformed or
// unreadable files give nothing.
#include "platform/os/help_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace win;

// Checks parseHelpFile, which splits a text into topics found by number, and loadHelpFile, which
// does the same for a file on disk. A header is a number in brackets at the very start of a line,
// followed by a blank or the line's end; other lines belong to the body of the topic above. Both
// functions give an empty result when there is nothing usable, so the tests assert it before they
// call find, which gives null for an unknown number.
TEST(ParseHelpFile, TopicsByNumberWithTitleAndBody) {
    const std::string text =
        "Lines before the first topic are ignored.\n"
        "[0] Contents\n"
        "\n"
        "- [Output options](#101)\n"
        "- [General options](#102)\n"
        "\n"
        "[101]   Output Options  \n"
        "Pick the output format.\n"
        "[x] is no topic header\n"
        "[5](#5) neither is a link at the start of a line\n"
        "[99999999999] nor a number too large\n"
        "[7]no blank after the bracket\n"
        "\n"
        "[1054] TIFF\r\n"
        "Windows line endings.\r\n"
        "[12]\n";
    auto file = parseHelpFile(text);
    ASSERT_TRUE(file);
    // Eight lines of the text begin with a bracket, but only 0, 101, 1054 and 12 are headers.
    EXPECT_EQ(file->topics.size(), 4u);

    struct Case {
        uint32_t number;
        const char* title;
        const char* body;
    };
    // Titles lose the blanks around them and bodies the empty lines at either end, and the
    // carriage returns are gone. A topic without title and body, such as 12, still counts.
    const Case cases[] = {
        {0, "Contents", "- [Output options](#101)\n- [General options](#102)"},
        {101, "Output Options",
         "Pick the output format.\n[x] is no topic header\n[5](#5) neither is a link at the start of a line\n"
         "[99999999999] nor a number too large\n[7]no blank after the bracket"},
        {1054, "TIFF", "Windows line endings."},
        {12, "", ""},
    };
    for (const Case& c : cases) {
        const HelpTopic* t = file->find(c.number);
        ASSERT_NE(t, nullptr) << c.number;
        EXPECT_EQ(t->title, c.title) << c.number;
        EXPECT_EQ(t->body, c.body) << c.number;
    }
    // The 7 stands only in a body line, and 102 only as the target of a link.
    EXPECT_EQ(file->find(7), nullptr);
    EXPECT_EQ(file->find(102), nullptr);
}

TEST(ParseHelpFile, TheFirstTopicOfANumberCounts) {
    // The text opens with a UTF-8 byte order mark, which must be skipped or the first header would
    // not be at the start of its line. The second topic 1 is dropped whole, and its body is not
    // added to the first.
    auto file = parseHelpFile("\xEF\xBB\xBF[1] First\nbody one\n[1] Again\nbody two\n[2] Two\n");
    ASSERT_TRUE(file);
    ASSERT_NE(file->find(1), nullptr);
    EXPECT_EQ(file->find(1)->title, "First");
    EXPECT_EQ(file->find(1)->body, "body one");
    ASSERT_NE(file->find(2), nullptr);
    EXPECT_EQ(file->find(2)->title, "Two");
}

TEST(ParseHelpFile, TextWithoutTopicsOrBinaryGivesNothing) {
    // The length is given because the text contains a zero byte, where a plain C string would end:
    // 10 characters up to the line break and 4 bytes after it. The header is valid, so it is the
    // bytes behind it that cause the refusal.
    const std::string binary("[1] Title\n\0\x01\x02\xff", 14);
    const std::string cases[] = {"", "\n\n", "no topics here\n[x] nor here\n", " [1] indented is no header\n", binary};
    for (const std::string& c : cases) EXPECT_FALSE(parseHelpFile(c)) << c;
}

TEST(LoadHelpFile, ReadsAFileAndRefusesWhatIsNoHelpFile) {
    char tmpl[] = "/tmp/kv-help-XXXXXX";
    // mkdtemp writes the final name over the X characters, so tmpl must be a writable array, and
    // dir may be set only afterwards.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;

    { std::ofstream(dir / "kv.hlp") << "[0] Contents\nSee [Output](#101).\n[101] Output Options\nText.\n"; }
    auto file = loadHelpFile((dir / "kv.hlp").string());
    ASSERT_TRUE(file);
    ASSERT_NE(file->find(101), nullptr);
    EXPECT_EQ(file->find(101)->title, "Output Options");

    // A file over 8 MiB (sparse, so it costs nothing) is refused unread.
    { std::ofstream(dir / "huge.hlp") << "[0] Contents\n"; }
    // One byte over the limit: 8 * 1024 * 1024 is 8388608.
    fs::resize_file(dir / "huge.hlp", 8 * 1024 * 1024 + 1);
    // The name ends like a help file's, but a directory must give nothing as well.
    fs::create_directory(dir / "adir.hlp");

    EXPECT_FALSE(loadHelpFile((dir / "missing.hlp").string()));
    EXPECT_FALSE(loadHelpFile((dir / "huge.hlp").string()));
    EXPECT_FALSE(loadHelpFile((dir / "adir.hlp").string()));
    EXPECT_FALSE(loadHelpFile((dir / "?").string()));
    EXPECT_FALSE(loadHelpFile(""));
    fs::remove_all(dir);
}
