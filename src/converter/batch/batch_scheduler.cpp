// The batch's scheduler: each file of a batch is converted in a worker
// process forked from this one (no exec), up to one per core this process
// may run on; a worker takes one file after another, sent each one's index,
// until none is left. Threads in one process would share the library's
// process-wide pixel-memory limit, and a dozen photographs at once would
// spill their pixels to disk; processes each get the whole limit and one
// image's memory. A worker keeps the blocks of a file's pixel cache for the
// next (glibc would give them back, and faulting 48 MB in again costs a
// sixth of a 6 MP photograph's conversion), and goes on only when the
// library holds nothing of the last file: else, and after a worker is
// killed or crashes, the next file is a fresh worker's.
#include "converter/batch/batch.h"

#include "converter/batch/batch_worker.h"
#include "converter/batch/file_costs.h"
#include "converter/batch/output_clashes.h"
#include "converter/system/failure.h"
#include "converter/system/large_blocks.h"
#include "converter/system/library.h"
#include "converter/system/memory_budget.h"
#include "converter/system/parallel_rows.h"
#include "converter/system/private_folder.h"
#include "converter/system/quoted.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <map>
#include <new>
#include <numeric>
#include <optional>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
        void* p = ::mmap(nullptr, sizeof(std::atomic<unsigned>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1,
                         0);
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

using Done = std::function<void(const FileResult&, std::size_t)>;
using Pool = std::map<pid_t, Worker>;

// One batch, from the files' order to the last worker's end.
class BatchScheduler {
public:
    BatchScheduler(const Request& request, const OutputPlan& plan, const std::vector<std::string>& inputs,
                   const std::vector<std::string>& batch, const BatchLimits& limits, const Done& done)
        : request_(request),
          plan_(plan),
          inputs_(inputs),
          batch_(batch),
          done_(done),
          results_(inputs.size()),
          workers_(std::max(1u, std::min<unsigned>(limits.workers, static_cast<unsigned>(inputs.size())))),
          cores_(std::max(1u, limits.cores)),
          memory_(limits.memory ? limits.memory : batchBudgetFor(memoryRoom())),
          here_(workers_ == 1) {}

    std::vector<FileResult> run(BatchCounts* counts);

private:
    // Before any file is converted.
    std::vector<std::size_t> largestFirst() const;
    std::vector<bool> refuseSharedOutputs();
    void refuseTooLarge(std::vector<bool>& refused);
    void finish(std::size_t index, FileResult result);
    void learnPeak(unsigned long long peak);

    // The pool of workers.
    std::size_t busy() const;
    Worker* idle();
    bool mayStartOne() const;
    unsigned threadsFor(std::size_t waiting) const;
    unsigned long long costOf(std::size_t file) const;
    bool roomFor(const Worker* w, std::size_t file) const;
    Worker* startWorker();

    // Handing out files and hearing back.
    void convertHere();
    void handOut();
    void tellIdleNoMore();
    void waitForWorkers();
    void read(Pool::iterator it);
    void takeReports(Pool::iterator it);
    void leave(Pool::iterator it);
    void ended(Pool::iterator it);

    const Request& request_;
    const OutputPlan& plan_;
    const std::vector<std::string>& inputs_;
    const std::vector<std::string>& batch_;  // the whole batch the inputs are of
    const Done& done_;
    std::vector<FileResult> results_;
    std::vector<MemoryEstimate> costs_;  // each file's, from its header
    const unsigned workers_, cores_;
    const unsigned long long memory_;

    BatchCounts seen_;
    std::size_t count_ = 0;  // results so far
    Pool pool_;
    std::vector<std::size_t> queue_;  // the files to convert, in their order
    std::size_t next_ = 0;            // the next of them to hand out
    // A file whose header says nothing of its cost is counted at the most a
    // worker has needed; until one has reported, at a photograph's 256 MiB
    // of pixels and a little more, or at its share of the budget when that is less.
    unsigned long long largestWorker_ = std::min<unsigned long long>((256ull << 20) + (64ull << 20),
                                                                     memory_ / workers_);
    bool largestKnown_ = false;
    ThreadShare share_;
    // One worker gains nothing from a process of its own: the files are
    // converted here in turn, as they are when no process can be had.
    bool here_;
    unsigned serial_ = 0;  // workers started, for their folders' names
};

std::vector<FileResult> BatchScheduler::run(BatchCounts* counts) {
    reapEndingWorkers(true);
    costs_ = fileCosts(inputs_, request_, plan_);
    std::vector<bool> refused = refuseSharedOutputs();
    refuseTooLarge(refused);
    for (std::size_t i : largestFirst())
        if (!refused[i]) queue_.push_back(i);
    if (here_) keepLargeBlocks();
    while (next_ < queue_.size() || !pool_.empty()) {
        handOut();
        if (next_ == queue_.size()) tellIdleNoMore();
        if (!pool_.empty()) waitForWorkers();
    }
    reapEndingWorkers(false);
    if (counts) *counts = seen_;
    return std::move(results_);
}

// The largest files first: the batch lasts until its last file is done, and
// a large file started last would keep the others' cores waiting.
std::vector<std::size_t> BatchScheduler::largestFirst() const {
    std::vector<std::size_t> order(inputs_.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<unsigned long long> size(inputs_.size(), 0);
    for (std::size_t i = 0; i < inputs_.size(); ++i)
        if (struct stat st{}; ::stat(inputs_[i].c_str(), &st) == 0)
            size[i] = static_cast<unsigned long long>(st.st_size);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return size[a] > size[b]; });
    return order;
}

