// Private profile (INI) files. A read never fails loudly: whatever cannot be
// read as a settings text gives the default. A write keeps every line it does
// not change byte for byte and replaces the file atomically, so a failure
// (full disk, read-only file, no permission) leaves the old file whole.
#include "platform/os/profile.h"

#include "base/ascii.h"
#include "base/utf8.h"
#include "base/windows1252.h"
#include "platform/os/small_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

// A settings file larger than this is not a settings file.
constexpr std::size_t kMaxProfileSize = 1024 * 1024;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The byte-order mark that some editors put before a UTF-8 text. It is no
// part of the first line, and a write keeps it where it was.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view withoutByteOrderMark(std::string_view text) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    return text;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

using base::equalIgnoringCase;

// One line of the file: its text without the line ending, and where the
// whole line (ending included) lies in the file.
struct Line {
    std::string_view text;
    std::size_t begin = 0;
    std::size_t end = 0;  // just past the line ending
    bool hasEnding = false;
};

template <typename F>
void forEachLine(std::string_view file, F&& f) {
    std::size_t pos = 0;
    while (pos < file.size()) {
        std::size_t nl = file.find('\n', pos);
        Line line;
        line.begin = pos;
        if (nl == std::string_view::npos) {
            line.end = file.size();
        } else {
            line.end = nl + 1;
            line.hasEnding = true;
        }
        std::string_view text = file.substr(pos, (nl == std::string_view::npos ? file.size() : nl) - pos);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        line.text = text;
        if (!f(line)) return;
        pos = line.end;
    }
}

// "[name]" (blanks around it allowed): the name, trimmed.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    std::size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trim(line.substr(1, close - 1));
}

// "key=value": the key, trimmed; nothing for a line without '='.
std::optional<std::string_view> keyName(std::string_view line) {
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return trim(line.substr(0, eq));
}

// mkdir -p, the new directories private to the user.
bool makeDirectories(const std::string& dir) {
    if (dir.empty()) return true;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeDirectories(dir.substr(0, slash))) return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, const std::string& contents) {
    std::size_t done = 0;
    while (done < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The process's umask, read without changing it (umask() would, for a moment,
// for every thread).
mode_t currentUmask() {
    std::string status;
    if (readSmallFile("/proc/self/status", 64 * 1024, status) == SmallFile::Text) {
        std::size_t at = status.find("\nUmask:");
        if (at != std::string::npos) return static_cast<mode_t>(std::strtoul(status.c_str() + at + 7, nullptr, 8));
    }
    return 022;
}

// Held while a write reads, changes and replaces the file, so that two copies
// of the program writing at once cannot lose each other's lines. The lock is
// on the file's directory, as the file itself is replaced by every write. Where
// the file system takes no lock the write goes on without it: it is still
// atomic, only not serialised.
class DirectoryLock {
public:
    explicit DirectoryLock(const std::string& dir) {
        if (!makeDirectories(dir)) return;
        fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~DirectoryLock() {
        if (fd_ >= 0) ::close(fd_);  // releases the lock
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    int fd_ = -1;
};

ProfileWriter& profileWriter() {
    static ProfileWriter writer;
    return writer;
}

// Texts that would change the file's structure: a line break anywhere, a ']'
// in a section name, a '=' in a key, a key that opens like a section header
// (key "[", value "x]": the line "[=x]" is a section header), or no key at
// all; and a zero byte, which would leave a file that no later read or write
// accepts.
bool safeToWrite(std::string_view section, std::string_view key, std::string_view value) {
    auto hasBreak = [](std::string_view s) {
        return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
    };
    return !hasBreak(section) && !hasBreak(key) && !hasBreak(value) && section.find(']') == std::string_view::npos &&
           key.find('=') == std::string_view::npos && !trim(key).empty() && trim(key).front() != '[';
}

std::optional<std::string> realPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return std::nullopt;
    std::string out = real;
    std::free(real);
    return out;
}

// The file a write goes to: through links to the file they name, so that a
// link stays a link, also when the file it names is not yet made (its
// directory must exist then; only the settings file's own directory is made
// when missing). Nothing for a chain of links that does not end.
std::optional<std::string> fileToWrite(std::string path) {
    bool throughLink = false;
    for (int links = 0; links < 40; ++links) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
            if (!throughLink) return path;
            // A link to a file not yet made: the target in its real directory.
            std::optional<std::string> dir = realPath(directoryOf(path));
            if (!dir) return std::nullopt;
            struct stat dirStat {};
            if (::stat(dir->c_str(), &dirStat) != 0 || !S_ISDIR(dirStat.st_mode)) return std::nullopt;
            const std::string name = path.substr(path.find_last_of('/') + 1);
            if (name.empty() || name == "." || name == "..") return std::nullopt;
            return (dir->back() == '/' ? *dir : *dir + "/") + name;
        }
        if (!S_ISLNK(st.st_mode)) return realPath(path).value_or(path);
        std::string target(PATH_MAX, '\0');
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return std::nullopt;
        target.resize(static_cast<std::size_t>(n));
        path = target.front() == '/' ? target : directoryOf(path) + "/" + target;
        throughLink = true;
    }
    return std::nullopt;
}

}  // namespace

std::string profilePath(std::string_view fileName) {
    if (fileName.find('/') != std::string_view::npos) return std::string(fileName);
    std::string dir;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        dir = xdg;  // a relative value is to be ignored
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0') {
            const passwd* pw = ::getpwuid(::getuid());
            home = (pw != nullptr && pw->pw_dir != nullptr) ? pw->pw_dir : "/";
        }
        dir = home;
        if (dir.empty() || dir.back() != '/') dir += '/';
        dir += ".config";
    }
    if (dir.back() != '/') dir += '/';
    return dir + std::string(fileName);
}

