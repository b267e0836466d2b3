// Every run's end is shown in its console, whatever becomes of its log: a
// log that cannot be written on, a log folder that cannot be made, a log
// keeper that ends early; and what the converter leaves running is
// followed, and stopped by Stop. The converters are small stand-in scripts
// that really run.
#include "platform/program_runs.h"
#include "resources/control_ids.h"
#include "support/files.h"
#include "support/scripted_driver.h"
#include "support/stand_ins.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

using namespace win;
using namespace ids;
using test::ScriptedDriver;

namespace fs = std::filesystem;

namespace {

ScriptedDriver& openMainDialog(ScriptedDriver& s) {
    return s.menu(menu::RunConverter).replaceText(main::InputFile, "IN.GIF");
}

// A script body that prints `count` numbered lines of 40 bytes.
std::string linesBody(int count, const std::string& what) {
    return "i=0; while [ $i -lt " + std::to_string(count) + " ]; do printf '%-39s\\n' \"" + what +
           " $i\"; i=$((i+1)); done\n";
}

std::string expectedLines(int count, const std::string& what) {
    std::string all;
    for (int i = 0; i < count; ++i) {
        std::string line = what + " " + std::to_string(i);
        line.resize(39, ' ');
        all += line + "\n";
    }
    return all;
}

// Whether the process has not ended (a zombie waiting for its reaper has).
bool runs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string number, name, state;
    return static_cast<bool>(stat >> number >> name >> state) && state != "Z";
}

// This process's children that are forks of it (the log keepers), not
// programs of their own.
std::vector<pid_t> keepers() {
    std::string self;
    std::ifstream("/proc/self/comm") >> self;
    std::vector<pid_t> found;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream children(task.path() / "children");
        for (pid_t child; children >> child;) {
            std::string name;
            std::ifstream("/proc/" + std::to_string(child) + "/comm") >> name;
            if (name == self && runs(child)) found.push_back(child);
        }
    }
    return found;
}

const ProgramRun& runOf(const ScriptedDriver& s, size_t console) {
    static const ProgramRun none;
    const ProgramRun* run = programRun(s.consoles.at(console).runId);
    EXPECT_NE(run, nullptr);
    return run ? *run : none;
}

}  // namespace

