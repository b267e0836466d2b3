// The keeper of a run's log: a process of its own between the converter's
// output and the log file, so that no output makes a log without bound.
//
// It writes the first kLogHead bytes as they come; after them a line of a
// fixed length that says how many bytes were dropped; then the rest, but
// whenever more than twice kLogTail has gathered there, only the last
// kLogTail (from a line start when one is near) are kept and the line says
// anew how much is gone. The console that follows the log by its offsets
// knows such a move by a count the keeper shares with it: odd while it
// moves the tail, one higher once it is done.
//
// It runs in a session of its own, so that Stop (which signals the
// converter's process group) leaves it to write what is left, and it ends
// when the last writer of the output is gone. It holds a shared lock on the
// log while it lives, by which pruning knows the log is still written.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace win {

// What the keeper and the console share (a page of shared memory).
struct LogShare {
    std::atomic<uint64_t> moves{0};  // odd while the tail is being moved
};

// The line that stands for the dropped output, always this long.
constexpr std::size_t kDropLineLength = 96;
std::string dropLine(uint64_t dropped);

struct LogKeeper {
    pid_t pid = -1;
    LogShare* share = nullptr;  // unmapped with releaseLogShare
    int error = 0;              // errno when it could not be started
};

// Starts the keeper: it reads `output` (the pipe's reading end) and writes
// the log `logFd` from its current end on, keeping `head` and `tail` bytes
// as above (kLogHead and kLogTail; tests give smaller ones). The caller
// closes its own `output` and `logFd` afterwards.
LogKeeper startLogKeeper(int output, int logFd, std::size_t head, std::size_t tail);
void releaseLogShare(LogShare* share);

// Whether another process still writes the log (its keeper holds the lock).
bool logInUse(const std::string& path);

}  // namespace win
