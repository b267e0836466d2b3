// Shares of a batch: the tasks of a Slurm job array, or of --share K/N, take
// disjoint shares of the batch's files that together are all of them, within
// one file of each other; a task run again passes over the files an earlier
// run completed, and says how many.
#include "converter_fixture.h"
#include "converter_process.h"

#include "converter/batch/batch_share.h"
#include "converter/command/parser.h"
#include "model/batch_report.h"

#include <map>
#include <set>
#include <sys/stat.h>
#include <utime.h>

using namespace converter_test;

namespace {

using Environment = std::map<std::string, std::string>;

// The returned function keeps a reference to `env`, not a copy, so it must not outlive it. A
// temporary, as in lookIn({}), lasts to the end of the full expression, which is enough for a call
// of shareOf but not for keeping the result in a variable. A name that is absent gives nullptr, as
// getenv does.
kalvine::Environment lookIn(const Environment& env) {
    return [&env](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
}

// The environment Slurm gives task `id` of --array=MIN-MAX:STEP.
Environment arrayTask(unsigned id, unsigned low, unsigned high, unsigned step) {
    return {{"SLURM_ARRAY_TASK_ID", std::to_string(id)},
            {"SLURM_ARRAY_TASK_MIN", std::to_string(low)},
            {"SLURM_ARRAY_TASK_MAX", std::to_string(high)},
            {"SLURM_ARRAY_TASK_STEP", std::to_string(step)},
            {"SLURM_ARRAY_TASK_COUNT", std::to_string((high - low) / step + 1)}};
}

class BatchShareTest : public ConverterTest {};

}  // namespace

// Plays every task of each array in turn and gathers what the tasks take. The numbers of files
// include none at all and fewer files than tasks, and the ids start at 0 or later and go up by
// more than one, so an id can't pass for an index.
TEST_F(BatchShareTest, TheTasksSharesAreDisjointWholeAndWithinOneFileOfEachOther) {
    for (const std::size_t matches : {0, 1, 5, 7, 100}) {
        std::vector<std::string> files;
        for (std::size_t i = 0; i < matches; ++i) files.push_back("f" + std::to_string(1000 + i));
        for (const unsigned tasks : {1u, 2u, 3u, 4u, 8u}) {
            for (const unsigned step : {1u, 2u, 5u}) {
                for (const unsigned first : {0u, 1u, 7u}) {
                    SCOPED_TRACE(std::to_string(matches) + " files, --array=" + std::to_string(first) + "-" +
                                 std::to_string(first + (tasks - 1) * step) + ":" + std::to_string(step));
                    // A multiset, since a file taken by two tasks must show up twice and fail the
                    // comparison below; a set would hide it.
                    std::multiset<std::string> all;
                    // Each starts at the far end of its range, so the first share counted replaces
                    // it or equals it.
                    std::size_t least = matches, most = 0;
                    std::set<std::size_t> indexes;
                    for (unsigned t = 0; t < tasks; ++t) {
                        const Environment env = arrayTask(first + t * step, first, first + (tasks - 1) * step, step);
                        std::string problem;
                        const kalvine::Share share = kalvine::shareOf(kalvine::Request{}, lookIn(env), problem);
                        ASSERT_EQ(problem, "");
                        EXPECT_EQ(share.count, tasks);
                        indexes.insert(share.index);
                        const auto mine = kalvine::filesOfShare(files, share);
                        // The same share by hand, for another engine.
                        kalvine::Request byHand;
                        byHand.shareIndex = static_cast<unsigned>(share.index);
                        byHand.shareCount = tasks;
                        // An index and a count given in the request, with an empty environment,
                        // must choose the same files as the array's variables did. Index 0 is
                        // among them, so a share of 0 has to count as given.
                        EXPECT_EQ(kalvine::filesOfShare(files, kalvine::shareOf(byHand, lookIn({}), problem)), mine);
                        all.insert(mine.begin(), mine.end());
                        least = std::min(least, mine.size());
                        most = std::max(most, mine.size());
                    }
                    EXPECT_EQ(indexes.size(), tasks);
                    EXPECT_EQ(all, std::multiset<std::string>(files.begin(), files.end()));
                    // Seven files over four tasks can then only be shares of 2, 2, 2 and 1; five
                    // over eight leave three tasks with nothing, which is allowed.
                    EXPECT_LE(most - least, 1u);
                }
            }
        }
    }
}

// shareOf answers in two ways: the share it returns, and `problem`, which stays empty when there
// is simply no array. A caller has to look at both to tell "no share asked for" from "a share that
// can't be worked out".
TEST_F(BatchShareTest, AnArrayThatIsNoRangeGivesNoShareAndSaysWhy) {
    std::string problem;
    const kalvine::Share none = kalvine::shareOf(kalvine::Request{}, lookIn({}), problem);
    EXPECT_EQ(none.count, 0u);
    EXPECT_FALSE(none.on());
    EXPECT_EQ(problem, "");
    // --array=1,4,9: three tasks, no step gives them.
    Environment list = {{"SLURM_ARRAY_TASK_ID", "4"},
                        {"SLURM_ARRAY_TASK_MIN", "1"},
                        {"SLURM_ARRAY_TASK_MAX", "9"},
                        {"SLURM_ARRAY_TASK_STEP", "1"},
                        {"SLURM_ARRAY_TASK_COUNT", "3"}};
    // From 1 to 9 by 1 would be nine tasks, but the count says three, and this mismatch is what
    // gives the list away.
    EXPECT_FALSE(kalvine::shareOf(kalvine::Request{}, lookIn(list), problem).on());
    EXPECT_EQ(problem,
              "this Slurm job array's tasks are not a range of equal steps (SLURM_ARRAY_TASK_ID 4, _MIN, _MAX, _STEP, "
              "_COUNT): give each task its share with --share K/N");
    // --share holds over the array's.
    kalvine::Request byHand;
    byHand.shareIndex = 2;
    byHand.shareCount = 3;
    // Emptied of the message from the call before, so that one found below can only come from this
    // call.
    problem.clear();
    const kalvine::Share given = kalvine::shareOf(byHand, lookIn(list), problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(kalvine::shareName(given), "share 2/3");
    // Ids 1 to 13 by 2 are seven tasks, and id 7 is (7 - 1) / 2 = 3, counted from 0. The name
    // gives both the share and the task's own id.
    EXPECT_EQ(kalvine::shareName(kalvine::shareOf(kalvine::Request{}, lookIn(arrayTask(7, 1, 13, 2)), problem)),
              "share 3/7 (Slurm array task 7)");
}

TEST_F(BatchShareTest, TheSwitchTakesKOfN) {
    // Each case has the switches to add and the message expected, empty where they are accepted. K
    // counts from 0, so 4/4 is one past the last share.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--share", "2/4"}, ""},
        {{"--share", "0/1"}, ""},
        {{"--share", "4/4"}, "'4/4': the share must be 0 to 3"},
        {{"--share", "1/0"}, "'1/0': the number of shares must be 1 to 1000000"},
        {{"--share", "two"}, "'--share' must be followed by K/N, the share K (0 to N-1) of N, not 'two'"},
        {{"--share"}, "'--share' must be followed by K/N, the share K (0 to N-1) of N"},
        {{"--shares", "1/2"}, "unknown switch '--shares'"},
        {{"--again"}, ""},
    };
    for (const auto& [switches, message] : cases) {
        std::vector<std::string> args{"--", "in/*", "out"};
        args.insert(args.end(), switches.begin(), switches.end());
        kalvine::Request r;
        EXPECT_EQ(kalvine::parseCommandLine(args, r), message) << switches.front();
    }
    kalvine::Request r;
    // The switch takes one word after it and no more: the -g that follows must still be read as
    // the format.
    ASSERT_EQ(kalvine::parseCommandLine(std::vector<std::string>{"--", "in/*", "--share", "2/4", "-g"}, r), "");
    EXPECT_EQ(r.shareIndex, 2u);
    EXPECT_EQ(r.shareCount, 4u);
    EXPECT_NE(r.format, nullptr);
}

TEST_F(BatchShareTest, AnOutputIsDoneWhenItIsThereAndNewerThanItsInput) {
    writeFile("in.png", "x");
    EXPECT_FALSE(kalvine::alreadyDone(path("in.png"), path("out.gif")));
    writeFile("out.gif", "y");
    const auto setTime = [&](const std::string& name, time_t t) {
        // Access and modification time are both set, in whole seconds, so the case of equal times
        // below is exact and doesn't depend on how fast the test runs.
        struct utimbuf times {
            t, t
        };
        // ASSERT_EQ returns without a value, so this lambda has to return void, and a failure
        // leaves only the lambda, not the test.
        ASSERT_EQ(::utime(path(name).c_str(), &times), 0);
    };
    setTime("in.png", 1000000);
    setTime("out.gif", 1000001);
    EXPECT_TRUE(kalvine::alreadyDone(path("in.png"), path("out.gif")));
    setTime("out.gif", 1000000);  // the same second: not known to be later
    EXPECT_FALSE(kalvine::alreadyDone(path("in.png"), path("out.gif")));
    setTime("out.gif", 999999);
    EXPECT_FALSE(kalvine::alreadyDone(path("in.png"), path("out.gif")));
    fs::remove(path("out.gif"));
    // The new folder's time is far later than the input's 1000000, so here it is being no file
    // that makes it not done, not its age.
    fs::create_directory(path("out.gif"));
    EXPECT_FALSE(kalvine::alreadyDone(path("in.png"), path("out.gif")));
}

// A share run twice: the second passes over what the first did, and says so
// in its first and last lines, which the console reads; an input changed
// since is converted again (-o), and --again converts them all.
TEST_F(BatchShareTest, ATaskRunAgainPassesOverItsFilesDoneAndSaysHowMany) {
    fs::create_directories(path("in"));
    fs::create_directories(path("out"));
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png"}) makeImage(std::string("in/") + name);
    // Of the five files in order, share 0 of 2 takes the first, third and fifth: a, c and e. The
    // line's total, 3, is the share's own, while "5 files match" speaks of the whole batch.
    Outcome first = kalvine({"--", "@in/*.png", "@out", "-g", "--share", "0/2"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(first.out.starts_with("[0/3] 5 files match " + named("in/*.png") + "; share 0/2 converts 3 of them\n"))
        << first.out;
    EXPECT_TRUE(first.out.ends_with("kalvine: 3 converted, 0 failed, share 0/2\n")) << first.out;
    std::vector<std::string> written = everythingIn(dir_ / "out");
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"a.gif", "c.gif", "e.gif"}));

