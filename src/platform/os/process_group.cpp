#include "platform/os/process_group.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace win {

namespace {

// The kernel's mark of a process that has begun to end (PF_EXITING).
constexpr unsigned long kExiting = 0x4;

// From /proc/PID/stat ("PID (NAME) STATE PPID PGRP SESSION TTY TPGID FLAGS
// ...", where NAME may hold blanks and parentheses of its own): whether the
// process has not begun to end, and its process group.
bool runningInGroup(const char* pid, long& group) {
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
    const char state = close[2];
    char* end = nullptr;
    std::strtol(close + 3, &end, 10);  // the parent
    group = std::strtol(end, &end, 10);
    for (int field = 0; field < 3; ++field) std::strtol(end, &end, 10);  // session, terminal, its group
    const unsigned long flags = std::strtoul(end, &end, 10);
    return state != 'Z' && state != 'X' && (flags & kExiting) == 0;
}

}  // namespace

bool groupHasRunningProcess(pid_t group) {
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return false;
    bool found = false;
    while (const dirent* e = ::readdir(proc)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        long of = 0;
        if (runningInGroup(e->d_name, of) && of == group) {
            found = true;
            break;
        }
    }
    ::closedir(proc);
    return found;
}

}  // namespace win
