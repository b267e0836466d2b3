// Reading a whole small text file, within a size limit.
#include "platform/os/small_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

SmallFile readSmallFile(const std::string& path, std::size_t maxSize, std::string& text) {
    text.clear();
    // Non-blocking, so a FIFO put in the file's place cannot stall the program.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? SmallFile::Missing : SmallFile::Unusable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > maxSize) {
        ::close(fd);
        return SmallFile::Unusable;
    }
    // Room for one byte more than the file had, to notice one that grew.
    std::string buf(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == buf.size()) {
            if (buf.size() > maxSize) break;
            buf.resize(std::min(buf.size() * 2, maxSize + 1));
        }
        ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return SmallFile::Unusable;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > maxSize || std::memchr(buf.data(), '\0', got) != nullptr) return SmallFile::Unusable;
    buf.resize(got);
    text = std::move(buf);
    return SmallFile::Text;
}

}  // namespace win
