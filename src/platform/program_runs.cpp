#include "platform/program_runs.h"

#include "base/command_line.h"

#include "platform/driver.h"
#include "platform/layer_state.h"
#include "platform/os/log_keeper.h"
#include "platform/os/output_text.h"
#include "platform/os/program_start.h"
#include "platform/win_api.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace win {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Read from each log per poll: enough to keep up with any output a person
// could read, little enough that a flood never holds up the window system.
constexpr std::size_t kReadBudget = 64 * 1024;

struct Run {
    ProgramRun shown;
    int logFd = -1;          // the log, for reading
    off_t offset = 0;        // how far it is read
    std::string pending;     // a UTF-8 sequence cut off by the last read
    std::size_t lineLength = 0;  // of the output's last line, so far
    HWND window = 0;         // told of each change
    UINT message = 0;
    pid_t pid = -1;          // the program, until it is reaped
    pid_t keeper = -1;       // its log keeper, until it is reaped
    LogShare* share = nullptr;
    uint64_t seenMoves = 0;  // the keeper's moves of the tail, as last seen
    off_t headEnd = 0;       // where the log's head ends and its drop line begins
    off_t tailStart = 0;     // where its tail begins, after the drop line
    std::optional<int> waitStatus;  // the program's, once reaped
    bool reaped = false;
    Clock::time_point reapedAt{};
    Clock::time_point stopAt{};
    bool killed = false;
};

// How long a run that ended waits for the rest of its output: its keeper
// goes on while something the program started still holds the output.
constexpr auto kKeeperGrace = std::chrono::seconds(2);

std::map<int, std::unique_ptr<Run>>& runs() {
    static std::map<int, std::unique_ptr<Run>> all;
    return all;
}
// Programs whose console was closed while they ran, still to be reaped.
std::vector<pid_t>& orphans() {
    static std::vector<pid_t> pids;
    return pids;
}
int nextId = 1;
bool following = false;

Run* findRun(int id) {
    auto it = runs().find(id);
    return it == runs().end() ? nullptr : it->second.get();
}

// Posts the change to the run's window, unless a message about it still waits.
void tell(const Run& run) {
    if (run.window == 0 || !isWindow(run.window)) return;
    const LPARAM id = run.shown.id;
    if (!layer::messageQueued(run.window, run.message, id)) postMessage(run.window, run.message, 0, id);
}

// Follows while anything runs or waits to be reaped; tells the driver when
// that changes.
void updateFollowing() {
    bool any = !orphans().empty();
    for (const auto& [id, run] : runs())
        if (run->shown.end == RunEnd::Running) any = true;
    if (any == following) return;
    following = any;
    driver().followRuns(any);
}

