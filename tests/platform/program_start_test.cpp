// Starting the converter: split at blanks, executed directly (never through a
// shell), in a session of its own, and a failure to start told with its reason.
#include "platform/os/program_start.h"
#include "platform/driver.h"
#include "platform/program_runs.h"
#include "platform/win_api.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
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

// The mode is set by chmod after the file is written, so the umask can't trim it: 0755 arrives as
// 0755, and 0644 has no execute bit at all. The tests on what may be started depend on exactly
// these bits.
void writeFile(const fs::path& p, const std::string& text, mode_t mode) {
    test::writeFile(p, text);
    ::chmod(p.c_str(), mode);
}

// Splits at newlines without keeping them. A closing newline adds no empty entry, so "a\nb\n"
// gives {"a", "b"}, while an empty line in between is kept as "".
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// A stand-in converter: writes its arguments one per line, where its stdin
// comes from and its session, then renames the file into place so that a
// reader never sees half of it.
class StandIn : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so the name has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/kv-start-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        out = dir / "args.txt";
        script = dir / "standin";
        // The mv comes last, so once args.txt exists the other two files are complete as well.
        // Field 6 of /proc/PID/stat is the session id; cutting at blanks finds it only because the
        // program's name in field 2 holds no blank.
        writeFile(script,
                  "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                      (dir / "args.part").string() +
                      "'\n"
                      "readlink /proc/self/fd/0 > '" +
                      (dir / "stdin.txt").string() +
                      "'\n"
                      "cut -d' ' -f6 /proc/$$/stat > '" +
                      (dir / "session.txt").string() +
                      "'\n"
                      "mv '" +
                      (dir / "args.part").string() + "' '" + out.string() + "'\n",
                  0755);
        // Copied, because a later setenv may invalidate the pointer that getenv gave.
        if (const char* p = std::getenv("PATH")) oldPath = p;
    }
    void TearDown() override {
        if (oldPath) ::setenv("PATH", oldPath->c_str(), 1);
        // The error_code overload keeps a failing cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path dir, out, script;
    // Empty when PATH was not set at SetUp; TearDown then leaves the variable alone.
    std::optional<std::string> oldPath;
};

// Starts the program with its output into a file of the fixture, waits for
// it and returns its wait status (-1 when it could not be started).
int runToEnd(const std::string& path, const std::vector<std::string>& argv, const fs::path& output) {
    // O_CLOEXEC keeps this descriptor number itself from surviving the exec. The program can write
    // only through duplicates made for its stdout and stderr, since dup2 does not carry the flag
    // over.
    int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    StartedProgram p = startWithOutput(path, argv, fd);
    ::close(fd);
    // After a failed start there is no pid to wait for. The -1 can't be confused with a clean end,
    // whose wait status is 0.
    if (p.error != 0) return -1;
    int status = 0;
    // Besides fetching the status this reaps the child. One left unreaped would be found by the
    // waitpid(-1) check in WhatCannotBeStartedSaysWhy if both ran in one process.
    EXPECT_EQ(::waitpid(p.pid, &status, 0), p.pid);
    return status;
}

// A driver that only records what it is asked to start.
class RecordingDriver : public Driver {
public:
    void startTimer(HWND, UINT, UINT) override {}
    void stopTimer(HWND, UINT) override {}
    // None of these tests should get as far as waiting for input, so arriving here is a failure in
    // itself.
    void waitForInput() override { ADD_FAILURE() << "no input expected"; }
    int messageBox(HWND, const std::string&, const std::string&, UINT) override { return IDOK; }
    FileAnswer fileDialog(const OPENFILENAME&, bool) override { return std::nullopt; }
    void help(const std::string&, UINT, DWORD) override {}
    // The request is recorded before the answer is given, so a start that is held back is counted
    // in the list as well.
    bool programStarting(const RunRequest& request) override {
        started.push_back(request);
        return answer;
    }
    std::vector<RunRequest> started;
    // False holds the start back, true lets it go ahead for real.
    bool answer = true;
};

}  // namespace

TEST_F(StandIn, ArgumentsArriveAsLiteralTextAndNoShellRunsThem) {
    const std::string pwned = (dir / "pwned").string();
    // Each argument would leave a trace if a shell parsed it: the touch commands would create
    // files, the quotes would vanish and the star would expand to file names.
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
    ASSERT_EQ(runToEnd(script.string(), argv, dir / "output.txt"), 0);
    // The script's "$@" leaves out argv[0], so the comparison begins at the second element.
    EXPECT_EQ(lines(readFile(out)), std::vector<std::string>(argv.begin() + 1, argv.end()));
    // One suffix for each way of running a command: none for the semicolon, 2 for $(), 3 for
    // backticks, 4 for the pipe and 5 for &&.
    for (const char* suffix : {"", "2", "3", "4", "5"}) EXPECT_FALSE(fs::exists(pwned + suffix)) << suffix;
}

