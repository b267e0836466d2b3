// A conversion that cannot go on: the exit status it ends with and the reason,
// printed as one line after the file's name.
#pragma once

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kalvine {

// The exit statuses, as the help screen documents them.
enum ExitStatus : int {
    kExitOk = 0,
    kExitFailure = 1,           // the image library failed in a way not listed below
    kExitUsage = 2,             // an unknown switch, a bad number, a missing or extra name
    kExitFormatNotWritten = 3,  // the output format (or its parameter) is not written
    kExitOutputExists = 4,      // the output exists and -o is not given
    kExitInputError = 5,        // the input is missing, unreadable, damaged, too large or not read
    kExitOutputError = 6,       // the output cannot be written, or would replace the input
    kExitBatchFailed = 7,       // some files of a batch failed (each is reported)
};

class Failure : public std::runtime_error {
public:
    Failure(int status, const std::string& reason) : std::runtime_error(reason), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// A write refused for want of room (a full disk, a quota, a size limit):
// the output cannot be written, whichever file of the run was refused.
inline bool noRoom(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

// The output's failure, status 6, for the system's reason `err` (a write
// that failed without one is taken as a full disk's).
[[noreturn]] inline void outputNotWritten(int err) {
    throw Failure(kExitOutputError, std::string("cannot be written: ") + std::strerror(err != 0 ? err : ENOSPC));
}

}  // namespace kalvine
