// Reading a whole small text file, within a size limit. Used by the settings
// and help files, which must never crash or stall on whatever lies there.
#pragma once

#include <cstddef>
#include <string>

namespace win {

enum class SmallFile {
    Missing,   // no such file
    Text,      // read, no zero byte in it
    Unusable,  // a directory or device, unreadable, larger than the limit, or binary
};

SmallFile readSmallFile(const std::string& path, std::size_t maxSize, std::string& text);

}  // namespace win