TEST_F(StandIn, RunsInASessionOfItsOwnWithStdinFromDevNullAndItsOutputInTheFile) {
    writeFile(dir / "talker", "#!/bin/sh\necho to stdout\necho to stderr >&2\n", 0755);
    ASSERT_EQ(runToEnd(script.string(), {script.string(), "x"}, dir / "output.txt"), 0);
    // /proc/self is the readlink process here, which inherits its stdin from the script.
    EXPECT_EQ(readFile(dir / "stdin.txt"), "/dev/null\n");
    const std::string session = readFile(dir / "session.txt");
    EXPECT_NE(std::stol(session), static_cast<long>(::getsid(0))) << "runs in a session of its own";
    // argv[0] differs from the path on purpose: the path alone chooses the file to run.
    ASSERT_EQ(runToEnd((dir / "talker").string(), {"talker"}, dir / "talk.txt"), 0);
    // Both streams have to share one file offset. The file is not opened for appending, so with
    // two separate offsets the second line would overwrite the first.
    EXPECT_EQ(readFile(dir / "talk.txt"), "to stdout\nto stderr\n");
}

TEST_F(StandIn, ANameWithoutDirectoryIsLookedUpBesideTheProgramFirstThenAlongPath) {
    const fs::path own = dir / "own", along = dir / "along";
    fs::create_directory(own);
    fs::create_directory(along);
    writeFile(along / "KALVINE.EXE", "#!/bin/sh\n", 0755);
    // An empty file is enough: it is never run, and only its directory matters as the place beside
    // the program.
    writeFile(own / "viviro", "", 0755);
    ::setenv("PATH", ("/nonexistent:" + along.string() + ":/usr/bin:/bin").c_str(), 1);
    // The override outlives the fixture, whose TearDown does not reset it, so the test clears it
    // at its end.
    setModuleFileNameOverride((own / "viviro").string());
    // The search also has to get past the first PATH entry, a directory that does not exist.
    EXPECT_EQ(resolveProgram("KALVINE.EXE"), (along / "KALVINE.EXE").string()) << "nothing beside the program";
    writeFile(own / "KALVINE.EXE", "#!/bin/sh\n", 0644);
    EXPECT_EQ(resolveProgram("KALVINE.EXE"), (along / "KALVINE.EXE").string()) << "not executable beside it";
    ::chmod((own / "KALVINE.EXE").c_str(), 0755);
    // Both copies are executable now, and the one beside the program wins over PATH.
    EXPECT_EQ(resolveProgram("KALVINE.EXE"), (own / "KALVINE.EXE").string());
    // A path the user set is used as it stands.
    EXPECT_EQ(resolveProgram("./KALVINE.EXE"), "./KALVINE.EXE");
    EXPECT_EQ(resolveProgram((along / "KALVINE.EXE").string()), (along / "KALVINE.EXE").string());
    // An empty string is the answer for a name found nowhere.
    EXPECT_EQ(resolveProgram("missing"), "");
    setModuleFileNameOverride(std::nullopt);
}

