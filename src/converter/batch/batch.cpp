// Each file of a batch is converted in a worker process forked from this
// one (no exec), up to one per core this process may run on; a worker takes
// one file after another, sent each one's index, until none is left. Threads
// in one process would share the library's process-wide pixel-memory limit
// (Debian's policy caps it at 256 MiB), and a dozen photographs at once
// spill their pixels to disk; processes each get the whole limit and one
// image's memory. A worker keeps the blocks of a file's pixel cache for the
// next (glibc would give them back, and faulting 48 MB in again costs a
// sixth of a 6 MP photograph's conversion), and goes on only when the
// library holds nothing of the last file: else, and after a worker is
// killed or crashes, the next file is a fresh worker's.
#include "converter/batch/batch.h"

#include "converter/batch/batch_worker.h"
#include "converter/system/failure.h"
#include "converter/system/large_blocks.h"
#include "converter/system/library.h"
#include "converter/system/parallel_rows.h"
#include "converter/system/private_folder.h"
#include "converter/system/quoted.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <fstream>
#include <map>
#include <new>
#include <numeric>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kalvine {
namespace {

// The resident memory of a running process, in bytes (0 when it is gone).
unsigned long long residentBytes(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    unsigned long long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
}

// The threads each worker may use, shared with the workers: they follow it
// between the steps of a conversion (followThreadShare).
class ThreadShare {
public:
    ThreadShare() {
        void* p = ::mmap(nullptr, sizeof(std::atomic<unsigned>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                         -1, 0);
        if (p != MAP_FAILED) share_ = new (p) std::atomic<unsigned>(1);
    }
    ~ThreadShare() {
        if (share_) ::munmap(share_, sizeof(std::atomic<unsigned>));
    }
    ThreadShare(const ThreadShare&) = delete;
    ThreadShare& operator=(const ThreadShare&) = delete;
    std::atomic<unsigned>* get() const { return share_; }
    void set(unsigned threads) {
        if (share_) share_->store(std::max(1u, threads));
    }

private:
    std::atomic<unsigned>* share_ = nullptr;
};

struct Worker {
    int channel;         // the file indexes go out, the reports come back
    std::string folder;  // its temporary files
    std::string received;
    std::optional<std::size_t> file;  // the file it converts now
    std::string output;               // that file's output, or its last one's
    bool told = false;                // told there are no more files
};

// Workers that ended by themselves after their last file, not waited for
// while they give their memory back: reaped by the next batch, or by the
// system once this process has ended.
std::vector<pid_t>& endingWorkers() {
    static std::vector<pid_t> pids;
    return pids;
}

void reapEndingWorkers(bool wait) {
    std::erase_if(endingWorkers(), [&](pid_t pid) {
        pid_t reaped;
        while ((reaped = ::waitpid(pid, nullptr, wait ? 0 : WNOHANG)) < 0 && errno == EINTR) {
        }
        return reaped != 0;
    });
}

}  // namespace

std::vector<std::string> matchPattern(const std::string& pattern) {
    const std::size_t slash = pattern.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : pattern.substr(0, slash));
    const std::string prefix = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    const std::string glob = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    std::vector<std::string> found;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return found;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (::fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
        const std::string path = prefix + name;
        struct stat st{};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) found.push_back(path);
    }
    ::closedir(d);
    std::sort(found.begin(), found.end());
    return found;
}

unsigned usableCores() {
    // The cores this process may run on (taskset, a container's share), not
    // all the machine's: a worker more than cores shares one, and its file
    // ends late.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned long long defaultBatchMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page <= 0) return 1ull << 30;
    return static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(page) / 2;
}

