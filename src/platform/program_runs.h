// Program runs: what Execute started, its output and how it ended, for the
// console window a driver shows per run (the equivalent of the DOS window the
// original's converter ran in).
//
// The program's standard output and error go to a log file of its own under
// $XDG_STATE_HOME/viviro (else ~/.local/state/viviro), which the console
// follows; the last 50 logs are kept. The program runs in a session of its
// own and is reaped here while this program runs; it outlives us, and so
// does its log. Following never blocks: the driver calls pollProgramRuns()
// from its event loop while followRuns(true) holds.
#pragma once

#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// What is started: the program and its arguments, the line as it is shown,
// the console's caption, and the help F1 opens in the console.
struct RunRequest {
    std::vector<std::string> argv;
    std::string commandLine;
    std::string caption;     // empty: the program's file name
    std::string helpFile;    // empty: F1 does nothing
    DWORD helpContext = 0;
};

enum class RunEnd : uint8_t { Running, Exited, Signalled, NotStarted };

// At most this much of the output is kept for the window: the newest part.
constexpr std::size_t kConsoleTextLimit = std::size_t{1} << 20;
// Logs kept in the log directory, the newest ones.
constexpr std::size_t kLogsKept = 50;
// How long Stop waits after SIGTERM before it sends SIGKILL.
constexpr unsigned kStopGraceMs = 3000;

struct ProgramRun {
    int id = 0;
    RunRequest request;
    std::string caption;
    std::string logPath;     // empty when it could not be started
    // The output shown: valid UTF-8, at most kConsoleTextLimit bytes.
    std::string output;
    bool dropped = false;    // earlier output is no longer in `output`
    // Changes whenever `output` lost text at its front (or was replaced), so
    // that a driver showing it knows to show it anew rather than append.
    unsigned generation = 0;
    RunEnd end = RunEnd::Running;
    int status = 0;          // Exited: the exit status (-1 unknown); Signalled: the signal
    std::string reason;      // NotStarted: why
    bool stopping = false;   // Stop was pressed
};

// Starts the run and opens its console (driver().consoleOpened); returns its
// id. A program that cannot be started gets a console too, which says why.
int startProgramRun(const RunRequest& request);
// The run of an open console; null when there is none.
const ProgramRun* programRun(int id);
// Every run whose console is open, oldest first.
std::vector<int> programRunIds();

// The console's text in three parts: the command line (and a line saying
// when earlier output was dropped), the output, and the closing line with
// the line break that puts it on a line of its own (empty while it runs).
std::string consoleHead(const ProgramRun& run);
std::string consoleTail(const ProgramRun& run);
// "finished (exit status N)", "stopped by signal N", "could not be
// started: REASON"; empty while it runs.
std::string closingLine(const ProgramRun& run);
std::string consoleText(const ProgramRun& run);

// Reads what the runs wrote since the last call (a bounded amount each) and
// sees which ended; tells the driver of each console that changed.
void pollProgramRuns();
// Stop: SIGTERM to the run's process group, SIGKILL after kStopGraceMs.
void stopProgramRun(int id);
// Puts the console's whole text on the clipboard.
void copyProgramConsole(int id);
// Closes the console. A program still running goes on (and is still reaped).
void closeProgramConsole(int id);
// A key in the console: Esc closes a finished one, F1 opens its help.
void programConsoleKey(int id, WPARAM virtualKey);

// The directory the logs go to.
std::string programRunLogDirectory();

// Starts the command line as Execute does: the converter path at its start
// taken whole, the rest split at blanks; the console is titled with the
// program's file name and `subject` (the input name). Returns a value above
// 31 when it started, as winExec does.
UINT executeInConsole(std::string_view commandLine, std::string_view converterPath, std::string_view subject,
                      const std::string& helpFile, DWORD helpContext);

}  // namespace win
