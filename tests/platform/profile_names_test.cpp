// Names and values the settings writer takes and refuses: blanks around a
// name are no part of it, and what would read back as something else (a key
// that opens like a section header, a zero byte) is never written.
#include "profile_sandbox.h"

using namespace profile_sandbox;
using namespace win;

namespace {

class ProfileNames : public ProfileSandbox {};

}  // namespace

// A name with blanks around it is the name without them, in a request as in
// the file: the write lands in [KV] and Path, reads back under the plain
// names, and a second write changes that entry instead of adding another.
TEST_F(ProfileNames, BlanksAroundARequestedNameAreNoPartOfIt) {
    struct Case {
        const char* section;
        const char* key;
    };
    const Case cases[] = {{" KV", "Path"}, {"KV ", "Path"}, {"KV", " Path"}, {"\tKV\t", "Path\t"}, {" kv ", " PATH "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("[") + c.section + "] " + c.key);
        const std::string first = profileUpdate("", c.section, c.key, "/one");
        EXPECT_EQ(profileLookup(first, "KV", "Path"), "/one");
        EXPECT_EQ(profileLookup(first, c.section, c.key), "/one");
        EXPECT_EQ(profileUpdate(first, c.section, c.key, "/two"), profileUpdate(first, "KV", "Path", "/two"));

        fs::remove_all(config);
        fs::create_directories(config);
        writeFile(ini(), "[KV]\nPath=/old\n");
        ASSERT_TRUE(writePrivateProfileString(c.section, c.key, "/new", "VIVIRO.INI"));
        ASSERT_TRUE(writePrivateProfileString(c.section, c.key, "/newer", "VIVIRO.INI"));
        EXPECT_EQ(readFile(ini()), "[KV]\nPath=/newer\n");
        char buf[260];
        const int n = getPrivateProfileString(c.section, c.key, "KALVINE.EXE", buf, sizeof buf, "VIVIRO.INI");
        EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), "/newer");
    }
}

// "[" as a key with "]x" as its value would write the line "[=]x", which
// reads as a section header: the entry would be lost and the sections
// after it changed. Such a key is refused; so is a zero byte anywhere, as
// a file holding one is no settings text and no later read or write would
// take it.
TEST_F(ProfileNames, WhatWouldNotReadBackIsRefusedAndTheFileStaysUsable) {
    struct Case {
        const char* what;
        std::string section, key, value;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"key opening a header", "KV", "[", "]x"},
        {"blank-led key opening a header", "KV", " [Path", "x]"},
        {"zero byte in the value", "KV", "Path", "/opt/k\0v"s},
        {"zero byte in the key", "KV", "Pa\0th"s, "/x"},
        {"zero byte in the section", "K\0V"s, "Path", "/x"},
    };
    fs::create_directories(config);
    const std::string before = "[KV]\nPath=/old\n[Next]\nA=1\n";
    writeFile(ini(), before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(writePrivateProfileString(c.section, c.key, c.value, "VIVIRO.INI"));
        EXPECT_EQ(readFile(ini()), before);
    }
    EXPECT_EQ(read(), "/old");
    // A '[' inside a key, not at its start, opens nothing.
    ASSERT_TRUE(writePrivateProfileString("KV", "Pa[th", "x]", "VIVIRO.INI"));
    EXPECT_EQ(read("Pa[th"), "x]");
    EXPECT_TRUE(write("/new"));
    EXPECT_EQ(read(), "/new");
}
