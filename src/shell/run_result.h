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
    std::string input;        // the names as they stood on the command line
    std::string output;       // empty when none was given
    std::string directory;    // the directory it was started in, for relative names
    std::string report;       // what the converter wrote
    std::time_t started = 0;  // when it started
    bool wildcard = false;    // a batch: no one result to show
};

struct RunResult {
    std::vector<std::string> lines;  // the console's closing lines
    std::string picturePath;         // the output, whose picture is to be read; empty for none
    std::string pictureName;         // the output's file name, which names the picture
    bool hasPicture = false;         // once addPicture was given it
    win::Bitmap picture;             // at most kPictureSide on a side
};

// The output's path: the one the converter's line for the input names
// ("'INPUT' -> 'OUTPUT': WxH, ..."), else the output name given; made whole
// with the run's directory. Empty when neither is there.
std::string outputPathOf(const RunFacts& facts);

// Only after a run that ended with status 0, and only for an output that is
// a regular file written since the run started; else no lines at all. The
// files' headers only are read: the picture is read later, and elsewhere.
RunResult resultOfRun(const RunFacts& facts);
// The picture read from picturePath: taken, or a line that says why it is
// not shown.
void addPicture(RunResult& result, const win::ImageFile& read);

// "12 bytes", "1.5 KiB (1536 bytes)", "2.0 MiB (2097152 bytes)".
std::string sizeInBytes(unsigned long long bytes);

}  // namespace shell
