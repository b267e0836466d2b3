// Execute shows each run in a console: the command line, the converter's
// output as it comes, and how it ended; Stop, Copy, Close, Esc and F1. The
// converters are small stand-in scripts that really run.
#include "base/command_line.h"
#include "platform/os/log_keeper.h"
#include "platform/program_runs.h"
#include "resources/control_ids.h"
#include "resources/help_contexts.h"
#include "support/files.h"
#include "support/scripted_driver.h"
#include "support/stand_ins.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace win;
using namespace ids;
using test::ScriptedDriver;

namespace fs = std::filesystem;

namespace {

// Sets the converter path in a fresh settings file.
// Opens the main dialog, types IN.GIF as the input and presses Execute.
ScriptedDriver& executeOnInput(ScriptedDriver& s) {
    // These calls only line steps up on the driver; the steps and the checks given to expect run
    // in that order once test::runProgram(s) is called. Returning the driver lets a test go on
    // chaining, so a wait can follow Execute directly.
    return s.menu(menu::RunConverter).replaceText(main::InputFile, "IN.GIF").click(main::Execute);
}

// Sets when a file was last written, in seconds since 1970.
void setWritten(const fs::path& path, time_t seconds) {
    // The first entry is the access time, the second the modification time; both are set so that
    // neither is left at the moment the test wrote the file.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Lists the logs sorted by path, so the order follows the names and not the times of writing. Log
// names begin with their date and time, which puts the oldest name first and the newest last.
std::vector<fs::path> logsIn(const std::string& dir) {
    std::vector<fs::path> logs;
    std::error_code ec;
    // With an error code the iterator does not throw: a directory that was never made gives an
    // empty list, which is what the test of converters that cannot start relies on.
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".log") logs.push_back(e.path());
    std::sort(logs.begin(), logs.end());
    return logs;
}

}  // namespace

TEST(Console, ShowsTheCommandLineTheOutputAndHowTheRunEnded) {
    test::StandInDir dir;
    std::vector<test::StandIn> cases(std::begin(test::kEndingStandIns), std::end(test::kEndingStandIns));
    cases.insert(cases.end(), std::begin(test::kStoppedStandIns), std::end(test::kStoppedStandIns));
    for (const test::StandIn& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string converter = dir.script(c.name, c.body);
        test::useConverter(converter);
        ScriptedDriver s;
        s.setReallyStartPrograms(true);
        executeOnInput(s);
        // Stop is pressed only once the script's first output has shown. Pressed earlier, it could
        // end the script before it printed, and the expected text would lack that line.
        if (c.stopped) s.waitForConsoleText(0, "started\n").consoleStop(0);
        s.waitForRuns().expect([&] {
            // The dialog stays open and usable.
            EXPECT_EQ(s.activeCaption(), "Kalvine Command");
            // ASSERT leaves only this lambda, not the test, but that is enough to keep the lines
            // below from indexing a console that is not there.
            ASSERT_EQ(s.consoles.size(), 1u);
            EXPECT_EQ(s.consoles[0].caption, c.name + std::string(" - IN.GIF"));
            // The closing line must begin a line of its own: output that stops at "abc" is
            // expected as "abc\n" before it, while output ending in "abc\n" gets no second
            // newline.
            EXPECT_EQ(s.consoles[0].text, converter + " IN.GIF\n" + c.output +
                                              (std::string(c.output).ends_with('\n') ? "" : "\n") + c.closing);
        });
        s.click(IDCANCEL).menu(menu::Exit);
        EXPECT_EQ(test::runProgram(s), 0);
    }
}