std::optional<std::string> profileLookup(std::string_view fileText, std::string_view section, std::string_view key) {
    fileText = withoutByteOrderMark(fileText);
    // Blanks around a name are no part of it, in the file as in the request.
    section = trim(section);
    key = trim(key);
    std::optional<std::string> found;
    bool inSection = false;
    forEachLine(fileText, [&](const Line& line) {
        if (auto name = sectionName(line.text)) {
            inSection = equalIgnoringCase(*name, section);
            return true;
        }
        if (!inSection) return true;
        auto k = keyName(line.text);
        if (!k || !equalIgnoringCase(*k, key)) return true;
        found = std::string(trim(line.text.substr(line.text.find('=') + 1)));
        return false;
    });
    return found;
}

std::string profileUpdate(std::string_view fileText, std::string_view section, std::string_view key,
                          std::string_view value) {
    const std::string_view mark = fileText.substr(0, fileText.size() - withoutByteOrderMark(fileText).size());
    fileText.remove_prefix(mark.size());
    // Blanks around a name are no part of it: " KV" is the section [KV].
    section = trim(section);
    key = trim(key);
    // New lines follow the file's own line endings.
    const std::string_view eol = fileText.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";

    bool inSection = false;
    bool inFirstSection = false;  // only the first section of that name takes a new key
    bool sectionSeen = false;
    std::size_t insertAt = 0;  // after that section's last non-blank line
    bool insertNeedsEnding = false;
    std::optional<Line> keyLine;
    std::string keySpelling;

    forEachLine(fileText, [&](const Line& line) {
        if (auto name = sectionName(line.text)) {
            inSection = equalIgnoringCase(*name, section);
            inFirstSection = inSection && !sectionSeen;
            if (inFirstSection) {
                sectionSeen = true;
                insertAt = line.end;
                insertNeedsEnding = !line.hasEnding;
            }
            return true;
        }
        if (!inSection) return true;
        if (auto k = keyName(line.text); k && equalIgnoringCase(*k, key)) {
            keyLine = line;
            keySpelling = std::string(*k);
            return false;
        }
        if (inFirstSection && !trim(line.text).empty()) {
            insertAt = line.end;
            insertNeedsEnding = !line.hasEnding;
        }
        return true;
    });

    std::string out(mark);
    out.reserve(mark.size() + fileText.size() + section.size() + key.size() + value.size() + 8);
    if (keyLine) {
        // Replace the text of that line, keeping its own ending.
        out.append(fileText.substr(0, keyLine->begin));
        out.append(keySpelling).append("=").append(value);
        out.append(fileText.substr(keyLine->begin + keyLine->text.size()));
        return out;
    }
    std::string entry = std::string(key) + "=" + std::string(value) + std::string(eol);
    if (sectionSeen) {
        out.append(fileText.substr(0, insertAt));
        if (insertNeedsEnding) out.append(eol);
        out.append(entry);
        out.append(fileText.substr(insertAt));
        return out;
    }
    out.append(fileText);
    if (!fileText.empty() && fileText.back() != '\n') out.append(eol);
    out.append("[").append(section).append("]").append(eol).append(entry);
    return out;
}

void setProfileWriter(ProfileWriter writer) { profileWriter() = std::move(writer); }

bool writeFileAtomically(const std::string& path, const std::string& contents) {
    const std::string dir = directoryOf(path);
    if (!makeDirectories(dir)) return false;

    // The new file takes the old one's permissions; a new one the usual
    // permissions less the umask.
    mode_t mode = 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return false;
        mode = st.st_mode & 07777;
    } else {
        mode = 0666 & ~currentUmask();
    }

    std::string tmp = dir + "/.viviro-XXXXXX";
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = writeAll(fd, contents) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

int getPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue, char* buffer,
                            int size, std::string_view fileName) {
    if (buffer == nullptr || size <= 0) return 0;
    try {
        std::string text;
        std::optional<std::string> value;
        if (readSmallFile(profilePath(fileName), kMaxProfileSize, text) == SmallFile::Text)
            value = profileLookup(text, section, key);
        // A value written in the original's code page is turned into UTF-8 here, once.
        if (value) value = base::utf8FromAnsi(*value);
        return static_cast<int>(base::copyText(buffer, static_cast<std::size_t>(size), value ? *value : defaultValue));
    } catch (...) {
        return static_cast<int>(base::copyText(buffer, static_cast<std::size_t>(size), defaultValue));
    }
}

bool writePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view fileName) {
    try {
        if (!safeToWrite(section, key, value)) return false;
        std::optional<std::string> target = fileToWrite(profilePath(fileName));
        if (!target) return false;
        const std::string& path = *target;
        DirectoryLock lock(directoryOf(path));
        std::string text;
        SmallFile state = readSmallFile(path, kMaxProfileSize, text);
        if (state == SmallFile::Unusable) return false;
        if (state == SmallFile::Text) {
            // A file marked read-only stays as it is, also for the superuser.
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0 || (st.st_mode & 0222) == 0 ||
                ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
                return false;
        }
        std::string updated = profileUpdate(text, section, key, value);
        if (updated.size() > kMaxProfileSize) return false;
        const ProfileWriter& writer = profileWriter();
        return writer ? writer(path, updated) : writeFileAtomically(path, updated);
    } catch (...) {
        return false;
    }
}

}  // namespace win
