#include "converter/batch/batch_names.h"

#include "base/name_patterns.h"
#include "converter/batch/batch.h"
#include "converter/system/failure.h"
#include "converter/system/quoted.h"

#include <set>

namespace kalvine {

namespace {

// More names than this in one batch's groups is a mistake, not a batch.
constexpr std::size_t kMostNamesInGroups = 100000;

}  // namespace

std::vector<std::string> batchInputs(const std::string& pattern) {
    std::vector<std::string> names;
    if (!base::expandBraces(pattern, names, kMostNamesInGroups))
        throw Failure(kExitUsage,
                      quote(pattern) + ": its groups give more than " + std::to_string(kMostNamesInGroups) + " names");
    std::vector<std::string> inputs;
    std::set<std::string> seen;
    auto add = [&](const std::string& path) {
        if (seen.insert(path).second) inputs.push_back(path);
    };
    for (const std::string& name : names) {
        const std::size_t slash = name.rfind('/');
        const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
        if (!base::hasWildcard(last)) {
            add(base::unescapedPattern(name));
            continue;
        }
        // The folder is plain text; the last part is matched as it stands.
        const std::string folder = slash == std::string::npos ? "" : base::unescapedPattern(name.substr(0, slash + 1));
        for (const std::string& match : matchPattern(folder + last)) add(match);
    }
    return inputs;
}

std::string outputFolderOf(const std::string& output) {
    const std::size_t slash = output.rfind('/');
    const std::string last = slash == std::string::npos ? output : output.substr(slash + 1);
    // "*.EXT" and nothing else of a pattern: a wildcard in the extension is no format's.
    if (last.size() < 3 || !last.starts_with("*.") || base::hasWildcard(last.substr(1))) return output;
    return slash == std::string::npos ? std::string() : output.substr(0, slash + 1);
}

}  // namespace kalvine
