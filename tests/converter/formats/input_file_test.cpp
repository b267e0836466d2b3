// The input's bytes: mapped when the file is large and no one else may
// change it, read otherwise; a mapped file its owner cuts short meanwhile
// reads as zeros past the cut and is known cut, instead of killing the
// converter with SIGBUS.
#include "converter/formats/input_file.h"
#include "converter/system/failure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test works in a directory of its own, removed with its contents afterwards, on files whose
// bytes content() can make again for comparison.
class InputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the name it chose over the X's in this buffer, so dir_ can be set only
        // after the call.
        std::string tmpl = (fs::temp_directory_path() / "kalvine-input-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, std::size_t size, mode_t mode) {
        const std::string p = (dir_ / name).string();
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before its mode changes and before a test opens it.
        std::ofstream(p, std::ios::binary) << content(size);
        ::chmod(p.c_str(), mode);
        return p;
    }
    static std::string content(std::size_t size) {
        std::string bytes(size, '\0');
        // The values run from 1 to 251 and start again (i = 250 gives 251, i = 251 gives 1). None
        // is zero, so a zero read back can't be the file's own content.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(1 + i % 251);
        return bytes;
    }

    fs::path dir_;
};

TEST_F(InputFileTest, ALargeFileNoOneElseMayWriteIsMappedAnyOtherIsRead) {
    struct Case {
        const char* name;
        std::size_t size;
        mode_t mode;
        bool mapped;
    } cases[] = {
        {"large", 3u << 20, 0644, true},
        {"read-only", 3u << 20, 0444, true},
        {"group-writable", 3u << 20, 0664, false},
        {"world-writable", 3u << 20, 0646, false},
        {"small", 4000, 0644, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kalvine::InputFile file(write(c.name, c.size, c.mode));
        EXPECT_EQ(file.mapped(), c.mapped);
        // Compared inside EXPECT_TRUE so that a mismatch doesn't print megabytes of bytes.
        EXPECT_TRUE(file.bytes() == content(c.size));
        EXPECT_FALSE(file.cut());
    }
}

TEST_F(InputFileTest, AMappedFileCutShortWhileItIsReadReadsAsZerosPastTheCutAndIsKnownCut) {
    // 1048576 + 123 bytes are kept, so the cut falls inside a page: the rest of that page reads as
    // zeros by itself, while touching the whole pages after it raises SIGBUS.
    const std::size_t size = 3u << 20, kept = size / 3 + 123;
    const std::string p = write("photo", size, 0644);
    {
        const kalvine::InputFile file(p);
        ASSERT_TRUE(file.mapped());
        ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(kept)), 0);
        const std::string_view bytes = file.bytes();
        ASSERT_EQ(bytes.size(), size);
        EXPECT_TRUE(bytes.substr(0, kept) == content(kept));
        std::size_t nonzero = 0;
        for (std::size_t i = kept; i < size; ++i) nonzero += bytes[i] != 0;
        EXPECT_EQ(nonzero, 0u);
        EXPECT_TRUE(file.cut());
    }
    // The next file mapped is whole.
    const kalvine::InputFile next(write("next", size, 0644));
    ASSERT_TRUE(next.mapped());
    EXPECT_TRUE(next.bytes() == content(size));
    EXPECT_FALSE(next.cut());
}

TEST_F(InputFileTest, WhatCannotBeReadIsAnInputError) {
    for (const std::string& p : {(dir_ / "missing").string(), dir_.string(), std::string("/dev/null")}) {
        SCOPED_TRACE(p);
        try {
            kalvine::InputFile file(p);
            // Reached only when the constructor doesn't throw; the failure is recorded and the
            // loop goes on to the next path.
            ADD_FAILURE() << "read";
        } catch (const kalvine::Failure& f) {
            EXPECT_EQ(f.status(), kalvine::kExitInputError) << f.what();
        }
    }
}

}  // namespace