// Past its size limit (or on a full disk) the log takes no more, and holds
// no byte that was not output; the console shows all and says where the log
// ends.
TEST(ConsoleRunEnds, ALogThatCannotBeWrittenOnIsSaidAndTheOutputStillShown) {
    test::StandInDir dir;
    const std::string converter = dir.script("prints", linesBody(300, "a line") + "echo the end\n");
    test::useConverter(converter);
    // The keeper inherits a limit on the size of the files it writes; the
    // program itself is held to it only while it starts the run.
    constexpr rlim_t kLimit = 4096;
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    openMainDialog(s)
        .expect([&] {
            rlimit small = before;
            small.rlim_cur = kLimit;
            ::setrlimit(RLIMIT_FSIZE, &small);
        })
        .click(main::Execute)
        .expect([&] { ::setrlimit(RLIMIT_FSIZE, &before); })
        .waitForRuns()
        .expect([&] {
            ASSERT_EQ(s.consoles.size(), 1u);
            const ProgramRun& run = runOf(s, 0);
            const std::string note = "(the log " + run.logPath +
                                     " could not be written from here on: " + std::strerror(EFBIG) + ")\n";
            const std::string all = expectedLines(300, "a line") + "the end\n";
            const std::string& text = s.consoles[0].text;
            const std::size_t at = text.find(note);
            ASSERT_NE(at, std::string::npos) << text.substr(0, 300);
            const std::string head = converter + " IN.GIF\n";
            EXPECT_EQ(text.substr(0, head.size()), head);
            // The output whole around the note, and the log just what came before it.
            const std::string before = text.substr(head.size(), at - head.size());
            EXPECT_EQ(before + text.substr(at + note.size()), all + "finished (exit status 0)");
            const std::string log = test::readFile(run.logPath);
            EXPECT_EQ(log, head + before);
            EXPECT_LE(log.size(), kLimit);
            EXPECT_EQ(log.find('\0'), std::string::npos);
            EXPECT_TRUE(run.logCut);
        });
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

// Where no log can be made the conversion runs all the same, and its
// console says once that it keeps no log.
TEST(ConsoleRunEnds, ALogFolderThatCannotBeMadeStopsNoRun) {
    test::StandInDir dir;
    const std::string converter = dir.script("prints", test::kEndingStandIns[0].body);
    test::useConverter(converter);
    // The state directory is a file: nothing can be made in it, not even by root.
    const fs::path blocked = dir.path() / "state-file";
    test::writeFile(blocked, "");
    ::setenv("XDG_STATE_HOME", blocked.c_str(), 1);
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    openMainDialog(s).click(main::Execute).click(main::Execute).waitForRuns().expect([&] {
        ASSERT_EQ(s.consoles.size(), 2u);
        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ(s.consoles[i].text, converter + " IN.GIF\n(no log is kept of this run: it cannot be made in " +
                                              blocked.string() + "/viviro: " + std::strerror(ENOTDIR) +
                                              ")\nconverting IN.GIF\ndone\nfinished (exit status 0)");
        EXPECT_TRUE(runOf(s, 0).logPath.empty());
    });
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

// A keeper killed while the converter runs: the converter is not ended by
// SIGPIPE, its output goes on in the console, which says why the log ends.
TEST(ConsoleRunEnds, AKeeperThatEndsEarlyIsSaidAndTheConversionFinishes) {
    test::StandInDir dir;
    const std::string flag = (dir.path() / "go-on").string();
    // More after the keeper's end than the pipe holds: it must be read.
    const std::string converter = dir.script("waits", "echo started\nwhile [ ! -e '" + flag +
                                                          "' ]; do sleep 0.05; done\n" + linesBody(4000, "after") +
                                                          "echo the end\n");
    test::useConverter(converter);
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    openMainDialog(s).click(main::Execute).waitForConsoleText(0, "started\n").expect([&] {
        const std::vector<pid_t> found = keepers();
        ASSERT_EQ(found.size(), 1u);
        ::kill(found[0], SIGKILL);
    });
    s.waitForConsoleText(0, "(the log keeper ended by signal 9").expect([&] { test::writeFile(flag, ""); });
    s.waitForRuns().expect([&] {
        const ProgramRun& run = runOf(s, 0);
        EXPECT_EQ(s.consoles[0].text, converter +
                                          " IN.GIF\nstarted\n(the log keeper ended by signal 9: what follows is "
                                          "not in the log " +
                                          run.logPath + ")\n" + expectedLines(4000, "after") +
                                          "the end\nfinished (exit status 0)");
        const std::string log = test::readFile(run.logPath);
        EXPECT_TRUE(log.starts_with(converter + " IN.GIF\n")) << log;
        EXPECT_EQ(log.find("after"), std::string::npos);
    });
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

// A converter that ends leaving a process of its own behind: whether that
// holds the output or not, Stop stays there while it runs, and stops it.
TEST(ConsoleRunEnds, StopReachesWhatTheConverterLeftRunning) {
    struct Case {
        const char* what;
        const char* redirect;
    };
    const Case cases[] = {
        {"holding the output", ""},
        {"with its output elsewhere", " >/dev/null 2>&1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::StandInDir dir;
        const std::string pidFile = (dir.path() / "pid").string();
        const std::string converter = dir.script("leaves", std::string("sleep 300") + c.redirect + " &\necho $! > '" +
                                                               pidFile + "'\necho started\n");
        test::useConverter(converter);
        ScriptedDriver s;
        s.setReallyStartPrograms(true);
        pid_t left = 0;
        openMainDialog(s).click(main::Execute).waitForConsoleText(0, "Stop ends them").expect([&] {
            std::ifstream(pidFile) >> left;
            ASSERT_GT(left, 0);
            EXPECT_TRUE(runs(left));
            EXPECT_EQ(s.consoles[0].text, converter +
                                              " IN.GIF\nstarted\nfinished (exit status 0)\n"
                                              "(processes it started run on: Stop ends them)");
            EXPECT_TRUE(isWindowEnabled(getDlgItem(s.consoles[0].dialog, console::Stop)));
            EXPECT_TRUE(runOf(s, 0).groupLives);
            EXPECT_TRUE(s.followingRuns);
        });
        s.consoleStop(0).waitForRuns().expect([&] {
            EXPECT_FALSE(runs(left)) << "what it left still runs";
            EXPECT_FALSE(isWindowEnabled(getDlgItem(s.consoles[0].dialog, console::Stop)));
            EXPECT_FALSE(runOf(s, 0).groupLives);
        });
        s.click(IDCANCEL).menu(menu::Exit);
        EXPECT_EQ(test::runProgram(s), 0);
        if (left > 0 && runs(left)) ::kill(left, SIGKILL);
    }
}

// A line longer than the console breaks is broken after a blank, so that a
// value and its unit stay on one line; where it has no blank, at the limit.
TEST(ConsoleRunEnds, ALongLineIsBrokenAfterABlank) {
    test::StandInDir dir;
    // "times: " and 150 times "0.10 s, " (1207 bytes), then 1200 bytes without a blank.
    const std::string converter =
        dir.script("long",
                   "printf 'times: '\ni=0; while [ $i -lt 150 ]; do printf '0.10 s, '; i=$((i+1)); done\necho\n"
                   "i=0; while [ $i -lt 1200 ]; do printf x; i=$((i+1)); done\necho\n");
    test::useConverter(converter);
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    openMainDialog(s).click(main::Execute).waitForRuns().expect([&] {
        std::string times = "times: ";
        for (int i = 0; i < 150; ++i) times += "0.10 s, ";
        // At 1024 bytes the line would end in "0"; it ends after the blank before.
        ASSERT_EQ(times.substr(1020, 4), "s, 0");
        const std::string output = times.substr(0, 1023) + "\n" + times.substr(1023) + "\n" + std::string(1024, 'x') +
                                   "\n" + std::string(176, 'x') + "\n";
        EXPECT_EQ(runOf(s, 0).output, output);
    });
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}
