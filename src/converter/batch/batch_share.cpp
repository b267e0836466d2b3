/*
 * Settles which files of a batch this task converts and which are finished already. shareOf
 * prefers the request's own share to the Slurm variables. Without a share, or with a problem
 * reported, it returns count 0, for which filesOfShare hands back the whole batch, so problem must
 * be looked at first. Tasks split the work correctly only when each has the same files in the same
 * order.
 */
#include "converter/batch/batch_share.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <sys/stat.h>

namespace kalvine {
namespace {

bool newer(const struct stat& a, const struct stat& b) {
    // Equal times are not newer, so alreadyDone then answers false.
    return a.st_mtim.tv_sec != b.st_mtim.tv_sec ? a.st_mtim.tv_sec > b.st_mtim.tv_sec
                                                : a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

}  // namespace

Share shareOf(const Request& request, const Environment& environment, std::string& problem) {
    if (request.shareCount > 0) return Share{request.shareIndex, request.shareCount, {}};
    const char* id = environment("SLURM_ARRAY_TASK_ID");
    if (!id || !*id) return Share{0, 0, {}};
    // The array's tasks are MIN, MIN+STEP, ... MAX: a task's rank among
    // them is its share. An array of a list (--array=1,4,9) has no step
    // that gives them, and no share is taken from it.
    const auto task = wholeNumber(id), low = wholeNumber(environment("SLURM_ARRAY_TASK_MIN")),
               high = wholeNumber(environment("SLURM_ARRAY_TASK_MAX")),
               count = wholeNumber(environment("SLURM_ARRAY_TASK_COUNT"));
    const auto step = wholeNumber(environment("SLURM_ARRAY_TASK_STEP")).value_or(1);
    // The step is tested for zero before it divides. MIN 1, MAX 7, STEP 2, COUNT 4 and task 5 give
    // share 2 of 4; the list 1,4,9 with step 1 would span 9 tasks, not 3, and is refused.
    if (!task || !low || !high || !count || step == 0 || *count == 0 || *task < *low || *task > *high ||
        (*task - *low) % step != 0 || (*high - *low) / step + 1 != *count) {
        problem = "this Slurm job array's tasks are not a range of equal steps (SLURM_ARRAY_TASK_ID " +
                  std::string(id) + ", _MIN, _MAX, _STEP, _COUNT): give each task its share with --share K/N";
        return Share{0, 0, {}};
    }
    return Share{static_cast<std::size_t>((*task - *low) / step), static_cast<std::size_t>(*count),
                 "Slurm array task " + std::string(id)};
}

std::vector<std::string> filesOfShare(const std::vector<std::string>& files, const Share& share) {
    if (!share.on()) return files;
    std::vector<std::string> mine;
    // Share 1 of 3 over seven files takes indices 1 and 4; on() has ruled out a count of 0, which
    // would never advance.
    for (std::size_t i = share.index; i < files.size(); i += share.count) mine.push_back(files[i]);
    return mine;
}

std::string shareName(const Share& share) {
    std::string name = "share " + std::to_string(share.index) + "/" + std::to_string(share.count);
    if (!share.task.empty()) name += " (" + share.task + ")";
    return name;
}

bool alreadyDone(const std::string& input, const std::string& output) {
    struct stat in {
    }, out{};
    return ::stat(input.c_str(), &in) == 0 && ::stat(output.c_str(), &out) == 0 && S_ISREG(out.st_mode) &&
           newer(out, in);
}

}  // namespace kalvine
