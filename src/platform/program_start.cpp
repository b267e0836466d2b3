// Starting the converter. The command line is split at blanks and the
// program is executed directly: no shell ever sees the user's text, so
// ';', '|', '$(...)' and quotes reach the converter as plain characters.
//
// The child is detached by a double fork: the intermediate child starts a new
// session, forks the converter and exits at once; it is reaped here, and the
// converter is adopted by init, so no zombie is left and nothing waits for it.
// Everything is prepared before the first fork: the children call only
// async-signal-safe functions. A pipe closed on exec tells whether the exec
// succeeded.
#include "platform/program_start.h"

#include "platform/driver.h"
#include "platform/win_api.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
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

// The program to execute: a name with a '/' as it is, any other along PATH.
std::string resolveProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* env = std::getenv("PATH");
    std::string path = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t colon = path.find(':', pos);
        if (colon == std::string::npos) colon = path.size();
        // An empty entry is the current directory.
        std::string dir = colon > pos ? path.substr(pos, colon - pos) : std::string(".");
        std::string candidate = dir;
        candidate += '/';
        candidate += name;
        if (isExecutableFile(candidate)) return candidate;
        pos = colon + 1;
    }
    return {};
}

void writeErrno(int fd, int err) {
    // Nothing to do about a failed write here: the parent then sees success.
    ssize_t n;
    do {
        n = ::write(fd, &err, sizeof err);
    } while (n < 0 && errno == EINTR);
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t start = line.find_first_not_of(" \t", pos);
        if (start == std::string_view::npos) break;
        std::size_t end = line.find_first_of(" \t", start);
        if (end == std::string_view::npos) end = line.size();
        out.emplace_back(line.substr(start, end - start));
        pos = end;
    }
    return out;
}

bool spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    const std::string program = resolveProgram(argv[0]);
    if (program.empty()) return false;

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    char** const env = environ;

    int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull < 0) return false;
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) {
        ::close(devNull);
        return false;
    }
    // The converter starts with the default signal handling and no blocked
    // signals, whatever this program set for itself.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);

    pid_t middle = ::fork();
    if (middle < 0) {
        ::close(devNull);
        ::close(status[0]);
        ::close(status[1]);
        return false;
    }
    if (middle == 0) {
        ::close(status[0]);
        ::setsid();
        pid_t converter = ::fork();
        if (converter < 0) {
            writeErrno(status[1], errno);
            ::_exit(1);
        }
        if (converter == 0) {
            ::sigaction(SIGPIPE, &defaultAction, nullptr);
            ::sigaction(SIGCHLD, &defaultAction, nullptr);
            ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
            if (::dup2(devNull, STDIN_FILENO) < 0) {
                writeErrno(status[1], errno);
                ::_exit(127);
            }
            ::execve(program.c_str(), args.data(), env);
            writeErrno(status[1], errno);
            ::_exit(127);
        }
        ::_exit(0);
    }

    ::close(devNull);
    ::close(status[1]);
    int waitStatus = 0;
    while (::waitpid(middle, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    // End of file without a word: the exec closed the pipe, the converter runs.
    int childErrno = 0;
    ssize_t n;
    do {
        n = ::read(status[0], &childErrno, sizeof childErrno);
    } while (n < 0 && errno == EINTR);
    ::close(status[0]);
    return n == 0;
}

UINT winExec(std::string_view commandLine, int /*show*/) {
    // Above 31 is success, as the original answered; 2 is "file not found".
    return driver().startProgram(splitCommandLine(commandLine)) ? 33 : 2;
}

bool Driver::startProgram(const std::vector<std::string>& argv) { return spawnDetached(argv); }

}  // namespace win
