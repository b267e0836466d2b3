#include "platform/program_runs.h"

#include "base/command_line.h"

#include "platform/driver.h"
#include "platform/layer_state.h"
#include "platform/os/log_keeper.h"
#include "platform/os/output_text.h"
#include "platform/os/process_group.h"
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
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <pwd.h>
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
    LogShare* share = nullptr;     // the keeper's ring, from which the output is shown
    uint64_t ringRead = 0;         // how much of the output was taken from it
    bool lineStartWanted = false;  // after a skip: what is shown next starts at a line
    std::string pending;           // a UTF-8 sequence cut off by the last read
    bool afterReturn = false;      // the last character shown was a carriage return
    std::size_t lineLength = 0;    // of the output's last line, so far
    bool logFailureShown = false;
    // The pipe's reading end, kept so that the output goes on should the
    // keeper end early; then it is read here.
    int outputFd = -1;
    bool keeperLost = false;
    HWND window = 0;  // told of each change
    UINT message = 0;
    pid_t pid = -1;                 // the program, until it is reaped
    pid_t keeper = -1;              // its log keeper, until it is reaped
    std::optional<int> waitStatus;  // the program's, once it ended
    // It ended; its zombie is kept until nothing of its process group runs,
    // so that its number, which is the group's, is no other's meanwhile.
    bool exited = false;
    bool reaped = false;
    Clock::time_point exitedAt{};
    Clock::time_point groupSeenAt{};
    Clock::time_point stopAt{};
    bool killed = false;
};

// How long a run that ended waits for the rest of its output: its keeper
// goes on while something the program started still holds the output.
constexpr auto kKeeperGrace = std::chrono::seconds(2);
// How often the processes a program left behind are looked for.
constexpr auto kGroupLook = std::chrono::milliseconds(500);

