// Each file of a batch is converted in a process of its own, forked from
// this one, up to one per core. Threads in one process would share the
// library's process-wide pixel-memory limit (Debian's policy caps it at
// 256 MiB), and a dozen photographs at once spill their pixels to disk;
// processes each get the whole limit and one image's memory.
#include "converter/batch.h"

#include "converter/failure.h"
#include "converter/library.h"
#include "converter/parallel_rows.h"
#include "converter/private_folder.h"
#include "converter/quoted.h"

#include <Magick++.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <numeric>
#include <sys/mman.h>
#include <sys/resource.h>
#include <dirent.h>
#include <fnmatch.h>
#include <map>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

namespace kalvine {
namespace {

// A result travels from the worker as fields ended by '\0'; a list's items
// are ended by '\x1f' within their field.
void putField(std::string& out, const std::string& s) {
    out += s;
    out.push_back('\0');
}

void putList(std::string& out, const std::vector<std::string>& items) {
    std::string joined;
    for (const std::string& s : items) joined += s + '\x1f';
    putField(out, joined);
}

std::string encode(const FileResult& r) {
    std::string out;
    putField(out, std::to_string(r.status));
    putField(out, r.output);
    putField(out, r.message);
    putField(out, r.statistics);
    putList(out, r.report.done);
    putList(out, r.report.warnings);
    putField(out, std::to_string(r.width));
    putField(out, std::to_string(r.height));
    putField(out, std::to_string(r.seconds));
    return out;
}

bool decode(const std::string& bytes, FileResult& r) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0') {
            fields.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    if (fields.size() != 9) return false;
    auto list = [](const std::string& s) {
        std::vector<std::string> items;
        std::size_t from = 0;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i] == '\x1f') {
                items.push_back(s.substr(from, i - from));
                from = i + 1;
            }
        return items;
    };
    try {
        r.status = std::stoi(fields[0]);
        r.output = fields[1];
        r.message = fields[2];
        r.statistics = fields[3];
        r.report.done = list(fields[4]);
        r.report.warnings = list(fields[5]);
        r.width = std::stoul(fields[6]);
        r.height = std::stoul(fields[7]);
        r.seconds = std::stod(fields[8]);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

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
    std::size_t index;
    int fd;
    std::string folder;  // its temporary files
    std::string received;
};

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

unsigned long long defaultBatchMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page <= 0) return 1ull << 30;
    return static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(page) / 2;
}

