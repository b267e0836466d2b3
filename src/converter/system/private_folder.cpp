#include "converter/system/private_folder.h"

#include "converter/system/failure.h"
#include "converter/system/quoted.h"
#include "converter/system/whole_io.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kalvine {
namespace {

// What a signal handler may read: plain buffers and lock-free atomics, set
// before they are needed.
char g_folder[PATH_MAX];
// The files a signal removes beside the outputs: each hidden file being
// written, and a file beside an output that has landed before its output.
constexpr int kPendingSlots = 8;
char g_pending[kPendingSlots][PATH_MAX];
volatile sig_atomic_t g_hasPending[kPendingSlots] = {};
constexpr std::size_t kMaxWorkers = 4096;
std::atomic<pid_t> g_workers[kMaxWorkers];
std::atomic<pid_t> g_program{0};
pid_t g_batchParent = 0;
pid_t g_owner = 0;  // the process whose files these are: not a child between its fork and exec

std::string& folderName() {
    static std::string name;
    return name;
}

// The signals whose default action ends the process and that come from
// outside it (the real-time ones too): each removes what the process made.
// Not the faults of the process itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT, SIGSYS, SIGTRAP), after which nothing it holds is to be trusted,
// nor SIGKILL, which nothing catches.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGPIPE, SIGXCPU, SIGXFSZ,  SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kEndingSignals) sigaddset(&set, s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
    return set;
}

bool copyInto(char (&buffer)[PATH_MAX], const std::string& s) {
    if (s.size() >= sizeof buffer) return false;
    std::memcpy(buffer, s.c_str(), s.size() + 1);
    return true;
}

void removeEntries(int dir, int depth) {
    alignas(8) char buffer[4096];
    // Entries removed while the folder is read may be passed over: read it
    // again until a pass finds nothing.
    for (int pass = 0; pass < 16; ++pass) {
        bool found = false;
        ::lseek(dir, 0, SEEK_SET);
        for (;;) {
            const ssize_t n = ::getdents64(dir, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
                found = true;
                if (::unlinkat(dir, name, 0) == 0 || errno != EISDIR || depth >= 4) continue;
                const int sub = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub >= 0) {
                    removeEntries(sub, depth + 1);
                    ::close(sub);
                }
                ::unlinkat(dir, name, AT_REMOVEDIR);
            }
        }
        if (!found) return;
    }
}

// The library's threads go on while a signal is handled and may make another
// file in the folder meanwhile, which would keep it from being removed: it is
// moved aside first, so that nothing can be made in it any more.
void removeFolderOnSignal() {
    static constexpr char kAside[] = ".ending";
    char aside[PATH_MAX];
    const std::size_t n = std::strlen(g_folder);
    if (n + sizeof kAside <= sizeof aside) {
        std::memcpy(aside, g_folder, n);
        std::memcpy(aside + n, kAside, sizeof kAside);
        if (::rename(g_folder, aside) == 0) {
            removeFolderTree(aside);
            return;
        }
    }
    removeFolderTree(g_folder);
}

void onEndingSignal(int signal) {
    if (::getpid() == g_owner) {
        // The workers first: each removes its own files and ends.
        for (auto& w : g_workers)
            if (const pid_t pid = w.load(); pid > 0) ::kill(pid, signal);
        for (auto& w : g_workers)
            if (const pid_t pid = w.load(); pid > 0)
                while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
                }
        // A writer program next: it may be writing into the folder.
        if (const pid_t pid = g_program.load(); pid > 0) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        for (int i = 0; i < kPendingSlots; ++i)
            if (g_hasPending[i]) ::unlink(g_pending[i]);
        if (g_folder[0]) removeFolderOnSignal();
    }
    // Then the signal's own ending, so that whoever waits sees it.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

void installHandlers() {
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    action.sa_mask = endingSignals();
    for (int s = 1; s < NSIG; ++s) {
        if (!sigismember(&action.sa_mask, s)) continue;
        struct sigaction old {};
        // A signal ignored by whoever started us stays ignored (nohup).
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &action, nullptr);
    }
}

void removeAtExit() {
    if (g_folder[0] && ::getpid() == g_owner) removeFolderTree(g_folder);
}

