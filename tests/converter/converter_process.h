// Running the built converter as a process of its own, as the console runs
// it, for what only a whole process shows: signals, its temporary folder,
// the library's policy read at its start.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace converter_test {

struct Process {
    pid_t pid = -1;
    std::string outFile, errFile;
    std::string peakFile;  // where a measured run's peak is written
    long peakKiB = 0;      // a measured run's largest resident memory, once it has ended

    // Waits for the end: the exit status, or 128 + the signal that ended it.
    int wait() {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!peakFile.empty()) std::ifstream(peakFile) >> peakKiB;
        pid = -1;
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }
    std::string out() const { return slurp(outFile); }
    std::string err() const { return slurp(errFile); }

    static std::string slurp(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// Starts build/kalvine with the arguments and the environment changed by
// `env` ("NAME=value"); its output goes to files in `dir`. The library's
// variables that this test process set for itself are not passed on.
// `before` runs it (a program and its arguments, as tools/peak_memory.cpp).
inline Process startKalvine(const std::filesystem::path& dir, const std::vector<std::string>& args,
                            const std::vector<std::string>& env = {}, const std::vector<std::string>& before = {}) {
    Process p;
    p.outFile = (dir / "stdout.txt").string();
    p.errFile = (dir / "stderr.txt").string();
    std::vector<std::string> all = before;
    all.push_back(KALVINE_BINARY);
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& mine : env) replaced |= mine.substr(0, mine.find('=')) == name;
        if (!replaced && !name.starts_with("MAGICK_")) environment.push_back(entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, p.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, p.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(::posix_spawn(&p.pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return p;
}

#ifdef PEAK_MEMORY_TOOL
// The same, its peak memory measured (Process::peakKiB) from a small parent
// of its own (tools/peak_memory.cpp): a child spawned straight from this
// test's process would count the test's own pages, as the kernel keeps the
// high-water mark across exec.
inline Process startKalvineMeasured(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                    const std::vector<std::string>& env = {}) {
    const std::string peakFile = (dir / "peak.txt").string();
    Process p = startKalvine(dir, args, env, {PEAK_MEMORY_TOOL, peakFile});
    p.peakFile = peakFile;
    return p;
}
#endif

// Waits up to a minute for `ready`, looking every 20 ms.
inline bool eventually(const std::function<bool()>& ready) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
}

// Every file and folder below `dir`, relative to it.
inline std::vector<std::string> everythingIn(const std::filesystem::path& dir) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        found.push_back(std::filesystem::relative(it->path(), dir).string());
    return found;
}

}  // namespace converter_test
