// The batch report as the converter writes it, read the way the program's
// console reads it: the converter run as Execute runs it, its standard
// output and error into one file.
#include "model/batch_report.h"
#include "converter_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Each test makes its images in the fixture's folder, has runKalvine spawn the built converter on
// them and wait for it, and splits the log it left with linesOf to check it line by line. The
// first test also feeds the same text to model::BatchProgress, so the wording the converter writes
// and the wording the model reads are held to each other. The second runs the quiet mode twice in
// one folder, and its later run finds the outputs of the earlier.
extern char** environ;

namespace converter_test {
namespace {

struct KalvineRun {
    // Stays -1 when the converter could not be spawned or was ended by a signal, so it equals no
    // exit status a test expects.
    int status = -1;
    std::string output;  // both streams, in the order written
};

class BatchReportTest : public ConverterTest {
protected:
    KalvineRun runKalvine(std::vector<std::string> args) {
        const std::string program = std::string(VIVIRO_BUILD_DIR) + "/kalvine";
        const std::string log = path("run.log");
        std::vector<std::string> all = {program};
        // A leading @ stands for the test's folder: "@*.png" becomes path("*.png"). No shell runs
        // here, so the star reaches the converter as it is.
        for (std::string& a : args) all.push_back(a.starts_with("@") ? path(a.substr(1)) : a);
        std::vector<char*> argv;
        // These pointers go into the strings of `all`, which must not change or grow until the
        // spawn is done.
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
        // The actions run in the order they are added: descriptor 1 must be the log before 2 is
        // made a copy of it. As a copy, 2 shares the file and its offset, and neither stream
        // overwrites the other.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        KalvineRun run;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        run.output = readFile("run.log");
        return run;
    }
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(BatchReportTest, ABatchReportsEachFileWithItsCountAndTheConsoleReadsIt) {
    for (const char* name : {"a.png", "b.png", "c.png", "e.png"}) makeImage(name);
    writeFile("d.png", "not an image");
    fs::create_directory(path("out"));
    const KalvineRun run = runKalvine({"--", "@*.png", "@out", "-g"});
    EXPECT_EQ(run.status, 7) << run.output;
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_EQ(lines.size(), 7u) << run.output;
    // Found, five done in any order (one failed), and the end.
    EXPECT_EQ(lines.front(), "[0/5] 5 files match " + named("*.png"));
    std::vector<bool> counted(6, false);
    for (std::size_t i = 1; i <= 5; ++i) {
        std::string line = lines[i];
        const bool failed = line.starts_with("kalvine: ");
        // Nine characters are "kalvine: ", so a failure's "kalvine: [3/5] ..." is checked from
        // "[3/5]" on, like any other line.
        if (failed) line.erase(0, 9);
        ASSERT_TRUE(line.starts_with("[" + std::to_string(i) + "/5] ")) << lines[i];
        // An equality, so it holds both ways: the line of d.png must be a failure, and no other
        // line may be one.
        EXPECT_EQ(failed, line.find(path("d.png")) != std::string::npos) << lines[i];
        if (!failed) {
            EXPECT_NE(line.find(" -> '" + path("out/")), std::string::npos) << lines[i];
        }
    }
    EXPECT_EQ(lines.back(), "kalvine: 4 converted, 1 failed");
    model::BatchProgress progress;
    progress.take(run.output);
    progress.end(true);
    EXPECT_EQ(progress.total(), 5u);
    EXPECT_EQ(progress.done(), 5u);
    EXPECT_EQ(progress.failed(), 1u);
}

TEST_F(BatchReportTest, AQuietBatchWritesOnlyItsFailures) {
    for (const char* name : {"a.png", "b.png"}) makeImage(name);
    writeFile("c.png", "not an image");
    const KalvineRun quiet = runKalvine({"--", "@*.png", "-g", "-Q"});
    EXPECT_EQ(quiet.status, 7);
    const std::vector<std::string> lines = linesOf(quiet.output);
    ASSERT_EQ(lines.size(), 2u) << quiet.output;
    EXPECT_TRUE(lines[0].starts_with("kalvine: [")) << lines[0];
    EXPECT_EQ(lines[1], "kalvine: 2 converted, 1 failed");
    // The run above has already written a.gif beside a.png, hence -o here.
    const KalvineRun clean = runKalvine({"--", "@a.png", "-g", "-Q", "-o"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.output, "");
}

}  // namespace
}  // namespace converter_test
