// How a batch spreads over the machine: the largest files first, workers
// held back within a memory budget, and workers sharing the cores.
#include "converter_fixture.h"

#include "converter/batch/batch.h"
#include "converter/command/parser.h"
#include "converter/formats/formats.h"

using namespace converter_test;

namespace {

class BatchScheduleTest : public ConverterTest {
protected:
    // Files of these sizes (pixels a side), in a shuffled order of names.
    std::vector<std::string> makeFiles(const std::vector<std::pair<std::string, int>>& files) {
        fs::create_directory(path("in"));
        fs::create_directory(path("out"));
        std::vector<std::string> inputs;
        for (const auto& [name, side] : files) {
            makeImage("in/" + name, std::to_string(side) + "x" + std::to_string(side));
            inputs.push_back(path("in/" + name));
        }
        std::sort(inputs.begin(), inputs.end());
        return inputs;
    }
};

}  // namespace

TEST_F(BatchScheduleTest, TheLargestFilesComeFirst) {
    const auto inputs = makeFiles({{"a.png", 20}, {"b.png", 300}, {"c.png", 60}, {"d.png", 150}});
    const kalvine::Request r = batchRequest("-g -o -Q");
    const kalvine::OutputPlan plan = kalvine::planOutput(r, r.output);
    std::vector<std::string> order;
    // One worker converts in turn, in the order the batch takes the files.
    kalvine::convertAll(r, plan, inputs, {1, 1, 0}, [&](const kalvine::FileResult& f, std::size_t) {
        EXPECT_EQ(f.status, 0) << f.message;
        order.push_back(fs::path(f.input).filename().string());
    });
    EXPECT_EQ(order, (std::vector<std::string>{"b.png", "d.png", "c.png", "a.png"}));
}

TEST_F(BatchScheduleTest, WorkersAreHeldBackWithinTheMemoryAndEveryFileIsConverted) {
    const auto inputs = makeFiles({{"a.png", 200}, {"b.png", 200}, {"c.png", 200}, {"d.png", 200}, {"e.png", 200}});
    const kalvine::Request r = batchRequest("-g -o -Q");
    const kalvine::OutputPlan plan = kalvine::planOutput(r, r.output);
    struct Case {
        unsigned long long memory;
        unsigned most;  // the most workers at once allowed
    } cases[] = {
        {1, 1},            // no room for two: one after another, none refused
        {64ull << 30, 4},  // room for all
    };
    for (const Case& c : cases) {
        fs::remove_all(path("out"));
        fs::create_directory(path("out"));
        kalvine::BatchCounts counts;
        std::size_t converted = 0;
        kalvine::convertAll(
            r, plan, inputs, {4, 4, c.memory},
            [&](const kalvine::FileResult& f, std::size_t) {
                EXPECT_EQ(f.status, 0) << f.message;
                converted += f.status == 0;
            },
            &counts);
        const unsigned mostAtOnce = counts.mostAtOnce;
        EXPECT_EQ(converted, inputs.size()) << c.memory;
        EXPECT_LE(mostAtOnce, c.most) << c.memory;
        if (c.most == 1)
            EXPECT_EQ(mostAtOnce, 1u);
        else
            EXPECT_GT(mostAtOnce, 1u) << "the workers should run at once with room for them";
        EXPECT_EQ(std::distance(fs::directory_iterator(path("out")), fs::directory_iterator()), 5);
    }
}

TEST_F(BatchScheduleTest, WorkersWithSeveralThreadsEachGiveWhatOneThreadGives) {
    // Two workers sharing eight cores run the library's and the converter's
    // own threads in forked processes: the same files as the batch's one
    // worker makes in this process.
    const auto inputs = makeFiles({{"a.png", 320}, {"b.png", 240}});
    const kalvine::Request r = batchRequest("-g -o -Q -8 -c64 0 -d1 0 -Xd150p -Yd150p");
    const kalvine::OutputPlan plan = kalvine::planOutput(r, r.output);
    kalvine::convertAll(r, plan, inputs, {2, 8, 0},
                        [&](const kalvine::FileResult& f, std::size_t) { EXPECT_EQ(f.status, 0) << f.message; });
    const std::string a = readFile("out/a.gif"), b = readFile("out/b.gif");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    fs::remove_all(path("out"));
    fs::create_directory(path("out"));
    kalvine::convertAll(r, plan, inputs, {1, 1, 0},
                        [&](const kalvine::FileResult& f, std::size_t) { EXPECT_EQ(f.status, 0) << f.message; });
    EXPECT_TRUE(readFile("out/a.gif") == a);
    EXPECT_TRUE(readFile("out/b.gif") == b);
}
