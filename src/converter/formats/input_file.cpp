#include "converter/formats/input_file.h"

#include "base/system_reason.h"
#include "converter/formats/input.h"
#include "converter/system/failure.h"
#include "converter/system/library.h"
#include "converter/system/whole_io.h"

#include <magick/MagickCore.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace kalvine {
namespace {

using base::systemReason;

[[noreturn]] void inputFailure(const std::string& reason) { throw Failure(kExitInputError, reason); }

// Smaller files are read: mapping them saves less than it costs.
constexpr std::size_t kMapFrom = 256u << 10;

// The file systems whose files change only by a write on this machine. (A
// network or FUSE file system's server may change a file's bytes whatever
// its mode says.)
bool localFileSystem(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // XFS
    case 0x9123683EUL:  // Btrfs
    case 0xF2F52010UL:  // F2FS
    case 0x01021994UL:  // tmpfs
    case 0x794C7630UL:  // overlayfs
        return true;
    default:
        return false;
    }
}

// Mapped, the bytes the converter checks are the bytes the library decodes
// only if no one else may write the file meanwhile: it is the converter's
// user's, writable by no group or other (with an access list, the group's
// bits are its mask, which bounds every named entry).
bool mayMap(int fd, const struct stat& st) {
    return static_cast<std::size_t>(st.st_size) >= kMapFrom && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && localFileSystem(fd);
}

// The inputs mapped at this moment (a batch reads several at once). A file
// its owner truncates while it is mapped makes the next read of a page past
// its new end raise SIGBUS: the handler maps zeros there in its place, notes
// the cut, and the read goes on; the converter then refuses the input.
struct Slot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> cut{false};
};
constexpr int kSlots = 64;
Slot slots[kSlots];
struct sigaction previousBus {};

void onBus(int signal, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (info->si_code > 0)
        for (Slot& s : slots) {
            const std::uintptr_t begin = s.begin.load(), end = s.end.load();
            if (begin == 0 || at < begin || at >= end) continue;
            const std::uintptr_t page = at & ~(static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)) - 1);
            if (::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
                break;
            s.cut.store(true);
            return;
        }
    // Not an input's: as it would have been without this handler.
    if (previousBus.sa_flags & SA_SIGINFO) {
        if (previousBus.sa_sigaction) return previousBus.sa_sigaction(signal, info, context);
    } else if (previousBus.sa_handler != SIG_DFL && previousBus.sa_handler != SIG_IGN) {
        return previousBus.sa_handler(signal);
    }
    ::signal(SIGBUS, SIG_DFL);
    if (info->si_code <= 0) ::raise(SIGBUS);  // sent, not a fault: a fault recurs on return
}

void handleBus() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = onBus;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousBus);
    });
}

int takeSlot(std::uintptr_t begin, std::uintptr_t end) {
    for (int i = 0; i < kSlots; ++i) {
        std::uintptr_t free = 0;
        if (slots[i].begin.compare_exchange_strong(free, begin)) {
            slots[i].cut.store(false);
            slots[i].end.store(end);
            return i;
        }
    }
    return -1;
}

}  // namespace

InputFile::InputFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) inputFailure(systemReason(errno));
    if (S_ISDIR(st.st_mode)) inputFailure("is a directory");
    if (!S_ISREG(st.st_mode)) inputFailure("is not a regular file");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) inputFailure(systemReason(errno));
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } close{fd};
    // What was opened is what counts (the name may have changed hands since).
    if (::fstat(fd, &st) != 0) inputFailure(systemReason(errno));
    if (!S_ISREG(st.st_mode)) inputFailure("is not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > kMaxInputBytes)
        inputFailure("too large: more than " + std::to_string(kMaxInputBytes >> 20) + " MiB");
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    if (size == 0) return;
    if (mayMap(fd, st)) {
        handleBus();
        // Populated read-only, for a writable private mapping would be
        // populated by copying every page; then writable, as memory of the
        // converter's own is, the pages copied only if the library writes.
        void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (at != MAP_FAILED && ::mprotect(at, size, PROT_READ | PROT_WRITE) != 0) {
            ::munmap(at, size);
            at = MAP_FAILED;
        }
        if (at != MAP_FAILED) {
            const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
            const std::size_t length = (size + page - 1) / page * page;
            const auto begin = reinterpret_cast<std::uintptr_t>(at);
            slot_ = takeSlot(begin, begin + length);
            if (slot_ >= 0) {
                bytes_ = std::string_view(static_cast<const char*>(at), size);
                mappedLength_ = length;
                return;
            }
            ::munmap(at, size);
        }
    }
    owned_.reset(new char[size]);
    if (readUpTo(fd, owned_.get(), size) != size) inputFailure("cannot be read to its end");
    bytes_ = std::string_view(owned_.get(), size);
}

InputFile::~InputFile() {
    if (slot_ < 0) return;
    Slot& s = slots[slot_];
    s.end.store(0);
    s.begin.store(0);
    ::munmap(const_cast<char*>(bytes_.data()), mappedLength_);
}

bool InputFile::cut() const { return slot_ >= 0 && slots[slot_].cut.load(); }

void readImageBytes(Magick::Image& image, std::string_view bytes, bool ping, std::size_t keep) {
    MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
    MagickCore::ImageInfo* info = image.imageInfo();
    MagickCore::Image* read = ping ? MagickCore::PingBlob(info, bytes.data(), bytes.size(), exception)
                                   : MagickCore::BlobToImage(info, bytes.data(), bytes.size(), exception);
    // One image only, as Magick++ keeps it.
    if (read && read->next) {
        MagickCore::Image* kept = read;
        for (std::size_t i = 0; i < keep && kept->next; ++i) kept = kept->next;
        if (kept != read) {
            kept->previous->next = nullptr;
            kept->previous = nullptr;
            MagickCore::DestroyImageList(read);
            read = kept;
        }
        if (MagickCore::Image* rest = read->next) {
            read->next = nullptr;
            rest->previous = nullptr;
            MagickCore::DestroyImageList(rest);
        }
    }
    image.replaceImage(read);
    if (exception->severity == MagickCore::UndefinedException && !read) {
        MagickCore::DestroyExceptionInfo(exception);
        if (!image.quiet()) Magick::throwExceptionExplicit(MagickCore::ImageWarning, "No image was loaded.");
        return;
    }
    // It destroys what it throws from; what it returns from is the caller's.
    Magick::throwException(exception, image.quiet());
    MagickCore::DestroyExceptionInfo(exception);
    // A coder's warnings (a JPEG's premature end) lie in the image itself.
    if (read) Magick::throwException(&read->exception, image.quiet());
}

}  // namespace kalvine
