// A batch in a memory cgroup of its own that holds its largest file alone
// and not two at once: files are queued by what their headers say they
// cost, so none is lost to the out-of-memory killer. The group is made for
// the test (v2 or v1, as the machine has), and removed after.
#include "converter_fixture.h"
#include "converter_process.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace converter_test;

namespace {

// A memory cgroup made for one test: v2 where the unified hierarchy has the
// memory controller, else v1's memory hierarchy.
class MemoryGroup {
public:
    MemoryGroup(unsigned long long limit, std::string& whyNot) {
        std::string v1;
        std::ifstream mounts("/proc/self/mountinfo");
        for (std::string line; std::getline(mounts, line);) {
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string s; words >> s;) w.push_back(s);
            const auto dash = std::find(w.begin(), w.end(), "-");
            if (dash == w.end() || w.end() - dash < 4) continue;
            if (dash[1] == "cgroup2" &&
                Process::slurp(w[4] + "/cgroup.controllers").find("memory") != std::string::npos && v2_.empty())
                v2_ = w[4];
            if (dash[1] == "cgroup" && dash[3].find("memory") != std::string::npos) v1 = w[4];
        }
        const std::string parent = !v2_.empty() ? v2_ : v1;
        if (parent.empty()) {
            whyNot = "the machine has no memory cgroup hierarchy mounted";
            return;
        }
        dir_ = parent + "/kalvine-test-" + std::to_string(::getpid());
        if (::mkdir(dir_.c_str(), 0755) != 0) {
            whyNot = "cannot make a memory cgroup in " + parent + ": " + std::strerror(errno);
            dir_.clear();
            return;
        }
        const bool set = v2_.empty()
                             ? write("memory.limit_in_bytes", std::to_string(limit))
                             : write("memory.max", std::to_string(limit)) && (write("memory.swap.max", "0") || true);
        if (!set) whyNot = "cannot set the memory limit of " + dir_;
    }
    ~MemoryGroup() {
        if (dir_.empty()) return;
        // Workers that ended by themselves may still be leaving it.
        eventually([&] { return ::rmdir(dir_.c_str()) == 0 || errno != EBUSY; });
    }
    bool made() const { return !dir_.empty(); }
    const std::string& dir() const { return dir_; }
    bool write(const std::string& file, const std::string& value) const {
        std::ofstream out(dir_ + "/" + file);
        out << value;
        out.flush();
        return static_cast<bool>(out);
    }
    // The processes the kernel's out-of-memory killer ended in it.
    long oomKills() const {
        std::istringstream in(Process::slurp(dir_ + (v2_.empty() ? "/memory.oom_control" : "/memory.events")));
        std::string key;
        long value = 0;
        while (in >> key >> value)
            if (key == "oom_kill") return value;
        return -1;
    }

private:
    std::string v2_, dir_;
};

class BatchMemoryTest : public ConverterTest {};

}  // namespace

TEST_F(BatchMemoryTest, ABatchInAMemoryCgroupThatHoldsOneFileLosesNoneToTheOutOfMemoryKiller) {
    // A 400-byte JPEG 2000 that declares 6000 x 5000 takes 650 MiB to
    // convert (OpenJPEG's 32-bit samples and the library's pixels); four of
    // them at once would take 2.6 GiB of the group's 1 GiB.
    Magick::Image small(Magick::Geometry(64, 64), Magick::Color("#3080c0"));
    small.magick("J2K");
    Magick::Blob blob;
    small.write(&blob);
    std::string bomb(static_cast<const char*>(blob.data()), blob.length());
    const std::uint32_t width = 6000, height = 5000;
    for (int i = 0; i < 4; ++i) {
        bomb[8 + i] = static_cast<char>(width >> (24 - 8 * i));
        bomb[12 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    fs::create_directories(path("in"));
    fs::create_directories(path("out"));
    for (const char* name : {"a.j2k", "b.j2k", "c.j2k", "d.j2k"}) writeFile(std::string("in/") + name, bomb);

    std::string whyNot;
    MemoryGroup group(1ull << 30, whyNot);
    if (!whyNot.empty()) GTEST_SKIP() << whyNot;
    ASSERT_EQ(group.oomKills(), 0);

    // The batch joins the group before it starts.
    const std::string out = path("stdout.txt"), err = path("stderr.txt");
    const std::string procs = group.dir() + "/cgroup.procs";
    std::vector<std::string> args = {KALVINE_BINARY, "--", path("in/*.j2k"), path("out"), "-w0"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(procs.c_str(), O_WRONLY);
        if (fd < 0 || ::write(fd, "0", 1) != 1) ::_exit(120);
        ::close(fd);
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        ::execv(argv[0], argv.data());
        ::_exit(121);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << Process::slurp(err);
    EXPECT_NE(Process::slurp(out).find("kalvine: 4 converted, 0 failed"), std::string::npos) << Process::slurp(out);
    EXPECT_EQ(group.oomKills(), 0);
    EXPECT_EQ(everythingIn(dir_ / "out").size(), 4u);
}