std::map<int, std::unique_ptr<Run>>& runs() {
    static std::map<int, std::unique_ptr<Run>> all;
    return all;
}
// Programs whose console was closed while they ran, still to be reaped; and
// the output of one whose keeper ended early, read and let go so that
// whoever writes it is not held up (or ended by SIGPIPE): until the program
// is reaped, or for an output alone (no pid) until its writers are gone.
struct Orphan {
    pid_t pid = -1;
    int drainFd = -1;
};
std::vector<Orphan>& orphans() {
    static std::vector<Orphan> all;
    return all;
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

bool followed(const Run& run) { return run.shown.end == RunEnd::Running || run.shown.groupLives; }

// Follows while anything runs or waits to be reaped; tells the driver when
// that changes.
void updateFollowing() {
    bool any = !orphans().empty();
    for (const auto& [id, run] : runs())
        if (followed(*run)) any = true;
    if (any == following) return;
    following = any;
    driver().followRuns(any);
}

// Shown text at the end of the output, held to the window's limits.
void addShown(Run& run, std::string_view text) {
    ProgramRun& shown = run.shown;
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
}

// The program's bytes as text to show: valid UTF-8, its control characters
// made visible.
void addOutput(Run& run, std::string_view bytes, bool final) {
    // After a skip the text starts at the next line, or at least at a character.
    if (run.lineStartWanted && !bytes.empty()) {
        bytes.remove_prefix(lineCutPoint(bytes, 0));
        run.lineStartWanted = false;
    }
    std::string text, visible;
    appendValidUtf8(text, run.pending, bytes, final);
    appendVisibleControls(visible, run.afterReturn, text);
    addShown(run, visible);
}

// A word of ours among the output, on a line of its own.
void addNote(Run& run, const std::string& note) {
    if (run.lineLength > 0) addShown(run, "\n");
    addShown(run, "(" + note + ")\n");
}

// More came than the window keeps: it starts again at `from`.
void skipTo(Run& run, uint64_t from) {
    run.ringRead = from;
    run.pending.clear();
    run.afterReturn = false;
    run.lineLength = 0;
    run.lineStartWanted = true;
    run.shown.output.clear();
    run.shown.dropped = true;
    ++run.shown.generation;
}

// Reads at most `budget` bytes of what the keeper put in the ring; true when
// the shown output changed. More than the ring holds is skipped unread. Where
// the log could not be written on, that is said among the output.
bool readFromRing(Run& run, std::size_t budget) {
    if (run.share == nullptr) return false;
    const LogShare& share = *run.share;
    const uint64_t written = share.written.load(std::memory_order_acquire);
    bool changed = false;
    if (written - run.ringRead > kOutputRing) {
        skipTo(run, written - kOutputRing);
        changed = true;
    }
    const int logError = run.logFailureShown ? 0 : share.logError.load(std::memory_order_acquire);
    const uint64_t logEnd = logError != 0 ? share.logLacksFrom.load(std::memory_order_relaxed) : 0;
    const auto sayWhereTheLogEnds = [&] {
        if (logError == 0 || run.logFailureShown || run.ringRead < logEnd) return;
        run.logFailureShown = true;
        run.shown.logCut = true;
        addNote(run, "the log " + run.shown.logPath + " could not be written from here on: " + std::strerror(logError));
        changed = true;
    };
    sayWhereTheLogEnds();
    uint64_t upTo = std::min<uint64_t>(written, run.ringRead + budget);
    if (!run.logFailureShown && logError != 0) upTo = std::min(upTo, logEnd);
    if (upTo > run.ringRead) {
        std::string bytes;
        const uint64_t from = readRing(share, run.ringRead, static_cast<std::size_t>(upTo - run.ringRead), bytes);
        if (from != run.ringRead) skipTo(run, from);  // written over while it was read
        run.ringRead = from + bytes.size();
        addOutput(run, bytes, false);
        changed = true;
    }
    sayWhereTheLogEnds();
    return changed;
}

// Once the keeper has ended early, the output is read here, as it comes.
bool readFromPipe(Run& run, std::size_t budget) {
    if (run.outputFd < 0) return false;
    bool changed = false;
    char buf[16 * 1024];
    while (budget > 0) {
        pollfd ready{run.outputFd, POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0) break;
        const ssize_t n = ::read(run.outputFd, buf, std::min(budget, sizeof buf));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {  // every writer is gone
            ::close(run.outputFd);
            run.outputFd = -1;
            break;
        }
        addOutput(run, std::string_view(buf, static_cast<std::size_t>(n)), false);
        budget -= static_cast<std::size_t>(n);
        changed = true;
    }
    return changed;
}

bool readOutput(Run& run, std::size_t budget) {
    bool changed = readFromRing(run, budget);
    if (run.keeperLost) changed = readFromPipe(run, budget) || changed;
    return changed;
}

// The keeper ended before the output did: what it put in the ring is
// shown, then what it left in the pipe and all that comes after.
void keeperEnded(Run& run, int status) {
    while (readFromRing(run, kReadBudget)) {
    }
    run.keeperLost = true;
    run.shown.logCut = true;
    const std::string how = WIFSIGNALED(status) ? "by signal " + std::to_string(WTERMSIG(status))
                                                : "with status " + std::to_string(WEXITSTATUS(status));
    addNote(run, "the log keeper ended " + how +
                     (run.shown.logPath.empty() || run.logFailureShown
                          ? std::string()
                          : ": what follows is not in the log " + run.shown.logPath));
}

// The wait status of a program that ended, from waitid's account of it.
int waitStatusOf(const siginfo_t& info) {
    switch (info.si_code) {
    case CLD_EXITED:
        return (info.si_status & 0xFF) << 8;
    case CLD_DUMPED:
        return (info.si_status & 0x7F) | 0x80;
    default:
        return info.si_status & 0x7F;
    }
}

// The run ended: what is left of its output is read and the ring let go.
// No wait status when it was reaped elsewhere and how it ended is not known.
void finish(Run& run, std::optional<int> waitStatus) {
    while (readFromRing(run, kReadBudget)) {
    }
    // What the program left in the pipe; should something it started still
    // write there, that is read on and let go until it ends.
    if (run.keeperLost) readFromPipe(run, kConsoleTextLimit);
    addOutput(run, {}, true);
    if (run.keeperLost && run.outputFd >= 0)
        orphans().push_back(Orphan{-1, run.outputFd});
    else if (run.outputFd >= 0)
        ::close(run.outputFd);
    run.outputFd = -1;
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
        path = dir + "/" + stamp + "." + millis + "-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) +
               ".log";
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

    // Without a log the run goes on all the same, and its console says so.
    std::string logPath;
    const int logFd = makeLog(logPath);
    if (logFd < 0) {
        run.shown.logProblem = "it cannot be made in " + programRunLogDirectory() + ": " + std::strerror(errno);
        logPath.clear();
    } else {
        // The log begins with the line as started, so it tells what it holds.
        writeAll(logFd, run.shown.request.commandLine + "\n");
    }
    int output[2] = {-1, -1};
    int err = ::pipe2(output, O_CLOEXEC) != 0 ? errno : 0;
    LogKeeper keeper;
    if (err == 0) {
        keeper = startLogKeeper(output[0], logFd, kLogHead, kLogTail);
        err = keeper.error;
    }
    if (logFd >= 0) ::close(logFd);
    if (err != 0) {
        for (int fd : output)
            if (fd >= 0) ::close(fd);
        if (!logPath.empty()) ::unlink(logPath.c_str());
        return notStarted(run, "its log cannot be kept: " + std::string(std::strerror(err)));
    }
    StartedProgram started = startWithOutput(path, argv, output[1]);
    ::close(output[1]);
    if (started.error != 0) {
        // The keeper sees the end of the output at once and ends.
        ::close(output[0]);
        while (::waitpid(keeper.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        releaseLogShare(keeper.share);
        if (!logPath.empty()) ::unlink(logPath.c_str());  // nothing ran, nothing to keep
        return programUnusable(run, path, startFailureReason(started.error));
    }
    run.pid = started.pid;
    run.keeper = keeper.pid;
    run.share = keeper.share;
    run.outputFd = output[0];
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
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGABRT:
    case SIGSYS:
    case SIGTRAP:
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
    if (!run.logProblem.empty()) head += "(no log is kept of this run: " + run.logProblem + ")\n";
    if (run.dropped)
        head += run.logPath.empty() || run.logCut
                    ? "(earlier output is not shown here)\n"
                    : "(earlier output is not shown here; the log " + run.logPath + " has more of it)\n";
    return head;
}

namespace {

// What the program left running when it ended, on a line after the closing one.
std::string leftRunningLine(const ProgramRun& run) {
    return run.leftRunning ? "\n(processes it started run on: Stop ends them)" : "";
}

}  // namespace

std::string consoleTail(const ProgramRun& run) {
    std::string closing = closingLine(run);
    if (closing.empty()) return {};
    return (run.output.empty() || run.output.back() == '\n' ? "" : "\n") + closing + leftRunningLine(run);
}

std::string consoleText(const ProgramRun& run) { return consoleHead(run) + run.output + consoleTail(run); }

namespace {

// Whether the program ended: its end is taken, its zombie left for now.
void seeProgramEnd(Run& run) {
    if (run.exited) return;
    siginfo_t info{};
    const int r = ::waitid(P_PID, static_cast<id_t>(run.pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (r == 0 && info.si_pid == run.pid) {
        run.exited = true;
        run.exitedAt = Clock::now();
        run.waitStatus = waitStatusOf(info);
    } else if (r < 0 && errno == ECHILD) {
        // Reaped elsewhere: how it ended is not known, nor what it left.
        run.exited = run.reaped = true;
        run.exitedAt = Clock::now();
    }
}

// Once the program has ended, whether what it started still runs (looked
// at now, or every kGroupLook); when nothing does, its zombie goes. True
// when that changed.
bool followGroup(Run& run, bool now = false) {
    if (!run.exited || run.reaped) return false;
    const auto at = Clock::now();
    if (!now && run.groupSeenAt != Clock::time_point{} && at - run.groupSeenAt < kGroupLook) return false;
    run.groupSeenAt = at;
    const bool lives = groupHasRunningProcess(run.pid);
    const bool changed = lives != run.shown.groupLives;
    run.shown.groupLives = lives;
    if (!lives) {
        while (::waitpid(run.pid, nullptr, WNOHANG) < 0 && errno == EINTR) {
        }
        run.reaped = true;
    }
    return changed;
}

// Stop sends SIGKILL after its grace to whatever of the run still runs.
void escalateStop(Run& run) {
    if (!run.shown.stopping || run.killed || run.reaped) return;
    if (Clock::now() - run.stopAt < std::chrono::milliseconds(kStopGraceMs)) return;
    run.killed = true;
    if (::kill(-run.pid, SIGKILL) != 0 && !run.exited) ::kill(run.pid, SIGKILL);
}

// Whether the keeper ended, and ended early (killed, or failed): then the
// output is read here. True when that changed the output.
bool followKeeper(Run& run) {
    if (run.keeper <= 0) return false;
    int status = 0;
    const pid_t r = ::waitpid(run.keeper, &status, WNOHANG);
    if (r == 0 || (r < 0 && errno != ECHILD)) return false;
    run.keeper = -1;
    if (r > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        keeperEnded(run, status);
        return true;
    }
    // It read the output to its end: nothing more comes.
    if (run.outputFd >= 0) ::close(run.outputFd);
    run.outputFd = -1;
    return false;
}

// A released run's output, read and let go; false once it has ended.
bool drain(int fd) {
    char buf[16 * 1024];
    for (std::size_t budget = kReadBudget; budget > 0; budget -= std::min(budget, sizeof buf)) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0) return true;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0 || (n < 0 && errno != EINTR)) return false;
    }
    return true;
}

void followOrphans() {
    std::vector<Orphan>& waiting = orphans();
    for (Orphan& o : waiting)
        if (o.drainFd >= 0 && !drain(o.drainFd)) {
            ::close(o.drainFd);
            o.drainFd = -1;
        }
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [](const Orphan& o) {
                                     if (o.pid <= 0) return o.drainFd < 0;
                                     int st = 0;
                                     const pid_t r = ::waitpid(o.pid, &st, WNOHANG);
                                     if (r != o.pid && !(r < 0 && errno == ECHILD)) return false;
                                     if (o.drainFd >= 0) ::close(o.drainFd);
                                     return true;
                                 }),
                  waiting.end());
}

}  // namespace

