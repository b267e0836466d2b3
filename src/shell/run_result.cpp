#include "shell/run_result.h"

#include "platform/win_api.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace shell {

namespace {

struct ReportedOutput {
    std::string path;
    unsigned long width = 0, height = 0;  // as the converter wrote them; 0 when not told
};

// "WxH" at the front of `s`, followed by ',' or the end.
bool readPixelSize(std::string_view s, unsigned long& width, unsigned long& height) {
    // Reads digits off the front of `s` and drops them, so the next call starts behind them. At
    // most nine are taken, which fits a 32-bit unsigned long; a tenth is left standing and fails
    // the check for 'x' or ','.
    auto number = [&s](unsigned long& value) {
        std::size_t n = 0;
        value = 0;
        // The cast matters: isdigit is undefined for a negative char, which a byte above 0x7F may
        // be.
        while (n < s.size() && n < 9 && std::isdigit(static_cast<unsigned char>(s[n])))
            value = value * 10 + static_cast<unsigned long>(s[n++] - '0');
        s.remove_prefix(n);
        return n > 0;
    };
    if (!number(width) || s.empty() || s[0] != 'x') return false;
    s.remove_prefix(1);
    return number(height) && (s.empty() || s[0] == ',');
}

// A name as the converter quotes it in its messages, at the front of `s`,
// which it leaves after the closing quote: between single quotes, a quote
// or backslash after a backslash, control characters and bytes that are not
// UTF-8 as \xNN, and the characters a text view acts on as \uNNNN.
std::optional<std::string> takeQuoted(std::string_view& s) {
    // `s` is shortened only when the closing quote is found; on every failure the caller's view is
    // unchanged.
    if (s.empty() || s[0] != '\'') return std::nullopt;
    std::string name;
    // Lower-case digits only: "\xe9" is read, while "\xE9" makes the whole name unreadable.
    auto hex = [](std::string_view digits, unsigned long& value) {
        value = 0;
        for (char c : digits) {
            const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                                                                      : -1;
            if (d < 0) return false;
            value = value * 16 + static_cast<unsigned long>(d);
        }
        return true;
    };
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\'') {
            s.remove_prefix(i + 1);
            return name;
        }
        if (c != '\\') {
            name += c;
            continue;
        }
        if (i + 1 >= s.size()) return std::nullopt;
        const char e = s[++i];
        unsigned long value = 0;
        if (e == '\'' || e == '\\') {
            // An escaped quote is taken here, so it never reaches the test for the closing quote
            // above.
            name += e;
        } else if (e == 'x' && i + 2 < s.size() && hex(s.substr(i + 1, 2), value)) {
            name += static_cast<char>(value);
            // `i` now stands on the last hex digit and the loop's own step moves past it.
            i += 2;
        } else if (e == 'u' && i + 4 < s.size() && hex(s.substr(i + 1, 4), value)) {
            // Only characters below U+10000 are written so: three bytes at most.
            if (value < 0x800) {
                name += static_cast<char>(0xC0 | (value >> 6));
            } else {
                name += static_cast<char>(0xE0 | (value >> 12));
                name += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
            }
            name += static_cast<char>(0x80 | (value & 0x3F));
            i += 4;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The converter's line for the input: "'INPUT' -> 'OUTPUT': WxH, ...".
ReportedOutput reportedOutput(const RunFacts& facts) {
    ReportedOutput found;
    std::istringstream lines(facts.report);
    for (std::string line; std::getline(lines, line);) {
        std::string_view rest = line;
        const std::optional<std::string> input = takeQuoted(rest);
        // The name must equal the input as it stood on the command line, since the directory is
        // not yet joined to it. The first line that passes every test wins.
        if (!input || *input != facts.input || !rest.starts_with(" -> ")) continue;
        rest.remove_prefix(4);
        const std::optional<std::string> output = takeQuoted(rest);
        unsigned long w = 0, h = 0;
        // The size goes into locals, because readPixelSize may have stored a width before it
        // fails; `found` is filled only from a complete line.
        if (!output || !rest.starts_with(": ") || !readPixelSize(rest.substr(2), w, h)) continue;
        found.path = *output;
        found.width = w;
        found.height = h;
        return found;
    }
    return found;
}

// An absolute path, an empty one, or one without a directory to join comes back unchanged. "a.gif"
// in "/tmp" and in "/tmp/" both give "/tmp/a.gif".
std::string whole(const std::string& path, const std::string& directory) {
    if (path.empty() || path[0] == '/' || directory.empty()) return path;
    return directory.back() == '/' ? directory + path : directory + "/" + path;
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string pixels(unsigned long width, unsigned long height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// "NAME, W x H pixels, SIZE", leaving out what is not known.
std::string describe(const std::string& what, const std::string& path, const win::ImageFile& image,
                     unsigned long reportedWidth, unsigned long reportedHeight, const struct stat& st) {
    std::string line = what + ": " + path;
    // The size read from the file goes before the reported one, and either counts only when both
    // sides are above zero.
    if (image.width > 0 && image.height > 0)
        line += ", " + pixels(static_cast<unsigned long>(image.width), static_cast<unsigned long>(image.height));
    else if (reportedWidth > 0 && reportedHeight > 0)
        line += ", " + pixels(reportedWidth, reportedHeight);
    line += ", " + sizeInBytes(static_cast<unsigned long long>(st.st_size));
    return line;
}

// lstat does not follow a symbolic link, so a link fails the S_ISREG test even when its target is
// a regular file. On success `st` holds the size and time the callers use.
bool regularFile(const std::string& path, struct stat& st) {
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string sizeInBytes(unsigned long long bytes) {
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    const char* unit = "KiB";
    double value = static_cast<double>(bytes) / 1024.0;
    // 2097152 bytes are 2048.0 KiB, so one more division gives 2.0 MiB. TiB is the last unit;
    // larger values just grow in it.
    for (const char* larger : {"MiB", "GiB", "TiB"}) {
        if (value < 1024.0) break;
        value /= 1024.0;
        unit = larger;
    }
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.1f %s", value, unit);
    return std::string(shown) + " (" + std::to_string(bytes) + " bytes)";
}

std::string outputPathOf(const RunFacts& facts) {
    const ReportedOutput reported = reportedOutput(facts);
    return whole(reported.path.empty() ? facts.output : reported.path, facts.directory);
}

RunResult resultOfRun(const RunFacts& facts) {
    RunResult result;
    if (facts.wildcard) return result;
    const ReportedOutput reported = reportedOutput(facts);
    const std::string output = whole(reported.path.empty() ? facts.output : reported.path, facts.directory);
    struct stat st {};
    // Only a file this run wrote: not a link, a device or a file older than the run.
    if (output.empty() || !regularFile(output, st) || st.st_mtime + 1 < facts.started) return result;
    const win::ImageFile image = win::readImageFile(output, false);
    result.lines.push_back(describe("Output", output, image, reported.width, reported.height, st));
    const std::string input = whole(facts.input, facts.directory);
    struct stat inputSt {};
    if (!input.empty() && regularFile(input, inputSt))
        result.lines.push_back(describe("Input", input, win::readImageFile(input, false), 0, 0, inputSt));
    result.picturePath = output;
    result.pictureName = fileNameOf(output);
    return result;
}

void addPicture(RunResult& result, const win::ImageFile& read) {
    // Both conditions are needed: a file may be read for its header and carry no pixels. The
    // failure line lands behind the lines resultOfRun made.
    if (read.read && !read.picture.pixels.empty()) {
        result.hasPicture = true;
        result.picture = read.picture;
    } else {
        result.lines.push_back("The picture is not shown: " + read.problem + ".");
    }
}

}  // namespace shell
