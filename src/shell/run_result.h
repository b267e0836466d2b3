// What a finished conversion made, for its console: the output's name and
// size (and the input's, to compare), and a picture of it where the
// display's image readers read it. Nothing is looked at before the run has
// ended, and only the output's own path is read.
#pragma once

#include "platform/driver.h"

#include <ctime>
#include <string>
#include <vector>

namespace shell {

// What is known of a run when it ends.
struct RunFacts {
    std::string input;       // the names as they stood on the command line
    std::string output;      // empty when none was given
    std::string directory;   // the directory it was started in, for relative names
    std::string report;      // what the converter wrote
    std::time_t started = 0; // when it started
    bool wildcard = false;   // a batch: no one result to show
};

struct RunResult {
    std::vector<std::string> lines;  // the console's closing lines
    bool hasPicture = false;
    win::Bitmap picture;             // at most kPictureSide on a side
    std::string pictureName;         // the output's file name, which names the picture
};

// The output's path: the one the converter's line for the input names
// ("'INPUT' -> 'OUTPUT': WxH, ..."), else the output name given; made whole
// with the run's directory. Empty when neither is there.
std::string outputPathOf(const RunFacts& facts);

// Only after a run that ended with status 0, and only for an output that is
// a regular file written since the run started; else no lines at all.
RunResult resultOfRun(const RunFacts& facts);

// "12 bytes", "1.5 KiB (1536 bytes)", "2.0 MiB (2097152 bytes)".
std::string sizeInBytes(unsigned long long bytes);

}  // namespace shell
