// What a conversion leaves behind when it is stopped: nothing. A signal
// removes the library's pixel cache and the hidden file beside the output,
// and the process ends with the signal; a batch removes what a killed worker
// left.
#include "converter_fixture.h"
#include "converter_process.h"

#include "converter/system/failure.h"
#include "converter/system/private_folder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace converter_test;

namespace {

class LeftoversTest : public ConverterTest {
protected:
    void SetUp() override {
        ConverterTest::SetUp();
        fs::create_directory(path("tmp"));
    }

    // 6000 x 6000: more pixels than a converter that may use 256 MiB keeps
    // in memory (startSpilling()), so its pixel cache lies on disk, in its
    // temporary folder.
    void makeLargeImage(const std::string& name) {
        Magick::Image image(Magick::Geometry(6000, 6000), Magick::Color("#3080c0"));
        image.write(path(name));
    }

    std::vector<std::string> pixelCaches() const {
        std::vector<std::string> found;
        for (const std::string& f : everythingIn(dir_ / "tmp"))
            if (fs::path(f).filename().string().starts_with("magick-")) found.push_back(f);
        return found;
    }

    Process start(const std::vector<std::string>& args, bool spilling = false) {
        std::vector<std::string> all;
        for (const std::string& a : args) all.push_back(a.starts_with("@") ? path(a.substr(1)) : a);
        std::vector<std::string> env{"TMPDIR=" + path("tmp")};
        if (spilling) env.push_back("KALVINE_MEMORY=256M");
        return startKalvine(dir_, all, env);
    }
    Process startSpilling(const std::vector<std::string>& args) { return start(args, true); }
};

TEST_F(LeftoversTest, ASignalRemovesThePixelCacheAndEndsWithTheSignal) {
    makeLargeImage("big.png");
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) {
        Process p = startSpilling({"@big.png", "@out.gif", "-g", "-o"});
        ASSERT_TRUE(eventually([&] { return !pixelCaches().empty(); })) << signal;
        ::kill(p.pid, signal);
        EXPECT_EQ(p.wait(), 128 + signal) << p.err();
        EXPECT_EQ(everythingIn(dir_ / "tmp"), std::vector<std::string>{}) << signal;
        EXPECT_EQ(strayFiles({"big.png", "tmp", "stdout.txt", "stderr.txt"}), std::vector<std::string>{}) << signal;
    }
}

// The hidden file beside the output lives while the output is written; the
// worker here is stopped while it holds one, with a pixel cache of its own.
TEST_F(LeftoversTest, ASignalRemovesTheFileBeingWritten) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGRTMIN}) {
        const std::string folder = kalvine::makeWorkerFolder(90 + std::size_t(signal));
        ASSERT_FALSE(folder.empty());
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            kalvine::becomeWorker(folder);
            kalvine::PendingOutput pending(path("out.gif"));
            ::write(pending.fd(), "GIF89a", 6);
            ::close(::open((folder + "/magick-cache").c_str(), O_CREAT | O_WRONLY, 0600));
            ::write(ready[1], "x", 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char c;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(strayFiles({"tmp"}).size(), 1u);  // the hidden file, while the worker lives
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_EQ(strayFiles({"tmp"}), std::vector<std::string>{}) << signal;
        EXPECT_FALSE(fs::exists(folder)) << signal;
    }
}

// A writer program (gdal_translate writes into a folder of the run's; the
// netpbm ones get it as TMPDIR) is killed with the run, and what it wrote
// goes with the run's folder.
TEST_F(LeftoversTest, ASignalDuringAWriterProgramEndsItAndLeavesNothing) {
    struct Case {
        const char* name;
        const char* format;
        const char* output;
    } cases[] = {
        {"ER Mapper, gdal_translate", "--m", "out.ers"},
        {"IFF ILBM, ppmtoilbm", "-i", "out.iff"},
    };
    makeLargeImage("big.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Process p = start({"@big.png", std::string("@") + c.output, c.format, "-o"});
        const std::string childrenFile = "/proc/" + std::to_string(p.pid) + "/task/" + std::to_string(p.pid) +
                                         "/children";
        pid_t program = 0;
        ASSERT_TRUE(eventually([&] {
            std::ifstream children(childrenFile);
            return static_cast<bool>(children >> program);
        })) << p.err();
        ::kill(p.pid, SIGTERM);
        EXPECT_EQ(p.wait(), 128 + SIGTERM) << p.err();
        EXPECT_NE(::kill(program, 0), 0) << "the writer program still runs";
        EXPECT_EQ(everythingIn(dir_ / "tmp"), std::vector<std::string>{});
        EXPECT_EQ(strayFiles({"big.png", "tmp", "stdout.txt", "stderr.txt"}), std::vector<std::string>{});
    }
}

