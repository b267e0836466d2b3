// The memory the converter may use comes from the machine: its memory
// cgroups (v1 and v2 laid out as the system lays them out, here as files of
// the test's), a Slurm job's memory, the memory available, and what
// KALVINE_MEMORY lowers it to; and no image within the limits spills to disk
// while that memory is there.
#include "converter_fixture.h"
#include "converter_process.h"

#include "converter/system/library.h"
#include "converter/system/memory_budget.h"
#include "converter/system/usable_cores.h"

#include <sched.h>

#include <map>
#include <sys/resource.h>

using namespace converter_test;

namespace {

constexpr unsigned long long MiB = 1ull << 20, GiB = 1ull << 30;
constexpr const char* kUnlimitedV1 = "9223372036854771712";

class MemoryBudget : public ConverterTest {
protected:
    // A file of the test's machine, below its root.
    void put(const std::string& name, const std::string& text) {
        fs::create_directories(fs::path(path("machine/" + name)).parent_path());
        writeFile("machine/" + name, text);
    }
    kalvine::MachineFiles machine() const {
        return {path("machine/proc/self/cgroup"), path("machine/proc/self/mountinfo"), path("machine/proc/meminfo"),
                path("machine")};
    }
    // A v1 group's files.
    void v1Group(const std::string& dir, const std::string& limit, unsigned long long usage,
                 unsigned long long inactiveFile) {
        put(dir + "/memory.limit_in_bytes", limit + "\n");
        put(dir + "/memory.usage_in_bytes", std::to_string(usage) + "\n");
        put(dir + "/memory.stat", "cache 5\nrss 7\ninactive_file 1\ntotal_inactive_file " +
                                      std::to_string(inactiveFile) + "\nhierarchical_memory_limit 1\n");
    }
    void v2Group(const std::string& dir, const std::string& max, const std::string& high, unsigned long long current,
                 unsigned long long inactiveFile) {
        put(dir + "/memory.max", max + "\n");
        put(dir + "/memory.high", high + "\n");
        put(dir + "/memory.current", std::to_string(current) + "\n");
        put(dir + "/memory.stat", "anon 10\nfile 20\ninactive_file " + std::to_string(inactiveFile) + "\n");
    }
};

const std::string kV1Mounts =
    "36 27 0:32 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "37 36 0:33 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "40 36 0:36 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
    "46 36 0:42 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";

}  // namespace

TEST_F(MemoryBudget, CgroupV1TheLeastRoomOfTheGroupAndTheGroupsAboveIt) {
    put("proc/self/cgroup", "9:name=systemd:/\n4:memory:/jobs/job7\n1:cpu:/\n0::/\n");
    put("proc/self/mountinfo", kV1Mounts);
    const std::string group = "sys/fs/cgroup/memory/jobs/job7";
    // Its own limit: 1 GiB, of which 300 MiB used, 100 MiB of them file cache to give back.
    v1Group(group, std::to_string(GiB), 300 * MiB, 100 * MiB);
    v1Group("sys/fs/cgroup/memory/jobs", kUnlimitedV1, 900 * MiB, 0);
    v1Group("sys/fs/cgroup/memory", kUnlimitedV1, 5 * GiB, 0);
    auto room = kalvine::cgroupRoom(machine());
    ASSERT_TRUE(room);
    EXPECT_EQ(room->bytes, GiB - 200 * MiB);
    EXPECT_EQ(room->source, "the memory cgroup's memory.limit_in_bytes");
    // A tighter group above it: 1.5 GiB, of which 900 MiB are used by it and its siblings.
    v1Group("sys/fs/cgroup/memory/jobs", std::to_string(1536 * MiB), 900 * MiB, 0);
    room = kalvine::cgroupRoom(machine());
    ASSERT_TRUE(room);
    EXPECT_EQ(room->bytes, 636 * MiB);
    // None limited: no cgroup room.
    v1Group(group, kUnlimitedV1, 300 * MiB, 0);
    v1Group("sys/fs/cgroup/memory/jobs", kUnlimitedV1, 900 * MiB, 0);
    EXPECT_FALSE(kalvine::cgroupRoom(machine()));
}

