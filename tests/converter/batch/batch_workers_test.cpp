// A batch's workers each take one file after another: what one file leaves
// (a failure, a limit, a killed worker) is not the next file's.
#include "converter_fixture.h"
#include "converter_process.h"
#include "png_bytes.h"

#include "converter/batch/batch.h"
#include "converter/batch/batch_worker.h"
#include "converter/command/parser.h"
#include "converter/formats/formats.h"
#include "converter/system/failure.h"
#include "converter/system/large_blocks.h"
#include "converter/system/private_folder.h"
#include "converter/system/quoted.h"
#include "converter/system/usable_cores.h"

#include <magick/MagickCore.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sched.h>
#include <thread>
#include <unistd.h>

using namespace converter_test;

namespace {

class BatchWorkersTest : public ConverterTest {
protected:
    void SetUp() override {
        ConverterTest::SetUp();
        fs::create_directory(path("in"));
        fs::create_directory(path("out"));
    }

    std::vector<std::string> inputs() const {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(dir_ / "in")) found.push_back(e.path().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    static std::string children() {
        std::ifstream list("/proc/" + std::to_string(::getpid()) + "/task/" + std::to_string(::getpid()) + "/children");
        return std::string(std::istreambuf_iterator<char>(list), {});
    }

    // The only child of this process: the batch's one worker.
    static pid_t onlyWorker() {
        std::ifstream children("/proc/" + std::to_string(::getpid()) + "/task/" + std::to_string(::getpid()) +
                               "/children");
        pid_t first = 0, second = 0;
        children >> first >> second;
        return second ? 0 : first;
    }
};

// What a room for one worker only does: one forked worker takes every file.
constexpr kalvine::BatchLimits kOneAtATime{2, 2, 1};

}  // namespace

TEST_F(BatchWorkersTest, WorkersTakeOneFileAfterAnother) {
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"})
        makeImage(std::string("in/") + name, "60x40");
    const kalvine::Request r = batchRequest("-g -o -Q");
    const kalvine::OutputPlan plan = kalvine::planOutput(r, r.output);
    struct Case {
        kalvine::BatchLimits limits;
        unsigned workers;  // forked
    } cases[] = {
        {{2, 2, 0}, 2},  // room for both: two workers share the six files
        {kOneAtATime, 1},
        {{1, 1, 0}, 0},  // one worker: this process
    };
    for (const Case& c : cases) {
        fs::remove_all(path("out"));
        fs::create_directory(path("out"));
        kalvine::BatchCounts counts;
        std::size_t converted = 0;
        kalvine::convertAll(
            r, plan, inputs(), c.limits,
            [&](const kalvine::FileResult& f, std::size_t) {
                EXPECT_EQ(f.status, 0) << f.message;
                converted += f.status == 0;
            },
            &counts);
        EXPECT_EQ(converted, 6u) << c.limits.memory;
        EXPECT_EQ(counts.workersStarted, c.workers) << c.limits.workers << " " << c.limits.memory;
        EXPECT_EQ(std::distance(fs::directory_iterator(path("out")), fs::directory_iterator()), 6);
    }
    // A batch does not wait while its last workers give their memory back;
    // the next one reaps them: none is left a zombie.
    EXPECT_EQ(children(), "");
}

// Each file of a worker's comes out as it would alone: a library failure, a
// size over the limits, a damaged file before it change nothing.
TEST_F(BatchWorkersTest, AFileThatFailsLeavesTheNextFilesOfItsWorkerAlone) {
    makeImage("in/big.png", "300x200");
    makeImage("in/small.png", "16x12");
    writeFile("in/wide.png", pngbytes::png(16385, 2));
    writeFile("in/cut.png", pngbytes::png(400, 300, "", 120));  // its last rows missing
    const std::string whole = readFile("in/big.png");
    writeFile("in/damaged.png", whole.substr(0, 8) + std::string(whole.size() / 2, 'x'));
    const kalvine::Request r = batchRequest("-g -o -Q -8 -c16 0 -d1 0");
    const kalvine::OutputPlan plan = kalvine::planOutput(r, r.output);

    std::vector<int> statuses;  // in the order the worker took the files
    const std::vector<kalvine::FileResult> batch = kalvine::convertAll(r, plan, inputs(), kOneAtATime,
                                                                       [&](const kalvine::FileResult& f, std::size_t) {
                                                                           statuses.push_back(f.status);
                                                                       });
    ASSERT_EQ(statuses.size(), 5u);
    const auto failed = std::find_if(statuses.begin(), statuses.end(), [](int s) { return s != 0; });
    EXPECT_NE(std::find(failed, statuses.end(), 0), statuses.end()) << "no file was converted after a failure";
    std::map<std::string, std::string> written;
    for (const auto& e : fs::directory_iterator(path("out")))
        written[e.path().filename().string()] = readFile("out/" + e.path().filename().string());

    // The same files, each alone in this process.
    fs::remove_all(path("out"));
    fs::create_directory(path("out"));
    for (const kalvine::FileResult& b : batch) {
        const kalvine::FileResult alone = kalvine::convertFile(r, plan, b.input);
        EXPECT_EQ(b.status, alone.status) << b.input;
        EXPECT_EQ(b.message, alone.message) << b.input;
        if (alone.status == 0) {
            const std::string name = fs::path(alone.output).filename().string();
            EXPECT_TRUE(written[name] == readFile("out/" + name)) << name;
        }
    }
}

// The library counts its time limit from a process's first image: with one,
// each file has a worker of its own.
TEST_F(BatchWorkersTest, UnderATimeLimitEachFileHasAFreshWorker) {
    for (const char* name : {"a.png", "b.png", "c.png"}) makeImage(std::string("in/") + name, "60x40");
    const kalvine::Request r = batchRequest("-g -o -Q");
    const kalvine::OutputPlan plan = kalvine::planOutput(r, r.output);
    const MagickCore::MagickSizeType before = MagickCore::GetMagickResourceLimit(MagickCore::TimeResource);
    ASSERT_EQ(MagickCore::SetMagickResourceLimit(MagickCore::TimeResource, 3600), MagickCore::MagickTrue);
    kalvine::BatchCounts counts;
    kalvine::convertAll(
        r, plan, inputs(), kOneAtATime,
        [&](const kalvine::FileResult& f, std::size_t) { EXPECT_EQ(f.status, 0) << f.message; }, &counts);
    MagickCore::SetMagickResourceLimit(MagickCore::TimeResource, before);
    EXPECT_EQ(counts.workersStarted, 3u);
    EXPECT_EQ(std::distance(fs::directory_iterator(path("out")), fs::directory_iterator()), 3);
}

// A worker killed on a file: that file is reported, what it left is
// removed, and the files it would have taken go to a fresh worker.
TEST_F(BatchWorkersTest, AKilledWorkerCostsOnlyItsFileAndAFreshOneTakesTheRest) {
    // 6000 x 6000: its pixel cache lies on disk, in the worker's folder, past
    // the 64 MiB of pixel memory its worker is given.
    Magick::Image(Magick::Geometry(6000, 6000), Magick::Color("#3080c0")).write(path("in/big.png"));
    Magick::ResourceLimits::memory(64ull << 20);
    for (const char* name : {"a.png", "b.png", "c.png"}) makeImage(std::string("in/") + name, "60x40");
    const kalvine::Request r = batchRequest("-g -o -Q");
    const kalvine::OutputPlan plan = kalvine::planOutput(r, r.output);
    const std::string folder = kalvine::privateFolder();
    ASSERT_FALSE(folder.empty());
    auto pixelCache = [&] {
        for (const std::string& f : everythingIn(folder))
            if (fs::path(f).filename().string().starts_with("magick-")) return true;
        return false;
    };

    std::atomic<bool> over{false};
    std::atomic<pid_t> killed{0};
    std::thread killer([&] {
        if (!eventually([&] { return over || pixelCache(); }) || over) return;
        const pid_t worker = onlyWorker();
        if (worker > 0 && ::kill(worker, SIGKILL) == 0) killed = worker;
    });
    kalvine::BatchCounts counts;
    const std::vector<kalvine::FileResult> results = kalvine::convertAll(
        r, plan, inputs(), kOneAtATime, [](const kalvine::FileResult&, std::size_t) {}, &counts);
    over = true;
    killer.join();
    ASSERT_NE(killed.load(), 0) << "the big file's worker was not seen";

    ASSERT_EQ(results.size(), 4u);
    for (const kalvine::FileResult& f : results) {
        if (f.input == path("in/big.png")) {
            EXPECT_EQ(f.status, kalvine::kExitFailure);
            EXPECT_EQ(f.message, kalvine::quote(f.input) + ": the conversion ended abnormally (signal 9)");
        } else {
            EXPECT_EQ(f.status, 0) << f.message;
        }
    }
    EXPECT_EQ(counts.workersStarted, 2u);
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path("out"))) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<std::string>{"a.gif", "b.gif", "c.gif"}));
    // The workers' folders went with them.
    for (const auto& e : fs::directory_iterator(folder)) EXPECT_FALSE(e.is_directory()) << e.path();
}