std::vector<FileResult> convertAll(const Request& request, const OutputPlan& plan,
                                   const std::vector<std::string>& inputs, const BatchLimits& limits,
                                   const std::function<void(const FileResult&, std::size_t)>& done,
                                   BatchCounts* counts) {
    std::vector<FileResult> results(inputs.size());
    const unsigned workers = std::max(1u, std::min<unsigned>(limits.workers, static_cast<unsigned>(inputs.size())));
    const unsigned cores = std::max(1u, limits.cores);
    const unsigned long long memory = limits.memory ? limits.memory : defaultBatchMemory();
    BatchCounts seen;
    std::size_t count = 0;
    reapEndingWorkers(true);
    std::map<pid_t, Worker> pool;

    // The largest files first: the batch lasts until its last file is done,
    // and a large file started last would keep the others' cores waiting.
    std::vector<std::size_t> order(inputs.size());
    std::iota(order.begin(), order.end(), 0);
    {
        std::vector<unsigned long long> size(inputs.size(), 0);
        for (std::size_t i = 0; i < inputs.size(); ++i)
            if (struct stat st{}; ::stat(inputs[i].c_str(), &st) == 0) size[i] = static_cast<unsigned long long>(st.st_size);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return size[a] > size[b]; });
    }
    // A worker's memory is known once one has reported; until then each is
    // counted at the library's own limit of pixel memory and a little more.
    unsigned long long largestWorker = kMaxMemory + (64ull << 20);
    bool largestKnown = false;
    auto learnPeak = [&](unsigned long long peak) {
        largestWorker = largestKnown ? std::max(largestWorker, peak) : peak;
        largestKnown = true;
    };
    ThreadShare share;

    auto finish = [&](std::size_t index, FileResult r) {
        results[index] = std::move(r);
        done(results[index], ++count);
    };

    // Two files of the batch must not end in one output, nor an output replace
    // another input of the batch: such a file is refused before any is converted.
    std::vector<bool> refused(inputs.size(), false);
    {
        std::map<std::string, std::size_t> firstWith;
        std::map<std::string, std::size_t> inputAt;
        for (std::size_t i = 0; i < inputs.size(); ++i) inputAt.emplace(inputs[i], i);
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const std::string output = outputNameFor(request, plan, inputs[i]);
            FileResult r;
            r.input = inputs[i];
            r.status = kExitOutputError;
            if (auto other = inputAt.find(output); other != inputAt.end() && other->second != i) {
                r.message = quote(output) + ": is another input of this batch: it is not written over";
            } else if (auto [it, fresh] = firstWith.emplace(output, i); !fresh) {
                r.message = quote(output) + ": is also the output of " + quote(inputs[it->second]) + ": it is written once";
            } else {
                continue;
            }
            refused[i] = true;
            finish(i, std::move(r));
        }
    }
    std::vector<std::size_t> queue;
    for (std::size_t i : order)
        if (!refused[i]) queue.push_back(i);
    std::size_t next = 0;

    // One worker gains nothing from a process of its own: the files are
    // converted here in turn, as they are when no process can be had.
    bool here = workers == 1;
    if (here) keepLargeBlocks();
    unsigned serial = 0;

    auto busy = [&] {
        return static_cast<std::size_t>(
            std::count_if(pool.begin(), pool.end(), [](const auto& e) { return e.second.file.has_value(); }));
    };
    auto idle = [&]() -> Worker* {
        for (auto& [pid, w] : pool)
            if (!w.file && !w.told) return &w;
        return nullptr;
    };
    auto mayStartOne = [&] {
        const auto taking = std::count_if(pool.begin(), pool.end(), [](const auto& e) { return !e.second.told; });
        return static_cast<unsigned>(taking) < workers;
    };
    // Each worker's share of the cores: the same for all, by how many will
    // convert at once from now on.
    auto threadsFor = [&](std::size_t waiting) {
        const std::size_t atOnce = std::min<std::size_t>(workers, busy() + waiting);
        return std::max(1u, cores / static_cast<unsigned>(std::max<std::size_t>(1, atOnce)));
    };
    // Room within the memory for one more file, given to the idle worker `w`
    // or to a new one: what every worker holds now (an idle one what it kept),
    // and, for those converting, at least the most one has needed.
    auto roomFor = [&](const Worker* w) {
        if (busy() == 0) return true;
        unsigned long long held = w ? 0 : largestWorker;
        for (const auto& [pid, v] : pool) {
            const unsigned long long resident = residentBytes(pid);
            held += v.file || &v == w ? std::max(resident, largestWorker) : resident;
        }
        return held <= memory;
    };
    auto startWorker = [&]() -> Worker* {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
        const std::string folder = makeWorkerFolder(serial++);
        pid_t pid = -1;
        {
            SignalsHeld held;
            pid = ::fork();
            if (pid == 0) {
                becomeWorker(folder);
                ::close(ends[0]);
                for (const auto& [other, w] : pool) ::close(w.channel);
                // The library's threads of this worker's share; this process
                // has started no thread of the library's before the fork.
                followThreadShare(share.get());
                serveFiles(ends[1], request, plan, inputs, folder);
            }
            if (pid > 0) workerStarted(pid);
        }
        ::close(ends[1]);
        if (pid < 0) {
            ::close(ends[0]);
            if (!folder.empty()) removeFolderTree(folder.c_str());
            return nullptr;
        }
        ++seen.workersStarted;
        return &pool.emplace(pid, Worker{ends[0], folder, {}, {}, {}, false}).first->second;
    };
    // Gives the waiting files to idle workers and new ones while there is room.
    auto handOut = [&] {
        while (next < queue.size()) {
            if (here) {
                const std::size_t index = queue[next++];
                seen.mostAtOnce = 1;
                finish(index, convertFile(request, plan, inputs[index]));
                continue;
            }
            Worker* w = idle();
            if (!w && !mayStartOne()) return;
            if (!roomFor(w)) return;
            share.set(threadsFor(queue.size() - next));
            if (!w && !(w = startWorker())) {
                // No process to be had: the running workers take the files,
                // or with none, this process does.
                if (!pool.empty()) return;
                here = true;
                keepLargeBlocks();
                continue;
            }
            const std::size_t index = queue[next++];
            if (!sendFile(w->channel, index)) {
                // Gone meanwhile: its end is read below; the file is another's.
                --next;
                w->told = true;
                continue;
            }
            w->file = index;
            w->output = outputNameFor(request, plan, inputs[index]);
            seen.mostAtOnce = std::max(seen.mostAtOnce, static_cast<unsigned>(busy()));
        }
    };
    // The worker has ended (or died): its folder and, if it was killed, what
    // it left beside its output, are removed before its pid can be another's.
    auto ended = [&](std::map<pid_t, Worker>::iterator it) {
        const pid_t pid = it->first;
        Worker& w = it->second;
        ::close(w.channel);
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        const bool abnormal = info.si_code != CLD_EXITED || info.si_status != 0;
        workerEnded(pid, w.folder, w.output, w.file.has_value() || (abnormal && !w.output.empty()));
        int status = 0;
        struct rusage usage{};
        while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        learnPeak(static_cast<unsigned long long>(usage.ru_maxrss) * 1024);
        if (w.file) {
            FileResult r;
            r.input = inputs[*w.file];
            r.status = kExitFailure;
            r.message = quote(r.input) + ": the conversion ended abnormally" +
                        (WIFSIGNALED(status) ? " (signal " + std::to_string(WTERMSIG(status)) + ")" : "");
            finish(*w.file, std::move(r));
        }
        pool.erase(it);
    };

    while (next < queue.size() || !pool.empty()) {
        handOut();
        if (next == queue.size()) {
            // No file left for the idle workers; the converting ones take the
            // cores the finished ones left.
            for (auto& [pid, w] : pool)
                if (!w.file && !w.told) {
                    sendNoMore(w.channel);
                    w.told = true;
                }
            share.set(threadsFor(0));
        }
        if (pool.empty()) continue;
        std::vector<pollfd> fds;
        for (const auto& [pid, w] : pool) fds.push_back({w.channel, POLLIN, 0});
        // A file held back for memory looks again now and then.
        const int timeout = next < queue.size() && (idle() || mayStartOne()) ? 100 : -1;
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
        for (const pollfd& p : fds) {
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            auto it = std::find_if(pool.begin(), pool.end(), [&](const auto& e) { return e.second.channel == p.fd; });
            Worker& w = it->second;
            char buf[1 << 16];
            const ssize_t n = ::read(p.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 && w.told && !w.file) {
                // Its last file done, it is ending: nothing of it is left to remove.
                workerEnded(it->first, w.folder, w.output, false);
                ::close(w.channel);
                endingWorkers().push_back(it->first);
                pool.erase(it);
                continue;
            }
            if (n <= 0) {
                ended(it);
                continue;
            }
            w.received.append(buf, static_cast<std::size_t>(n));
            WorkerReport report;
            while (w.file) {
                const Taken taken = takeReport(w.received, report);
                if (taken == Taken::none) break;
                if (taken == Taken::damaged) {
                    // Not what a worker sends: it is ended, and its file reported so.
                    ::kill(it->first, SIGKILL);
                    break;
                }
                FileResult r = std::move(report.result);
                const std::size_t index = *w.file;
                r.input = inputs[index];
                learnPeak(report.peak);
                w.file.reset();
                // It ends by itself after a file the library holds something of.
                if (!report.goesOn) w.told = true;
                finish(index, std::move(r));
            }
        }
    }
    reapEndingWorkers(false);
    if (counts) *counts = seen;
    return results;
}

}  // namespace kalvine