std::vector<FileResult> convertAll(const Request& request, const OutputPlan& plan,
                                   const std::vector<std::string>& inputs, const BatchLimits& limits,
                                   const std::function<void(const FileResult&, std::size_t)>& done,
                                   unsigned* mostAtOnce) {
    std::vector<FileResult> results(inputs.size());
    const unsigned workers = std::max(1u, std::min<unsigned>(limits.workers, static_cast<unsigned>(inputs.size())));
    const unsigned cores = std::max(1u, limits.cores);
    const unsigned long long memory = limits.memory ? limits.memory : defaultBatchMemory();
    std::size_t next = 0, count = 0;
    std::map<pid_t, Worker> running;
    if (mostAtOnce) *mostAtOnce = 0;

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
    // A worker's memory is known once one has ended; until then each is
    // counted at the library's own limit of pixel memory and a little more.
    unsigned long long largestWorker = kMaxMemory + (64ull << 20);
    bool largestKnown = false;
    ThreadShare share;

    auto finish = [&](std::size_t index, FileResult r) {
        results[index] = std::move(r);
        done(results[index], ++count);
    };
    // Each worker's share of the cores: the same for all, by how many will
    // run at once from now on.
    auto threadsFor = [&](std::size_t waiting) {
        const std::size_t atOnce = std::min<std::size_t>(workers, running.size() + waiting);
        return std::max(1u, cores / static_cast<unsigned>(std::max<std::size_t>(1, atOnce)));
    };
    auto start = [&](std::size_t index, std::size_t waiting) {
        int fds[2];
        pid_t pid = -1;
        // One worker gains nothing from a process of its own.
        std::string folder;
        share.set(threadsFor(waiting));
        if (workers > 1 && ::pipe2(fds, O_CLOEXEC) == 0) {
            folder = makeWorkerFolder(index);
            SignalsHeld held;
            pid = ::fork();
            if (pid == 0) {
                becomeWorker(folder);
                ::close(fds[0]);
                // The library's threads of this worker's share; this process
                // has started no thread of the library's before the fork.
                followThreadShare(share.get());
                writeAll(fds[1], encode(convertFile(request, plan, inputs[index])));
                ::_exit(0);
            }
            ::close(fds[1]);
            if (pid < 0) ::close(fds[0]);
            if (pid > 0) workerStarted(pid);
        }
        if (pid < 0) {
            // No process to be had: the file is converted here.
            finish(index, convertFile(request, plan, inputs[index]));
            return;
        }
        running.emplace(pid, Worker{index, fds[0], folder, {}});
        if (mostAtOnce) *mostAtOnce = std::max<unsigned>(*mostAtOnce, static_cast<unsigned>(running.size()));
    };
    // Room for one more worker within the memory: what the running ones hold
    // now and the most one has needed.
    auto roomForOneMore = [&] {
        if (running.empty()) return true;
        // A worker just started holds little yet: each counts as the largest
        // one seen, or as what it holds when that is more.
        unsigned long long held = 0;
        for (const auto& [pid, w] : running) held += std::max(residentBytes(pid), largestWorker);
        return held + largestWorker <= memory;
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
    while (next < queue.size() || !running.empty()) {
        while (next < queue.size() && running.size() < workers && roomForOneMore()) {
            const std::size_t index = queue[next++];
            start(index, queue.size() - next + 1);
        }
        if (running.empty()) continue;
        // The files left fit fewer workers than cores: the running ones take
        // the cores the finished ones left.
        if (next == queue.size()) share.set(threadsFor(0));
        std::vector<pollfd> fds;
        for (const auto& [pid, w] : running) fds.push_back({w.fd, POLLIN, 0});
        // A worker held back for memory looks again now and then.
        const int timeout = next < queue.size() && running.size() < workers ? 100 : -1;
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
        for (const pollfd& p : fds) {
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            auto it = std::find_if(running.begin(), running.end(), [&](const auto& e) { return e.second.fd == p.fd; });
            char buf[4096];
            const ssize_t n = ::read(p.fd, buf, sizeof buf);
            if (n > 0) {
                it->second.received.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // The worker has finished (or died): take its result, and what it
            // left if it was killed, before its pid can be another's.
            ::close(p.fd);
            FileResult r;
            r.input = inputs[it->second.index];
            const bool decoded = decode(it->second.received, r);
            siginfo_t ended{};
            while (::waitid(P_PID, static_cast<id_t>(it->first), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
            }
            const bool killed = !decoded || ended.si_code != CLD_EXITED || ended.si_status != 0;
            workerEnded(it->first, it->second.folder, outputNameFor(request, plan, r.input), killed);
            int status = 0;
            struct rusage usage{};
            while (::wait4(it->first, &status, 0, &usage) < 0 && errno == EINTR) {
            }
            const unsigned long long peak = static_cast<unsigned long long>(usage.ru_maxrss) * 1024;
            largestWorker = largestKnown ? std::max(largestWorker, peak) : peak;
            largestKnown = true;
            if (!decoded) {
                r.status = kExitFailure;
                r.message = quote(r.input) + ": the conversion ended abnormally" +
                            (WIFSIGNALED(status) ? " (signal " + std::to_string(WTERMSIG(status)) + ")" : "");
            }
            const std::size_t index = it->second.index;
            running.erase(it);
            finish(index, std::move(r));
        }
    }
    return results;
}

}  // namespace kalvine
