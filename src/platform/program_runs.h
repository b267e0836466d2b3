// Program runs: what Execute started, its output and how it ended, for the
// console dialog that shows each run (the equivalent of the DOS window the
// original's converter ran in).
//
// The program's standard output and error go through a pipe to a log keeper
// of its own, which writes them to a log file under $XDG_STATE_HOME/viviro
// (else ~/.local/state/viviro): the first few MiB as they came, then the last
// few, with a line saying how much was dropped between them. The console
// shows what the keeper read, from memory they share: all of the output,
// also where the log could not be written or cannot be made at all (the run
// goes on without it). Should the keeper end early, the output is read here.
// The program and its keeper run in sessions of their own and are reaped
// here while this program runs; they outlive us, and so does the log. A run
// is followed until nothing of its process group runs any more, so that Stop
// reaches what the program left behind. Following never blocks: the driver
// calls pollProgramRuns() from its event loop while followRuns(true) holds,
// and each run that changed is told to its window by a posted message.
#pragma once

#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// What is started: the program and its arguments, and the line as it is shown.
struct RunRequest {
    std::vector<std::string> argv;
    std::string commandLine;
};

enum class RunEnd : uint8_t { Running, Exited, Signalled, NotStarted };

// At most this much of the output is kept for the window: the newest part.
constexpr std::size_t kConsoleTextLimit = std::size_t{1} << 20;
// A line of output longer than this is shown broken into lines of it, so
// that no shown line costs much to lay out however long the program's is.
constexpr std::size_t kShownLineLimit = 1024;
// What a log keeps of a run's output: the first kLogHead bytes, then (when
// there was more) a line saying how much was dropped and the last bytes,
// between kLogTail and twice as many.
constexpr std::size_t kLogHead = std::size_t{4} << 20;
constexpr std::size_t kLogTail = std::size_t{4} << 20;
// Logs kept in the log directory: the newest ones, at most this many and
// this much in all (the logs of runs still going on are never removed).
constexpr std::size_t kLogsKept = 50;
constexpr std::uintmax_t kLogFolderLimit = std::uintmax_t{256} << 20;
// How long Stop waits after SIGTERM before it sends SIGKILL.
constexpr unsigned kStopGraceMs = 3000;

struct ProgramRun {
    int id = 0;
    RunRequest request;
    std::string logPath;     // empty when it could not be started, or no log is kept
    std::string logProblem;  // why no log is kept ("it cannot be made in DIR: REASON")
    bool logCut = false;     // the log lacks output shown here (it could not be written on, its keeper ended)
    // The output shown: valid UTF-8 with its control characters made
    // visible, at most kConsoleTextLimit bytes, no line longer than
    // kShownLineLimit bytes; with a line of ours, in parentheses, where the
    // log could not be written on or its keeper ended.
    std::string output;
    bool dropped = false;  // earlier output is no longer in `output`
    // Changes whenever `output` lost text at its front (or was replaced), so
    // that a window showing it knows to show it anew rather than append.
    unsigned generation = 0;
    // Every byte ever added to `output`, dropped ones too: what a reader of
    // the output that follows it as it grows (a progress count) has not read
    // yet is the last (appended - what it read) bytes.
    std::uint64_t appended = 0;
    RunEnd end = RunEnd::Running;
    int status = 0;                // Exited: the exit status (-1 unknown); Signalled: the signal
    std::string reason;            // NotStarted: why
    bool programUnusable = false;  // NotStarted because of the program's path (the reason names it)
    bool stopping = false;         // Stop was pressed
    // Processes of its process group run (that it started) although the
    // program itself has ended; and whether they did when it ended.
    bool groupLives = false;
    bool leftRunning = false;
};

// Starts the run; returns its id. A program that cannot be started gets a
// run too, which says why. Each change of the run (new output, its end, a
// stop) is told to `window` by posting `message` with the run's id in
// lParam, at most one such message waiting at a time.
int startProgramRun(const RunRequest& request, HWND window = 0, UINT message = 0);
// The run; null when there is none (or it was released).
const ProgramRun* programRun(int id);
// Every run not yet released, oldest first.
std::vector<int> programRunIds();

// The console's text in three parts: the command line (and a line saying
// when earlier output was dropped), the output, and the closing line with
// the line break that puts it on a line of its own (empty while it runs).
std::string consoleHead(const ProgramRun& run);
std::string consoleTail(const ProgramRun& run);
// "finished (exit status N)"; "crashed (SIGSEGV, segmentation fault)" for
// a fault of the program's own, "stopped with Stop (SIGTERM, terminated)",
// "ended by a signal from outside (SIGKILL, killed)"; "could not be
// started: REASON"; empty while it runs.
std::string closingLine(const ProgramRun& run);
std::string consoleText(const ProgramRun& run);

// Reads what the runs wrote since the last call (a bounded amount each) and
// sees which ended; tells the window of each run that changed.
void pollProgramRuns();
// Stop: SIGTERM to the run's process group, SIGKILL after kStopGraceMs;
// while the program runs, or what it started does (groupLives).
void stopProgramRun(int id);
// Nothing shows the run any more: it is forgotten. A program still running
// goes on (and is still reaped).
void releaseProgramRun(int id);

// Where a program name leads, looked up beside this program first, then
// along PATH; empty when there is no such program.
std::string resolveProgram(const std::string& name);

// The directory the logs go to.
std::string programRunLogDirectory();

}  // namespace win
