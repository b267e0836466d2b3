// A system error as the rest of a line: "No such file or directory" becomes
// "no such file or directory", as in "input.gif: no such file or directory".
#pragma once

#include "base/ascii.h"

#include <cstring>
#include <string>

namespace base {

inline std::string systemReason(int err) {
    std::string s = std::strerror(err);
    if (!s.empty()) s[0] = asciiLower(s[0]);
    return s;
}

}  // namespace base
