// The converter's help screens, topics 0 to 7 (-h, -h0 ... -h7).
#pragma once

#include <string>

namespace kalvine {

inline constexpr unsigned kHelpTopics = 8;

// The text of a topic, ending in a newline.
std::string helpScreen(unsigned topic);

}  // namespace kalvine
