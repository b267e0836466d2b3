// Batches: the input pattern's matches, and what the machine gives them.
#include "converter/batch/batch.h"

#include "converter/system/memory_budget.h"
#include "converter/system/usable_cores.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace kalvine {

// Splits the pattern at its last slash and tests each directory entry against the rest; a
// directory that can't be opened gives an empty list, as no match does.
std::vector<std::string> matchPattern(const std::string& pattern) {
    const std::size_t slash = pattern.rfind('/');
    // For "/a*.png" the slash is at 0 and substr would give an empty name, hence "/".
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : pattern.substr(0, slash));
    const std::string prefix = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    const std::string glob = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    std::vector<std::string> found;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return found;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // FNM_PERIOD keeps "*.png" from matching ".x.png"; a leading dot must be written out.
        if (::fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
        const std::string path = prefix + name;
        struct stat st {};
        // stat follows symbolic links, so a link to a regular file counts.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) found.push_back(path);
    }
    ::closedir(d);
    std::sort(found.begin(), found.end());
    return found;
}

BatchLimits machineLimits() {
    const unsigned cores = usableCores();
    const unsigned long long budget = batchBudgetFor(memoryRoom());
    // With 8 cores, 256 MiB gives 4 workers; 40 MiB gives 0, raised to 1 below.
    const unsigned byMemory = static_cast<unsigned>(std::min<unsigned long long>(cores, budget / (64ull << 20)));
    return BatchLimits{std::max(1u, byMemory), cores, budget};
}

}  // namespace kalvine
