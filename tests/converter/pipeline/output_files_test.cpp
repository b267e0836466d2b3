// The files a conversion leaves and the lines it ends with: a file replaced
// keeps its permissions and group, a new one takes the umask's; an output
// that cannot be written for want of room is the output's failure, whatever
// writes it; a scaling past the limits names the file, in a batch too.
#include "converter_fixture.h"

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace converter_test;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Ended {
    int status;
    std::string err;
};

// The converter run with a limit on the size of any file it writes, and the
// signal of that limit ignored (as a shell's trap '' XFSZ leaves it): each
// write past the limit fails as it does on a full disk, with no signal.
Ended withFileSizeLimit(const std::string& dir, std::vector<std::string> args, rlim_t bytes) {
    const std::string errFile = dir + "/stderr.txt";
    args.insert(args.begin(), KALVINE_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (err < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        const struct rlimit limit { bytes, bytes };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream in(errFile);
    std::string err((std::istreambuf_iterator<char>(in)), {});
    ::unlink(errFile.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), err};
}

mode_t modeOf(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

gid_t groupOf(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_gid : gid_t(-1);
}

// A group of ours other than the one our files get, when there is one.
std::optional<gid_t> otherGroup() {
    if (::geteuid() == 0) return ::getegid() == 0 ? gid_t(1) : gid_t(0);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(0, ::getgroups(0, nullptr))));
    groups.resize(static_cast<std::size_t>(std::max(0, ::getgroups(int(groups.size()), groups.data()))));
    for (gid_t g : groups)
        if (g != ::getegid()) return g;
    return std::nullopt;
}

// Every kind of writer: our own row by row into the file, the library's coder
// into the file, the library's coder then a finishing step, the library's
// coder through a file of its own, our own writer, ours with a file beside
// it, one of netpbm's programs, GDAL's gdal_translate.
TEST_F(ConverterTest, AFullDiskIsTheOutputsFailureWhateverWritesIt) {
    // Rows unlike their neighbours' pixels, so that no writer makes them small.
    makeImage("in.png", "120x160");
    Magick::Image across = readBack("in.png");
    across.rotate(90);
    across.write(path("in.png"));
    struct Case {
        const char* format;
        const char* output;
    } cases[] = {{"-w0", "out.bmp"}, {"-t1", "out.tif"}, {"-j", "out.jpg"},  {"-s1", "out.ras"}, {"-P1", "out.pcl"},
                 {"--x", "out.xpm"}, {"--C", "out.cut"}, {"--u", "out.rle"}, {"--e", "out.lan"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const Ended e = withFileSizeLimit(dir_.string(), {path("in.png"), path("out"), c.format}, 1024);
        EXPECT_EQ(e.status, 6);
        EXPECT_EQ(e.err, "kalvine: " + named(c.output) + ": cannot be written: File too large\n");
        EXPECT_EQ(strayFiles({"in.png"}), std::vector<std::string>{});
        for (const std::string& stray : strayFiles({"in.png"})) fs::remove(path(stray));
    }
    // Within the limit the same line writes.
    EXPECT_EQ(withFileSizeLimit(dir_.string(), {path("in.png"), path("out"), "-w0"}, 1 << 20).status, 0);
}

// As cp and convert keep them, writing into the file: a private output stays
// private, in its group; a new one gets what the umask gives.
TEST_F(ConverterTest, AFileReplacedKeepsItsPermissionsAndGroup) {
    makeImage("in.png");
    const std::optional<gid_t> group = otherGroup();
    for (const char* name : {"out.png", "out.cut", "out.pal"}) {
        writeFile(name, "old");
        ASSERT_EQ(::chmod(path(name).c_str(), 0600), 0);
        if (group) {
            ASSERT_EQ(::chown(path(name).c_str(), uid_t(-1), *group), 0);
        }
    }
    ASSERT_EQ(kalvine({"@in.png", "@out.png", "-o"}).status, 0);
    ASSERT_EQ(kalvine({"@in.png", "@out.cut", "--C", "-o"}).status, 0);  // and the palette beside it
    for (const char* name : {"out.png", "out.cut", "out.pal"}) {
        EXPECT_NE(readFile(name), "old") << name;
        EXPECT_EQ(modeOf(path(name)), 0600u) << name;
        if (group) {
            EXPECT_EQ(groupOf(path(name)), *group) << name;
        }
    }
    const mode_t old = ::umask(027);
    const Outcome fresh = kalvine({"@in.png", "@new.png"});
    ::umask(old);
    ASSERT_EQ(fresh.status, 0);
    EXPECT_EQ(modeOf(path("new.png")), 0640u);
}

// An image scaled past the converter's limits is refused as too large an
// input: status 5, its name first, on its own line of a batch too.
TEST_F(ConverterTest, ScalingPastTheLimitsNamesTheFile) {
    makeImage("in.png");
    const Outcome one = kalvine({"@in.png", "@out.png", "-Xa9999x"});
    EXPECT_EQ(one.status, 5);
    EXPECT_TRUE(one.err.starts_with("kalvine: " + named("in.png") +
                                    ": scaling to 159984x12 goes beyond the "
                                    "converter's limits"))
        << one.err;
    fs::create_directories(path("in"));
    fs::create_directories(path("out"));
    makeImage("in/a.png");
    const Outcome batch = kalvine({"--", "@in/*.png", "@out", "-g", "-Xa9999x"});
    EXPECT_EQ(batch.status, 7);
    EXPECT_TRUE(has(batch.err, "kalvine: [1/1] " + named("in/a.png") + ": scaling to 159984x12 goes beyond"))
        << batch.err;
}

}  // namespace
