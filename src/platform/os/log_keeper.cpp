// The log keeper. It is forked from this program, which has threads, and
// does not exec: everything it does after the fork is a system call or plain
// arithmetic on memory it already has (no allocation, no locks, no stdio).
#include "platform/os/log_keeper.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/mman.h>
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

void truncateTo(int fd, off_t size) {
    while (::ftruncate(fd, size) != 0 && errno == EINTR) {
    }
}

// A piece of the output into the ring (at most a read's worth, far less
// than the ring), claimed first, counted once it is whole.
void putInRing(LogShare& share, const char* data, std::size_t size) {
    const uint64_t at = share.written.load(std::memory_order_relaxed);
    share.claimed.store(at + size, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    const std::size_t offset = static_cast<std::size_t>(at % kOutputRing);
    const std::size_t first = size < kOutputRing - offset ? size : kOutputRing - offset;
    std::memcpy(share.ring + offset, data, first);
    std::memcpy(share.ring, data + first, size - first);
    share.written.store(at + size, std::memory_order_release);
}

// The log file (fd 1) as the keeper writes it: the head, the drop line and
// the tail. A write that fails leaves the log whole up to where it failed
// (what was written of the failed piece taken back) and is the last.
class LogWriter {
public:
    LogWriter(std::size_t head, std::size_t tail) : tail_(tail) {
        size_ = ::lseek(1, 0, SEEK_END);
        if (size_ < 0) size_ = 0;
        headEnd_ = size_ + static_cast<off_t>(head);
        tailStart_ = headEnd_ + static_cast<off_t>(kDropLineLength);
    }

    // False once the log cannot be written; `landed` then tells how much of
    // the piece is in it.
    bool take(char* buf, std::size_t bufSize, const char* data, std::size_t left, std::size_t& landed) {
        landed = 0;
        if (!inTail_) {
            const std::size_t room = static_cast<std::size_t>(headEnd_ - size_);
            const std::size_t now = left < room ? left : room;
            if (!writeAt(1, data, now, size_)) return failed(size_);
            size_ += static_cast<off_t>(now);
            landed = now;
            data += now;
            left -= now;
            if (left == 0) return true;
            inTail_ = true;
            formatDropLine(line_, 0);
            if (!writeAt(1, line_, kDropLineLength, headEnd_)) return failed(headEnd_);
            size_ = tailStart_;
        }
        if (!writeAt(1, data, left, size_)) return failed(size_);
        landed += left;
        size_ += static_cast<off_t>(left);
        if (static_cast<std::size_t>(size_ - tailStart_) <= 2 * tail_) return true;
        return moveTail(buf, bufSize);
    }

private:
    // Only the last `tail` bytes stay, from a line start when one is near.
    bool moveTail(char* buf, std::size_t bufSize) {
        off_t keepFrom = size_ - static_cast<off_t>(tail_);
        ssize_t seen = readAt(1, buf, 4096, keepFrom);
        for (ssize_t i = 0; i < seen; ++i) {
            if (buf[i] == '\n') {
                keepFrom += i + 1;
                break;
            }
        }
        off_t from = keepFrom, to = tailStart_;
        while (from < size_) {
            ssize_t n = readAt(1, buf, bufSize, from);
            // Moved in part, the tail is no longer what came: it goes.
            if (n <= 0 || !writeAt(1, buf, static_cast<std::size_t>(n), to)) {
                const int error = n == 0 ? EIO : errno;
                dropped_ += static_cast<uint64_t>(size_ - tailStart_);
                formatDropLine(line_, dropped_);
                writeAt(1, line_, kDropLineLength, headEnd_);
                return failed(tailStart_, error);
            }
            from += n;
            to += n;
        }
        dropped_ += static_cast<uint64_t>(keepFrom - tailStart_);
        size_ = to;
        truncateTo(1, size_);
        formatDropLine(line_, dropped_);
        if (!writeAt(1, line_, kDropLineLength, headEnd_)) return failed(headEnd_);
        return true;
    }

    bool failed(off_t wholeUpTo, int error = errno) {
        truncateTo(1, wholeUpTo);
        error_ = error != 0 ? error : EIO;
        return false;
    }

public:
    int error() const { return error_; }

private:
    int error_ = 0;
    std::size_t tail_;
    off_t size_ = 0, headEnd_ = 0, tailStart_ = 0;
    bool inTail_ = false;
    uint64_t dropped_ = 0;
    char line_[kDropLineLength];
};

// The keeper's whole life: fd 0 the output, fd 1 the log (none when closed).
[[noreturn]] void keep(LogShare* share, std::size_t head, std::size_t tail, bool logged) {
    // A size limit on files is a write that fails, not the keeper's end.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, nullptr);
    static char buf[64 * 1024];
    static char moving[64 * 1024];
    LogWriter log(head, tail);
    for (;;) {
        ssize_t got = ::read(0, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        const uint64_t before = share->written.load(std::memory_order_relaxed);
        putInRing(*share, buf, static_cast<std::size_t>(got));
        std::size_t landed = 0;
        if (logged && !log.take(moving, sizeof moving, buf, static_cast<std::size_t>(got), landed)) {
            logged = false;
            share->logLacksFrom.store(before + landed, std::memory_order_relaxed);
            share->logError.store(log.error(), std::memory_order_release);
        }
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
    if (logFd >= 0) ::flock(logFd, LOCK_SH);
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
        if (logFd < 0) {
            ::close(1);
        } else if (logFd != 1) {
            if (logFd == 0) logFd = ::fcntl(logFd, F_DUPFD, 3);
            ::dup2(logFd, 1);
        }
        ::close_range(2, ~0U, 0);
        keep(keeper.share, head, tail, logFd >= 0);
    }
    keeper.pid = child;
    return keeper;
}

uint64_t readRing(const LogShare& share, uint64_t from, std::size_t size, std::string& out) {
    out.resize(size);
    const std::size_t offset = static_cast<std::size_t>(from % kOutputRing);
    const std::size_t first = size < kOutputRing - offset ? size : kOutputRing - offset;
    std::memcpy(out.data(), share.ring + offset, first);
    std::memcpy(out.data() + first, share.ring, size - first);
    // What the keeper claimed meanwhile tells what it may have written over.
    std::atomic_thread_fence(std::memory_order_acquire);
    const uint64_t claimed = share.claimed.load(std::memory_order_relaxed);
    const uint64_t oldestWhole = claimed > kOutputRing ? claimed - kOutputRing : 0;
    if (oldestWhole <= from) return from;
    const uint64_t lost = oldestWhole - from;
    out.erase(0, lost < out.size() ? static_cast<std::size_t>(lost) : out.size());
    return oldestWhole;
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