TEST_F(StandIn, WhatCannotBeStartedSaysWhy) {
    // This script and noshebang would both create "ran" if anything executed them, which the check
    // after the loop would notice.
    writeFile(dir / "notexec", "#!/bin/sh\ntouch '" + (dir / "ran").string() + "'\n", 0644);
    // The literal is split because \x takes every hex digit that follows, and the E of ELF is one.
    // The length 11 is the first byte plus the ten characters of "ELF broken".
    writeFile(dir / "garbage",
              std::string("\x7f"
                          "ELF broken",
                          11),
              0755);
    // execvp would hand such a file to sh when the exec fails with ENOEXEC; here it has to be
    // refused instead.
    writeFile(dir / "noshebang", "touch '" + (dir / "ran").string() + "'\n", 0755);
    // A directory normally has its execute bits set, so testing those alone would not turn it
    // away.
    fs::create_directory(dir / "adir");
    struct Case {
        const char* what;
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"missing path", (dir / "missing.exe").string(), "no such file"},
        {"missing directory", (dir / "nowhere" / "kv").string(), "no such file"},
        {"not executable", (dir / "notexec").string(), "not executable"},
        {"a directory", (dir / "adir").string(), "a directory"},
        {"a script without #!", (dir / "noshebang").string(),
         "not a program this system can run (a script needs its #! line)"},
        {"exec fails", (dir / "garbage").string(), "not a program this system can run (a script needs its #! line)"},
    };
    for (const Case& c : cases) {
        int fd = ::open((dir / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // Even a failing exec has to show up in p.error on return, without the caller waiting for
        // a child.
        StartedProgram p = startWithOutput(c.path, {c.path, "a"}, fd);
        ::close(fd);
        EXPECT_NE(p.error, 0) << c.what;
        EXPECT_EQ(startFailureReason(p.error), c.reason) << c.what;
    }
    EXPECT_FALSE(fs::exists(dir / "ran"));
    // A failed start leaves no child behind.
    int status = 0;
    // -1 means there is no child at all. A child still running would give 0, and one that ended
    // unreaped would give its pid.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
}

TEST(WinExec, SplitsTheLineAndAsksTheDriverAndKeepsNoRun) {
    RecordingDriver rec;
    setDriver(&rec);
    // Held back by the driver: what would have run, and "file not found".
    rec.answer = false;
    // Leading blanks are skipped, a tab splits like a blank and quotes keep "in 1.gif" whole. The
    // two blanks before -j32 enclose an empty argument, hence the "" in the list below.
    EXPECT_EQ(winExec("  KALVINE.EXE \"in 1.gif\"\tout.jpg  -j32", SW_SHOW), 2);
    ASSERT_EQ(rec.started.size(), 1u);
    EXPECT_EQ(rec.started[0].argv, (std::vector<std::string>{"KALVINE.EXE", "in 1.gif", "out.jpg", "", "-j32"}));
    EXPECT_TRUE(programRunIds().empty()) << "started and forgotten";

    rec.answer = true;
    // This time the driver agrees and the start itself fails, with the same 2 for a missing file.
    EXPECT_EQ(winExec("/missing/KALVINE.EXE", SW_SHOW), 2);
    EXPECT_TRUE(programRunIds().empty());
    // A quote left open runs nothing, not even a start the driver is asked about.
    EXPECT_EQ(winExec("KALVINE.EXE \"in.gif", SW_SHOW), 2);
    // Still the two requests from the earlier calls; the line with the open quote never reached
    // the driver.
    EXPECT_EQ(rec.started.size(), 2u);
    // The driver is a local variable, so it must be unset before it goes out of scope.
    setDriver(nullptr);
}

TEST_F(StandIn, ARunStartsTheProgramForRealUnlessTheDriverHoldsItBack) {
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    RecordingDriver rec;
    setDriver(&rec);
    RunRequest request;
    request.argv = {script.string(), "real"};
    request.commandLine = script.string() + " real";
    // The qualified call goes past the override to the base class, so it records nothing and the
    // count of started requests below stays at 1.
    EXPECT_TRUE(rec.Driver::programStarting(request)) << "a driver lets it start unless it says otherwise";
    const int id = startProgramRun(request);
    ASSERT_EQ(programRunIds(), std::vector<int>{id});
    // Waits up to about 30 seconds, 3000 rounds of 10 ms. If that runs out, the check of the
    // closing line fails instead of the test hanging.
    for (int i = 0; i < 3000 && programRun(id)->end == RunEnd::Running; ++i) {
        pollProgramRuns();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(closingLine(*programRun(id)), "finished (exit status 0)");
    EXPECT_EQ(lines(readFile(out)), std::vector<std::string>{"real"});
    EXPECT_EQ(rec.started.size(), 1u);
    // winExec starts it the same way, and keeps no run of it.
    EXPECT_GT(winExec(script.string() + " again", SW_SHOW), 31);
    EXPECT_EQ(programRunIds(), std::vector<int>{id});

    rec.answer = false;
    // A run that was held back still gets an entry and an id, but no log file.
    const ProgramRun* held = programRun(startProgramRun(request));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->end, RunEnd::NotStarted);
    EXPECT_TRUE(held->logPath.empty());

    rec.answer = true;
    // Only argv changes while commandLine still names the script, so the path in the message below
    // has to come from argv.
    request.argv = {(dir / "missing").string()};
    const ProgramRun* missing = programRun(startProgramRun(request));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(closingLine(*missing), "could not be started: " + (dir / "missing").string() + ": no such file");
    EXPECT_TRUE(missing->programUnusable);
    setDriver(nullptr);
}