TEST_F(MemoryBudget, CgroupV2MaxAndHighAndAContainersMountOfItsOwnGroup) {
    put("proc/self/cgroup", "0::/user.slice/run-1.scope\n");
    put("proc/self/mountinfo", "25 20 0:22 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n");
    v2Group("sys/fs/cgroup/user.slice/run-1.scope", std::to_string(2 * GiB), "max", 500 * MiB, 0);
    v2Group("sys/fs/cgroup/user.slice", "max", "max", 3 * GiB, 0);
    auto room = kalvine::cgroupRoom(machine());
    ASSERT_TRUE(room);
    EXPECT_EQ(room->bytes, 2 * GiB - 500 * MiB);
    EXPECT_EQ(room->source, "the memory cgroup's memory.max");
    v2Group("sys/fs/cgroup/user.slice/run-1.scope", std::to_string(2 * GiB), std::to_string(GiB), 500 * MiB, 200 * MiB);
    room = kalvine::cgroupRoom(machine());
    ASSERT_TRUE(room);
    EXPECT_EQ(room->bytes, GiB - 300 * MiB);
    EXPECT_EQ(room->source, "the memory cgroup's memory.high");
    // A group over its limit has no room, not a wrapped-round one.
    v2Group("sys/fs/cgroup/user.slice/run-1.scope", std::to_string(GiB), "max", 2 * GiB, 0);
    room = kalvine::cgroupRoom(machine());
    ASSERT_TRUE(room);
    EXPECT_EQ(room->bytes, 0u);

    // A container sees its own group as the mount's root, at a folder with a blank.
    put("proc/self/cgroup", "0::/kubepods/pod1/c1\n");
    put("proc/self/mountinfo", "25 20 0:22 /kubepods/pod1 /sys/fs/my\\040cgroup rw - cgroup2 cgroup2 rw\n");
    v2Group("sys/fs/my cgroup/c1", std::to_string(GiB), "max", 100 * MiB, 0);
    room = kalvine::cgroupRoom(machine());
    ASSERT_TRUE(room);
    EXPECT_EQ(room->bytes, GiB - 100 * MiB);
}

