// The log keeper: the head as it came, the drop line once there is more,
// and only the last part of the rest, from a line start when one is near.
// Small head and tail sizes show each case in a few bytes.
#include "platform/os/log_keeper.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace win;
namespace fs = std::filesystem;

namespace {

struct Kept {
    std::string log;
    uint64_t moves = 0;
};

// The log after the keeper took `output` (one write, so one read) and ended.
Kept keep(const std::string& output, std::size_t head, std::size_t tail, const fs::path& path) {
    int log = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(log, 0);
    EXPECT_EQ(::write(log, "CMD\n", 4), 4);
    int pipe[2];
    EXPECT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    LogKeeper keeper = startLogKeeper(pipe[0], log, head, tail);
    EXPECT_EQ(keeper.error, 0);
    ::close(pipe[0]);
    ::close(log);
    EXPECT_TRUE(logInUse(path.string())) << "the keeper holds it";
    EXPECT_EQ(::write(pipe[1], output.data(), output.size()), static_cast<ssize_t>(output.size()));
    ::close(pipe[1]);
    int status = 0;
    EXPECT_EQ(::waitpid(keeper.pid, &status, 0), keeper.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(logInUse(path.string())) << "its end lets it go";
    Kept kept{test::readFile(path), keeper.share->moves.load()};
    releaseLogShare(keeper.share);
    return kept;
}

}  // namespace

TEST(LogKeeper, KeepsTheHeadTheDropLineAndTheLastPartFromALineStart) {
    struct Case {
        const char* what;
        std::string output;
        std::size_t head, tail;
        std::string log;
        uint64_t moves;
    };
    const Case cases[] = {
        {"less than the head: all of it", "abc\n", 16, 8, "CMD\nabc\n", 0},
        {"the head exactly: all of it, no drop line", "0123456789abcdef", 16, 8, "CMD\n0123456789abcdef", 0},
        {"a little more: the drop line, nothing dropped yet", "0123456789abcdefXYZ", 16, 8,
         "CMD\n0123456789abcdef" + dropLine(0) + "XYZ", 0},
        {"more than twice the tail: its last part", "abcd" + std::string(22, '-') + "12345678", 4, 8,
         "CMD\nabcd" + dropLine(22) + "12345678", 2},
        {"the kept part starts at a line", "abcd" + std::string(20, '-') + "xx\nline\n", 4, 8,
         "CMD\nabcd" + dropLine(23) + "line\n", 2},
    };
    char tmpl[] = "/tmp/kv-keeper-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    for (const Case& c : cases) {
        const Kept kept = keep(c.output, c.head, c.tail, dir / "run.log");
        EXPECT_EQ(kept.log, c.log) << c.what;
        EXPECT_EQ(kept.moves, c.moves) << c.what;
    }
    EXPECT_EQ(dropLine(1234567).size(), kDropLineLength);
    EXPECT_TRUE(dropLine(1234567).starts_with("\n(1234567 bytes of output dropped here")) << dropLine(1234567);
    EXPECT_TRUE(dropLine(1234567).ends_with("\n")) << "a line of its own";
    std::error_code ec;
    fs::remove_all(dir, ec);
}