// Reads at most `budget` bytes of what the log gained; true when the shown
// output changed. More than the window keeps is skipped unread, and so is
// the keeper's drop line; when the keeper moved the tail, what was read of
// it is no longer where it was, and the window starts again from the end.
bool readOutput(Run& run, std::size_t budget) {
    if (run.logFd < 0) return false;
    const uint64_t moves = run.share != nullptr ? run.share->moves.load() : 0;
    if (moves & 1) return false;  // moving just now: next time
    struct stat st {};
    if (::fstat(run.logFd, &st) != 0) return false;
    ProgramRun& shown = run.shown;
    bool skipped = false;
    auto skipTo = [&](off_t to) {
        // Never into the drop line.
        run.offset = to > run.headEnd && to < run.tailStart ? run.tailStart : to;
        run.pending.clear();
        shown.output.clear();
        run.lineLength = 0;
        shown.dropped = true;
        ++shown.generation;
        skipped = true;
    };
    if (moves != run.seenMoves) {
        run.seenMoves = moves;
        if (run.offset > run.tailStart)
            skipTo(std::max(run.tailStart, st.st_size - static_cast<off_t>(kConsoleTextLimit)));
    }
    if (run.offset >= run.headEnd && run.offset < run.tailStart) {
        if (st.st_size < run.tailStart) return skipped;  // the drop line is not whole yet
        run.offset = run.tailStart;
    }
    if (st.st_size <= run.offset) return skipped;
    if (static_cast<std::size_t>(st.st_size - run.offset) > kConsoleTextLimit)
        skipTo(st.st_size - static_cast<off_t>(kConsoleTextLimit));
    // The head is read up to the drop line, never across it.
    const off_t end = run.offset < run.headEnd ? std::min<off_t>(st.st_size, run.headEnd) : st.st_size;
    if (end <= run.offset) return skipped;
    std::string buf(std::min(budget, static_cast<std::size_t>(end - run.offset)), '\0');
    ssize_t n;
    do {
        n = ::pread(run.logFd, buf.data(), buf.size(), run.offset);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return skipped;
    // Moved while it was read: what was read may be of either place.
    if (run.share != nullptr && run.share->moves.load() != moves) return skipped;
    run.offset += n;
    std::string_view bytes(buf.data(), static_cast<std::size_t>(n));
    // After a skip the text starts at the next line, or at least at a character.
    if (skipped) bytes.remove_prefix(lineCutPoint(bytes, 0));
    std::string text;
    appendValidUtf8(text, run.pending, bytes, false);
    const std::size_t before = shown.output.size();
    appendBrokenLines(shown.output, run.lineLength, text, kShownLineLimit);
    shown.appended += shown.output.size() - before;
    if (shown.output.size() > kConsoleTextLimit) {
        // Down to three quarters, so that a driver shows it anew only once
        // per quarter of the limit.
        std::size_t cut = lineCutPoint(shown.output, shown.output.size() - kConsoleTextLimit / 4 * 3);
        shown.output.erase(0, cut);
        shown.dropped = true;
        ++shown.generation;
    }
    return true;
}

// The run ended: what is left of its log is read and the log closed. No
// wait status when it was reaped elsewhere and how it ended is not known.
void finish(Run& run, std::optional<int> waitStatus) {
    while (readOutput(run, kReadBudget)) {
    }
    std::string rest;
    appendValidUtf8(rest, run.pending, {}, true);
    const std::size_t before = run.shown.output.size();
    appendBrokenLines(run.shown.output, run.lineLength, rest, kShownLineLimit);
    run.shown.appended += run.shown.output.size() - before;
    if (run.logFd >= 0) ::close(run.logFd);
    run.logFd = -1;
    run.pid = -1;
    releaseLogShare(run.share);
    run.share = nullptr;
    if (waitStatus && WIFSIGNALED(*waitStatus)) {
        run.shown.end = RunEnd::Signalled;
        run.shown.status = WTERMSIG(*waitStatus);
    } else {
        run.shown.end = RunEnd::Exited;
        run.shown.status = waitStatus && WIFEXITED(*waitStatus) ? WEXITSTATUS(*waitStatus) : -1;
    }
}

void notStarted(Run& run, std::string reason) {
    run.shown.end = RunEnd::NotStarted;
    run.shown.reason = std::move(reason);
}

// The program itself cannot be started: the reason names its path.
void programUnusable(Run& run, const std::string& path, const std::string& reason) {
    notStarted(run, path + ": " + reason);
    run.shown.programUnusable = true;
}

// The newest logs stay, at most kLogsKept and kLogFolderLimit bytes of
// them; older ones go, the oldest first by the time they were last written.
// The log just made stays, and so does every log a keeper still writes.
void pruneLogs(const std::string& dir, const std::string& justMade) {
    struct Log {
        fs::path path;
        fs::file_time_type written;
        std::uintmax_t size;
    };
    std::vector<Log> logs;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".log") != 0) continue;
        std::error_code statError;
        if (!e.is_regular_file(statError)) continue;
        Log log{e.path(), e.last_write_time(statError), e.file_size(statError)};
        if (statError) continue;
        total += log.size;
        logs.push_back(std::move(log));
    }
    std::sort(logs.begin(), logs.end(), [](const Log& a, const Log& b) {
        return a.written != b.written ? a.written < b.written : a.path.filename() < b.path.filename();
    });
    std::size_t count = logs.size();
    for (const Log& log : logs) {
        if (count <= kLogsKept && total <= kLogFolderLimit) break;
        if (log.path == fs::path(justMade) || logInUse(log.path.string())) continue;
        if (fs::remove(log.path, ec)) {
            --count;
            total -= log.size;
        }
    }
}