TEST_F(MemoryBudget, TheLeastOfCgroupSlurmAndAvailableMemoryAndWhatTheUserLowersItTo) {
    put("proc/self/cgroup", "4:memory:/job\n0::/\n");
    put("proc/self/mountinfo", kV1Mounts);
    put("proc/meminfo", "MemTotal:       24678064 kB\nMemFree:  100 kB\nMemAvailable:    8388608 kB\n");
    v1Group("sys/fs/cgroup/memory/job", std::to_string(6 * GiB), 0, 0);
    v1Group("sys/fs/cgroup/memory", kUnlimitedV1, 0, 0);
    std::map<std::string, std::string> env;
    const kalvine::Environment environment = [&](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    const struct {
        std::map<std::string, std::string> env;
        unsigned long long bytes;
        std::string source;
    } cases[] = {
        {{}, 6 * GiB, "the memory cgroup's memory.limit_in_bytes"},
        {{{"SLURM_MEM_PER_NODE", "4096"}}, 4 * GiB, "SLURM_MEM_PER_NODE"},
        {{{"SLURM_MEM_PER_CPU", "1000"}, {"SLURM_CPUS_ON_NODE", "3"}}, 3000 * MiB, "SLURM_MEM_PER_CPU"},
        {{{"SLURM_MEM_PER_NODE", "65536"}}, 6 * GiB, "the memory cgroup's memory.limit_in_bytes"},
        {{{"KALVINE_MEMORY", "1.5G"}}, 1536 * MiB, "KALVINE_MEMORY"},
        {{{"KALVINE_MEMORY", "100G"}}, 6 * GiB, "the memory cgroup's memory.limit_in_bytes"},  // never raised
        {{{"KALVINE_MEMORY", "lots"}}, 6 * GiB, "the memory cgroup's memory.limit_in_bytes"},
    };
    for (const auto& c : cases) {
        env = c.env;
        const kalvine::MemoryRoom room = kalvine::memoryRoom(machine(), environment);
        EXPECT_EQ(room.bytes, c.bytes) << c.source;
        EXPECT_EQ(room.source, c.source);
    }
    env = {{"KALVINE_MEMORY", "lots"}};
    EXPECT_EQ(kalvine::memoryVariableProblem(environment),
              "KALVINE_MEMORY=lots is not a size (such as 2G or 512M): it has no effect");
    // Without a cgroup's limit, the memory available.
    v1Group("sys/fs/cgroup/memory/job", kUnlimitedV1, 0, 0);
    env = {};
    const kalvine::MemoryRoom room = kalvine::memoryRoom(machine(), environment);
    EXPECT_EQ(room.bytes, 8 * GiB);
    EXPECT_EQ(room.source, "available memory");
}

TEST_F(MemoryBudget, SizesAsAUserWritesThem) {
    const std::pair<std::string, std::optional<unsigned long long>> cases[] = {
        {"1073741824", GiB},  {"2G", 2 * GiB},     {"512M", 512 * MiB},   {"512MiB", 512 * MiB}, {"1.5GB", 1536 * MiB},
        {"64k", 64 << 10},    {"1T", GiB << 10},   {"", std::nullopt},    {"G", std::nullopt},   {"-1G", std::nullopt},
        {"2X", std::nullopt}, {"0", std::nullopt}, {"2 G", std::nullopt}, {"1073741824B", GiB},  {"2B", 2ull},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(kalvine::parseSize(text), bytes) << text;
    EXPECT_EQ(kalvine::sizeText(372 * MiB), "372 MiB");
    EXPECT_EQ(kalvine::sizeText(1945 * MiB), "1.9 GiB");
}

TEST_F(MemoryBudget, ThePixelMemoryIsTheRoomLessTheReserveUpToTheStatedLimit) {
    const unsigned long long ceiling = kalvine::kMaxMemory;
    EXPECT_EQ(kalvine::pixelMemoryFor({24 * GiB, ""}, ceiling), ceiling);
    EXPECT_EQ(kalvine::pixelMemoryFor({GiB, ""}, ceiling), GiB - 64 * MiB - GiB / 16);
    EXPECT_EQ(kalvine::pixelMemoryFor({10 * MiB, ""}, ceiling), 64 * MiB);
}

// A 48-megapixel photograph (384 MB of pixels) keeps them in memory; with
// less memory than that its pixels go to disk, and --W says so.
TEST_F(MemoryBudget, NoImageWithinTheLimitsSpillsWhileTheMemoryIsThere) {
    {
        Magick::Image photo(Magick::Geometry(8000, 6000), Magick::Color("white"));
        photo.read("gradient:navy-orange");
        photo.extent(Magick::Geometry(8000, 6000));
        photo.quality(50);
        photo.write(path("photo.jpg"));
    }
    fs::create_directories(path("tmp"));
    const auto run = [&](const std::vector<std::string>& env, rlim_t largestFile) {
        // A pixel cache on disk could not be written past the largest file
        // the converter is let write (it would end by SIGXFSZ).
        struct rlimit before {};
        ::getrlimit(RLIMIT_FSIZE, &before);
        struct rlimit limited = before;
        limited.rlim_cur = largestFile;
        ::setrlimit(RLIMIT_FSIZE, &limited);
        // -x: a JPEG to a JPEG would go in rows, never holding its pixels;
        // its statistics are the library's, which holds them.
        Process p = startKalvine(dir_, {path("photo.jpg"), path("out.jpg"), "-j75", "-o", "--W", "-Q", "-x"}, env);
        ::setrlimit(RLIMIT_FSIZE, &before);
        const int status = p.wait();
        return std::pair{status, p.err()};
    };
    auto [status, err] = run({"TMPDIR=" + path("tmp")}, 64 * MiB);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(err.find("went to disk"), std::string::npos) << err;
    EXPECT_EQ(readBack("out.jpg").columns(), 8000u);
    std::tie(status, err) = run({"TMPDIR=" + path("tmp"), "KALVINE_MEMORY=200M"}, RLIM_INFINITY);
    EXPECT_EQ(status, 0) << err;
    EXPECT_NE(err.find("kalvine: warning: " + named("photo.jpg") +
                       ": its pixels went to disk (366 MiB): past the 124 MiB of pixel memory this process has, of "
                       "the 200 MiB it may use (KALVINE_MEMORY)\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(everythingIn(dir_ / "tmp"), std::vector<std::string>{});
}

// A Slurm task given fewer cores than its affinity allows (no affinity
// plugin) uses those it was given.
TEST_F(MemoryBudget, TheCoresAreTheAffinitysFewerWhenSlurmGaveFewer) {
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
    const unsigned affinity = static_cast<unsigned>(CPU_COUNT(&set));
    std::map<std::string, std::string> env;
    const kalvine::Environment environment = [&](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(kalvine::usableCores(environment), affinity);
    env["SLURM_CPUS_PER_TASK"] = "1";
    EXPECT_EQ(kalvine::usableCores(environment), 1u);
    env["SLURM_CPUS_PER_TASK"] = "100000";
    EXPECT_EQ(kalvine::usableCores(environment), affinity);
    env["SLURM_CPUS_PER_TASK"] = "two";
    EXPECT_EQ(kalvine::usableCores(environment), affinity);
}
