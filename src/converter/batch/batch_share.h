// A share of a batch: one of N tasks (of a Slurm job array, or of any
// engine, given by --share K/N) converts the files K, K+N, K+2N... of the
// batch's files in their order, so that the tasks together convert each file
// exactly once, in shares within one file of each other. A task run again
// (requeued, preempted) skips the files whose outputs an earlier run
// completed.
#pragma once

#include "converter/command/request.h"
#include "converter/system/environment.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kalvine {

struct Share {
    std::size_t index = 0, count = 1;  // share `index` (0 to count-1) of `count`
    std::string task;                  // "Slurm array task 7" when Slurm gave it; "" for --share
    bool on() const { return count > 0 && (count > 1 || task.empty()); }
};

// The share the request gives (--share), else the Slurm job array's
// (SLURM_ARRAY_TASK_ID, _MIN, _MAX, _STEP, _COUNT), else none (count 0).
// `problem` tells why an array's variables give no share.
Share shareOf(const Request& request, const Environment& environment, std::string& problem);

// The files of the share, in their order.
std::vector<std::string> filesOfShare(const std::vector<std::string>& files, const Share& share);

// "share 3/8", and the Slurm task that it is: "share 3/8 (Slurm array task 7)".
std::string shareName(const Share& share);

// An output an earlier run completed: it is there, a regular file, newer
// than its input. The converter only ever gives an output its name once the
// file is whole (written hidden beside it, synced, renamed), and the files
// its format writes beside it land before it, so an output there is whole.
bool alreadyDone(const std::string& input, const std::string& output);

}  // namespace kalvine