// A picture and the palette beside it land together. Stopped while both are
// hidden, nothing is left; stopped once the palette has its name but the
// picture could not take its own (an old one is there, no -o), the palette
// goes too, and the old picture stays as it was.
TEST_F(LeftoversTest, ASignalLeavesNoFileBesideAnOutputWithoutItsOutput) {
    struct Case {
        const char* name;
        bool commit;
        std::vector<std::string> left;
    } cases[] = {
        {"both hidden", false, {}},
        {"the palette named, the picture refused", true, {"photo.cut"}},
    };
    std::size_t index = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.commit) writeFile("photo.cut", "old picture");
        const std::string folder = kalvine::makeWorkerFolder(index++);
        ASSERT_FALSE(folder.empty());
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            kalvine::becomeWorker(folder);
            kalvine::PendingOutput palette(path("photo.pal"));
            kalvine::PendingOutput picture(path("photo.cut"));
            ::write(palette.fd(), "AH", 2);
            ::write(picture.fd(), "new picture", 11);
            if (c.commit) {
                try {
                    picture.commitWith({&palette}, false);
                    ::_exit(1);
                } catch (const kalvine::Failure&) {
                }
                if (::access(path("photo.pal").c_str(), F_OK) != 0) ::_exit(2);  // the palette had landed
            }
            ::write(ready[1], "x", 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char x;
        ASSERT_EQ(::read(ready[0], &x, 1), 1);
        ::close(ready[0]);
        ::kill(pid, SIGTERM);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_EQ(strayFiles({"tmp"}), c.left);
        if (c.commit) {
            EXPECT_EQ(readFile("photo.cut"), "old picture");
        }
        fs::remove(path("photo.cut"));
    }
}

// Without a signal, the failure to name the picture removes the palette.
TEST_F(LeftoversTest, APictureThatCannotTakeItsNameTakesItsPaletteWithIt) {
    writeFile("photo.cut", "old picture");
    {
        kalvine::PendingOutput palette(path("photo.pal"));
        kalvine::PendingOutput picture(path("photo.cut"));
        ASSERT_EQ(::write(palette.fd(), "AH", 2), 2);
        ASSERT_EQ(::write(picture.fd(), "new picture", 11), 11);
        try {
            picture.commitWith({&palette}, false);
            ADD_FAILURE() << "the picture replaced one without -o";
        } catch (const kalvine::Failure& f) {
            EXPECT_EQ(f.status(), 4);
        }
    }
    EXPECT_EQ(strayFiles({"tmp", "photo.cut"}), std::vector<std::string>{});
    EXPECT_EQ(readFile("photo.cut"), "old picture");
    EXPECT_FALSE(exists("photo.pal"));
}

// What a killed worker leaves: its own hidden file, never another process's.
TEST_F(LeftoversTest, AKilledWorkersHiddenFileIsRemovedAndNoOther) {
    const pid_t worker = 4242, other = 4243;
    const std::string mine = ".kalvine-" + std::to_string(worker) + "-a1b2c3";
    const std::string theirs = ".kalvine-" + std::to_string(other) + "-a1b2c3";
    writeFile(mine, "part");
    writeFile(theirs, "part");
    kalvine::workerEnded(worker, "", path("out.gif"), false);
    EXPECT_TRUE(exists(mine));  // it ended by itself: nothing of it is left to remove
    kalvine::workerEnded(worker, "", path("out.gif"), true);
    EXPECT_FALSE(exists(mine));
    EXPECT_TRUE(exists(theirs));
}

TEST_F(LeftoversTest, ABatchRemovesWhatAKilledWorkerLeftAndPassesASignalOn) {
    fs::create_directory(path("in"));
    fs::create_directory(path("out"));
    makeLargeImage("in/a.png");
    fs::copy_file(path("in/a.png"), path("in/b.png"));
    Process p = startSpilling({"--", "@in/*.png", "@out", "-g"});
    ASSERT_TRUE(eventually([&] { return pixelCaches().size() == 2; }));
    std::vector<pid_t> workers;
    {
        std::ifstream children("/proc/" + std::to_string(p.pid) + "/task/" + std::to_string(p.pid) + "/children");
        for (pid_t w; children >> w;) workers.push_back(w);
    }
    ASSERT_EQ(workers.size(), 2u);
    ::kill(workers[0], SIGKILL);
    // The batch goes on with the other. The killed one is reported once its
    // cache is gone: a signal to the batch before that line would stop it
    // before it is written.
    const std::string reported = "the conversion ended abnormally (signal 9)";
    ASSERT_TRUE(eventually([&] { return p.err().find(reported) != std::string::npos; })) << p.err();
    EXPECT_EQ(pixelCaches().size(), 1u);
    EXPECT_EQ(::kill(workers[1], 0), 0);
    ::kill(p.pid, SIGTERM);
    EXPECT_EQ(p.wait(), 128 + SIGTERM);
    EXPECT_EQ(everythingIn(dir_ / "tmp"), std::vector<std::string>{});
    EXPECT_EQ(everythingIn(dir_ / "out"), std::vector<std::string>{});
    EXPECT_NE(::kill(workers[1], 0), 0);  // the other worker ended with its batch
}

}  // namespace
