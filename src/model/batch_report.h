// The converter's report of a batch ("--" with a pattern), line by line, as
// it writes it and as a console reads it back for its progress bar:
//
//   [0/N] N files match PATTERN          when the files are found
//   [K/N] INPUT -> OUTPUT: ...           the K-th file done, converted
//   kalvine: [K/N] MESSAGE               the K-th file done, failed
//   kalvine: C converted, F failed       the batch's end
//
// A share of a batch says which it is, and how many of its files an earlier
// run did, after the first line and the last:
//
//   [0/M] N files match PATTERN; share 1/4 converts M of them, S more done already
//   kalvine: C converted, F failed, S done already, share 1/4
//
// K counts the files done, whichever order they finish in. Under -Q only the
// failures and, when any failed, the last line are written.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace model {

// "[K/N] "
std::string batchCount(std::size_t done, std::size_t total);
// "N files match PATTERN" ("1 file match..." is "1 file matches ...").
std::string batchFound(std::size_t total, std::string_view pattern);
// "C converted, F failed"
std::string batchEnd(std::size_t converted, std::size_t failed);

// A share of a batch (the converter's --share, or a Slurm job array's task):
// "; SHARE converts M of them[, S more done already]" after batchFound, and
// "[, S done already], SHARE" after batchEnd. The console reads both.
std::string batchShareFound(std::string_view share, std::size_t converts, std::size_t done);
std::string batchShareEnd(std::string_view share, std::size_t done);

// Follows a run's output and counts what the report says. Lines that are
// not the report's (statistics, warnings, another program's output) are
// passed over; so are counts that contradict the first total.
class BatchProgress {
public:
    // Text of the output as it arrives, in any pieces.
    void take(std::string_view text);
    // The run has ended; `completed` when the converter went through the
    // batch (exit status 0, or 7 for some files failed): the bar is full.
    void end(bool completed);

    bool seen() const { return total_ > 0; }  // a batch report has begun
    std::size_t done() const { return done_; }
    std::size_t total() const { return total_; }
    std::size_t failed() const { return failed_; }

private:
    void line(std::string_view line);
    std::string pending_;
    std::set<std::size_t> failures_;  // the counts of the files that failed
    bool overlong_ = false;           // within a line too long to be the report's
    std::size_t done_ = 0, total_ = 0, failed_ = 0;
    bool finished_ = false;  // the end line was read: its counts stand
};

}  // namespace model
