// What one file's conversion did and what it warns about: the operations go
// into its progress line, the warnings are printed with --W.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kalvine {

struct Report {
    std::vector<std::string> done;      // short names for the progress line: "scaled", "dithered"
    std::vector<std::string> warnings;  // one line each, without the file name

    void did(std::string what) { done.push_back(std::move(what)); }
    void warn(std::string what) { warnings.push_back(std::move(what)); }
};

}  // namespace kalvine
