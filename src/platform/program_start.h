// Starting the converter: never through a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win {

// Splits a command line at blanks (runs of spaces and tabs); no quoting.
std::vector<std::string> splitCommandLine(std::string_view line);
// Starts argv[0] (looked up along PATH when it has no '/') with argv,
// detached: its own session, no zombie left, not waited for. False when it
// could not be started.
bool spawnDetached(const std::vector<std::string>& argv);

}  // namespace win
