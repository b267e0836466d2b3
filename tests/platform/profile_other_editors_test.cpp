// Settings files as other editors and the original platform leave them: a
// UTF-8 byte-order mark before the first line, values in Windows-1252, and a
// settings file that is a link to a file not made yet.
#include "base/windows1252.h"
#include "profile_sandbox.h"

#include <sys/stat.h>

using namespace profile_sandbox;
using namespace win;

namespace {

class OtherEditors : public ProfileSandbox {};

const std::string kMark = "\xEF\xBB\xBF";

}  // namespace

// ---- a byte-order mark ----

TEST(ByteOrderMark, IsNoPartOfTheFirstLineAndAWriteKeepsIt) {
    struct Case {
        std::string text;
        std::optional<std::string> found;  // the value of [KV] Path before the update
        std::string updated;               // after setting it to "/new"
    };
    const Case cases[] = {
        {kMark + "[KV]\nPath=/old\n", "/old", kMark + "[KV]\nPath=/new\n"},
        {kMark + "[KV]\r\nPath=/old\r\nNext=1\r\n", "/old", kMark + "[KV]\r\nPath=/new\r\nNext=1\r\n"},
        {kMark + "[KV]\nOther=1\n", std::nullopt, kMark + "[KV]\nOther=1\nPath=/new\n"},
        {kMark + "[Other]\nA=1\n", std::nullopt, kMark + "[Other]\nA=1\n[KV]\nPath=/new\n"},
        // A key on the first line (before any section) is in no section.
        {kMark + "Path=/x\n[KV]\n", std::nullopt, kMark + "Path=/x\n[KV]\nPath=/new\n"},
        {kMark, std::nullopt, kMark + "[KV]\nPath=/new\n"},
        // Only one mark is skipped: a second one starts the first line.
        {kMark + kMark + "[KV]\nPath=/old\n", std::nullopt, kMark + kMark + "[KV]\nPath=/old\n[KV]\nPath=/new\n"},
        // A mark anywhere else is text.
        {"[KV]\n" + kMark + "Path=/old\n", std::nullopt, "[KV]\n" + kMark + "Path=/old\nPath=/new\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(profileLookup(c.text, "KV", "Path"), c.found) << c.text;
        const std::string updated = profileUpdate(c.text, "KV", "Path", "/new");
        EXPECT_EQ(updated, c.updated) << c.text;
        EXPECT_EQ(profileLookup(updated, "KV", "Path"), "/new") << c.text;
    }
}

TEST_F(OtherEditors, AFileWithAByteOrderMarkIsReadAndWrittenInPlace) {
    fs::create_directories(config);
    writeFile(ini(), kMark + "[KV]\r\nPath=/opt/kalvine\r\n");
    EXPECT_EQ(read(), "/opt/kalvine");
    ASSERT_TRUE(write("/usr/bin/kalvine"));
    EXPECT_EQ(readFile(ini()), kMark + "[KV]\r\nPath=/usr/bin/kalvine\r\n");
    EXPECT_EQ(read(), "/usr/bin/kalvine");
}

// ---- values in the original's code page ----

TEST(Windows1252, DecodesEveryByteAndLeavesUtf8Alone) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"/opt/kalvine", "/opt/kalvine"},
        {"", ""},
        // Valid UTF-8 stays as it is.
        {"/opt/\xC3\xA9t\xC3\xA9", "/opt/\xC3\xA9t\xC3\xA9"},
        {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80"},
        // Latin-1 range: é, ÿ, NBSP.
        {"/opt/\xE9t\xE9", "/opt/\xC3\xA9t\xC3\xA9"},
        {"\xFF\xA0", "\xC3\xBF\xC2\xA0"},
        // 0x80 to 0x9F: the code page's own characters (€, ‚, ’, ™, Ÿ).
        {"\x80\x82\x92\x99\x9F", "\xE2\x82\xAC\xE2\x80\x9A\xE2\x80\x99\xE2\x84\xA2\xC5\xB8"},
        // The five undefined bytes stay the C1 controls of their number.
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        // Text that only looks like UTF-8 is not: overlong, surrogate, past
        // U+10FFFF, cut short. Then every byte is a character of its own.
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
        {"ab\xC3", "ab\xC3\x83"},
        // One valid sequence beside an invalid byte: the whole value is 1252.
        {"\xC3\xA9\xE9", "\xC3\x83\xC2\xA9\xC3\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(base::utf8FromAnsi(c.in), c.out) << c.in;
    // Each of the 128 high bytes gives one character, and the result is UTF-8.
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::string out = base::windows1252ToUtf8(std::string(1, static_cast<char>(b)));
        EXPECT_TRUE(base::isValidUtf8(out)) << b;
        EXPECT_GE(out.size(), 2u) << b;
    }
}

