#include "converter/batch/batch_worker.h"

#include "converter/system/large_blocks.h"

#include "converter/system/parallel_rows.h"
#include "converter/system/whole_io.h"

#include <Magick++.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kalvine {
namespace {

// A report travels as fields ended by '\0'; a list's items are ended by
// '\x1f' within their field. No field holds a '\0': names cannot, and the
// library's messages are made printable.
constexpr std::size_t kFields = 11;

void putField(std::string& out, const std::string& s) {
    out += s;
    out.push_back('\0');
}

void putList(std::string& out, const std::vector<std::string>& items) {
    std::string joined;
    for (const std::string& s : items) joined += s + '\x1f';
    putField(out, joined);
}

std::vector<std::string> listOf(const std::string& s) {
    std::vector<std::string> items;
    std::size_t from = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\x1f') {
            items.push_back(s.substr(from, i - from));
            from = i + 1;
        }
    return items;
}

// The next file's index; false when the batch has no more (or is gone).
bool receiveFile(int channel, std::uint64_t& index) {
    auto* bytes = reinterpret_cast<unsigned char*>(&index);
    std::size_t got = 0;
    while (got < sizeof index) {
        const ssize_t n = ::recv(channel, bytes + got, sizeof index - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The batch hears of the end at once, and whoever reads its output to the
// end: the channel and the streams would close only once this process's
// memory is given back, which takes a large worker 10 ms.
[[noreturn]] void end(int channel) {
    ::close(channel);
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::close(stream);
    ::_exit(0);
}

std::size_t entriesIn(const char* path) {
    DIR* d = ::opendir(path);
    if (!d) return 0;
    std::size_t n = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") ++n;
    }
    ::closedir(d);
    return n;
}

}  // namespace

std::string encodeReport(const WorkerReport& report) {
    const FileResult& r = report.result;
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
    putField(out, std::to_string(report.peak));
    putField(out, report.goesOn ? "1" : "0");
    return out;
}

Taken takeReport(std::string& received, WorkerReport& report) {
    std::vector<std::string> fields;
    std::size_t start = 0, end = 0;
    for (std::size_t i = 0; i < received.size() && fields.size() < kFields; ++i)
        if (received[i] == '\0') {
            fields.push_back(received.substr(start, i - start));
            start = end = i + 1;
        }
    if (fields.size() < kFields) return Taken::none;
    received.erase(0, end);
    WorkerReport taken;
    FileResult& r = taken.result;
    try {
        r.status = std::stoi(fields[0]);
        r.output = fields[1];
        r.message = fields[2];
        r.statistics = fields[3];
        r.report.done = listOf(fields[4]);
        r.report.warnings = listOf(fields[5]);
        r.width = std::stoul(fields[6]);
        r.height = std::stoul(fields[7]);
        r.seconds = std::stod(fields[8]);
        taken.peak = std::stoull(fields[9]);
        taken.goesOn = fields[10] == "1";
    } catch (const std::exception&) {
        return Taken::damaged;
    }
    report = std::move(taken);
    return Taken::report;
}

bool sendFile(int channel, std::size_t index) {
    const std::uint64_t value = index;
    // A worker that is gone must not end the batch with SIGPIPE.
    return ::send(channel, &value, sizeof value, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof value);
}

void sendNoMore(int channel) { ::shutdown(channel, SHUT_WR); }

Holdings holdingsNow(const std::string& folder) {
    Holdings h;
    h.memory = MagickCore::GetMagickResource(MagickCore::MemoryResource);
    h.map = MagickCore::GetMagickResource(MagickCore::MapResource);
    h.disk = MagickCore::GetMagickResource(MagickCore::DiskResource);
    h.files = MagickCore::GetMagickResource(MagickCore::FileResource);
    h.descriptors = entriesIn("/proc/self/fd");
    h.folderEmpty = folder.empty() || entriesIn(folder.c_str()) == 0;
    h.blocks = largeBlocksInUse();
    return h;
}

bool mayGoOn(const Holdings& before, const Holdings& after) {
    // The library's MagickResourceInfinity, a macro that names its types unqualified.
    constexpr MagickCore::MagickSizeType kNoLimit = ~MagickCore::MagickSizeType(0) >> 1;
    return after == before && MagickCore::GetMagickResourceLimit(MagickCore::TimeResource) == kNoLimit;
}

void serveFiles(int channel, const Request& request, const OutputPlan& plan, const std::vector<std::string>& inputs,
                const std::string& folder) {
    keepLargeBlocks();
    const Holdings before = holdingsNow(folder);
    for (;;) {
        std::uint64_t index = 0;
        if (!receiveFile(channel, index) || index >= inputs.size()) end(channel);
        // The cores the batch gives each worker by now.
        takeThreadShare();
        WorkerReport report;
        report.result = convertFile(request, plan, inputs[index]);
        report.goesOn = mayGoOn(before, holdingsNow(folder));
        struct rusage usage {};
        if (::getrusage(RUSAGE_SELF, &usage) == 0)
            report.peak = static_cast<unsigned long long>(usage.ru_maxrss) * 1024;
        (void)writeAll(channel, encodeReport(report));  // a batch that is gone hears nothing
        if (!report.goesOn) end(channel);
    }
}

}  // namespace kalvine
