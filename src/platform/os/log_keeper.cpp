// The log keeper. It is forked from this program, which has threads, and
// does not exec: everything it does after the fork is a system call or plain
// arithmetic on memory it already has (no allocation, no locks, no stdio).
#include "platform/os/log_keeper.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <sys/file.h>
#include <sys/mman.h>
#include <fcntl.h>
#include <unistd.h>

namespace win {

namespace {

constexpr char kDropText[] = " bytes of output dropped here: the log keeps the first and the last few MiB)";

// The drop line into `out` (kDropLineLength bytes): "\n(", the number, the
// text, blanks up to its length, and a line end.
void formatDropLine(char* out, uint64_t dropped) {
    char digits[20];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + dropped % 10);
        dropped /= 10;
    } while (dropped != 0 && n < 20);
    std::size_t at = 0;
    out[at++] = '\n';
    out[at++] = '(';
    while (n > 0) out[at++] = digits[--n];
    for (const char* t = kDropText; *t != '\0'; ++t) out[at++] = *t;
    while (at < kDropLineLength - 1) out[at++] = ' ';
    out[at] = '\n';
}

bool writeAt(int fd, const char* data, std::size_t size, off_t at) {
    while (size > 0) {
        ssize_t n = ::pwrite(fd, data, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
    return true;
}

ssize_t readAt(int fd, char* data, std::size_t size, off_t at) {
    ssize_t n;
    do {
        n = ::pread(fd, data, size, at);
    } while (n < 0 && errno == EINTR);
    return n;
}

// The keeper's whole life: fd 0 the output, fd 1 the log.
[[noreturn]] void keep(LogShare* share, std::size_t head, std::size_t tail) {
    static char buf[64 * 1024];
    off_t size = ::lseek(1, 0, SEEK_END);
    if (size < 0) size = 0;
    const off_t headEnd = size + static_cast<off_t>(head);
    const off_t tailStart = headEnd + static_cast<off_t>(kDropLineLength);
    bool inTail = false;
    uint64_t dropped = 0;
    char line[kDropLineLength];
    for (;;) {
        ssize_t got = ::read(0, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        const char* data = buf;
        std::size_t left = static_cast<std::size_t>(got);
        if (!inTail) {
            const std::size_t room = static_cast<std::size_t>(headEnd - size);
            const std::size_t now = left < room ? left : room;
            writeAt(1, data, now, size);
            size += static_cast<off_t>(now);
            data += now;
            left -= now;
            if (left == 0) continue;
            inTail = true;
            formatDropLine(line, 0);
            writeAt(1, line, kDropLineLength, headEnd);
            size = tailStart;
        }
        writeAt(1, data, left, size);
        size += static_cast<off_t>(left);
        if (static_cast<std::size_t>(size - tailStart) <= 2 * tail) continue;

        // Only the last `tail` bytes stay, from a line start when one is near.
        off_t keepFrom = size - static_cast<off_t>(tail);
        ssize_t seen = readAt(1, buf, 4096, keepFrom);
        for (ssize_t i = 0; i < seen; ++i) {
            if (buf[i] == '\n') {
                keepFrom += i + 1;
                break;
            }
        }
        share->moves.fetch_add(1);  // odd: moving
        off_t from = keepFrom, to = tailStart;
        while (from < size) {
            ssize_t n = readAt(1, buf, sizeof buf, from);
            if (n <= 0) break;
            writeAt(1, buf, static_cast<std::size_t>(n), to);
            from += n;
            to += n;
        }
        dropped += static_cast<uint64_t>(keepFrom - tailStart);
        size = to;
        while (::ftruncate(1, size) != 0 && errno == EINTR) {
        }
        formatDropLine(line, dropped);
        writeAt(1, line, kDropLineLength, headEnd);
        share->moves.fetch_add(1);  // even: done
    }
    ::_exit(0);
}

}  // namespace

std::string dropLine(uint64_t dropped) {
    char line[kDropLineLength];
    formatDropLine(line, dropped);
    return std::string(line, kDropLineLength);
}

LogKeeper startLogKeeper(int output, int logFd, std::size_t head, std::size_t tail) {
    LogKeeper keeper;
    void* page = ::mmap(nullptr, sizeof(LogShare), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) {
        keeper.error = errno;
        return keeper;
    }
    keeper.share = new (page) LogShare;
    // The lock goes with the open log, which the keeper holds to its end.
    ::flock(logFd, LOCK_SH);
    pid_t child = ::fork();
    if (child < 0) {
        keeper.error = errno;
        releaseLogShare(keeper.share);
        keeper.share = nullptr;
        return keeper;
    }
    if (child == 0) {
        ::setsid();
        // Its two descriptors as 0 and 1, and none of this program's others.
        if (output != 0) {
            ::dup2(output, 0);
        }
        if (logFd != 1) {
            if (logFd == 0) logFd = ::fcntl(logFd, F_DUPFD, 3);
            ::dup2(logFd, 1);
        }
        ::close_range(2, ~0U, 0);
        keep(keeper.share, head, tail);
    }
    keeper.pid = child;
    return keeper;
}

void releaseLogShare(LogShare* share) {
    if (share != nullptr) ::munmap(share, sizeof(LogShare));
}

bool logInUse(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

}  // namespace win
