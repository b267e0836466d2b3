// Starting the converter: split at blanks, executed directly (never through a
// shell), detached, and a failure to start reported as false.
#include "platform/driver.h"
#include "platform/program_start.h"
#include "platform/win_api.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace win;

namespace {

using test::readFile;

void writeFile(const fs::path& p, const std::string& text, mode_t mode) {
    test::writeFile(p, text);
    ::chmod(p.c_str(), mode);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Waits for a file that a started program writes. The bound only keeps a
// broken start from hanging the test; it is no measure of speed.
bool waitForFile(const fs::path& p) {
    for (int i = 0; i < 3000; ++i) {
        if (fs::exists(p)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A stand-in converter: writes its arguments one per line, where its stdin
// comes from and its session, then renames the file into place so that a
// reader never sees half of it.
class StandIn : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kv-start-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        out = dir / "args.txt";
        script = dir / "standin";
        writeFile(script,
                  "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + (dir / "args.part").string() + "'\n"
                  "readlink /proc/self/fd/0 > '" + (dir / "stdin.txt").string() + "'\n"
                  "cut -d' ' -f6 /proc/$$/stat > '" + (dir / "session.txt").string() + "'\n"
                  "mv '" + (dir / "args.part").string() + "' '" + out.string() + "'\n",
                  0755);
        if (const char* p = std::getenv("PATH")) oldPath = p;
    }
    void TearDown() override {
        if (oldPath) ::setenv("PATH", oldPath->c_str(), 1);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path dir, out, script;
    std::optional<std::string> oldPath;
};

// A driver that only records what it is asked to start.
class RecordingDriver : public Driver {
public:
    void startTimer(HWND, UINT, UINT) override {}
    void stopTimer(HWND, UINT) override {}
    void waitForInput() override { ADD_FAILURE() << "no input expected"; }
    int messageBox(HWND, const std::string&, const std::string&, UINT) override { return IDOK; }
    FileAnswer fileDialog(const OPENFILENAME&, bool) override { return std::nullopt; }
    void help(const std::string&, UINT, DWORD) override {}
    bool startProgram(const std::vector<std::string>& argv) override {
        started.push_back(argv);
        return answer;
    }
    std::vector<std::vector<std::string>> started;
    bool answer = true;
};

}  // namespace

TEST(SplitCommandLine, SplitsAtRunsOfBlanksWithoutQuoting) {
    struct Case {
        const char* line;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"KALVINE.EXE", {"KALVINE.EXE"}},
        {"KALVINE.EXE in.gif out.jpg -j32", {"KALVINE.EXE", "in.gif", "out.jpg", "-j32"}},
        {"  KALVINE.EXE \t in.gif\t\tout.jpg  ", {"KALVINE.EXE", "in.gif", "out.jpg"}},
        {"k \"a b\" 'c d'", {"k", "\"a", "b\"", "'c", "d'"}},
        {"k a;b $(x) |y", {"k", "a;b", "$(x)", "|y"}},
        {"", {}},
        {" \t ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.expected) << "[" << c.line << "]";
}

TEST_F(StandIn, ArgumentsArriveAsLiteralTextAndNoShellRunsThem) {
    const std::string pwned = (dir / "pwned").string();
    const std::vector<std::string> argv = {
        script.string(),
        "in.gif",
        "; touch " + pwned,
        "$(touch " + pwned + "2)",
        "`touch " + pwned + "3`",
        "a|touch " + pwned + "4",
        "'single'",
        "\"double\"",
        "*",
        "&& touch " + pwned + "5 &",
    };
    ASSERT_TRUE(spawnDetached(argv));
    ASSERT_TRUE(waitForFile(out));
    EXPECT_EQ(lines(readFile(out)), std::vector<std::string>(argv.begin() + 1, argv.end()));
    for (const char* suffix : {"", "2", "3", "4", "5"}) EXPECT_FALSE(fs::exists(pwned + suffix)) << suffix;
}

TEST_F(StandIn, LeavesNoZombieAndRunsDetachedWithStdinFromDevNull) {
    ASSERT_TRUE(spawnDetached({script.string(), "x"}));
    ASSERT_TRUE(waitForFile(out));
    // Every child of ours has been reaped: the converter belongs to init.
    int status = 0;
    errno = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(readFile(dir / "stdin.txt"), "/dev/null\n");
    const std::string session = readFile(dir / "session.txt");
    EXPECT_NE(std::stol(session), static_cast<long>(::getsid(0))) << "runs in a session of its own";
}

TEST_F(StandIn, ANameWithoutDirectoryIsLookedUpAlongPath) {
    ::setenv("PATH", ("/nonexistent:" + dir.string() + ":/usr/bin:/bin").c_str(), 1);
    ASSERT_TRUE(spawnDetached({"standin", "found"}));
    ASSERT_TRUE(waitForFile(out));
    EXPECT_EQ(lines(readFile(out)), std::vector<std::string>{"found"});
}

TEST_F(StandIn, WhatCannotBeStartedGivesFalse) {
    writeFile(dir / "notexec", "#!/bin/sh\ntouch '" + (dir / "ran").string() + "'\n", 0644);
    writeFile(dir / "garbage", std::string("\x7f" "ELF broken", 11), 0755);
    fs::create_directory(dir / "adir");
    ::setenv("PATH", dir.string().c_str(), 1);
    struct Case {
        const char* what;
        std::vector<std::string> argv;
    };
    const Case cases[] = {
        {"no argv", {}},
        {"empty name", {""}},
        {"missing path", {(dir / "missing.exe").string(), "a"}},
        {"not along PATH", {"KALVINE.EXE", "a"}},
        {"not executable", {(dir / "notexec").string()}},
        {"exec fails", {(dir / "garbage").string()}},
        {"a directory", {(dir / "adir").string()}},
        {"directory along PATH", {"adir"}},
    };
    for (const Case& c : cases) EXPECT_FALSE(spawnDetached(c.argv)) << c.what;
    EXPECT_FALSE(fs::exists(dir / "ran"));
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
}

TEST(WinExec, SplitsTheLineAndAsksTheDriver) {
    RecordingDriver rec;
    setDriver(&rec);
    EXPECT_GT(winExec("  KALVINE.EXE in.gif\tout.jpg  -j32", SW_SHOW), 31);
    ASSERT_EQ(rec.started.size(), 1u);
    EXPECT_EQ(rec.started[0], (std::vector<std::string>{"KALVINE.EXE", "in.gif", "out.jpg", "-j32"}));

    rec.answer = false;
    EXPECT_EQ(winExec("/missing/KALVINE.EXE", SW_SHOW), 2);
    setDriver(nullptr);
}

TEST_F(StandIn, TheDefaultDriverStartsTheProgramForReal) {
    RecordingDriver rec;
    EXPECT_TRUE(rec.Driver::startProgram({script.string(), "real"}));
    ASSERT_TRUE(waitForFile(out));
    EXPECT_EQ(lines(readFile(out)), std::vector<std::string>{"real"});
    EXPECT_FALSE(rec.Driver::startProgram({(dir / "missing").string()}));
    EXPECT_TRUE(rec.started.empty());
}
