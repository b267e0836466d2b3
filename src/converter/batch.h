// Batches: the input pattern of "--", and converting its matches over the
// machine's cores.
#pragma once

#include "converter/convert.h"

#include <functional>
#include <string>
#include <vector>

namespace kalvine {

// The regular files that the pattern's last part matches, without regard to
// case (*.GIF finds photo.gif), in the directory its other parts name, sorted.
std::vector<std::string> matchPattern(const std::string& pattern);

// How a batch spreads over the machine.
struct BatchLimits {
    unsigned workers = 1;  // files converted at once, at most
    unsigned cores = 1;    // the threads shared by the workers
    // The resident memory of all workers together that a new worker must
    // leave room within; it is held back until there is room (one worker
    // always runs). 0: half the machine's memory.
    unsigned long long memory = 0;
};

// Converts every file, the largest first (the batch lasts as long as its
// last file), with up to `limits.workers` at once. Each worker uses the
// library's threads of its share of the cores, a larger share as the others
// finish and leave fewer files than cores. `done` is called for each result
// as it comes, one call at a time, with the count so far. `mostAtOnce`, when
// given, is set to the most workers that ran at once.
std::vector<FileResult> convertAll(const Request& request, const OutputPlan& plan,
                                   const std::vector<std::string>& inputs, const BatchLimits& limits,
                                   const std::function<void(const FileResult&, std::size_t count)>& done,
                                   unsigned* mostAtOnce = nullptr);

// Half the machine's memory, in bytes.
unsigned long long defaultBatchMemory();

}  // namespace kalvine
