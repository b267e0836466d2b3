// Settings files: lookup and update of the text, the file functions, and
// what happens when the file cannot be read or written.
#include "platform/os/profile.h"
#include "platform/win_api.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace win;

namespace {

using test::readFile;
using test::writeFile;

// Each test gets its own configuration directory (not yet created) and the
// real writer back at the end.
class ProfileFiles : public ::testing::Test {
protected:
    // Two directory levels are named below the root and neither is made, so a first write has to
    // create both.
    void SetUp() override {
        char tmpl[] = "/tmp/kv-profile-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        config = root / "config" / "nested";
        // The value is copied before setenv runs, as the pointer from getenv may not survive that
        // call.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldXdg = old;
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    // Runs after a failed assertion too, so a fake writer set by a test is gone before the next
    // one starts.
    void TearDown() override {
        setProfileWriter({});
        if (oldXdg)
            ::setenv("XDG_CONFIG_HOME", oldXdg->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        // Permissions are given back from the root downwards, because the walk can only enter
        // directories it may read, and remove_all needs write access to empty them.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto& e : fs::recursive_directory_iterator(root, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }

    std::string read(std::string_view section, std::string_view key, std::string_view def, int size = 260) {
        // The buffer starts full of 'X', so the zero byte that strlen finds at index n was put
        // there by the function and not left over from the vector.
        std::vector<char> buf(static_cast<std::size_t>(size) + 1, 'X');
        int n = getPrivateProfileString(section, key, def, buf.data(), size, "VIVIRO.INI");
        EXPECT_EQ(static_cast<std::size_t>(n), std::strlen(buf.data()));
        return std::string(buf.data(), static_cast<std::size_t>(n));
    }
    fs::path ini() const { return config / "VIVIRO.INI"; }
    // Sorted, as directory order is not defined. Comparing the whole list with one name is how
    // tests notice a leftover temporary file. The directory must exist, or the iterator throws.
    std::vector<std::string> entries(const fs::path& dir) const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root, config;
    // Empty means the variable was not set, which TearDown restores by unsetting it; an empty
    // string would be a different state.
    std::optional<std::string> oldXdg;
};

}  // namespace

// ---- where the file lies ----

TEST(ProfilePath, FollowsXdgConfigHomeElseHomeConfig) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copies, not the pointers, are kept: the loop changes both variables, after which the old
    // pointers may be stale.
    std::optional<std::string> keepXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    std::optional<std::string> keepHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;

    struct Case {
        const char* xdg;  // null: unset
        const char* home;
        const char* name;
        const char* expected;
    };
    // A name containing a slash is a path already and is used unchanged, even the relative
    // "sub/other.ini"; only a bare name is joined to the configuration directory. An empty or
    // relative XDG value counts as unset, and a trailing slash is not doubled.
    const Case cases[] = {
        {"/x/conf", "/home/u", "VIVIRO.INI", "/x/conf/VIVIRO.INI"},
        {"/x/conf/", "/home/u", "VIVIRO.INI", "/x/conf/VIVIRO.INI"},
        {nullptr, "/home/u", "VIVIRO.INI", "/home/u/.config/VIVIRO.INI"},
        {"", "/home/u", "VIVIRO.INI", "/home/u/.config/VIVIRO.INI"},
        // A relative value is no configuration directory.
        {"relative/conf", "/home/u", "VIVIRO.INI", "/home/u/.config/VIVIRO.INI"},
        {"/x/conf", "/home/u", "/etc/other.ini", "/etc/other.ini"},
        {"/x/conf", "/home/u", "sub/other.ini", "sub/other.ini"},
    };
    // Every case sets both variables itself, so none depends on the one before it.
    for (const Case& c : cases) {
        if (c.xdg)
            ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(profilePath(c.name), c.expected) << (c.xdg ? c.xdg : "(unset)") << " " << c.name;
    }
    // The environment is shared by the whole test process, so both variables go back to their old
    // value or to being unset.
    if (keepXdg)
        ::setenv("XDG_CONFIG_HOME", keepXdg->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    if (keepHome)
        ::setenv("HOME", keepHome->c_str(), 1);
    else
        ::unsetenv("HOME");
}

// ---- the text operations ----

TEST(ProfileLookup, FindsKeysOfTheSectionIgnoringCaseAndBlanks) {
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        // No value means the entry was not found, which differs from an entry with nothing after
        // its equals sign: "Path=" gives an empty string.
        std::optional<std::string> expected;
    };
    // The first equals sign splits a line, so "Path=a=b" gives "a=b". Blanks are trimmed at the
    // ends only, which keeps the one in "/opt/k v". A header without its closing bracket opens no
    // section, and the first of two equal keys wins. Raw bytes come back undecoded here; decoding
    // shows only in getPrivateProfileString.
    const Case cases[] = {
        {"[KV]\nPath=C:\\KV\\KALVINE.EXE\n", "KV", "Path", "C:\\KV\\KALVINE.EXE"},
        {"[kv]\npath=/opt/kalvine\n", "KV", "Path", "/opt/kalvine"},
        {"[KV]\nPATH=/opt/kalvine\n", "kv", "pAtH", "/opt/kalvine"},
        {"  [ KV ]  \n  Path  =  /opt/k v  \n", "KV", "Path", "/opt/k v"},
        {"[KV]\r\nPath=/opt/k\r\n", "KV", "Path", "/opt/k"},
        {"[KV]\nPath=a=b\n", "KV", "Path", "a=b"},
        {"[KV]\nPath=\n", "KV", "Path", ""},
        {"[KV]\nPath=/last/line/without/ending", "KV", "Path", "/last/line/without/ending"},
        {"[Other]\nPath=/wrong\n[KV]\nPath=/right\n", "KV", "Path", "/right"},
        {"[KV]\nPath=/first\nPath=/second\n", "KV", "Path", "/first"},
        {"[KV]\nPathX=/no\nXPath=/no\n", "KV", "Path", std::nullopt},
        {"[KV]\nPath /no equals sign\n", "KV", "Path", std::nullopt},
        {"[KV]\n[Other]\nPath=/other\n", "KV", "Path", std::nullopt},
        {"Path=/before/any/section\n[KV]\n", "KV", "Path", std::nullopt},
        {"[KV\nPath=/not/a/section/header\n", "KV", "Path", std::nullopt},
        {"", "KV", "Path", std::nullopt},
        {"[KV]\nPath=\xff\xfe raw bytes\n", "KV", "Path", "\xff\xfe raw bytes"},
    };
    for (const Case& c : cases) EXPECT_EQ(profileLookup(c.text, c.section, c.key), c.expected) << c.text;
}

// An inserted entry takes the text's own line ending, CR LF in a CR LF file. A last line without
// an ending stays so when its value is replaced ("Path=/old" becomes "Path=/new"), but gets one
// before anything is added after it, as the new entry would otherwise run into it.
TEST(ProfileUpdate, ChangesOnlyTheEntryAndKeepsEveryOtherByte) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Always section "KV", key "Path", value "/new".
    const Case cases[] = {
        {"", "[KV]\nPath=/new\n"},
        {"[KV]\nPath=/old\n", "[KV]\nPath=/new\n"},
        // The key keeps its spelling; blanks around it go, as a fresh write has none.
        {"[kv]\n  path = /old  \n", "[kv]\npath=/new\n"},
        {"; comment\n[Other]\nPath=/keep\n\n[KV]\nx = 1\nPath=/old\n; tail \xff\n",
         "; comment\n[Other]\nPath=/keep\n\n[KV]\nx = 1\nPath=/new\n; tail \xff\n"},
        {"[KV]\r\nPath=/old\r\nNext=1\r\n", "[KV]\r\nPath=/new\r\nNext=1\r\n"},
        {"[KV]\nPath=/old", "[KV]\nPath=/new"},
        // The section without the key: the key goes after its last line,
        // before the blank line that separates it from the next section.
        {"[KV]\nOther=1\n\n[Next]\nA=2\n", "[KV]\nOther=1\nPath=/new\n\n[Next]\nA=2\n"},
        {"[KV]\nOther=1\n\nMore=2\n\n[Next]\n", "[KV]\nOther=1\n\nMore=2\nPath=/new\n\n[Next]\n"},
        {"[KV]\r\nOther=1\r\n", "[KV]\r\nOther=1\r\nPath=/new\r\n"},
        {"[KV]", "[KV]\nPath=/new\n"},
        {"[KV]\nOther=1", "[KV]\nOther=1\nPath=/new\n"},
        // No section: a new one at the end.
        {"[Other]\nA=1\n", "[Other]\nA=1\n[KV]\nPath=/new\n"},
        {"[Other]\nA=1", "[Other]\nA=1\n[KV]\nPath=/new\n"},
        {"[Other]\r\nA=1\r\n", "[Other]\r\nA=1\r\n[KV]\r\nPath=/new\r\n"},
        // Two sections of the name: the entry is changed where it is found,
        // a new one goes into the first.
        {"[KV]\nA=1\n[KV]\nPath=/old\n", "[KV]\nA=1\n[KV]\nPath=/new\n"},
        {"[KV]\nA=1\n[Other]\n[KV]\nB=2\n", "[KV]\nA=1\nPath=/new\n[Other]\n[KV]\nB=2\n"},
    };
    for (const Case& c : cases) {
        std::string updated = profileUpdate(c.text, "KV", "Path", "/new");
        EXPECT_EQ(updated, c.expected) << c.text;
        // Looking up with other capitals proves that the entry can be found again whichever
        // spelling the text kept.
        EXPECT_EQ(profileLookup(updated, "kv", "PATH"), "/new") << c.text;
    }
}

// ---- the file functions ----

TEST_F(ProfileFiles, MissingFileGivesTheDefault) {
    EXPECT_EQ(read("KV", "Path", "KALVINE.EXE"), "KALVINE.EXE");
    EXPECT_FALSE(fs::exists(config));  // a read creates nothing
}

TEST_F(ProfileFiles, MissingSectionOrKeyGivesTheDefault) {
    fs::create_directories(config);
    // Both entries are near misses: the right key in the wrong section, and a key in the right
    // section that merely begins with "Path".
    writeFile(ini(), "[Other]\nPath=/wrong\n[KV]\nPathname=/wrong\n");
    EXPECT_EQ(read("KV", "Path", "KALVINE.EXE"), "KALVINE.EXE");
}

TEST_F(ProfileFiles, WriteCreatesDirectoryFileAndSectionThenReadsBack) {
    // Neither level of the configuration directory exists yet, so this single call makes the
    // directories, the file, the section and the key.
    ASSERT_TRUE(writePrivateProfileString("KV", "Path", "/opt/kalvine/KALVINE.EXE", "VIVIRO.INI"));
    EXPECT_EQ(readFile(ini()), "[KV]\nPath=/opt/kalvine/KALVINE.EXE\n");
    EXPECT_EQ(read("kv", "PATH", "KALVINE.EXE"), "/opt/kalvine/KALVINE.EXE");
    // Nothing but the file itself is left in the directory.
    EXPECT_EQ(entries(config), std::vector<std::string>{"VIVIRO.INI"});
}

TEST_F(ProfileFiles, WriteKeepsOtherSectionsKeysAndLinesByteForByte) {
    fs::create_directories(config);
    // The text mixes what a careless rewrite would change: CR LF endings, blanks around an equals
    // sign, an empty line, lower-case names and a byte that is not valid UTF-8. Only the value
    // after "path=" may differ afterwards.
    const std::string before =
        "; settings of several programs\r\n[Editor]\r\nFont = Courier \r\n\r\n[kv]\r\npath=/old\r\n"
        "Colours=256\r\n\xc3\xa9\xff odd line\r\n";
    writeFile(ini(), before);
    ASSERT_TRUE(writePrivateProfileString("KV", "Path", "/new", "VIVIRO.INI"));
    EXPECT_EQ(readFile(ini()),
              "; settings of several programs\r\n[Editor]\r\nFont = Courier \r\n\r\n[kv]\r\npath=/new\r\n"
              "Colours=256\r\n\xc3\xa9\xff odd line\r\n");
}

TEST_F(ProfileFiles, WriteKeepsTheFilesPermissionsAndLinks) {
    fs::create_directories(config);
    // The target lies outside the configuration directory, so replacing the link instead of the
    // file it names would show: the link would be gone and this file would keep its old value.
    const fs::path target = root / "shared.ini";
    writeFile(target, "[KV]\nPath=/old\n");
    ::chmod(target.c_str(), 0640);
    fs::create_symlink(target, ini());
    ASSERT_TRUE(writePrivateProfileString("KV", "Path", "/new", "VIVIRO.INI"));
    EXPECT_TRUE(fs::is_symlink(ini()));
    EXPECT_EQ(readFile(target), "[KV]\nPath=/new\n");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and keeps the permissions, including set-id and
    // sticky. 0640 must survive even if the contents are replaced by way of a new file.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ProfileFiles, ANewFileHasTheUsualPermissionsLessTheUmask) {
    for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{027}}) {
        // Removing the directory makes the write create both it and the file under the mask being
        // tried.
        fs::remove_all(config);
        mode_t old = ::umask(mask);
        ASSERT_TRUE(writePrivateProfileString("KV", "Path", "/p", "VIVIRO.INI"));
        ::umask(old);
        struct stat st {};
        ASSERT_EQ(::stat(ini().c_str(), &st), 0);
        // A mask of 022 gives 0644, 077 gives 0600 and 027 gives 0640.
        EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << std::oct << mask;
        ASSERT_EQ(::stat(config.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << "a configuration directory we make is the user's own";
    }
}

TEST_F(ProfileFiles, ReadCopiesAtMostSizeMinusOneBytesAtACharacterBoundary) {
    ASSERT_TRUE(writePrivateProfileString("KV", "Path",
                                          "ab\xc3\xa9"
                                          "cd",
                                          "VIVIRO.INI"));  // "abécd"
    struct Case {
        int size;
        std::string expected;
    };
    // One byte of the size goes to the terminator. Size 5 leaves four bytes, just enough for "ab"
    // and the two-byte character; size 4 leaves three, which would split it, so only "ab" is
    // copied. Size 1 holds the terminator alone.
    const Case cases[] = {
        {7,
         "ab\xc3\xa9"
         "cd"},
        {6,
         "ab\xc3\xa9"
         "c"},
        {5, "ab\xc3\xa9"},
        {4, "ab"},
        {3, "ab"},
        {1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(read("KV", "Path", "", c.size), c.expected) << c.size;
    // The default is cut the same way.
    EXPECT_EQ(read("KV", "Missing", "KALVINE.EXE", 8), "KALVINE");
    // With size 0 there is no room even for a terminator, so the buffer must stay untouched and
    // the count is 0. A null buffer gives 0 as well, whatever size is claimed.
    char buf[4] = "xyz";
    EXPECT_EQ(getPrivateProfileString("KV", "Path", "d", buf, 0, "VIVIRO.INI"), 0);
    EXPECT_STREQ(buf, "xyz");
    EXPECT_EQ(getPrivateProfileString("KV", "Path", "d", nullptr, 10, "VIVIRO.INI"), 0);
}

// What is not UTF-8 was written in the original's code page (Windows-1252).
TEST_F(ProfileFiles, NonUtf8BytesInAValueAreReadAsTheOriginalsCodePage) {
    fs::create_directories(config);
    // The bytes E9 are no valid UTF-8 here, so the whole value is decoded from the code page and
    // each one becomes the two bytes C3 A9. The file keeps its own bytes.
    writeFile(ini(), "[KV]\nPath=/opt/\xe9t\xe9/K.EXE\n");
    EXPECT_EQ(read("KV", "Path", ""), "/opt/\xc3\xa9t\xc3\xa9/K.EXE");
}

// A file that is not a settings text: reads give the default, writes fail
// and leave it as it was.
TEST_F(ProfileFiles, UnusableFilesGiveTheDefaultAndAreNotOverwritten) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"binary",
         [](const fs::path& p) {
             // The array's size is used because the text has a zero byte in its middle; strlen
             // would stop there and leave an ordinary settings file. The one byte taken off is the
             // literal's own terminator.
             const char bytes[] = "[KV]\nPath=/x\n\0\x01\x02garbage";
             writeFile(p, std::string(bytes, sizeof bytes - 1));
         }},
        {"huge", [](const fs::path& p) { writeFile(p, "[KV]\nPath=/x\n" + std::string(1024 * 1024, ';')); }},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(config);
        fs::create_directories(config);
        c.make(ini());
        // A directory has no contents to compare, so for it the test checks only that it is still
        // a directory.
        const bool isDir = fs::is_directory(ini());
        const std::string before = isDir ? "" : readFile(ini());
        // Each file holding text does contain a Path entry, so getting the default shows that the
        // file was refused as a whole and not just searched without success.
        EXPECT_EQ(read("KV", "Path", "KALVINE.EXE"), "KALVINE.EXE");
        EXPECT_FALSE(writePrivateProfileString("KV", "Path", "/new", "VIVIRO.INI"));
        if (isDir) {
            EXPECT_TRUE(fs::is_directory(ini()));
        } else {
            EXPECT_EQ(readFile(ini()), before);
        }
        EXPECT_EQ(entries(config), std::vector<std::string>{"VIVIRO.INI"});
    }
}

