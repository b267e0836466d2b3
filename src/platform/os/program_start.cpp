// Starting the converter. The program is executed directly with the
// arguments the command line was split into (base/command_line.h): no shell
// ever sees the user's text, so ';', '|', '$(...)' reach the converter as
// plain characters.
//
// The converter is a child of this program in a session of its own: a
// terminal's hangup or this program's end does not reach it, and its output
// goes to a file that outlives us. Everything is prepared before the fork:
// the child calls only async-signal-safe functions. A pipe closed on exec
// tells whether the exec succeeded.
#include "platform/os/program_start.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace win {

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

void writeErrno(int fd, int err) {
    // Nothing to do about a failed write here: the parent then sees success.
    ssize_t n;
    do {
        n = ::write(fd, &err, sizeof err);
    } while (n < 0 && errno == EINTR);
}

}  // namespace

std::string resolveProgram(const std::string& name, const std::string& ownDirectory) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return name;
    // Beside this program first, as the original system's program start
    // looked in the program's own directory before the path.
    if (!ownDirectory.empty()) {
        std::string candidate = ownDirectory;
        candidate += name;
        if (isExecutableFile(candidate)) return candidate;
    }
    const char* env = std::getenv("PATH");
    std::string path = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t colon = path.find(':', pos);
        if (colon == std::string::npos) colon = path.size();
        // An empty entry is the current directory.
        std::string candidate = colon > pos ? path.substr(pos, colon - pos) : std::string(".");
        candidate += '/';
        candidate += name;
        if (isExecutableFile(candidate)) return candidate;
        pos = colon + 1;
    }
    return {};
}

StartedProgram startWithOutput(const std::string& path, const std::vector<std::string>& argv, int outputFd) {
    StartedProgram result;
    if (argv.empty() || path.empty()) {
        result.error = ENOENT;
        return result;
    }
    // Reasons the system's own answer would put less plainly (a directory
    // gives "permission denied").
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        result.error = errno;
        return result;
    }
    if (S_ISDIR(st.st_mode)) {
        result.error = EISDIR;
        return result;
    }

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    char** const env = environ;

    int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull < 0) {
        result.error = errno;
        return result;
    }
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) {
        result.error = errno;
        ::close(devNull);
        return result;
    }
    // The converter starts with the default signal handling and no blocked
    // signals, whatever this program set for itself.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);

    pid_t child = ::fork();
    if (child < 0) {
        result.error = errno;
        ::close(devNull);
        ::close(status[0]);
        ::close(status[1]);
        return result;
    }
    if (child == 0) {
        ::close(status[0]);
        ::setsid();
        // An ignored signal stays ignored across exec: the converter gets
        // the defaults back.
        for (int sig : {SIGPIPE, SIGCHLD, SIGTERM, SIGINT, SIGHUP, SIGQUIT}) ::sigaction(sig, &defaultAction, nullptr);
        ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        if (::dup2(devNull, STDIN_FILENO) < 0 || ::dup2(outputFd, STDOUT_FILENO) < 0 ||
            ::dup2(outputFd, STDERR_FILENO) < 0) {
            writeErrno(status[1], errno);
            ::_exit(127);
        }
        ::execve(path.c_str(), args.data(), env);
        writeErrno(status[1], errno);
        ::_exit(127);
    }

    ::close(devNull);
    ::close(status[1]);
    // End of file without a word: the exec closed the pipe, the converter runs.
    int childErrno = 0;
    ssize_t n;
    do {
        n = ::read(status[0], &childErrno, sizeof childErrno);
    } while (n < 0 && errno == EINTR);
    ::close(status[0]);
    if (n <= 0) {  // a failed read tells nothing: the child is reaped as a run
        result.pid = child;
        return result;
    }
    result.error = n == static_cast<ssize_t>(sizeof childErrno) ? childErrno : EIO;
    // The child ends at once after a failed exec: reaped here, no zombie.
    int waitStatus = 0;
    while (::waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    return result;
}

std::string startFailureReason(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "no such file";
    case EISDIR:
        return "a directory";
    case EACCES:
    case EPERM:
        return "not executable";
    case ENOEXEC:
        return "not a program this system can run (a script needs its #! line)";
    default:
        return std::strerror(error);
    }
}

}  // namespace win