// What keeps a worker from its next file: anything the library or the
// process still holds of the last one.
TEST_F(BatchWorkersTest, WhatALastFileLeftEndsItsWorker) {
    kalvine::keepLargeBlocks();
    const std::string folder = path("tmp");
    fs::create_directory(folder);
    const kalvine::Holdings before = kalvine::holdingsNow(folder);
    ASSERT_TRUE(kalvine::mayGoOn(before, kalvine::holdingsNow(folder)));
    void* block = nullptr;
    int descriptor = -1;
    const MagickCore::MagickSizeType timeLimit = MagickCore::GetMagickResourceLimit(MagickCore::TimeResource);
    struct Case {
        const char* what;
        std::function<void()> leave, takeBack;
    } cases[] = {
        {"an open file of the library's", [] { MagickCore::AcquireMagickResource(MagickCore::FileResource, 1); },
         [] { MagickCore::RelinquishMagickResource(MagickCore::FileResource, 1); }},
        {"pixel memory", [] { MagickCore::AcquireMagickResource(MagickCore::MemoryResource, 1 << 20); },
         [] { MagickCore::RelinquishMagickResource(MagickCore::MemoryResource, 1 << 20); }},
        {"pixels on disk", [] { MagickCore::AcquireMagickResource(MagickCore::DiskResource, 1 << 20); },
         [] { MagickCore::RelinquishMagickResource(MagickCore::DiskResource, 1 << 20); }},
        {"a large block", [&] { block = MagickCore::AcquireAlignedMemory(1, 8 << 20); },
         [&] { block = MagickCore::RelinquishAlignedMemory(block); }},
        {"an open descriptor", [&] { descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC); },
         [&] { ::close(descriptor); }},
        {"a file in the folder", [&] { writeFile("tmp/magick-left", "x"); },
         [&] { fs::remove(path("tmp/magick-left")); }},
        {"a time limit", [] { MagickCore::SetMagickResourceLimit(MagickCore::TimeResource, 3600); },
         [&] { MagickCore::SetMagickResourceLimit(MagickCore::TimeResource, timeLimit); }},
    };
    for (const Case& c : cases) {
        c.leave();
        EXPECT_FALSE(kalvine::mayGoOn(before, kalvine::holdingsNow(folder))) << c.what;
        c.takeBack();
        EXPECT_TRUE(kalvine::mayGoOn(before, kalvine::holdingsNow(folder))) << c.what;
    }
}

