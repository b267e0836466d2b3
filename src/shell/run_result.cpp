#include "shell/run_result.h"

#include "platform/win_api.h"

#include <cctype>
#include <cstdio>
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
    auto number = [&s](unsigned long& value) {
        std::size_t n = 0;
        value = 0;
        while (n < s.size() && n < 9 && std::isdigit(static_cast<unsigned char>(s[n])))
            value = value * 10 + static_cast<unsigned long>(s[n++] - '0');
        s.remove_prefix(n);
        return n > 0;
    };
    if (!number(width) || s.empty() || s[0] != 'x') return false;
    s.remove_prefix(1);
    return number(height) && (s.empty() || s[0] == ',');
}

// The converter's line for the input: "INPUT -> OUTPUT: WxH, ...". The
// output ends at the last ": " that a pixel size follows, so a name that
// holds ": " itself is read whole.
ReportedOutput reportedOutput(const RunFacts& facts) {
    ReportedOutput found;
    const std::string start = facts.input + " -> ";
    std::istringstream lines(facts.report);
    for (std::string line; std::getline(lines, line);) {
        if (facts.input.empty() || !line.starts_with(start)) continue;
        const std::string_view rest = std::string_view(line).substr(start.size());
        for (std::size_t at = rest.rfind(": "); at != std::string_view::npos && at > 0;
             at = rest.rfind(": ", at - 1)) {
            unsigned long w = 0, h = 0;
            if (!readPixelSize(rest.substr(at + 2), w, h)) continue;
            found.path = std::string(rest.substr(0, at));
            found.width = w;
            found.height = h;
            return found;
        }
    }
    return found;
}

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
    if (image.width > 0 && image.height > 0)
        line += ", " + pixels(static_cast<unsigned long>(image.width), static_cast<unsigned long>(image.height));
    else if (reportedWidth > 0 && reportedHeight > 0)
        line += ", " + pixels(reportedWidth, reportedHeight);
    line += ", " + sizeInBytes(static_cast<unsigned long long>(st.st_size));
    return line;
}

bool regularFile(const std::string& path, struct stat& st) {
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string sizeInBytes(unsigned long long bytes) {
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    const char* unit = "KiB";
    double value = static_cast<double>(bytes) / 1024.0;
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
    struct stat st{};
    // Only a file this run wrote: not a link, a device or a file older than the run.
    if (output.empty() || !regularFile(output, st) || st.st_mtime + 1 < facts.started) return result;
    const win::ImageFile image = win::readImageFile(output, true);
    result.lines.push_back(describe("Output", output, image, reported.width, reported.height, st));
    const std::string input = whole(facts.input, facts.directory);
    struct stat inputSt{};
    if (!input.empty() && regularFile(input, inputSt))
        result.lines.push_back(describe("Input", input, win::readImageFile(input, false), 0, 0, inputSt));
    if (image.read && !image.picture.pixels.empty()) {
        result.hasPicture = true;
        result.picture = image.picture;
        result.pictureName = fileNameOf(output);
    } else {
        result.lines.push_back("The picture is not shown: " + image.problem + ".");
    }
    return result;
}

}  // namespace shell
