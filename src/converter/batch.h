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

// Converts every file with up to `workers` at once; `done` is called for each
// result as it comes, one call at a time, with the count so far.
std::vector<FileResult> convertAll(const Request& request, const OutputPlan& plan,
                                   const std::vector<std::string>& inputs, unsigned workers,
                                   const std::function<void(const FileResult&, std::size_t count)>& done);

}  // namespace kalvine