// A file whose output another file of the batch makes, or that would
// replace another input of it, is refused before any is converted.
std::vector<bool> BatchScheduler::refuseSharedOutputs() {
    std::vector<bool> refused(inputs_.size(), false);
    const std::vector<std::string> clashes = outputClashes(request_, plan_, inputs_, batch_);
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        if (clashes[i].empty()) continue;
        FileResult r;
        r.input = inputs_[i];
        r.status = kExitOutputError;
        r.message = clashes[i];
        refused[i] = true;
        finish(i, std::move(r));
    }
    return refused;
}

// A file that cannot be converted even alone in the memory this process may
// use is refused before any is converted, naming the memory it needs.
void BatchScheduler::refuseTooLarge(std::vector<bool>& refused) {
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        if (refused[i]) continue;
        if (auto r = refusedForMemory(inputs_[i], costs_[i], memoryRoom())) {
            refused[i] = true;
            finish(i, std::move(*r));
        }
    }
}

void BatchScheduler::finish(std::size_t index, FileResult result) {
    results_[index] = std::move(result);
    done_(results_[index], ++count_);
}

void BatchScheduler::learnPeak(unsigned long long peak) {
    largestWorker_ = largestKnown_ ? std::max(largestWorker_, peak) : peak;
    largestKnown_ = true;
}

std::size_t BatchScheduler::busy() const {
    return static_cast<std::size_t>(
        std::count_if(pool_.begin(), pool_.end(), [](const auto& e) { return e.second.file.has_value(); }));
}

Worker* BatchScheduler::idle() {
    for (auto& [pid, w] : pool_)
        if (!w.file && !w.told) return &w;
    return nullptr;
}

bool BatchScheduler::mayStartOne() const {
    const auto taking = std::count_if(pool_.begin(), pool_.end(), [](const auto& e) { return !e.second.told; });
    return static_cast<unsigned>(taking) < workers_;
}

// Each worker's share of the cores: the same for all, by how many will
// convert at once from now on.
unsigned BatchScheduler::threadsFor(std::size_t waiting) const {
    const std::size_t atOnce = std::min<std::size_t>(workers_, busy() + waiting);
    return std::max(1u, cores_ / static_cast<unsigned>(std::max<std::size_t>(1, atOnce)));
}

unsigned long long BatchScheduler::costOf(std::size_t file) const {
    return costs_[file].known ? costs_[file].bytes : largestWorker_;
}

// Room within the memory for `file`, given to the idle worker `w` or to a
// new one: what every worker holds now (an idle one what it kept), and, for
// those converting, at least what their files' headers say they cost.
bool BatchScheduler::roomFor(const Worker* w, std::size_t file) const {
    if (busy() == 0) return true;
    unsigned long long held = w ? 0 : costOf(file);
    for (const auto& [pid, v] : pool_) {
        const unsigned long long resident = residentBytes(pid);
        if (v.file)
            held += std::max(resident, costOf(*v.file));
        else
            held += &v == w ? std::max(resident, costOf(file)) : resident;
    }
    return held <= memory_;
}

Worker* BatchScheduler::startWorker() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
    const std::string folder = makeWorkerFolder(serial_++);
    pid_t pid = -1;
    {
        SignalsHeld held;
        pid = ::fork();
        if (pid == 0) {
            becomeWorker(folder);
            ::close(ends[0]);
            for (const auto& [other, w] : pool_) ::close(w.channel);
            // The library's threads of this worker's share; this process
            // has started no thread of the library's before the fork.
            followThreadShare(share_.get());
            serveFiles(ends[1], request_, plan_, inputs_, folder);
        }
        if (pid > 0) workerStarted(pid);
    }
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        if (!folder.empty()) removeFolderTree(folder.c_str());
        return nullptr;
    }
    ++seen_.workersStarted;
    return &pool_.emplace(pid, Worker{ends[0], folder, {}, {}, {}, false}).first->second;
}

