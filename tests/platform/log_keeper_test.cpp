// The log keeper: everything it reads in the ring the console shows from;
// in the log the head as it came, the drop line once there is more, and only
// the last part of the rest, from a line start when one is near; and once
// the log cannot be written, no more of it, and never a byte that was not
// output. Small head and tail sizes show each case in a few bytes.
#include "platform/os/log_keeper.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace win;
namespace fs = std::filesystem;

namespace {

struct Kept {
    std::string log;
    std::string ring;  // what the ring holds, from its start
    int logError = 0;
    uint64_t logLacksFrom = 0;
};

// A temporary directory, gone with the object.
struct TempDir {
    fs::path path;
    TempDir() {
        char tmpl[] = "/tmp/kv-keeper-XXXXXX";
        EXPECT_NE(::mkdtemp(tmpl), nullptr);
        path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The log after the keeper took `pieces` (each one write, read whole before
// the next is written) and ended; the log file `path`, or `logPath` opened
// as it is (a device), or none when both are empty. With `sizeLimit`, the
// keeper may write files no larger.
Kept keep(const std::vector<std::string>& pieces, std::size_t head, std::size_t tail, const fs::path& path,
          const char* device = nullptr, rlim_t sizeLimit = RLIM_INFINITY) {
    int log = -1;
    if (device != nullptr) {
        log = ::open(device, O_RDWR | O_CLOEXEC);
    } else if (!path.empty()) {
        log = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_EQ(::write(log, "CMD\n", 4), 4);
    }
    int pipe[2];
    EXPECT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit during = before;
    during.rlim_cur = sizeLimit;
    ::setrlimit(RLIMIT_FSIZE, &during);
    LogKeeper keeper = startLogKeeper(pipe[0], log, head, tail);
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(keeper.error, 0);
    ::close(pipe[0]);
    if (log >= 0) ::close(log);
    if (device == nullptr && !path.empty()) {
        EXPECT_TRUE(logInUse(path.string())) << "the keeper holds it";
    }
    uint64_t sent = 0;
    for (const std::string& piece : pieces) {
        EXPECT_EQ(::write(pipe[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
        sent += piece.size();
        for (int i = 0; i < 5000 && keeper.share->written.load() < sent; ++i) ::usleep(1000);
    }
    ::close(pipe[1]);
    int status = 0;
    EXPECT_EQ(::waitpid(keeper.pid, &status, 0), keeper.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Kept kept;
    if (device == nullptr && !path.empty()) {
        EXPECT_FALSE(logInUse(path.string())) << "its end lets it go";
        kept.log = test::readFile(path);
    }
    const uint64_t written = keeper.share->written.load();
    EXPECT_EQ(written, sent);
    EXPECT_EQ(readRing(*keeper.share, 0, static_cast<std::size_t>(written), kept.ring), 0u);
    kept.logError = keeper.share->logError.load();
    kept.logLacksFrom = keeper.share->logLacksFrom.load();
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
    };
    const Case cases[] = {
        {"less than the head: all of it", "abc\n", 16, 8, "CMD\nabc\n"},
        {"the head exactly: all of it, no drop line", "0123456789abcdef", 16, 8, "CMD\n0123456789abcdef"},
        {"a little more: the drop line, nothing dropped yet", "0123456789abcdefXYZ", 16, 8,
         "CMD\n0123456789abcdef" + dropLine(0) + "XYZ"},
        {"more than twice the tail: its last part", "abcd" + std::string(22, '-') + "12345678", 4, 8,
         "CMD\nabcd" + dropLine(22) + "12345678"},
        {"the kept part starts at a line", "abcd" + std::string(20, '-') + "xx\nline\n", 4, 8,
         "CMD\nabcd" + dropLine(23) + "line\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const Kept kept = keep({c.output}, c.head, c.tail, dir.path / "run.log");
        EXPECT_EQ(kept.log, c.log) << c.what;
        EXPECT_EQ(kept.ring, c.output) << c.what << ": the console has all of it";
        EXPECT_EQ(kept.logError, 0) << c.what;
    }
    EXPECT_EQ(dropLine(1234567).size(), kDropLineLength);
    EXPECT_TRUE(dropLine(1234567).starts_with("\n(1234567 bytes of output dropped here")) << dropLine(1234567);
    EXPECT_TRUE(dropLine(1234567).ends_with("\n")) << "a line of its own";
}

// A log that cannot be written takes no more, holds only output as it came
// (what a failed write got into it is taken back), and the keeper says
// where in the output that was; the console still gets all of it.
TEST(LogKeeper, ALogThatCannotBeWrittenEndsWhereItFailedAndTheRingHasAll) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        const char* device;  // the log is this device; else a file
        rlim_t sizeLimit;    // on the keeper's files
        std::string log;     // the file afterwards
        int error;
        uint64_t lacksFrom;
    };
    const Case cases[] = {
        {"a full disk", {"abc\n", "def\n"}, "/dev/full", RLIM_INFINITY, "", ENOSPC, 0},
        {"past its size limit in its first write", {"0123456789"}, nullptr, 10, "CMD\n", EFBIG, 0},
        {"past its size limit in a later write", {"abc\n", "defghij\n", "more\n"}, nullptr, 10, "CMD\nabc\n", EFBIG, 4},
        {"the drop line past its size limit",
         {"0123456789abcdefXYZ"},
         nullptr,
         4 + 16 + 10,
         "CMD\n0123456789abcdef",
         EFBIG,
         16},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const Kept kept = keep(c.pieces, 16, 8, dir.path / "run.log", c.device, c.sizeLimit);
        std::string all;
        for (const std::string& piece : c.pieces) all += piece;
        EXPECT_EQ(kept.ring, all) << c.what;
        if (c.device == nullptr) {
            EXPECT_EQ(kept.log, c.log) << c.what;
        }
        EXPECT_EQ(kept.logError, c.error) << c.what;
        EXPECT_EQ(kept.logLacksFrom, c.lacksFrom) << c.what;
    }
    // No log at all: the ring only.
    const Kept none = keep({"abc\n", "def\n"}, 16, 8, fs::path());
    EXPECT_EQ(none.ring, "abc\ndef\n");
    EXPECT_EQ(none.logError, 0);
}

// The ring gives back what it holds, across its end too, less what the
// keeper may have written over while it was read.
TEST(LogKeeper, TheRingGivesWhatItHoldsAndNothingWrittenOver) {
    auto share = std::make_unique<LogShare>();
    for (std::size_t i = 0; i < kOutputRing; ++i) share->ring[i] = static_cast<char>('a' + i % 26);
    struct Case {
        const char* what;
        uint64_t claimed, from;
        std::size_t size;
        uint64_t begins;
        std::string bytes;
    };
    const Case cases[] = {
        {"the start", 10, 0, 3, 0, "abc"},
        {"across the ring's end", kOutputRing + 2, kOutputRing - 2, 4, kOutputRing - 2,
         std::string{static_cast<char>('a' + (kOutputRing - 2) % 26), static_cast<char>('a' + (kOutputRing - 1) % 26)} +
             "ab"},
        {"claimed past what was read: the first two bytes lost", kOutputRing + 2, 0, 4, 2, "cd"},
        {"all of it lost", kOutputRing + 10, 0, 4, 10, ""},
    };
    for (const Case& c : cases) {
        share->claimed.store(c.claimed);
        std::string out;
        EXPECT_EQ(readRing(*share, c.from, c.size, out), c.begins) << c.what;
        EXPECT_EQ(out, c.bytes) << c.what;
    }
}
