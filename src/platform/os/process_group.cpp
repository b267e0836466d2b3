#include "platform/os/process_group.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace win {

namespace {

// The state and process group from /proc/PID/stat: "PID (NAME) S PPID PGRP ...",
// where NAME may hold blanks and parentheses of its own.
bool stateAndGroup(const char* pid, char& state, long& group) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[512];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return false;
    buf[n] = '\0';
    const char* close = std::strrchr(buf, ')');
    if (close == nullptr || close[1] != ' ' || close[2] == '\0') return false;
    state = close[2];
    char* end = nullptr;
    std::strtol(close + 3, &end, 10);  // the parent
    group = std::strtol(end, &end, 10);
    return true;
}

}  // namespace

bool groupHasRunningProcess(pid_t group) {
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return false;
    bool found = false;
    while (const dirent* e = ::readdir(proc)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        char state = 0;
        long of = 0;
        if (stateAndGroup(e->d_name, state, of) && of == group && state != 'Z' && state != 'X') {
            found = true;
            break;
        }
    }
    ::closedir(proc);
    return found;
}

}  // namespace win