// A large block the library lets go of is kept for the next it fits, so
// that its pages are not faulted in again; one too small for a new need goes.
TEST_F(BatchWorkersTest, LargeBlocksAreKeptForTheNextThatFits) {
    kalvine::keepLargeBlocks();
    void* first = MagickCore::AcquireAlignedMemory(1, 8 << 20);
    ASSERT_NE(first, nullptr);
    std::memset(first, 1, 8 << 20);
    MagickCore::RelinquishAlignedMemory(first);
    void* again = MagickCore::AcquireAlignedMemory(1, 6 << 20);
    EXPECT_EQ(again, first);
    void* other = MagickCore::AcquireAlignedMemory(1, 8 << 20);  // the first is in use
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    MagickCore::RelinquishAlignedMemory(again);
    MagickCore::RelinquishAlignedMemory(other);
    // Small blocks are the library's as before.
    void* small = MagickCore::AcquireAlignedMemory(16, 64);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(small) % 64, 0u);
    MagickCore::RelinquishAlignedMemory(small);
}

TEST_F(BatchWorkersTest, ABatchCountsTheCoresItMayRunOn) {
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "one core";
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    ASSERT_EQ(::sched_setaffinity(0, sizeof two, &two), 0);
    const unsigned cores = kalvine::usableCores();
    ::sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(cores, 2u);
    EXPECT_EQ(kalvine::usableCores(), static_cast<unsigned>(CPU_COUNT(&all)));
}
