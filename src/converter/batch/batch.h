// Batches: the input pattern of "--", and converting its matches over the
// machine's cores.
#pragma once

#include "converter/pipeline/convert.h"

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
    // The resident memory of all workers together (what an idle one keeps
    // too) that a file given to a worker must leave room within; it waits
    // until there is room (one file is always converted). 0: the budget the
    // memory this process may use gives (memory_budget.h).
    unsigned long long memory = 0;
};

// What the machine gives a batch: a worker a core this process may run on,
// no more than its memory budget holds at 64 MiB each, and that budget.
BatchLimits machineLimits();

// What a batch did, for the tests.
struct BatchCounts {
    unsigned mostAtOnce = 0;      // the most files converted at once
    unsigned workersStarted = 0;  // worker processes forked
};

// Converts every file (the batch scheduler, batch_scheduler.cpp), the largest first (the batch lasts as long as its
// last file), with up to `limits.workers` at once, each in a worker process
// that takes one file after another (one worker converts in this process).
// Each worker uses the library's threads of its share of the cores, a larger
// share as the others finish and leave fewer files than cores. `done` is
// called for each result as it comes, one call at a time, with the count so
// far. `batch`, when `inputs` are a share of it, is the whole batch: a file
// whose output another file of the whole batch also makes, or that would
// replace another of its inputs, is refused as in a batch of them all.
std::vector<FileResult> convertAll(const Request& request, const OutputPlan& plan,
                                   const std::vector<std::string>& inputs, const BatchLimits& limits,
                                   const std::function<void(const FileResult&, std::size_t count)>& done,
                                   BatchCounts* counts = nullptr, const std::vector<std::string>* batch = nullptr);

}  // namespace kalvine