// Makes a new log in the log directory; its descriptor for writing, or -1
// with errno set.
int makeLog(std::string& path) {
    const std::string dir = programRunLogDirectory();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        errno = ec.value();
        return -1;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm utc{};
    ::gmtime_r(&now.tv_sec, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char millis[24];
        std::snprintf(millis, sizeof millis, "%03ld", now.tv_nsec / 1000000);
        path = dir + "/" + stamp + "." + millis + "-" + std::to_string(::getpid()) + "-" +
               std::to_string(++serial) + ".log";
        // Read and written: its keeper moves the tail within it.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            if (fd >= 0) pruneLogs(dir, path);
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void start(Run& run) {
    const std::vector<std::string>& argv = run.shown.request.argv;
    if (argv.empty() || argv[0].empty()) return notStarted(run, "the command line is empty");
    const std::string path = resolveProgram(argv[0]);
    if (path.empty()) return programUnusable(run, argv[0], "no such file in the program's directory or along PATH");

    std::string logPath;
    int logFd = makeLog(logPath);
    if (logFd < 0)
        return notStarted(run, "its log cannot be made in " + programRunLogDirectory() + ": " + std::strerror(errno));
    // The log begins with the line as started, so it tells what it holds.
    writeAll(logFd, run.shown.request.commandLine + "\n");
    run.offset = ::lseek(logFd, 0, SEEK_END);
    run.headEnd = run.offset + static_cast<off_t>(kLogHead);
    run.tailStart = run.headEnd + static_cast<off_t>(kDropLineLength);
    run.logFd = ::open(logPath.c_str(), O_RDONLY | O_CLOEXEC);
    int output[2] = {-1, -1};
    int err = run.logFd < 0 ? errno : ::pipe2(output, O_CLOEXEC) != 0 ? errno : 0;
    LogKeeper keeper;
    if (err == 0) {
        keeper = startLogKeeper(output[0], logFd, kLogHead, kLogTail);
        err = keeper.error;
    }
    ::close(logFd);
    if (output[0] >= 0) ::close(output[0]);
    if (err != 0) {
        if (output[1] >= 0) ::close(output[1]);
        if (run.logFd >= 0) ::close(run.logFd);
        run.logFd = -1;
        ::unlink(logPath.c_str());
        return notStarted(run, "its log cannot be kept: " + std::string(std::strerror(err)));
    }
    StartedProgram started = startWithOutput(path, argv, output[1]);
    ::close(output[1]);
    if (started.error != 0) {
        // The keeper sees the end of the output at once and ends.
        while (::waitpid(keeper.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        releaseLogShare(keeper.share);
        ::close(run.logFd);
        run.logFd = -1;
        ::unlink(logPath.c_str());  // nothing ran, nothing to keep
        return programUnusable(run, path, startFailureReason(started.error));
    }
    run.pid = started.pid;
    run.keeper = keeper.pid;
    run.share = keeper.share;
    run.shown.logPath = logPath;
}

// The signal by its name and what it means: "SIGSEGV, segmentation fault".
std::string signalName(int signal) {
    const char* abbreviation = ::sigabbrev_np(signal);
    const char* description = ::sigdescr_np(signal);
    std::string name = abbreviation != nullptr ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
    if (description != nullptr && description[0] != '\0') {
        std::string said = description;
        if (said.size() > 1 && said[0] >= 'A' && said[0] <= 'Z' && !(said[1] >= 'A' && said[1] <= 'Z'))
            said[0] = static_cast<char>(said[0] - 'A' + 'a');
        name += ", " + said;
    }
    return name;
}

// How a run a signal ended is told: a fault of the program's own is a
// crash, whoever asked for the stop; Stop's own signals are the user's; any
// other came from outside (the out-of-memory killer's SIGKILL, a kill).
std::string signalLine(const ProgramRun& run) {
    const std::string name = signalName(run.status);
    switch (run.status) {
    case SIGSEGV: case SIGBUS: case SIGILL: case SIGFPE: case SIGABRT: case SIGSYS: case SIGTRAP:
        return "crashed (" + name + ")";
    default:
        if (run.stopping && (run.status == SIGTERM || run.status == SIGKILL)) return "stopped with Stop (" + name + ")";
        return "ended by a signal from outside (" + name + ")";
    }
}

}  // namespace

std::string programRunLogDirectory() {
    // Relative paths in the XDG variables are to be ignored.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::string(state) + "/viviro";
    const char* home = std::getenv("HOME");
    std::string homeDir = home != nullptr && home[0] != '\0' ? home : "";
    if (homeDir.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) homeDir = pw->pw_dir;
    }
    return homeDir + "/.local/state/viviro";
}

int startProgramRun(const RunRequest& request, HWND window, UINT message) {
    auto run = std::make_unique<Run>();
    run->shown.id = nextId++;
    run->shown.request = request;
    run->window = window;
    run->message = message;
    if (driver().programStarting(request))
        start(*run);
    else
        notStarted(*run, "held back by the test driver");
    const int id = run->shown.id;
    const bool running = run->shown.end == RunEnd::Running;
    runs()[id] = std::move(run);
    if (running) {
        // Told each time: the driver may be another than the one told before.
        following = true;
        driver().followRuns(true);
    }
    return id;
}

const ProgramRun* programRun(int id) {
    const Run* run = findRun(id);
    return run != nullptr ? &run->shown : nullptr;
}

std::vector<int> programRunIds() {
    std::vector<int> ids;
    for (const auto& [id, run] : runs()) ids.push_back(id);
    return ids;
}

std::string closingLine(const ProgramRun& run) {
    switch (run.end) {
    case RunEnd::Running:
        return {};
    case RunEnd::Exited:
        return run.status < 0 ? "finished (exit status unknown)"
                              : "finished (exit status " + std::to_string(run.status) + ")";
    case RunEnd::Signalled:
        return signalLine(run);
    case RunEnd::NotStarted:
        return "could not be started: " + run.reason;
    }
    return {};
}

std::string consoleHead(const ProgramRun& run) {
    std::string head = run.request.commandLine + "\n";
    if (run.dropped) head += "(earlier output is not shown here; the log " + run.logPath + " has more of it)\n";
    return head;
}

std::string consoleTail(const ProgramRun& run) {
    std::string closing = closingLine(run);
    if (closing.empty()) return {};
    return (run.output.empty() || run.output.back() == '\n' ? "" : "\n") + closing;
}

std::string consoleText(const ProgramRun& run) { return consoleHead(run) + run.output + consoleTail(run); }

void pollProgramRuns() {
    for (int id : programRunIds()) {
        Run* run = findRun(id);
        if (run == nullptr || run->shown.end != RunEnd::Running) continue;
        bool changed = readOutput(*run, kReadBudget);
        if (!run->reaped) {
            int waitStatus = 0;
            pid_t r = ::waitpid(run->pid, &waitStatus, WNOHANG);
            if (r == run->pid || (r < 0 && errno == ECHILD)) {
                // Reaped elsewhere: how it ended is not known.
                run->reaped = true;
                run->reapedAt = Clock::now();
                if (r == run->pid) run->waitStatus = waitStatus;
            } else if (run->shown.stopping && !run->killed &&
                       Clock::now() - run->stopAt >= std::chrono::milliseconds(kStopGraceMs)) {
                run->killed = true;
                if (::kill(-run->pid, SIGKILL) != 0) ::kill(run->pid, SIGKILL);
            }
        }
        if (run->keeper > 0) {
            pid_t r = ::waitpid(run->keeper, nullptr, WNOHANG);
            if (r == run->keeper || (r < 0 && errno == ECHILD)) run->keeper = -1;
        }
        // Ended once the program is reaped and its keeper has written all,
        // or has had its time (what still holds the output goes on in the log).
        if (run->reaped && (run->keeper < 0 || Clock::now() - run->reapedAt >= kKeeperGrace)) {
            if (run->keeper > 0) orphans().push_back(run->keeper);
            run->keeper = -1;
            finish(*run, run->waitStatus);
            changed = true;
        }
        if (changed) tell(*run);
    }
    std::vector<pid_t>& waiting = orphans();
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [](pid_t pid) {
                                     int st = 0;
                                     pid_t r = ::waitpid(pid, &st, WNOHANG);
                                     return r == pid || (r < 0 && errno == ECHILD);
                                 }),
                  waiting.end());
    updateFollowing();
}