TEST_F(ProfileFiles, AFileJustBelowTheLimitIsStillRead) {
    fs::create_directories(config);
    std::string text = "[KV]\nPath=/big\n";
    // The padding brings the text to exactly 1 MiB: 15 bytes of settings and 1048561 line ends.
    // That size is still accepted, while the "huge" case above, 13 bytes over 1 MiB, is refused.
    text += std::string(1024 * 1024 - text.size(), '\n');
    writeFile(ini(), text);
    EXPECT_EQ(read("KV", "Path", "KALVINE.EXE"), "/big");
}

TEST_F(ProfileFiles, ReadOnlyFileIsNotWritten) {
    fs::create_directories(config);
    writeFile(ini(), "[KV]\nPath=/old\n");
    ::chmod(ini().c_str(), 0444);
    // Replacing a file by renaming another over it needs permission on the directory only, and the
    // superuser may open a 0444 file for writing. The refusal therefore has to come from the
    // file's own mode, and this test is not skipped for root.
    EXPECT_FALSE(writePrivateProfileString("KV", "Path", "/new", "VIVIRO.INI"));
    EXPECT_EQ(readFile(ini()), "[KV]\nPath=/old\n");
    EXPECT_EQ(read("KV", "Path", ""), "/old");
}

TEST_F(ProfileFiles, UnwritableDirectoryFailsTheWrite) {
    // The mode 0555 set below does not bind the superuser, so the write would succeed there and
    // the test would fail for no fault of the program.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, where a directory's mode does not stop writes; "
                        "ConfigDirectoryUnderAFileFailsTheWrite and SimulatedFullDisk cover a failed write";
    fs::create_directories(config);
    writeFile(ini(), "[KV]\nPath=/old\n");
    ::chmod(config.c_str(), 0555);
    // The old file is itself writable; what is missing is the right to make a new file beside it.
    EXPECT_FALSE(writePrivateProfileString("KV", "Path", "/new", "VIVIRO.INI"));
    ::chmod(config.c_str(), 0755);
    EXPECT_EQ(readFile(ini()), "[KV]\nPath=/old\n");
    EXPECT_EQ(entries(config), std::vector<std::string>{"VIVIRO.INI"});
}

