// Files given to the program at once: dropped on a name field or on the main
// window, or named on its command line ("Open with" in a file manager).
#include "base/command_line.h"
#include "base/name_patterns.h"
#include "model/composer.h"
#include "model/general_options.h"
#include "platform/win_api.h"
#include "shell/shell.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

namespace fs = std::filesystem;

namespace shell {

namespace {

bool isDirectory(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// "*.EXT" for a file name, the extension as plain text of a pattern; "*"
// for one without an extension (a leading dot starts no extension).
std::string patternLike(const std::string& name, bool withinGroup) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string pattern = "*";
    if (dot != std::string::npos && dot > nameStart) pattern += base::patternLiteral(name.substr(dot), withinGroup);
    return pattern;
}

// The folder's first file by name, hidden ones left out; none when it has none.
std::optional<std::string> firstFileIn(const std::string& folder) {
    std::optional<std::string> first;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code kindError;
        if (!it->is_regular_file(kindError)) continue;
        if (!first || name < *first) first = name;
    }
    return first;
}

// A folder's files like its first one: "FOLDER/*.EXT", its name as plain text.
std::string folderPattern(const std::string& folder, const std::string& shownAs, bool withinGroup) {
    std::optional<std::string> file = firstFileIn(folder);
    std::string pattern = base::patternLiteral(shownAs, withinGroup);
    if (pattern.empty() || pattern.back() != '/') pattern += '/';
    return pattern + (file ? patternLike(*file, withinGroup) : "*");
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The deepest folder that holds every path ("/" at least; "." for names
// without a folder).
std::string commonFolder(const std::vector<std::string>& paths) {
    std::string common = folderOf(paths.front());
    for (const std::string& p : paths) {
        const std::string folder = folderOf(p);
        while (common != "/" && common != "." &&
               !(folder == common || (folder.starts_with(common) && folder[common.size()] == '/')))
            common = folderOf(common);
        if (common == "." && folder != ".") return "/";  // relative and whole names together: none shared
    }
    return common;
}

// The path below `folder`, as commonFolder found it.
std::string below(const std::string& folder, const std::string& path) {
    if (folder == ".") return path;
    return path.substr(folder == "/" ? 1 : folder.size() + 1);
}

}  // namespace

InputFiles inputFilesOf(const std::vector<std::string>& given) {
    // The same path twice is one file.
    std::vector<std::string> paths;
    for (const std::string& p : given)
        if (std::find(paths.begin(), paths.end(), p) == paths.end()) paths.push_back(p);
    if (paths.empty()) return {};
    if (paths.size() == 1) {
        const std::string& only = paths.front();
        if (!isDirectory(only)) return {base::fieldTextOf(only), false};
        return {base::fieldTextOf(folderPattern(only, only, false)), true};
    }
    // Several: exactly those, in one pattern of their shared folder and a
    // group of what lies below it; a folder among them gives its files like
    // its first one.
    const std::string folder = commonFolder(paths);
    std::string group;
    for (const std::string& p : paths) {
        group += group.empty() ? "{" : ",";
        group += isDirectory(p) ? folderPattern(p, below(folder, p), true)
                                : base::patternLiteral(below(folder, p), true);
    }
    group += "}";
    std::string pattern = folder == "." ? std::string() : base::patternLiteral(folder, false);
    if (!pattern.empty() && pattern.back() != '/') pattern += '/';
    return {base::fieldTextOf(pattern + group), true};
}

bool fitsInputField(const InputFiles& input, win::HWND owner) {
    if (input.name.size() < model::kTextFieldCapacity) return true;
    win::messageBox(owner, "Too many files for the Filename field\nat once: drop fewer, or their folder", "VIViro",
                    win::MB_ICONEXCLAMATION);
    return false;
}

void setWildcardFor(const InputFiles& input) {
    // As if ticked (or unticked) in the General dialog and taken with its OK:
    // a pattern is a batch, a file is not, whatever the input was before.
    const uint16_t wildcard = input.pattern ? 1 : 0;
    if (model::generalOptions.wildcard == wildcard && model::generalOptions.wildcardFlag == wildcard) return;
    model::generalOptions.wildcard = wildcard;
    model::buildGeneralFragment();
}

std::vector<std::string> filesOfDrop(win::HDROP drop) {
    std::vector<std::string> paths;
    const win::UINT count = win::dragQueryFile(drop, 0xFFFF, nullptr, 0);
    for (win::UINT i = 0; i < count; ++i) paths.push_back(win::dragQueryFile(drop, i));
    return paths;
}

void takeInputFiles(const std::vector<std::string>& paths) {
    const InputFiles input = inputFilesOf(paths);
    if (input.name.empty() || !fitsInputField(input, mainWindow)) return;
    setWildcardFor(input);
    model::commandRecord.inputFileName.set(input.name);
}

std::vector<std::string> startFiles;

std::optional<int> takeStartArguments(int argc, char** argv, std::ostream& out, std::ostream& err) {
    static const char* const kUsage = "usage: viviro [FILE...]\n";
    startFiles.clear();
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && arg == "--") {
            options = false;
            continue;
        }
        if (options && (arg == "-h" || arg == "--help")) {
            out << kUsage;
            return 0;
        }
        if (options && arg.size() > 1 && arg[0] == '-') {
            err << "viviro: unknown option '" << arg << "'\n" << kUsage;
            return 2;
        }
        if (arg.empty()) continue;
        // Whole paths: the file dialogs change the current directory later.
        std::error_code error;
        fs::path path = fs::absolute(arg, error);
        startFiles.push_back(error ? arg : path.lexically_normal().string());
    }
    return std::nullopt;
}

}  // namespace shell
