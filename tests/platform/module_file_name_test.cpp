// The module's file name: the running executable, or what a test says.
#include "platform/driver.h"
#include "platform/win_api.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace win;

namespace {

// Reads the module's file name into buffers of several sizes, with and without an override. The
// buffer is filled with X beforehand, so the returned length agrees with strlen only if a
// terminator was written right after the name.
std::string moduleName(int size) {
    std::vector<char> buf(static_cast<std::size_t>(size) + 1, 'X');
    int n = getModuleFileName(0, buf.data(), size);
    EXPECT_EQ(static_cast<std::size_t>(n), std::strlen(buf.data()));
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

}  // namespace

TEST(ModuleFileName, IsTheRunningExecutable) {
    setModuleFileNameOverride(std::nullopt);
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(moduleName(4096), exe);
    EXPECT_EQ(std::filesystem::path(exe).filename(), "test_platform");
}

TEST(ModuleFileName, OverrideIsCutAtACharacterBoundary) {
    // "/opt/kv/é.exe": the é takes bytes 8 and 9.
    setModuleFileNameOverride("/opt/kv/\xc3\xa9.exe");
    struct Case {
        int size;
        std::string expected;
    };
    // The size counts the terminator. The whole name is 14 bytes and needs 15; size 11 leaves 10
    // bytes, just enough for the é, while size 10 leaves 9, which would split it, so the name ends
    // after 8.
    const Case cases[] = {
        {128, "/opt/kv/\xc3\xa9.exe"},
        {15, "/opt/kv/\xc3\xa9.exe"},
        {14, "/opt/kv/\xc3\xa9.ex"},
        {11, "/opt/kv/\xc3\xa9"},
        {10, "/opt/kv/"},
        {9, "/opt/kv/"},
        {1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(moduleName(c.size), c.expected) << c.size;

    // With size 0 there is no room even for a terminator, so the buffer must stay as it was.
    char untouched[2] = "z";
    EXPECT_EQ(getModuleFileName(0, untouched, 0), 0);
    EXPECT_STREQ(untouched, "z");
    EXPECT_EQ(getModuleFileName(0, nullptr, 16), 0);

    setModuleFileNameOverride(std::nullopt);
    EXPECT_EQ(moduleName(4096), std::filesystem::read_symlink("/proc/self/exe").string());
}