// A configuration directory that cannot be made, for root too.
TEST_F(ProfileFiles, ConfigDirectoryUnderAFileFailsTheWrite) {
    // A plain file takes the place of the parent directory, so "nested" cannot be made below it.
    // That is an error of the path and not of permissions, which is why root meets it too.
    writeFile(root / "config", "not a directory");
    EXPECT_FALSE(writePrivateProfileString("KV", "Path", "/new", "VIVIRO.INI"));
    EXPECT_EQ(readFile(root / "config"), "not a directory");
    EXPECT_EQ(read("KV", "Path", "KALVINE.EXE"), "KALVINE.EXE");
}

TEST_F(ProfileFiles, SimulatedFullDiskLeavesTheOldFileWhole) {
    fs::create_directories(config);
    writeFile(ini(), "[Other]\nA=1\n[KV]\nPath=/old\n");
    // The fake writer keeps references to these two strings, so it must not be called after the
    // test body ends; the real writer is put back before that.
    std::string seenPath, seenContents;
    setProfileWriter([&](const std::string& path, const std::string& contents) {
        seenPath = path;
        seenContents = contents;
        return false;  // no space left
    });
    EXPECT_FALSE(writePrivateProfileString("KV", "Path", "/new", "VIVIRO.INI"));
    // The writer is handed the resolved path, so the comparison resolves the expected one as well;
    // the temporary directory may itself lie behind a link.
    EXPECT_EQ(fs::path(seenPath), fs::canonical(ini()));
    // The writer receives the complete new text, not just the changed line, so a failure before it
    // replaces the file costs nothing of the old contents.
    EXPECT_EQ(seenContents, "[Other]\nA=1\n[KV]\nPath=/new\n");
    EXPECT_EQ(readFile(ini()), "[Other]\nA=1\n[KV]\nPath=/old\n");
    EXPECT_EQ(read("KV", "Path", ""), "/old");

    setProfileWriter({});  // the real writer again
    // The same call now succeeds, so the earlier failure left no state behind that blocks later
    // writes.
    EXPECT_TRUE(writePrivateProfileString("KV", "Path", "/new", "VIVIRO.INI"));
    EXPECT_EQ(read("KV", "Path", ""), "/new");
}

