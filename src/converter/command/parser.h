// The converter's command line, as the composer writes it:
//   kalvine [--] INPUT [-L] [OUTPUT] [switches]
// with the switches of the five groups (and any additional options, which are
// the same switches) in any order. One table knows every switch.
#pragma once

#include "converter/command/request.h"

#include <span>
#include <string>

namespace kalvine {

// Fills `request` from the arguments after the program name. Returns "" when
// the line is understood, else one line that names what was not.
std::string parseCommandLine(std::span<const std::string> args, Request& request);

}  // namespace kalvine
