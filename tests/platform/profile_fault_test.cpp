// The settings file when the system refuses: directories that take no file,
// files that are not files, a real failed write, and two copies of the
// program writing at the same moment. Whatever fails, a read still gives the
// old value or the default, and the old file stays whole.
#include "profile_sandbox.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string_view>

using namespace profile_sandbox;
using namespace win;

namespace {

class ProfileFaults : public ProfileSandbox {};

// Runs `body` in a child process and returns its exit status (-1 when it
// did not exit normally), so that limits set there stay there.
template <typename Body>
int inChild(Body body) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

// A directory that takes no new file, for the superuser as for anyone: the
// process directory of /proc.
TEST_F(ProfileFaults, ADirectoryThatTakesNoFileFailsTheWriteAndTheReadGivesTheDefault) {
    useConfigDirectory("/proc/self");
    EXPECT_FALSE(write("/new"));
    EXPECT_EQ(read(), "KALVINE.EXE");
    EXPECT_FALSE(fs::exists("/proc/self/VIVIRO.INI"));
}

// The file a link names is read-only: neither it nor the link is replaced.
TEST_F(ProfileFaults, AReadOnlyFileBehindALinkIsNotWritten) {
    fs::create_directories(config);
    const fs::path target = root / "shared.ini";
    writeFile(target, "[KV]\nPath=/old\n");
    ::chmod(target.c_str(), 0444);
    fs::create_symlink(target, ini());
    EXPECT_FALSE(write("/new"));
    EXPECT_TRUE(fs::is_symlink(ini()));
    EXPECT_EQ(readFile(target), "[KV]\nPath=/old\n");
    EXPECT_EQ(read(), "/old");
    EXPECT_EQ(entries(config), std::vector<std::string>{"VIVIRO.INI"});
}

// Things in the file's place that are no file: a read gives the default at
// once (a pipe with no writer must not stall it), a write fails, and the
// thing stays as it was.
TEST_F(ProfileFaults, WhatIsNoRegularFileIsLeftAloneAndGivesTheDefault) {
    struct Case {
        const char* what;
        void (*make)(const fs::path& ini, const fs::path& root);
        fs::file_type type;
    };
    const Case cases[] = {
        {"named pipe", [](const fs::path& p, const fs::path&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         fs::file_type::fifo},
        {"link to itself", [](const fs::path& p, const fs::path&) { fs::create_symlink(p.filename(), p); },
         fs::file_type::symlink},
        {"link to a directory",
         [](const fs::path& p, const fs::path& r) {
             fs::create_directory(r / "dir");
             fs::create_symlink(r / "dir", p);
         },
         fs::file_type::symlink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(config);
        fs::remove_all(root / "dir");
        fs::create_directories(config);
        c.make(ini(), root);
        EXPECT_EQ(read(), "KALVINE.EXE");
        EXPECT_FALSE(write("/new"));
        EXPECT_EQ(fs::symlink_status(ini()).type(), c.type);
        EXPECT_EQ(entries(config), std::vector<std::string>{"VIVIRO.INI"});
        if (fs::exists(root / "dir")) {
            EXPECT_TRUE(fs::is_empty(root / "dir"));
        }
    }
}

// A real failed write: the process may write no file larger than a few
// bytes, so the new file cannot be finished (as on a full disk). The old file
// stays whole, no half-written file is left behind, and a read gives the old
// value, or the default when there was no file.
TEST_F(ProfileFaults, AWriteTheSystemCutsShortLeavesTheOldFileWhole) {
    struct Case {
        const char* what;
        std::optional<std::string> before;
        std::string expectedRead;
    };
    const Case cases[] = {
        {"old file", "; keep me\n[KV]\nPath=/old\n", "/old"},
        {"no file yet", std::nullopt, "KALVINE.EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(config);
        fs::create_directories(config);
        if (c.before) writeFile(ini(), *c.before);
        const int status = inChild([] {
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
            rlimit limit{8, 8};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
            return write("/opt/a/rather/long/path/to/KALVINE.EXE") ? 1 : 0;
        });
        ASSERT_EQ(status, 0) << "the write must fail, and say so";
        if (c.before) {
            EXPECT_EQ(readFile(ini()), *c.before);
            EXPECT_EQ(entries(config), std::vector<std::string>{"VIVIRO.INI"});
        } else {
            EXPECT_TRUE(entries(config).empty());
        }
        EXPECT_EQ(read(), c.expectedRead);
        // Without the limit the same write goes through.
        EXPECT_TRUE(write("/opt/a/rather/long/path/to/KALVINE.EXE"));
        EXPECT_EQ(read(), "/opt/a/rather/long/path/to/KALVINE.EXE");
    }
}

// Two copies of the program write at the same moment, each its own key, many
// times, with the real writer. Every file a third copy reads meanwhile is
// whole (every line one that some write put there, nothing cut, nothing
// doubled), neither copy's key ever goes back to an older value, no write
// fails, and at the end the file holds both keys' last values and the lines
// neither touched.
TEST_F(ProfileFaults, TwoCopiesWritingAtOnceLoseNothingAndNeverLeaveAPartialFile) {
    constexpr int kWrites = 150;
    const std::string kept = "; shared by two copies\n[KV]\nPath=/kept\n";
    fs::create_directories(config);
    writeFile(ini(), kept);

    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t copies[2];
    for (int k = 0; k < 2; ++k) {
        copies[k] = ::fork();
        ASSERT_GE(copies[k], 0);
        if (copies[k] == 0) {
            // Both start when the pipe closes.
            ::close(go[1]);
            char c;
            while (::read(go[0], &c, 1) > 0) {
            }
            int failed = 0;
            for (int i = 1; i <= kWrites; ++i)
                if (!write(std::to_string(i), k == 0 ? "CopyA" : "CopyB")) ++failed;
            ::_exit(failed == 0 ? 0 : 1);
        }
    }
    ::close(go[0]);
    ::close(go[1]);

    // A file as some write left it: the kept lines first, then at most one
    // line per copy's key, every line ended.
    std::map<std::string, int> last{{"CopyA", 0}, {"CopyB", 0}};
    int reads = 0, partial = 0, backwards = 0;
    auto check = [&](const std::string& text) {
        ++reads;
        if (text.compare(0, kept.size(), kept) != 0 || text.back() != '\n') {
            ++partial;
            return;
        }
        std::map<std::string, int> seen;
        std::string_view rest = std::string_view(text).substr(kept.size());
        while (!rest.empty()) {
            std::size_t nl = rest.find('\n');
            std::string_view line = rest.substr(0, nl);
            rest.remove_prefix(nl + 1);
            std::size_t eq = line.find('=');
            std::string key(line.substr(0, eq == std::string_view::npos ? 0 : eq));
            if (!last.count(key) || seen.count(key)) {
                ++partial;
                return;
            }
            seen[key] = std::atoi(std::string(line.substr(eq + 1)).c_str());
            if (seen[key] < 1 || seen[key] > kWrites) ++partial;
        }
        for (auto& [key, value] : seen) {
            if (value < last[key]) ++backwards;
            last[key] = value;
        }
    };
    int exited = 0, failedCopies = 0;
    while (exited < 2) {
        check(readFile(ini()));
        for (pid_t& pid : copies) {
            int status = 0;
            if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failedCopies;
                pid = 0;
                ++exited;
            }
        }
    }
    check(readFile(ini()));

    EXPECT_EQ(failedCopies, 0) << "every write of both copies succeeds";
    EXPECT_EQ(partial, 0) << "of " << reads << " reads";
    EXPECT_EQ(backwards, 0) << "of " << reads << " reads";
    EXPECT_EQ(read("CopyA"), std::to_string(kWrites));
    EXPECT_EQ(read("CopyB"), std::to_string(kWrites));
    EXPECT_EQ(read("Path"), "/kept");
    EXPECT_EQ(entries(config), std::vector<std::string>{"VIVIRO.INI"}) << "no temporary file is left";
}