void pollProgramRuns() {
    for (int id : programRunIds()) {
        Run* run = findRun(id);
        if (run == nullptr || !followed(*run)) continue;
        bool changed = false;
        const bool running = run->shown.end == RunEnd::Running;
        if (running) {
            changed = followKeeper(*run);
            changed = readOutput(*run, kReadBudget) || changed;
            seeProgramEnd(*run);
        }
        changed = followGroup(*run) || changed;
        escalateStop(*run);
        // Ended once the program has ended and its keeper has written all,
        // or has had its time (what still holds the output goes on in the log).
        if (running && run->exited && (run->keeper < 0 || Clock::now() - run->exitedAt >= kKeeperGrace)) {
            if (run->keeper > 0) orphans().push_back(Orphan{run->keeper, -1});
            run->keeper = -1;
            finish(*run, run->waitStatus);
            followGroup(*run, true);
            run->shown.leftRunning = run->shown.groupLives;
            changed = true;
        }
        if (changed) tell(*run);
    }
    followOrphans();
    updateFollowing();
}

void stopProgramRun(int id) {
    Run* run = findRun(id);
    if (run == nullptr || !followed(*run) || run->shown.stopping) return;
    run->shown.stopping = true;
    run->stopAt = Clock::now();
    // The program leads its own process group: whatever it started goes too,
    // also once the program itself has ended. Its zombie keeps the group's
    // number its own until then; once reaped, the number is left alone.
    if (!run->reaped && ::kill(-run->pid, SIGTERM) != 0 && !run->exited) ::kill(run->pid, SIGTERM);
    tell(*run);
}

void releaseProgramRun(int id) {
    auto it = runs().find(id);
    if (it == runs().end()) return;
    std::unique_ptr<Run> run = std::move(it->second);
    runs().erase(it);
    releaseLogShare(run->share);
    // Where the keeper ended early the output is still read, or the program
    // would be held up, or ended by SIGPIPE.
    int drainFd = run->keeperLost ? run->outputFd : -1;
    if (drainFd < 0 && run->outputFd >= 0) ::close(run->outputFd);
    if (run->pid > 0 && !run->reaped) {
        orphans().push_back(Orphan{run->pid, drainFd});
    } else if (drainFd >= 0) {
        ::close(drainFd);
    }
    if (run->keeper > 0) orphans().push_back(Orphan{run->keeper, -1});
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