    // Ten seconds ahead puts c.png surely after the c.gif just written. The inputs a.png and e.png
    // keep their times and are passed over.
    const struct utimbuf later { std::time(nullptr) + 10, std::time(nullptr) + 10 };
    ASSERT_EQ(::utime(path("in/c.png").c_str(), &later), 0);
    Outcome again = kalvine({"--", "@in/*.png", "@out", "-g", "--share", "0/2", "-o"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(again.out.starts_with("[0/1] 5 files match " + named("in/*.png") +
                                      "; share 0/2 converts 1 of them, 2 more done already\n"))
        << again.out;
    EXPECT_NE(again.out.find("[1/1] " + named("in/c.png")), std::string::npos) << again.out;
    EXPECT_TRUE(again.out.ends_with("kalvine: 1 converted, 0 failed, 2 done already, share 0/2\n")) << again.out;
    model::BatchProgress progress;
    progress.take(again.out);
    progress.end(true);
    // The total is what this run had to convert, from "[0/1]", not the three files of the share or
    // the five that match.
    EXPECT_EQ(progress.total(), 1u);
    EXPECT_EQ(progress.done(), 1u);

    // The counts of a closing line after the share's name: a failure told only there is read too.
    model::BatchProgress closing;
    // With no line for a single file in this text, the counts can only come from the closing line:
    // 2 converted and 1 failed make 3 done. The one done already is not added.
    closing.take(
        "[0/3] 9 files match 'x'; share 0/3 converts 3 of them, 1 more done already\n"
        "kalvine: 2 converted, 1 failed, 1 done already, share 0/3 (Slurm array task 0)\n");
    EXPECT_EQ(closing.done(), 3u);
    EXPECT_EQ(closing.failed(), 1u);

    // Nothing is passed over with --again, so the closing line has no "done already" part.
    Outcome all = kalvine({"--", "@in/*.png", "@out", "-g", "--share", "0/2", "--again", "-o"});
    EXPECT_TRUE(all.out.ends_with("kalvine: 3 converted, 0 failed, share 0/2\n")) << all.out;
}

// Two files of one output in two shares: the first in the batch's order is
// written, by whichever task has it, and the other refused by its own.
TEST_F(BatchShareTest, TwoFilesOfOneOutputInTwoSharesAreWrittenOnce) {
    fs::create_directories(path("in"));
    fs::create_directories(path("out"));
    makeImage("in/a.png");
    makeImage("in/a.tif");
    // Sorted, a.png is file 0 and a.tif file 1, so each share has one of them, and both would be
    // written as out/a.gif.
    Outcome zero = kalvine({"--", "@in/a.*", "@out", "-g", "--share", "0/2"});
    Outcome one = kalvine({"--", "@in/a.*", "@out", "-g", "--share", "1/2"});
    EXPECT_EQ(zero.status, 0) << zero.err;
    EXPECT_EQ(one.status, 7);
    // a.png belongs to the other share, yet the message names it: a task has to look for outputs
    // that clash among all the batch's files, not only its own.
    EXPECT_NE(one.err.find(named("out/a.gif") + ": is also the output of " + named("in/a.png") +
                           ": it is written once"),
              std::string::npos)
        << one.err;
    EXPECT_TRUE(one.err.ends_with("kalvine: 0 converted, 1 failed, share 1/2\n")) << one.err;
}
