#include "converter/batch.h"

#include <algorithm>
#include <atomic>
#include <dirent.h>
#include <fnmatch.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace kalvine {

std::vector<std::string> matchPattern(const std::string& pattern) {
    const std::size_t slash = pattern.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : pattern.substr(0, slash));
    const std::string prefix = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    const std::string glob = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    std::vector<std::string> found;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return found;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (::fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
        const std::string path = prefix + name;
        struct stat st{};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) found.push_back(path);
    }
    ::closedir(d);
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<FileResult> convertAll(const Request& request, const OutputPlan& plan,
                                   const std::vector<std::string>& inputs, unsigned workers,
                                   const std::function<void(const FileResult&, std::size_t)>& done) {
    std::vector<FileResult> results(inputs.size());
    std::atomic<std::size_t> next{0};
    std::mutex reporting;
    std::size_t count = 0;
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < inputs.size();) {
            results[i] = convertFile(request, plan, inputs[i]);
            const std::lock_guard lock(reporting);
            done(results[i], ++count);
        }
    };
    workers = std::max(1u, std::min<unsigned>(workers, static_cast<unsigned>(inputs.size())));
    std::vector<std::thread> threads;
    for (unsigned w = 1; w < workers; ++w) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    return results;
}

}  // namespace kalvine
