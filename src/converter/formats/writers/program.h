// Running a writer that is a program (netpbm's): by its full path, with fixed
// arguments, never through a shell or PATH; our bytes on its standard input,
// its standard output kept in an anonymous file of ours, within limits of
// time, memory and output size. A signal that ends the run ends it too.
#pragma once

#include <string>
#include <vector>

namespace kalvine {

// A writer program gets as long as one conversion may take.
inline constexpr int kWriterSeconds = 120;

// What the program wrote. Throws Failure (status 1) with the program's own
// message when it cannot be started, fails, is killed or runs longer than
// `seconds`.
std::string runWriterProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& input, int seconds = kWriterSeconds);

// The same for a program that writes files rather than its standard output:
// what it wrote there, which may be nothing. `environment` is all it gets,
// with TMPDIR the run's private folder, so that a signal removes its
// temporary files too.
std::string runProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& input,
                       const std::vector<std::string>& environment = {}, int seconds = kWriterSeconds);

}  // namespace kalvine
