#include "converter/formats/writers/program.h"

#include "converter/system/failure.h"
#include "converter/system/library.h"
#include "converter/system/private_folder.h"
#include "converter/system/quoted.h"
#include "converter/system/whole_io.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kalvine {
namespace {

// A writer program gets as much as one conversion may take.
constexpr rlim_t kMemory = 1ull << 30;
constexpr rlim_t kOutput = 1ull << 30;  // its output is read back into memory

std::string nameOf(const std::string& program) {
    const std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? program : program.substr(slash + 1);
}

[[noreturn]] void fail(const std::string& program, const std::string& reason) {
    throw Failure(kExitFailure, nameOf(program) + ": " + reason);
}

// An anonymous file that closes with the object.
struct AnonymousFile {
    int fd;
    explicit AnonymousFile(const char* name) : fd(::memfd_create(name, MFD_CLOEXEC)) {}
    ~AnonymousFile() {
        if (fd >= 0) ::close(fd);
    }
    AnonymousFile(const AnonymousFile&) = delete;
    AnonymousFile& operator=(const AnonymousFile&) = delete;
};

// The program reads its input from the start.
bool give(int fd, const std::string& bytes) { return writeAll(fd, bytes) && ::lseek(fd, 0, SEEK_SET) == 0; }

std::string readAll(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) return {};
    std::string out(static_cast<std::size_t>(st.st_size), '\0');
    out.resize(readUpTo(fd, out.data(), out.size()));
    return out;
}

// The program's message: its last line that says something, without its own name.
std::string messageOf(const std::string& errors) {
    std::string last;
    std::size_t start = 0;
    while (start < errors.size()) {
        std::size_t end = errors.find('\n', start);
        if (end == std::string::npos) end = errors.size();
        if (end > start) last = errors.substr(start, end - start);
        start = end + 1;
    }
    if (const std::size_t colon = last.find(": "); colon != std::string::npos && colon < 40) last.erase(0, colon + 2);
    return last;
}

// In the child, between fork and exec: only calls that are safe there.
// It dies with the converter, even one killed outright, which has no chance
// to kill it (the signal comes when the thread that started it ends, which
// waits for it); the limits and the signal both go over the exec.
[[noreturn]] void becomeProgram(const char* path, char* const argv[], char* const environment[], int in, int out,
                                int err, rlim_t seconds, pid_t converter) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != converter) ::_exit(127);  // it died before the signal was asked for
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    const struct rlimit cpu { seconds, seconds }, memory{kMemory, kMemory}, output{kOutput, kOutput}, core{0, 0};
    ::setrlimit(RLIMIT_CPU, &cpu);
    ::setrlimit(RLIMIT_AS, &memory);
    ::setrlimit(RLIMIT_FSIZE, &output);
    ::setrlimit(RLIMIT_CORE, &core);
    if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    ::close_range(3, ~0u, 0);
    ::execve(path, argv, environment);
    ::_exit(127);
}

// Waits for the child at most `seconds`; kills it after that. Returns its
// wait status, or -1 when it was killed for the time.
int waitFor(pid_t pid, int seconds) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    bool late = false;
    if (pidfd >= 0) {
        struct pollfd p {
            pidfd, POLLIN, 0
        };
        int ready;
        do ready = ::poll(&p, 1, seconds * 1000);
        while (ready < 0 && errno == EINTR);
        ::close(pidfd);
        if (ready == 0) {
            ::kill(pid, SIGKILL);
            late = true;
        }
    }
    // Ended, not yet reaped: its pid is still its own while the signal
    // handler forgets it.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    programEnded();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return late ? -1 : status;
}

}  // namespace

std::string runProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& input,
                       const std::vector<std::string>& environment, int seconds) {
    if (::access(program.c_str(), X_OK) != 0) fail(program, "cannot be run: " + std::string(std::strerror(errno)));
    AnonymousFile in("kalvine-in"), out("kalvine-out"), err("kalvine-err");
    if (in.fd < 0 || out.fd < 0 || err.fd < 0 || !give(in.fd, input)) {
        if (noRoom(errno)) outputNotWritten(errno);
        fail(program, "cannot be given its input: " + std::string(std::strerror(errno)));
    }
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> settings = environment;
    if (const std::string& folder = privateFolder(); !folder.empty()) settings.push_back("TMPDIR=" + folder);
    std::vector<char*> envp;
    for (std::string& e : settings) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid;
    {
        // Known to the signal handler from the start.
        const SignalsHeld held;
        const pid_t converter = ::getpid();
        pid = ::fork();
        if (pid == 0)
            becomeProgram(program.c_str(), argv.data(), envp.data(), in.fd, out.fd, err.fd,
                          static_cast<rlim_t>(seconds), converter);
        if (pid > 0) programStarted(pid);
    }
    if (pid < 0) fail(program, "cannot be started: " + std::string(std::strerror(errno)));
    const int status = waitFor(pid, seconds);
    // The program's words reach a terminal as the converter's own do: escaped.
    const std::string message = printable(messageOf(readAll(err.fd)));
    if (status < 0) fail(program, "took longer than " + std::to_string(seconds) + " seconds");
    if (WIFSIGNALED(status))
        fail(program,
             "ended by signal " + std::to_string(WTERMSIG(status)) + (message.empty() ? "" : " (" + message + ")"));
    if (WEXITSTATUS(status) == 127 && message.empty()) fail(program, "cannot be run");
    if (WEXITSTATUS(status) != 0)
        fail(program, message.empty() ? "failed with status " + std::to_string(WEXITSTATUS(status)) : message);
    return readAll(out.fd);
}

std::string runWriterProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& input, int seconds) {
    std::string written = runProgram(program, arguments, input, {}, seconds);
    if (written.empty()) fail(program, "wrote nothing");
    return written;
}

}  // namespace kalvine
