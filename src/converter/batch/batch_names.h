// The names of a batch: its input, a pattern that may name several files
// ("DIR/{a.png,b 2.jpg,more/*.gif}", base/name_patterns.h), and its output,
// which may be a folder and a format at once ("DIR/*.EXT").
#pragma once

#include <string>
#include <vector>

namespace kalvine {

// The files a batch's input stands for, in its order, each once: a name
// without a wildcard is exactly that file (whether it is there or not, so
// that a missing one is reported), a pattern the regular files its last
// part matches without regard to case (matchPattern). Throws Failure
// (status 2) when the groups would give more names than a batch takes.
std::vector<std::string> batchInputs(const std::string& pattern);

// The output name as a conversion takes it: "DIR/*.EXT" is the folder DIR
// (as "DIR/", so that one that is not there is refused before a file is
// read), "*.EXT" beside the inputs (""); the extension names the format,
// and is read before this. Any other output stays as it is.
std::string outputFolderOf(const std::string& output);

}  // namespace kalvine