std::string makeFolder() {
    const char* base = std::getenv("MAGICK_TEMPORARY_PATH");
    if (!base || !*base) base = std::getenv("TMPDIR");
    if (!base || !*base) base = "/tmp";
    std::string path = std::string(base) + "/kalvine-XXXXXX";
    if (!::mkdtemp(path.data()) || !copyInto(g_folder, path)) return {};
    g_owner = ::getpid();
    installHandlers();
    std::atexit(removeAtExit);
    return path;
}

// Under held signals.
int takeSlot(const std::string& name) {
    for (int i = 0; i < kPendingSlots; ++i)
        if (!g_hasPending[i] && copyInto(g_pending[i], name)) {
            g_hasPending[i] = 1;
            return i;
        }
    return -1;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string pendingPrefix(pid_t pid) { return ".kalvine-" + std::to_string(pid) + "-"; }

}  // namespace

const std::string& privateFolder() {
    static const bool made = [] {
        folderName() = makeFolder();
        return true;
    }();
    (void)made;
    return folderName();
}

void removeFolderTree(const char* path) {
    const int dir = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return;
    removeEntries(dir, 0);
    ::close(dir);
    ::rmdir(path);
}

std::string pendingTemplate(const std::string& output) {
    // A short hidden name: the output's own name may already be as long as a name can be.
    return directoryOf(output) + "/" + pendingPrefix(::getpid()) + "XXXXXX";
}

PendingOutput::PendingOutput(const std::string& output) : output_(output), temp_(pendingTemplate(output)) {
    // Made and named for the handler in one step, with no signal between.
    const SignalsHeld held;
    fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
    const int err = errno;
    if (fd_ >= 0) slot_ = takeSlot(temp_);
    if (fd_ < 0) throw Failure(kExitOutputError, quote(output) + ": cannot be written: " + std::strerror(err));
}

PendingOutput::~PendingOutput() {
    if (fd_ >= 0) ::close(fd_);
    // Not landed: the hidden file; landed without its output: the file as named.
    if (!temp_.empty()) ::unlink(landed_ ? output_.c_str() : temp_.c_str());
    const SignalsHeld held;
    release();
}

void PendingOutput::release() {
    if (slot_ >= 0) g_hasPending[slot_] = 0;
    slot_ = -1;
    temp_.clear();
    landed_ = false;
}

void PendingOutput::startWriteback() {
    // Only a start: the sync in commit() is what makes the file whole.
    if (fd_ >= 0) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void PendingOutput::fail(int err) const {
    if (err == EEXIST) throw Failure(kExitOutputExists, quote(output_) + ": exists; -o replaces it");
    throw Failure(kExitOutputError, quote(output_) + ": cannot be written: " + std::strerror(err));
}

void PendingOutput::keepOwnership() {
    struct stat replaced {};
    if (::stat(output_.c_str(), &replaced) != 0 || !S_ISREG(replaced.st_mode)) {
        // A new file gets the permissions a plain creation would give (mkstemp makes it 0600).
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
        return;
    }
    // A file replaced keeps its owner (where we may give it), its group and
    // its permissions, as cp and convert keep them writing into it. Where its
    // group cannot be kept, the group ours gets has no more than others have.
    mode_t mode = replaced.st_mode & 0777;
    if (::fchown(fd_, replaced.st_uid, replaced.st_gid) != 0 &&
        ::fchown(fd_, static_cast<uid_t>(-1), replaced.st_gid) != 0)
        mode = (mode & ~mode_t(S_IRWXG)) | ((mode & S_IRWXO) << 3);
    ::fchmod(fd_, mode);
}

void PendingOutput::makeWhole() {
    keepOwnership();
    const bool synced = ::fsync(fd_) == 0;
    const int err = errno;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed) fail(synced ? errno : err);
}

int PendingOutput::land(bool replace) {
    // Without -o the rename must not replace a file that appeared meanwhile.
    if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, output_.c_str(), replace ? 0 : RENAME_NOREPLACE) != 0)
        return errno;
    landed_ = true;
    // The clean-up now removes it by its name, until its group has landed.
    if (slot_ >= 0) {
        g_hasPending[slot_] = 0;
        if (copyInto(g_pending[slot_], output_)) g_hasPending[slot_] = 1;
    }
    return 0;
}