void stopProgramRun(int id) {
    Run* run = findRun(id);
    if (run == nullptr || run->shown.end != RunEnd::Running || run->shown.stopping) return;
    run->shown.stopping = true;
    run->stopAt = Clock::now();
    // The program leads its own process group: whatever it started goes too.
    // Once reaped, its number may be another's: it is left alone.
    if (!run->reaped && ::kill(-run->pid, SIGTERM) != 0) ::kill(run->pid, SIGTERM);
    tell(*run);
}

void releaseProgramRun(int id) {
    auto it = runs().find(id);
    if (it == runs().end()) return;
    std::unique_ptr<Run> run = std::move(it->second);
    runs().erase(it);
    if (run->logFd >= 0) ::close(run->logFd);
    releaseLogShare(run->share);
    if (run->pid > 0 && !run->reaped) orphans().push_back(run->pid);
    if (run->keeper > 0) orphans().push_back(run->keeper);
    updateFollowing();
}

// The directory of the running program, with its final '/'; empty when unknown.
std::string programDirectory() {
    std::array<char, 4096> buf{};
    int n = getModuleFileName(0, buf.data(), static_cast<int>(buf.size()));
    std::string path(buf.data(), static_cast<std::size_t>(n > 0 ? n : 0));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string resolveProgram(const std::string& name) { return resolveProgram(name, programDirectory()); }

UINT winExec(std::string_view commandLine, int /*show*/) {
    const base::SplitLine split = base::splitCommandLine(commandLine);
    if (split.unbalanced) return 2;  // nothing to run: "file not found", as for a name that leads nowhere
    RunRequest request;
    request.argv = split.arguments;
    request.commandLine = std::string(commandLine);
    // Started and forgotten: no window shows the run, which is still reaped.
    const int id = startProgramRun(request);
    const ProgramRun* run = programRun(id);
    const bool started = run != nullptr && run->end != RunEnd::NotStarted;
    releaseProgramRun(id);
    // Above 31 is success, as the original answered; 2 is "file not found".
    return started ? 33 : 2;
}

}  // namespace win
