// A batch's worker: a process forked from the batch that converts the files
// the batch sends it, one at a time, until it is told there are no more. It
// keeps the memory it freed for the next file, so that the pages of a pixel
// cache are faulted in once a worker, not once a file; it goes on after a
// file only when the library holds nothing of that file any more.
#pragma once

#include "converter/pipeline/convert.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace kalvine {

// What a worker sends back for a file.
struct WorkerReport {
    FileResult result;            // all but its input, which the batch knows
    unsigned long long peak = 0;  // the worker's largest resident size so far, bytes
    bool goesOn = true;           // false: the worker ends after this file
};

std::string encodeReport(const WorkerReport& report);

// Takes the first whole report off the front of `received`.
enum class Taken { none, report, damaged };
Taken takeReport(std::string& received, WorkerReport& report);

// Sends a worker the index of its next file: false when it is gone.
bool sendFile(int channel, std::size_t index);
// Tells a worker there are no more files: it ends.
void sendNoMore(int channel);

// What the library holds for the files being converted, by its own
// accounting, and what the process has open: the same before a file and
// after it unless the file left something behind.
struct Holdings {
    unsigned long long memory = 0, map = 0, disk = 0, files = 0;
    std::size_t descriptors = 0;
    bool folderEmpty = true;  // the process's private folder
    std::size_t blocks = 0;   // large blocks of the library's in use
    bool operator==(const Holdings&) const = default;
};
Holdings holdingsNow(const std::string& folder);

// Whether a process may convert another file after one: the library holds
// what it held before, and has no time limit (which it counts from a
// process's first image, not from each file's).
bool mayGoOn(const Holdings& before, const Holdings& after);

// In the forked worker: converts each file it is sent through `channel`,
// sends its report, and exits when it is told there are no more, when the
// batch is gone, or after a file that left something behind.
[[noreturn]] void serveFiles(int channel, const Request& request, const OutputPlan& plan,
                             const std::vector<std::string>& inputs, const std::string& folder);

}  // namespace kalvine