TEST(Console, SaysWhyAConverterCouldNotBeStarted) {
    test::StandInDir dir;
    for (const test::Unstartable& c : test::unstartables(dir)) {
        SCOPED_TRACE(c.what);
        test::useConverter(c.path);
        ScriptedDriver s;
        s.setReallyStartPrograms(true);
        // No waitForRuns here: a start that fails leaves no run to wait for, so the console must
        // already hold its whole text when Execute returns.
        executeOnInput(s).expect([&] {
            ASSERT_EQ(s.consoles.size(), 1u);
            // The name goes through base::nameOnLine because a path need not stand on the command
            // line as it is spelled; one with a blank, for instance, is quoted there.
            EXPECT_EQ(s.consoles[0].text, base::nameOnLine(c.path) + " IN.GIF\n" + c.closing);
            EXPECT_FALSE(s.followingRuns);
            EXPECT_EQ(s.activeCaption(), "Kalvine Command");
        });
        s.click(IDCANCEL).menu(menu::Exit);
        EXPECT_EQ(test::runProgram(s), 0);
        EXPECT_TRUE(logsIn(programRunLogDirectory()).empty()) << "nothing ran, no log is kept";
    }
    // A name without a '/' that is found nowhere.
    test::useConverter("KALVINE-NOWHERE.EXE");
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    executeOnInput(s).expect([&] {
        ASSERT_EQ(s.consoles.size(), 1u);
        // A bare name is looked up in two places, so the message names both; a path with a '/' is
        // not searched for and gets a shorter reason.
        EXPECT_EQ(s.consoles[0].text, std::string("KALVINE-NOWHERE.EXE IN.GIF\n"
                                                  "could not be started: KALVINE-NOWHERE.EXE: no such file in the "
                                                  "program's directory or along PATH\n") +
                                          test::kWhereThePathIsSet);
    });
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

TEST(Console, KeepsTheLastMebibyteOfAFloodAndSaysEarlierTextWasDropped) {
    test::StandInDir dir;
    const std::string converter = dir.script("flood", test::kFloodBody);
    test::useConverter(converter);
    // Its 100 MB log goes with the stand-in's directory.
    ::setenv("XDG_STATE_HOME", (dir.path() / "state").c_str(), 1);
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    executeOnInput(s).waitForRuns().expect([&] {
        ASSERT_EQ(s.consoles.size(), 1u);
        // The console knows its run only by id. The record behind it gives the kept output and the
        // log's path, and must be checked for null before use.
        const ProgramRun* run = programRun(s.consoles[0].runId);
        ASSERT_NE(run, nullptr);
        // The two bounds belong together: the kept output may not pass the limit, yet trimming
        // must not throw away so much that half the limit or less is left.
        EXPECT_LE(run->output.size(), kConsoleTextLimit);
        EXPECT_GT(run->output.size(), kConsoleTextLimit / 2);
        EXPECT_TRUE(run->dropped);
        const std::string& text = s.consoles[0].text;
        // The command line is still the first line of the text although the start of the output is
        // gone, so trimming must touch the output alone.
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), converter + " IN.GIF\n");
        EXPECT_NE(text.find("(earlier output is not shown here; the log " + run->logPath + " has more of it)\n"),
                  std::string::npos);
        EXPECT_TRUE(text.ends_with("the last line\nfinished (exit status 0)")) << text.substr(text.size() - 200);
        // The window's text starts at a whole line.
        const std::string line = "a line of flood output, 0123456789 0123456789 0123456789\n";
        // If there were no newline, npos + 1 would wrap to 0 and give an empty string, so the
        // comparison below would fail instead of substr throwing.
        const std::string firstOutputLine = run->output.substr(0, run->output.find('\n') + 1);
        EXPECT_EQ(firstOutputLine, line);

        // The log keeps the first few MiB as they came, a line saying how
        // much was dropped, and the last few MiB from a line's start.
        const std::string log = test::readFile(run->logPath);
        // The log opens with the command line, which does not count towards kLogHead. The
        // dropped-bytes line is therefore expected at the length of the command line plus
        // kLogHead.
        const std::string first = converter + " IN.GIF\n";
        const std::size_t headEnd = first.size() + kLogHead;
        // Guards the substr calls below, which throw when their start lies beyond the end of the
        // log.
        ASSERT_GT(log.size(), headEnd + kDropLineLength);
        EXPECT_LE(log.size(), headEnd + kDropLineLength + 2 * kLogTail);
        EXPECT_EQ(log.substr(0, first.size() + line.size()), first + line);
        // The line about dropped bytes has a fixed length whatever its number, so it can be cut
        // out by position and the tail starts right behind it.
        const std::string drop = log.substr(headEnd, kDropLineLength);
        // Skips the newline and the '(' and reads digits up to the first other character: "\n(123
        // bytes" gives 123. The number is then put back through dropLine to check the whole line.
        const uint64_t dropped = std::stoull(drop.substr(2));
        EXPECT_EQ(drop, dropLine(dropped));
        EXPECT_TRUE(drop.starts_with("\n(" + std::to_string(dropped) + " bytes of output dropped here")) << drop;
        const std::size_t tail = log.size() - headEnd - kDropLineLength;
        // The tail may fall up to 4096 bytes short of kLogTail, since it is cut at the start of a
        // line and not at an exact byte.
        EXPECT_GE(tail + 4096, kLogTail);
        // Head, dropped bytes and tail must add up to all that was printed, so no byte is lost
        // uncounted or counted twice. The 14 matches the length of "the last line\n", which ends
        // the output.
        EXPECT_EQ(kLogHead + dropped + tail, test::kFloodBytes + 14) << "what is kept and what was dropped is all";
        EXPECT_EQ(log.substr(headEnd + kDropLineLength, line.size()), line);
        EXPECT_TRUE(log.ends_with("the last line\n"));
    });
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

