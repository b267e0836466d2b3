// Start-up of the program against its floor (a bare Qt main window): each is
// started in turn, many times, on the same display, and for each run come the
// time from the start of the process to its main window being shown and the
// process's peak resident memory. Needs a display (scripts/bench gives it one).
//
//   bench_startup [--runs N] [--warmup N] PROGRAM FLOOR
//
// Both programs are started with VIVIRO_BENCH_SHOWN=1, so that each prints
// "shown <monotonic ns> <width>x<height>" once its first window is painted,
// then closes.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Run {
    double shownMs = 0;
    double exitMs = 0;
    double peakMiB = 0;
    std::string size;
};

struct Program {
    std::string label;
    std::string path;
    std::vector<Run> runs;
};

// The environment of this process, with the report asked for and the settings
// read from an empty directory of our own.
std::vector<std::string> childEnvironment(const std::string& configDir) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view v(*e);
        if (v.starts_with("VIVIRO_BENCH_SHOWN=") || v.starts_with("XDG_CONFIG_HOME=")) continue;
        env.emplace_back(v);
    }
    env.push_back("VIVIRO_BENCH_SHOWN=1");
    env.push_back("XDG_CONFIG_HOME=" + configDir);
    return env;
}

// Starts the program, reads its report, waits for its end. Nothing when it
// failed to start, to report or to end cleanly.
std::optional<Run> runOnce(const std::string& path, const std::vector<std::string>& env) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<char*> argv{const_cast<char*>(path.c_str()), nullptr};
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    pid_t pid = 0;
    long long start = monotonicNs();
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", path.c_str(), std::strerror(rc));
        return std::nullopt;
    }

    std::string text;
    char buf[256];
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        int ready = poll(&p, 1, 20000);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            std::fprintf(stderr, "%s did not report within 20 s\n", path.c_str());
            kill(pid, SIGKILL);
            break;
        }
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    long long end = monotonicNs();

    long long shownAt = 0;
    char size[32] = "";
    if (std::sscanf(text.c_str(), "shown %lld %31s", &shownAt, size) != 2) {
        std::fprintf(stderr, "%s gave no report (it wrote: \"%s\")\n", path.c_str(), text.c_str());
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended with status %d\n", path.c_str(), status);
        return std::nullopt;
    }
    Run run;
    run.shownMs = static_cast<double>(shownAt - start) / 1e6;
    run.exitMs = static_cast<double>(end - start) / 1e6;
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    run.size = size;
    return run;
}

struct Spread {
    double median, low, q1, q3, high;
};

Spread spreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
        double pos = q * static_cast<double>(v.size() - 1);
        auto i = static_cast<size_t>(pos);
        double frac = pos - static_cast<double>(i);
        return i + 1 < v.size() ? v[i] + frac * (v[i + 1] - v[i]) : v[i];
    };
    return {at(0.5), v.front(), at(0.25), at(0.75), v.back()};
}

template <class F>
std::vector<double> column(const Program& p, F f) {
    std::vector<double> v;
    for (const Run& r : p.runs) v.push_back(f(r));
    return v;
}

void printRow(const char* what, const char* unit, const Program& p, const Spread& s) {
    std::printf("  %-8s %-22s median %8.2f %-3s  min %8.2f  q1 %8.2f  q3 %8.2f  max %8.2f\n", p.label.c_str(), what,
                s.median, unit, s.low, s.q1, s.q3, s.high);
}

int usage() {
    std::fprintf(stderr, "usage: bench_startup [--runs N] [--warmup N] PROGRAM FLOOR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 20, warmup = 2;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--runs" || a == "--warmup") && i + 1 < argc) {
            int n = std::atoi(argv[++i]);
            if (n < 0 || (a == "--runs" && n < 1)) return usage();
            (a == "--runs" ? runs : warmup) = n;
        } else if (!a.starts_with("--")) {
            paths.push_back(a);
        } else {
            return usage();
        }
    }
    if (paths.size() != 2) return usage();
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "bench_startup needs a display (try xvfb-run -a)\n");
        return 2;
    }

    char dirTemplate[] = "/tmp/viviro-bench-XXXXXX";
    const char* configDir = mkdtemp(dirTemplate);
    if (!configDir) {
        std::perror("mkdtemp");
        return 1;
    }
    std::vector<std::string> env = childEnvironment(configDir);

    Program programs[2] = {{"program", paths[0], {}}, {"floor", paths[1], {}}};
    int failures = 0;
    // Warm-up runs fill the system's caches (libraries, fonts) and are not
    // counted. Rounds alternate which program goes first, so that neither
    // always follows the other.
    for (int round = 0; round < warmup + runs; ++round) {
        for (int k = 0; k < 2; ++k) {
            Program& p = programs[(round + k) % 2];
            std::optional<Run> r = runOnce(p.path, env);
            if (!r) {
                ++failures;
                continue;
            }
            if (round >= warmup) p.runs.push_back(*r);
        }
    }
    rmdir(configDir);
    if (failures || programs[0].runs.empty() || programs[1].runs.empty()) {
        std::fprintf(stderr, "%d run(s) failed\n", failures);
        return 1;
    }

    std::printf("Start-up: %d runs each, alternating, after %d warm-up round(s)\n", runs, warmup);
    std::printf("  window shown: program %s, floor %s\n", programs[0].runs.front().size.c_str(),
                programs[1].runs.front().size.c_str());
    Spread shown[2], peak[2];
    for (int k = 0; k < 2; ++k) {
        shown[k] = spreadOf(column(programs[k], [](const Run& r) { return r.shownMs; }));
        printRow("start to window shown", "ms", programs[k], shown[k]);
    }
    for (int k = 0; k < 2; ++k) {
        Spread s = spreadOf(column(programs[k], [](const Run& r) { return r.exitMs; }));
        printRow("start to exit", "ms", programs[k], s);
    }
    for (int k = 0; k < 2; ++k) {
        peak[k] = spreadOf(column(programs[k], [](const Run& r) { return r.peakMiB; }));
        printRow("peak resident memory", "MiB", programs[k], peak[k]);
    }
    std::printf("  program / floor, medians: start-up %.3fx, peak memory %.3fx (target 1.25x)\n",
                shown[0].median / shown[1].median, peak[0].median / peak[1].median);
    return 0;
}