TEST_F(ProfileFiles, AtomicWriteOverADirectoryFailsAndLeavesNoTemporaryFile) {
    fs::create_directories(config / "VIVIRO.INI");
    // Called directly, since writePrivateProfileString already refuses a directory and would not
    // show how this function behaves. A file cannot be renamed over a directory, so the attempt
    // fails and whatever was written beside it has to be removed.
    EXPECT_FALSE(writeFileAtomically(ini().string(), "[KV]\nPath=/x\n"));
    EXPECT_TRUE(fs::is_directory(ini()));
    EXPECT_EQ(entries(config), std::vector<std::string>{"VIVIRO.INI"});
}

// Texts that would add lines or sections of their own are refused.
TEST_F(ProfileFiles, LineBreaksAndSeparatorsInNamesOrValueAreRefused) {
    fs::create_directories(config);
    writeFile(ini(), "[KV]\nPath=/old\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Written as they are, these would read back as something else: the first value would open a
    // section [Other] with a key of its own, "K]V" would close its header early, and "Pa=th" would
    // become the key "Pa" with a value starting "th". A key of blanks is empty once trimmed.
    const Case cases[] = {
        {"KV", "Path", "/x\n[Other]\nKey=1"},
        {"KV", "Path", "/x\rmore"},
        {"KV\n[X", "Path", "/x"},
        {"K]V", "Path", "/x"},
        {"KV", "Pa=th", "/x"},
        {"KV", "Pa\nth", "/x"},
        {"KV", "", "/x"},
        {"KV", "  ", "/x"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(writePrivateProfileString(c.section, c.key, c.value, "VIVIRO.INI")) << c.section << "/" << c.key;
        // Compared after every case, so a refusal that had already touched the file is pinned to
        // the request that caused it.
        EXPECT_EQ(readFile(ini()), "[KV]\nPath=/old\n");
    }
}
