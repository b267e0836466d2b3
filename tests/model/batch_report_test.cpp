// The converter's batch report as a console reads it: the counts of a batch
// from its lines, in whatever pieces they arrive.
#include "model/batch_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the text of the batch report from both sides: the functions that write its lines, and
// BatchProgress, which reads them back into three counts. Text goes in through take in pieces of
// arbitrary length, end closes the input, and done, total, failed and seen give the result. Counts
// bundles the three numbers so that one comparison covers them.
struct Counts {
    std::size_t done, total, failed;
    bool operator==(const Counts&) const = default;
};

Counts countsOf(const model::BatchProgress& p) { return {p.done(), p.total(), p.failed()}; }

// The report's lines as the converter writes them.
TEST(BatchReport, TheLinesAreWrittenInTheirForm) {
    // The blank at the end belongs to the text, so the rest of the line can follow directly.
    EXPECT_EQ(model::batchCount(0, 3), "[0/3] ");
    EXPECT_EQ(model::batchCount(12, 345), "[12/345] ");
    EXPECT_EQ(model::batchFound(3, "/p/*.png"), "3 files match /p/*.png");
    EXPECT_EQ(model::batchFound(1, "*.gif"), "1 file matches *.gif");
    EXPECT_EQ(model::batchEnd(2, 1), "2 converted, 1 failed");
}

TEST(BatchReport, CountsFollowTheLinesThatArrive) {
    struct Case {
        const char* what;
        // Pieces need not match lines: one may hold several lines or stop in the middle of one.
        std::vector<std::string> pieces;
        Counts counts;
    };
    // done follows the highest number read, not the number of lines: [2/3] and then a failed [1/3]
    // give 2 done and 1 failed. The first total stands, so [2/9] and [7/3] are passed over in a
    // batch of 3. An end line sets the counts itself: 2 converted and 1 failed make 3 done.
    const Case cases[] = {
        {"nothing yet", {"[0/4] 4 files match /p/*.png\n"}, {0, 4, 0}},
        {"a line in pieces", {"[0/4] 4 files ma", "tch x\n[1/", "4] a.png -> a.gif: 16x12, 0.01 s\n"}, {1, 4, 0}},
        {"a line not ended yet is not counted", {"[0/4] x\n[2/4] b.png -> b.gif"}, {0, 4, 0}},
        {"failures counted beside",
         {"[0/4] x\n[1/4] a.png -> a.gif: 1x1, 0.01 s\nkalvine: [2/4] d.png: damaged\n"
          "kalvine: [3/4] e.png: too large\n"},
         {3, 4, 2}},
        {"a failure that arrives after a later success",
         {"[0/3] x\n[2/3] b -> c: 1x1, 0.01 s\nkalvine: [1/3] a: damaged\n"},
         {2, 3, 1}},
        {"CRLF line ends", {"[0/2] x\r\n[1/2] a -> b: 1x1, 0.01 s\r\n"}, {1, 2, 0}},
        {"statistics and warnings passed over",
         {"[0/2] x\nImage 16x12, 3 colours\nkalvine: warning: a.png: -C has no effect\n[1/2] a -> b: 1x1, 0.01 s\n"},
         {1, 2, 0}},
        {"the end line's counts stand",
         {"[0/3] x\n[1/3] a -> b: 1x1, 0.01 s\nkalvine: 2 converted, 1 failed\n"},
         {3, 3, 1}},
        {"counts that contradict the first total",
         {"[0/3] x\n[2/9] fake\n[7/3] fake\n[1/3] a -> b: 1x1, 0.01 s\n"},
         {1, 3, 0}},
        {"another program's output", {"[ok] done\n[1/x] no\n3 converted, 0 failed\n[/3] \n"}, {0, 0, 0}},
        {"an end line without a batch", {"kalvine: 1 converted, 0 failed\n"}, {0, 0, 0}},
        {"not at a line's start", {"see [1/3] here\n"}, {0, 0, 0}},
        {"no count of nothing", {"[0/0] 0 files\n"}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new object for each case, since counts build up from one take to the next.
        model::BatchProgress p;
        for (const std::string& piece : c.pieces) p.take(piece);
        EXPECT_EQ(countsOf(p), c.counts) << c.what;
        // A batch counts as seen once a total is known, so foreign output must leave this false.
        EXPECT_EQ(p.seen(), c.counts.total != 0) << c.what;
    }
}

TEST(BatchReport, ABatchGoneThroughIsFullAtTheEndAndAStoppedOneIsNot) {
    model::BatchProgress quiet;  // under -Q only failures are written
    quiet.take("kalvine: [2/5] b.png: damaged\n");
    // true says the batch ran through, which lifts done from 2 to the total of 5; failed stays at
    // 1.
    quiet.end(true);
    EXPECT_EQ(countsOf(quiet), (Counts{5, 5, 1}));

    model::BatchProgress stopped;
    stopped.take("[0/5] x\n[1/5] a -> b: 1x1, 0.01 s\n[2/5] c -> d: 1x1");
    // false leaves done where the lines put it. The unended [2/5] line is taken in at this point,
    // which makes it 2 and not 1.
    stopped.end(false);
    EXPECT_EQ(countsOf(stopped), (Counts{2, 5, 0})) << "the last line, cut by the end, still counts";

    model::BatchProgress none;
    // Without a line that gave a total, even a completed run does not count as a batch.
    none.end(true);
    EXPECT_FALSE(none.seen());
}

TEST(BatchReport, AFloodWithoutLineEndsIsNotKept) {
    model::BatchProgress p;
    p.take("[0/2] x\n");
    // 100 KiB without a line end stands for output that would otherwise pile up in memory.
    p.take(std::string(100 * 1024, 'x'));
    p.take("[1/2] a -> b: 1x1, 0.01 s\n");  // the end of that overlong line: not a line of its own
    EXPECT_EQ(countsOf(p), (Counts{0, 2, 0}));
    // The same text now counts, because the line end before it closed the overlong line.
    p.take("[1/2] a -> b: 1x1, 0.01 s\n");
    EXPECT_EQ(countsOf(p), (Counts{1, 2, 0}));
}

}  // namespace