void PendingOutput::commit(bool replace) { commitWith({}, replace); }

void PendingOutput::commitWith(const std::vector<PendingOutput*>& besides, bool replace) {
    for (PendingOutput* b : besides) b->makeWhole();
    makeWhole();
    int err = 0;
    {
        // The files land, and are kept, with no signal between.
        const SignalsHeld held;
        for (PendingOutput* b : besides)
            if (err == 0) err = b->land(replace);
        if (err == 0) err = land(replace);
        if (err == 0) {
            for (PendingOutput* b : besides) b->release();
            release();
        }
    }
    // Those that landed go with the failure: their destructors remove them.
    if (err != 0) fail(err);
}

PrivateSubfolder::PrivateSubfolder() {
    const std::string& run = privateFolder();
    std::string pattern = run + "/writer-XXXXXX";
    if (run.empty() || !::mkdtemp(pattern.data()))
        throw Failure(kExitFailure, "cannot make a private folder: " + std::string(std::strerror(errno)));
    path_ = pattern;
}

PrivateSubfolder::~PrivateSubfolder() { removeFolderTree(path_.c_str()); }

void PrivateSubfolder::write(const std::string& name, const std::string& bytes) const {
    const int fd = ::open(file(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    int err = fd < 0 ? errno : 0;
    if (err == 0 && !writeAll(fd, bytes)) err = errno;
    if (fd >= 0 && ::close(fd) != 0 && err == 0) err = errno;
    if (err != 0)
        throw Failure(noRoom(err) ? kExitOutputError : kExitFailure,
                      (noRoom(err) ? "cannot be written: " : "cannot write a private file: ") +
                          std::string(std::strerror(err)));
}

std::string PrivateSubfolder::read(const std::string& name) const {
    const int fd = ::open(file(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) throw Failure(kExitFailure, name + " was not written");
    std::string out;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            throw Failure(kExitFailure, name + " cannot be read: " + std::strerror(err));
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

int privateFolderFull() {
    const std::string& run = privateFolder();
    if (run.empty()) return 0;
    std::string probe = run + "/room-XXXXXX";
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) return noRoom(errno) ? errno : 0;
    ::unlink(probe.c_str());
    const std::string block(64 * 1024, '\0');
    const int err = writeAll(fd, block) ? 0 : errno;
    ::close(fd);
    return noRoom(err) ? err : 0;
}

void programStarted(pid_t pid) { g_program.store(pid); }
void programEnded() { g_program.store(0); }

std::string makeWorkerFolder(std::size_t index) {
    g_batchParent = ::getpid();
    const std::string& parent = privateFolder();
    if (parent.empty()) return {};
    std::string folder = parent + "/" + std::to_string(index);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return folder;
}

SignalsHeld::SignalsHeld() {
    const sigset_t ending = endingSignals();
    ::pthread_sigmask(SIG_BLOCK, &ending, &old_);
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

void becomeWorker(const std::string& folder) {
    g_owner = ::getpid();
    for (auto& w : g_workers) w.store(0);
    g_program.store(0);
    for (auto& p : g_hasPending) p = 0;
    if (!folder.empty() && copyInto(g_folder, folder)) {
        folderName() = folder;
        ::setenv("MAGICK_TEMPORARY_PATH", folder.c_str(), 1);
    } else {
        g_folder[0] = '\0';  // the parent's folder is the parent's to remove
    }
    // A worker ends with its batch, however the batch ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != g_batchParent) ::raise(SIGTERM);
    const sigset_t ending = endingSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
}

void workerStarted(pid_t pid) {
    for (auto& w : g_workers) {
        pid_t free = 0;
        if (w.compare_exchange_strong(free, pid)) return;
    }
}

void workerEnded(pid_t pid, const std::string& folder, const std::string& output, bool killed) {
    for (auto& w : g_workers) {
        pid_t mine = pid;
        if (w.compare_exchange_strong(mine, 0)) break;
    }
    if (!folder.empty()) removeFolderTree(folder.c_str());
    if (!killed) return;
    const std::string prefix = pendingPrefix(pid);
    DIR* d = ::opendir(directoryOf(output).c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d))
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) ::unlinkat(::dirfd(d), e->d_name, 0);
    ::closedir(d);
}

}  // namespace kalvine