TEST_F(OtherEditors, AValueInTheOriginalsCodePageReadsAsUtf8) {
    struct Case {
        std::string value;  // as the file holds it
        std::string read;   // as the program reads it (260-byte buffer)
    };
    const Case cases[] = {
        {"C:\\PROGRA~1\\\xC9TUDES\\KALVINE.EXE", "C:\\PROGRA~1\\\xC3\x89TUDES\\KALVINE.EXE"},
        // Only continuation bytes: no longer empty.
        {"\x80\x99\xA9", "\xE2\x82\xAC\xE2\x84\xA2\xC2\xA9"},
        {"/opt/\xC3\xA9t\xC3\xA9", "/opt/\xC3\xA9t\xC3\xA9"},
        // Longer once decoded than the buffer: cut at a character boundary.
        {std::string(258, 'a') + "\xE9", std::string(258, 'a')},
        {std::string(257, 'a') + "\xE9", std::string(257, 'a') + "\xC3\xA9"},
    };
    fs::create_directories(config);
    for (const Case& c : cases) {
        writeFile(ini(), "[KV]\nPath=" + c.value + "\n");
        EXPECT_EQ(read(), c.read) << c.value;
        // The file itself is not changed by a read.
        EXPECT_EQ(readFile(ini()), "[KV]\nPath=" + c.value + "\n");
    }
}

TEST_F(OtherEditors, AWriteKeepsTheOtherLinesInTheirCodePage) {
    fs::create_directories(config);
    writeFile(ini(), "; \xE9t\xE9\n[KV]\nPath=/old/\xE9\nName=\xFC\n");
    ASSERT_TRUE(write("/new/\xC3\xA9"));
    EXPECT_EQ(readFile(ini()), "; \xE9t\xE9\n[KV]\nPath=/new/\xC3\xA9\nName=\xFC\n");
    EXPECT_EQ(read("Name"), "\xC3\xBC");
}

// ---- a link to a file not made yet ----

TEST_F(OtherEditors, AWriteThroughALinkToAFileNotYetMadeMakesTheFile) {
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path& ini, const fs::path& root)> link;  // returns the file made
    };
    const Case cases[] = {
        {"absolute target",
         [](const fs::path& p, const fs::path& r) {
             fs::create_symlink(r / "dotfiles" / "viviro.ini", p);
             return r / "dotfiles" / "viviro.ini";
         }},
        {"relative target",
         [](const fs::path& p, const fs::path&) {
             fs::create_symlink("../dotfiles/viviro.ini", p);
             return p.parent_path().parent_path() / "dotfiles" / "viviro.ini";
         }},
        {"a link to a link",
         [](const fs::path& p, const fs::path& r) {
             fs::create_symlink(r / "dotfiles" / "second", p);
             fs::create_symlink("viviro.ini", r / "dotfiles" / "second");
             return r / "dotfiles" / "viviro.ini";
         }},
        {"a target in a linked directory",
         [](const fs::path& p, const fs::path& r) {
             fs::create_directory_symlink(r / "dotfiles", r / "linked");
             fs::create_symlink(r / "linked" / "viviro.ini", p);
             return r / "dotfiles" / "viviro.ini";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(config);
        fs::remove_all(root / "dotfiles");
        fs::remove(root / "linked");
        fs::create_directories(config);
        fs::create_directories(root / "dotfiles");
        const fs::path made = c.link(ini(), root);
        EXPECT_EQ(read(), "KALVINE.EXE");
        ASSERT_TRUE(write("/opt/kalvine"));
        EXPECT_TRUE(fs::is_symlink(ini()));
        EXPECT_EQ(readFile(made), "[KV]\nPath=/opt/kalvine\n");
        EXPECT_EQ(read(), "/opt/kalvine");
        // A second write goes to the same file.
        ASSERT_TRUE(write("/usr/bin/kalvine"));
        EXPECT_TRUE(fs::is_symlink(ini()));
        EXPECT_EQ(readFile(made), "[KV]\nPath=/usr/bin/kalvine\n");
        EXPECT_EQ(entries(config), std::vector<std::string>{"VIVIRO.INI"});
    }
}

// The link's target lies in a directory that does not exist: no directory
// is made for it, the write fails, and the link stays as it was.
TEST_F(OtherEditors, ALinkIntoAMissingDirectoryIsNotFollowedIntoNewDirectories) {
    fs::create_directories(config);
    const fs::path target = root / "missing" / "deeper" / "viviro.ini";
    fs::create_symlink(target, ini());
    EXPECT_FALSE(write("/opt/kalvine"));
    EXPECT_TRUE(fs::is_symlink(ini()));
    EXPECT_EQ(fs::read_symlink(ini()), target);
    EXPECT_FALSE(fs::exists(root / "missing"));
    EXPECT_EQ(read(), "KALVINE.EXE");
}
