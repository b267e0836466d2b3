// Files given to the program at once: dropped on a name field or on the main
// window, or named on its command line ("Open with" in a file manager).
#include "model/composer.h"
#include "model/general_options.h"
#include "platform/win_api.h"
#include "shell/shell.h"

#include <filesystem>
#include <ostream>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace shell {

namespace {

bool isDirectory(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// "*.EXT" for a file name; "*" for one without an extension (a leading dot
// starts no extension).
std::string patternLike(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    std::string pattern = "*";
    if (dot != std::string::npos && dot > base) pattern.append(name, dot);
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

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

InputFiles inputFilesOf(const std::vector<std::string>& paths) {
    if (paths.empty()) return {};
    const std::string& first = paths.front();
    if (paths.size() == 1 && !isDirectory(first)) return {first, false};
    if (isDirectory(first)) {
        std::optional<std::string> file = firstFileIn(first);
        return {joined(first, file ? patternLike(*file) : "*"), true};
    }
    return {joined(folderOf(first), patternLike(first)), true};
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
    if (input.name.empty()) return;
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