void BatchScheduler::convertHere() {
    const std::size_t index = queue_[next_++];
    seen_.mostAtOnce = 1;
    finish(index, convertFile(request_, plan_, inputs_[index]));
}

// Gives the waiting files to idle workers and new ones while there is room.
void BatchScheduler::handOut() {
    while (next_ < queue_.size()) {
        if (here_) {
            convertHere();
            continue;
        }
        Worker* w = idle();
        if (!w && !mayStartOne()) return;
        if (!roomFor(w, queue_[next_])) return;
        share_.set(threadsFor(queue_.size() - next_));
        if (!w && !(w = startWorker())) {
            // No process to be had: the running workers take the files, or
            // with none, this process does.
            if (!pool_.empty()) return;
            here_ = true;
            keepLargeBlocks();
            continue;
        }
        const std::size_t index = queue_[next_++];
        if (!sendFile(w->channel, index)) {
            // Gone meanwhile: its end is read below; the file is another's.
            --next_;
            w->told = true;
            continue;
        }
        w->file = index;
        w->output = outputNameFor(request_, plan_, inputs_[index]);
        seen_.mostAtOnce = std::max(seen_.mostAtOnce, static_cast<unsigned>(busy()));
    }
}

// No file left for the idle workers; the converting ones take the cores the
// finished ones left.
void BatchScheduler::tellIdleNoMore() {
    for (auto& [pid, w] : pool_)
        if (!w.file && !w.told) {
            sendNoMore(w.channel);
            w.told = true;
        }
    share_.set(threadsFor(0));
}

void BatchScheduler::waitForWorkers() {
    std::vector<pollfd> fds;
    for (const auto& [pid, w] : pool_) fds.push_back({w.channel, POLLIN, 0});
    // A file held back for memory looks again now and then.
    const int timeout = next_ < queue_.size() && (idle() || mayStartOne()) ? 100 : -1;
    if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
        // Nothing can be heard of any worker: each is ended, its file
        // reported, and the files left are converted here.
        for (const auto& [pid, w] : pool_) ::kill(pid, SIGKILL);
        while (!pool_.empty()) ended(pool_.begin());
        here_ = true;
        keepLargeBlocks();
        return;
    }
    for (const pollfd& p : fds) {
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        read(std::find_if(pool_.begin(), pool_.end(), [&](const auto& e) { return e.second.channel == p.fd; }));
    }
}

void BatchScheduler::read(Pool::iterator it) {
    Worker& w = it->second;
    char buf[1 << 16];
    const ssize_t n = ::read(w.channel, buf, sizeof buf);
    if (n < 0 && errno == EINTR) return;
    if (n <= 0 && w.told && !w.file) return leave(it);
    if (n <= 0) return ended(it);
    w.received.append(buf, static_cast<std::size_t>(n));
    takeReports(it);
}

void BatchScheduler::takeReports(Pool::iterator it) {
    Worker& w = it->second;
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
        r.input = inputs_[index];
        learnPeak(report.peak);
        w.file.reset();
        // It ends by itself after a file the library holds something of.
        if (!report.goesOn) w.told = true;
        finish(index, std::move(r));
    }
}

// Its last file done, it is ending: nothing of it is left to remove.
void BatchScheduler::leave(Pool::iterator it) {
    workerEnded(it->first, it->second.folder, it->second.output, false);
    ::close(it->second.channel);
    endingWorkers().push_back(it->first);
    pool_.erase(it);
}

// The worker has ended (or died): its folder and, if it was killed, what it
// left beside its output, are removed before its pid can be another's.
void BatchScheduler::ended(Pool::iterator it) {
    const pid_t pid = it->first;
    Worker& w = it->second;
    ::close(w.channel);
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    const bool abnormal = info.si_code != CLD_EXITED || info.si_status != 0;
    workerEnded(pid, w.folder, w.output, w.file.has_value() || (abnormal && !w.output.empty()));
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    learnPeak(static_cast<unsigned long long>(usage.ru_maxrss) * 1024);
    if (w.file) {
        FileResult r;
        r.input = inputs_[*w.file];
        r.status = kExitFailure;
        r.message = quote(r.input) + ": the conversion ended abnormally" +
                    (WIFSIGNALED(status) ? " (signal " + std::to_string(WTERMSIG(status)) + ")" : "");
        finish(*w.file, std::move(r));
    }
    pool_.erase(it);
}

}  // namespace

std::vector<FileResult> convertAll(const Request& request, const OutputPlan& plan,
                                   const std::vector<std::string>& inputs, const BatchLimits& limits,
                                   const std::function<void(const FileResult&, std::size_t)>& done, BatchCounts* counts,
                                   const std::vector<std::string>* batch) {
    return BatchScheduler(request, plan, inputs, batch ? *batch : inputs, limits, done).run(counts);
}

}  // namespace kalvine