TEST(Console, CopyEscapeAndF1) {
    test::StandInDir dir;
    const std::string converter = dir.script("endless", test::kStoppedStandIns[0].body);
    test::useConverter(converter);
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    // Esc acts differently on a running console and on an ended one, so the script must be known
    // to run before the first key is sent.
    executeOnInput(s).waitForConsoleText(0, "started\n");
    // Esc leaves a running console open; F1 opens its help topic.
    s.consoleKey(0, VK_ESCAPE).consoleKey(0, VK_F1).expect([&] {
        EXPECT_TRUE(s.consoles[0].open);
        ASSERT_FALSE(s.helpRequests.empty());
        EXPECT_EQ(s.helpRequests.back().command, HELP_CONTEXT);
        EXPECT_EQ(s.helpRequests.back().data, help::console::Dialog);
        EXPECT_TRUE(s.helpRequests.back().file.ends_with("kv.hlp"));
    });
    // Copy comes after waitForRuns so that the closing line is already in the text. The clipboard
    // must get the whole text, command line included, with no newline after the closing line.
    s.consoleStop(0).waitForRuns().consoleCopy(0).expect([&] {
        EXPECT_EQ(s.clipboard, s.consoles[0].text);
        EXPECT_TRUE(s.clipboard.ends_with("started\nstopped with Stop (SIGTERM, terminated)"));
    });
    // Esc closes it once it has ended.
    s.consoleKey(0, VK_ESCAPE).expect([&] {
        EXPECT_FALSE(s.consoles[0].open);
        // Closing the console of an ended run also forgets the run; none may be left in the list
        // of ids.
        EXPECT_TRUE(programRunIds().empty());
    });
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

TEST(Console, ItsMnemonicsAndAltF4) {
    test::StandInDir dir;
    const std::string converter = dir.script("endless", test::kStoppedStandIns[0].body);
    test::useConverter(converter);
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    executeOnInput(s).waitForConsoleText(0, "started\n");
    // "&Output" hands the focus to the text it labels.
    s.consoleAltKey(0, 'O').expect([&] { EXPECT_EQ(getFocus(), getDlgItem(s.consoles[0].dialog, console::Output)); });
    // The wait between the two keys matters: Alt+S only asks the converter to end, and the copied
    // text must already say how it did.
    s.consoleAltKey(0, 'S').waitForRuns().consoleAltKey(0, 'C').expect([&] {
        EXPECT_TRUE(s.clipboard.ends_with("started\nstopped with Stop (SIGTERM, terminated)"));
        EXPECT_EQ(s.clipboard, s.consoles[0].text);
        // A mnemonic moves the focus to its button as well as pressing it.
        EXPECT_EQ(getFocus(), getDlgItem(s.consoles[0].dialog, console::Copy));
    });
    // Alt+F4 is the frame's Close; C&lose is the button's.
    s.consoleAltKey(0, VK_F4).expect([&] { EXPECT_FALSE(s.consoles[0].open); });
    // The second run gets index 1 although the first console is closed: a closed console stays in
    // the list with open set to false, so indices do not shift.
    s.click(main::Execute).waitForConsoleText(1, "started\n").consoleAltKey(1, 'S').waitForRuns();
    s.consoleAltKey(1, 'L').expect([&] {
        EXPECT_FALSE(s.consoles[1].open);
        EXPECT_EQ(s.activeCaption(), "Kalvine Command");
    });
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

TEST(Console, ClosingItLeavesTheConverterRunningAndSeveralMayBeOpen) {
    test::StandInDir dir;
    const std::string pidFile = (dir.path() / "pids").string();
    // $$ is the script's own process id, and >> appends, so two runs leave two lines. The id is
    // written before "started" is printed; once that text shows in a console, its id is in the
    // file.
    const std::string converter = dir.script("endless",
                                             "echo $$ >> '" + pidFile + "'\necho started\nwhile :; do sleep 1; done\n");
    test::useConverter(converter);
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    // Filled by one step and read by a later one, so it is captured by reference and must outlive
    // runProgram.
    std::vector<pid_t> pids;
    executeOnInput(s).waitForConsoleText(0, "started\n").click(main::Execute).waitForConsoleText(1, "started\n");
    s.expect([&] {
        ASSERT_EQ(s.consoles.size(), 2u);
        EXPECT_TRUE(s.consoles[0].open && s.consoles[1].open);
        EXPECT_NE(s.consoles[0].runId, s.consoles[1].runId);
        EXPECT_EQ(s.activeCaption(), "Kalvine Command");
    });
    s.consoleClose(1).consoleClose(0).expect([&] {
        std::istringstream in(test::readFile(pidFile));
        for (pid_t p; in >> p;) pids.push_back(p);
        // Without both ids the loops below would check too little and could still pass.
        ASSERT_EQ(pids.size(), 2u);
        EXPECT_FALSE(s.consoles[0].open || s.consoles[1].open);
        // Signal 0 delivers nothing and only asks whether the process exists.
        for (pid_t p : pids) EXPECT_EQ(::kill(p, 0), 0) << "the converter goes on";
        // They are still reaped once they end, so the runs are followed on.
        EXPECT_TRUE(s.followingRuns);
        // A negative id signals the whole process group, so the script's current sleep ends with
        // it. This relies on each converter leading a group numbered like its own process id.
        for (pid_t p : pids) ::kill(-p, SIGTERM);
    });
    s.waitForRuns().expect([&] {
        int status = 0;
        // waitpid gives -1 when there is no such child any more. A child that had ended but was
        // not yet collected would give its id, and one still running would give 0.
        for (pid_t p : pids) EXPECT_EQ(::waitpid(p, &status, WNOHANG), -1) << "reaped, no zombie";
    });
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

TEST(Console, AConverterPathWithABlankRunsThatProgram) {
    test::StandInDir dir;
    // Cut at its first blank, the path ".../my dir/kv" would name the program ".../my". A script
    // stands at exactly that path and leaves this file if it is ever run.
    const std::string trap = (dir.path() / "trap").string();
    // What a split at every blank would run instead.
    dir.script("my", "touch '" + trap + "'\n");
    // $# tells how many arguments arrived and $* which ones, so a piece of the path passed along
    // as an argument would show in the output.
    const std::string converter = dir.script("my dir/kv", "echo \"kv got $# arguments: $*\"\n");
    test::useConverter(converter);
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    s.menu(menu::RunConverter)
        .type(main::InputFile, "IN.GIF")
        .type(main::OutputFile, "OUT.JPG")
        .click(main::Execute)
        .waitForRuns()
        .expect([&] {
            ASSERT_EQ(s.programsStarted.size(), 1u);
            // The quotes belong to the command line only; the program is started with the bare
            // path as its first argument.
            EXPECT_EQ(s.programsStarted[0], (std::vector<std::string>{converter, "IN.GIF", "OUT.JPG"}));
            ASSERT_EQ(s.consoles.size(), 1u);
            EXPECT_EQ(s.consoles[0].caption, "kv - IN.GIF");
            // The path goes on the line quoted, and runs whole.
            EXPECT_EQ(s.consoles[0].text,
                      "\"" + converter +
                          "\" IN.GIF OUT.JPG\nkv got 2 arguments: IN.GIF OUT.JPG\nfinished (exit status 0)");
        });
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
    // Looked at only after the program has ended, when a wrongly started script has had the whole
    // run to leave its mark.
    EXPECT_FALSE(fs::exists(trap));
}

TEST(Console, TheLogsOfTheLast50RunsAreKept) {
    test::StandInDir dir;
    const std::string converter = dir.script("prints", test::kEndingStandIns[0].body);
    test::useConverter(converter);
    const std::string logs = programRunLogDirectory();
    // No run has made the directory yet, and the old logs have to be there before the first one
    // starts.
    fs::create_directories(logs);
    // Older runs' logs, named for older times.
    for (int i = 0; i < 55; ++i) {
        // Counting from 10 keeps the seconds part at two digits, from 000010 to 000064, so that
        // the names sort in the same order as the times set below.
        const fs::path old = fs::path(logs) / ("20000101-0000" + std::to_string(10 + i) + ".000-1-1.log");
        test::writeFile(old, "old\n");
        setWritten(old, 946684800 + 10 + i);
    }
    // Clearing out may take only logs; this file is as exposed as they are and must still be there
    // at the end.
    test::writeFile(fs::path(logs) / "notes.txt", "not a log\n");
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    executeOnInput(s).waitForRuns();
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
    std::vector<fs::path> kept = logsIn(logs);
    // 55 old logs and the new one make 56, six more than are kept. The six oldest, 000010 to
    // 000015, go, which leaves 000016 in front.
    ASSERT_EQ(kept.size(), kLogsKept);
    EXPECT_EQ(kept.front().filename(), "20000101-000016.000-1-1.log") << "the oldest went";
    // The new log is last because its name carries the present time. It holds the command line and
    // the output, without the closing line the console adds.
    EXPECT_EQ(test::readFile(kept.back()), converter + " IN.GIF\nconverting IN.GIF\ndone\n");
    EXPECT_TRUE(fs::exists(fs::path(logs) / "notes.txt"));
}

TEST(Console, LeavingTheProgramLeavesTheRunGoingAndItsLogWhole) {
    test::StandInDir dir;
    const std::string done = (dir.path() / "done").string();
    // Writes for a while after the program has gone, then marks its end.
    const std::string converter =
        dir.script("slow", "echo started\nsleep 1\nfor i in 1 2 3 4 5; do echo line $i; done\ntouch '" + done + "'\n");
    test::useConverter(converter);
    const std::string logs = programRunLogDirectory();
    // The program has to end for real while the test lives on to watch the converter, so it runs
    // in a child process.
    pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        // The program's own process: it runs, starts the converter and leaves.
        ScriptedDriver s;
        s.setReallyStartPrograms(true);
        // There is no waitForRuns before leaving: the converter is then still in its sleep, which
        // is the situation under test.
        executeOnInput(s).waitForConsoleText(0, "started\n").click(IDCANCEL).menu(menu::Exit);
        // Checks that fail in the child are unknown to the parent, so they are folded into the
        // exit status. Leaving by _exit skips the exit handlers and buffered output copied from
        // the test process.
        int code = test::runProgram(s);
        ::_exit(code == 0 && !::testing::Test::HasFailure() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the program did not end well";
    // Depends on the script's one second of sleep outlasting the program's way out; otherwise the
    // rest of the test would prove nothing about a run left behind.
    EXPECT_FALSE(fs::exists(done)) << "the converter was still at work when the program left";
    // Polls every 10 ms for up to 3000 rounds, about 30 seconds, so that a slow machine passes and
    // a hung converter still ends the test.
    for (int i = 0; i < 3000 && !fs::exists(done); ++i) ::usleep(10000);
    ASSERT_TRUE(fs::exists(done)) << "the converter never finished";
    std::vector<fs::path> kept = logsIn(logs);
    ASSERT_EQ(kept.size(), 1u);
    // Its keeper may still be writing the last lines: it lets the log go once done.
    for (int i = 0; i < 3000 && logInUse(kept[0].string()); ++i) ::usleep(10000);
    // All five lines were printed after the program had gone, so the log must have been written by
    // something that outlives it.
    EXPECT_EQ(test::readFile(kept[0]), converter + " IN.GIF\nstarted\nline 1\nline 2\nline 3\nline 4\nline 5\n");
}

TEST(Console, LogsGoByTheTimeTheyWereWrittenNeverTheNewOneNorOneStillWritten) {
    test::StandInDir dir;
    // The first run goes on until stopped; the next one prints and ends.
    const std::string flag = (dir.path() / "second").string();
    // Both runs use one script: the first finds no flag file, makes it and loops for ever; the
    // second finds it, skips the loop and prints "done".
    test::useConverter(dir.script("kv", "if [ ! -e '" + flag + "' ]; then touch '" + flag +
                                            "'; echo started; while :; do sleep 1; done; fi\necho done\n"));
    const fs::path logs = programRunLogDirectory();
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    // Set while the first run goes on and read again after the second, so it lives outside both
    // steps.
    fs::path running;
    executeOnInput(s).waitForConsoleText(0, "started\n").expect([&] {
        running = programRun(s.consoles[0].runId)->logPath;
        // The oldest of all by its time; its keeper still writes it.
        setWritten(running, 946684800);
        // Logs of a clock set back, or copied from elsewhere: names that sort
        // after every new one, times older than now but newer than the run's.
        for (int i = 0; i < 55; ++i) {
            const fs::path copied = logs / ("29991231-2359" + std::to_string(10 + i) + ".000-1-1.log");
            // The time is set after the file is written, since writing would set it back to now.
            test::writeFile(copied, "copied\n");
            setWritten(copied, 1000000000 + i);
        }
    });
    // Waits for the second console's text and not for waitForRuns, which would also wait for the
    // first run, and that one ends only when stopped.
    s.click(main::Execute).waitForConsoleText(1, "done\n").expect([&] {
        ASSERT_EQ(s.consoles.size(), 2u);
        const ProgramRun* made = programRun(s.consoles[1].runId);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(closingLine(*made), "finished (exit status 0)") << "its own log was kept: it ran";
        EXPECT_TRUE(fs::exists(made->logPath));
        EXPECT_TRUE(fs::exists(running)) << "the log of a run still going on stays";
        // 55 copied logs, the running one and the new one make 57, so seven must go. By time the
        // running log would be first and by name the new one would be among the first, yet both
        // stay and seven copied ones go.
        EXPECT_EQ(logsIn(logs).size(), kLogsKept);
        // The oldest of the copied ones by their time went: the first seven.
        for (int i = 0; i < 55; ++i)
            EXPECT_EQ(fs::exists(logs / ("29991231-2359" + std::to_string(10 + i) + ".000-1-1.log")), i >= 7) << i;
    });
    // The first run is still looping and has to be stopped before waitForRuns can return.
    s.consoleStop(0).waitForRuns().consoleClose(0).consoleClose(1).click(2).menu(40001);
    EXPECT_EQ(test::runProgram(s), 0);
}

TEST(Console, TheLogsTogetherStayWithinTheirBound) {
    test::StandInDir dir;
    test::useConverter(dir.script("prints", test::kEndingStandIns[0].body));
    const fs::path logs = programRunLogDirectory();
    fs::create_directories(logs);
    // Four old logs of 100 MiB each (without taking the room: sparse files).
    for (int i = 0; i < 4; ++i) {
        const fs::path big = logs / ("20000101-00000" + std::to_string(i) + ".000-1-1.log");
        test::writeFile(big, "");
        // Growing an empty file this way adds a hole that reads as zeros. Its size still counts in
        // full: 100 << 20 is 104857600 bytes. The time is set afterwards because resizing changes
        // it.
        fs::resize_file(big, std::uintmax_t{100} << 20);
        setWritten(big, 946684800 + i);
    }
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    executeOnInput(s).waitForRuns();
    s.click(2).menu(40001);
    EXPECT_EQ(test::runProgram(s), 0);
    std::uintmax_t total = 0;
    std::vector<std::string> names;
    for (const fs::path& log : logsIn(logs)) {
        total += fs::file_size(log);
        names.push_back(log.filename().string());
    }
    // The count of logs is far below its own limit here, so only their size can make any go. Two
    // big logs and the small new one must fit, while a third big one must not.
    EXPECT_LE(total, kLogFolderLimit);
    ASSERT_EQ(names.size(), 3u) << "the two oldest went";
    EXPECT_EQ(names[0], "20000101-000002.000-1-1.log");
    EXPECT_EQ(names[1], "20000101-000003.000-1-1.log");
}

TEST(Console, ItsButtonsAnswerTheirMnemonicsAndAGreyedStopHandsTheFocusOn) {
    test::StandInDir dir;
    test::useConverter(dir.script("endless", test::kStoppedStandIns[0].body));
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    // The keys below go to whatever has the focus, not to a console named by index, so the test
    // first makes sure that the console has it.
    executeOnInput(s).waitForConsoleText(0, "started\n").expect([&] {
        EXPECT_EQ(getDlgCtrlID(getFocus()), console::Output) << "the console has the keyboard";
    });
    // Alt+S in the console is its Stop, not a key of the dialog below it.
    s.altKey('S').waitForRuns().expect([&] {
        EXPECT_TRUE(s.consoles[0].text.ends_with("started\nstopped with Stop (SIGTERM, terminated)"));
        EXPECT_EQ(s.activeCaption(), "Kalvine Command");
    });
    // Copy is tried before Close because Alt+L ends the console these keys are meant for.
    s.altKey('C').expect([&] { EXPECT_EQ(s.clipboard, s.consoles[0].text); });
    s.altKey('L').expect([&] {
        EXPECT_FALSE(s.consoles[0].open);
        EXPECT_EQ(s.activeCaption(), "Kalvine Command") << "the dialog stays open";
    });
    // Stop pressed with the mouse has the focus as it greys: Close takes it.
    s.click(main::Execute).waitForConsoleText(1, "started\n").consoleStop(1).waitForRuns().expect([&] {
        ASSERT_EQ(s.consoles.size(), 2u);
        // A disabled control cannot take keys. If the focus stayed on Stop, the keyboard would be
        // dead in this console, and the Enter below would press nothing.
        EXPECT_FALSE(isWindowEnabled(getDlgItem(s.consoles[1].dialog, console::Stop)));
        EXPECT_EQ(getFocus(), getDlgItem(s.consoles[1].dialog, console::Close));
    });
    s.key(VK_RETURN).expect([&] { EXPECT_FALSE(s.consoles[1].open) << "Enter presses the focused Close"; });
    s.click(2).menu(40001);
    EXPECT_EQ(test::runProgram(s), 0);
}
