// Starting the converter: never through a shell.
#pragma once

#include <string>
#include <vector>

namespace win {

// Where a program name leads: a name with a '/' as it stands; any other is
// looked up in `ownDirectory` (the running program's, with its final '/')
// first, then along PATH. Empty when no executable file of that name is found.
std::string resolveProgram(const std::string& name, const std::string& ownDirectory);

// A program started with its output going to a file.
struct StartedProgram {
    int pid = -1;   // the program, leader of a session and process group of its own
    int error = 0;  // errno of the failed start; 0 when it runs
};

// Starts `path` with argv, its standard input from /dev/null and its standard
// output and error appended to outputFd. It runs in a session of its own, so
// it outlives this program; the caller reaps it (waitpid). Everything the
// children do after fork is async-signal-safe, and a pipe closed on exec
// tells whether the exec succeeded.
StartedProgram startWithOutput(const std::string& path, const std::vector<std::string>& argv, int outputFd);

// Why a program could not be started, in a few words ("no such file", "a
// directory", "not executable"...).
std::string startFailureReason(int error);

}  // namespace win
