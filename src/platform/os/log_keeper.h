// The keeper of a run's output: a process of its own between the converter's
// output and the two places it goes, the console and the log file, so that
// neither a slow console nor a flood holds the converter up, and no output
// makes a log without bound.
//
// It puts everything it reads into a ring in memory it shares with the
// console, which shows from there: the console sees all of the output
// whatever becomes of the log. It writes the log beside it: the first
// kLogHead bytes as they come; after them a line of a fixed length that
// says how many bytes were dropped; then the rest, but whenever more than
// twice kLogTail has gathered there, only the last kLogTail (from a line
// start when one is near) are kept and the line says anew how much is
// gone. When the log cannot be written (its disk is full, its size limit
// reached) the keeper writes it no more, takes back the part of a write that
// failed, and says where in the output that was; the log holds only output,
// as it came. It may also run with no log at all.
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

// The ring holds the newest this many bytes of the output.
constexpr std::size_t kOutputRing = std::size_t{1} << 20;

// What the keeper and the console share. The keeper claims the room for a
// piece before it copies it in and counts it written after: a reader that
// copied bytes the keeper may have written over meanwhile knows it by the
// claim.
struct LogShare {
    std::atomic<uint64_t> claimed{0};  // bytes of output put, or being put, into the ring
    std::atomic<uint64_t> written{0};  // bytes of output in the ring, whole
    // Once the log could not be written: errno, and from which byte of the
    // output on (as counted by `written`) the log lacks it.
    std::atomic<int> logError{0};
    std::atomic<uint64_t> logLacksFrom{0};
    char ring[kOutputRing];
};

// The output's bytes [from, from + size) from the ring into `out`, as far as
// the keeper has not written over them meanwhile; returns where what was
// copied begins (past `from` when the first bytes were lost), and sets `out`
// to what is left of them.
uint64_t readRing(const LogShare& share, uint64_t from, std::size_t size, std::string& out);

// The line that stands for the dropped output, always this long.
constexpr std::size_t kDropLineLength = 96;
std::string dropLine(uint64_t dropped);

struct LogKeeper {
    pid_t pid = -1;
    LogShare* share = nullptr;  // unmapped with releaseLogShare
    int error = 0;              // errno when it could not be started
};

// Starts the keeper: it reads `output` (the pipe's reading end) into the
// ring and writes the log `logFd` (-1 for none) from its current end on,
// keeping `head` and `tail` bytes as above (kLogHead and kLogTail; tests give
// smaller ones). The caller closes its own `logFd` afterwards, and `output`
// too unless it keeps it, to read what is left should the keeper end early.
LogKeeper startLogKeeper(int output, int logFd, std::size_t head, std::size_t tail);
void releaseLogShare(LogShare* share);

// Whether another process still writes the log (its keeper holds the lock).
bool logInUse(const std::string& path);

}  // namespace win
