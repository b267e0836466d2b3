/*
 * Finds how many bytes the process may use by asking several sources, each of which gives a size
 * and the name of what set it, or nothing, and keeping the smallest. For cgroups, the process's
 * groups are first matched to the mounts that show them, then each is walked up to its mount. A
 * source that cannot be read drops out. The pixel memory and the batch budget are then what is
 * left of a room after a reserve.
 */
#include "converter/system/memory_budget.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace kalvine {
namespace {

// A cgroup file's one number, or "max" (none): nullopt when unreadable or
// unlimited. v1 writes its "unlimited" as a number near 2^63.
std::optional<unsigned long long> numberIn(const std::string& path) {
    std::ifstream in(path);
    std::string word;
    if (!(in >> word) || word == "max") return std::nullopt;
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be digits. The bound of 2^62 keeps v1's unlimited figure from counting
    // as a limit.
    if (error != std::errc() || end != word.data() + word.size() || value >= (1ull << 62)) return std::nullopt;
    return value;
}

// A field of a "name value" file (memory.stat, /proc/meminfo).
std::optional<unsigned long long> fieldIn(const std::string& path, std::string_view name) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        unsigned long long value = 0;
        // A line whose second word is no number is passed over. What follows the number is
        // ignored: "MemAvailable: 2048 kB" gives 2048, and the caller applies the unit.
        if (!(words >> key >> value)) continue;
        if (key.ends_with(':')) key.pop_back();
        if (key == name) return value;
    }
    return std::nullopt;
}

// A path of mountinfo, whose blanks and backslashes are octal escapes.
std::string unescaped(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash without three octal digits after it is kept as it is. "\040" gives 0 * 64 +
        // 4 * 8 + 0 = 32, a blank.
        if (s[i] == '\\' && i + 3 < s.size()) {
            const std::string_view digits = s.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// One memory hierarchy this process is in: where its group lies.
struct Hierarchy {
    bool v2 = false;
    std::string mountPoint;  // the hierarchy's folder as mounted
    std::string group;       // this process's folder inside it
};

// Compares whole entries, so a longer name that contains the word does not match. In "cpu,memory"
// the last entry has no comma after it, so the list's length, 10, ends it; the next start, 11,
// ends the loop.
bool hasWord(std::string_view list, std::string_view word) {
    std::size_t from = 0;
    while (from <= list.size()) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        if (list.substr(from, comma - from) == word) return true;
        from = comma + 1;
    }
    return false;
}

// The groups of /proc/self/cgroup ("4:memory:/a/b", "0::/a/b") placed in
// their mounts of /proc/self/mountinfo.
std::vector<Hierarchy> memoryHierarchies(const MachineFiles& files) {
    std::string v1Path, v2Path;
    bool v1 = false, v2 = false;
    {
        std::ifstream in(files.cgroups);
        std::string line;
        while (std::getline(in, line)) {
            const std::size_t a = line.find(':'), b = a == std::string::npos ? a : line.find(':', a + 1);
            if (b == std::string::npos) continue;
            const std::string_view id(line.data(), a), controllers(line.data() + a + 1, b - a - 1);
            const std::string path = line.substr(b + 1);
            if (id == "0" && controllers.empty()) {
                v2 = true;
                v2Path = path;
            } else if (hasWord(controllers, "memory")) {
                v1 = true;
                v1Path = path;
            }
        }
    }
    std::vector<Hierarchy> found;
    std::ifstream in(files.mountInfo);
    std::string line;
    while (std::getline(in, line)) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        // The number of optional fields varies, so the later fields are counted from the dash.
        // Three words must follow it, as dash[3] is read below.
        const auto dash = std::find(w.begin(), w.end(), "-");
        if (w.size() < 5 || dash == w.end() || w.end() - dash < 4) continue;
        const std::string& type = dash[1];
        const bool isV1 = type == "cgroup" && v1 && hasWord(dash[3], "memory");
        const bool isV2 = type == "cgroup2" && v2;
        if (!isV1 && !isV2) continue;
        const std::string root = unescaped(w[3]), mountPoint = unescaped(w[4]);
        std::string group = isV1 ? v1Path : v2Path;
        // A mount of a group below the hierarchy's root (a container's) shows
        // the groups below it; a group outside it cannot be read.
        if (root != "/") {
            if (!group.starts_with(root)) continue;
            // With the root "/box", the group "/box/job" becomes "/job", its path under the mount
            // point. A group equal to the root becomes empty, which hierarchyRoom() reads as the
            // mount's own folder.
            group = group.substr(root.size());
        }
        found.push_back({isV2, files.root + mountPoint, group});
    }
    return found;
}

// The room under one group's limits and its parents', up to the mount.
std::optional<MemoryRoom> hierarchyRoom(const Hierarchy& h) {
    std::optional<MemoryRoom> least;
    std::string group = h.group;
    // From "/a/b" the passes read "/a/b", "/a" and the mount's own folder, since a parent's limit
    // binds the groups below it too.
    for (;;) {
        while (group.size() > 1 && group.back() == '/') group.pop_back();
        const std::string dir = h.mountPoint + (group == "/" ? "" : group);
        const auto consider = [&](const char* file, std::optional<unsigned long long> limit,
                                  std::optional<unsigned long long> usage, const char* cacheField) {
            if (!limit) return;
            // A usage that cannot be read counts as 0, which leaves the whole limit as room.
            unsigned long long used = usage.value_or(0);
            const unsigned long long cache = fieldIn(dir + "/memory.stat", cacheField).value_or(0);
            // Both subtractions stop at 0, where unsigned values would wrap. With a limit of 2048
            // MiB and 1536 in use, 512 of it inactive cache, the room is 2048 - 1024 = 1024 MiB.
            used -= std::min(used, cache);
            const unsigned long long room = *limit - std::min(*limit, used);
            if (!least || room < least->bytes) least = MemoryRoom{room, std::string("the memory cgroup's ") + file};
        };
        if (h.v2) {
            const auto current = numberIn(dir + "/memory.current");
            consider("memory.max", numberIn(dir + "/memory.max"), current, "inactive_file");
            consider("memory.high", numberIn(dir + "/memory.high"), current, "inactive_file");
        } else {
            consider("memory.limit_in_bytes", numberIn(dir + "/memory.limit_in_bytes"),
                     numberIn(dir + "/memory.usage_in_bytes"), "total_inactive_file");
        }
        if (group.empty() || group == "/") break;
        const std::size_t slash = group.rfind('/');
        group = slash == 0 || slash == std::string::npos ? "/" : group.substr(0, slash);
    }
    return least;
}

// "4096" gives 4 GiB, while a number with a unit goes to parseSize(). Zero counts as not given.
// The bound of 2^40 keeps the shift by 20 within 64 bits.
std::optional<unsigned long long> megabytes(const char* text) {
    if (!text || !*text) return std::nullopt;
    // Slurm writes its memory in megabytes, with no unit.
    const std::string s = text;
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || value == 0 || value > (1ull << 40)) return std::nullopt;
    if (end != s.data() + s.size()) return parseSize(s);
    return value << 20;
}

}  // namespace

// A process can be in a v1 and a v2 hierarchy at once and is held by the limits of both, so the
// least room counts.
std::optional<MemoryRoom> cgroupRoom(const MachineFiles& files) {
    std::optional<MemoryRoom> least;
    for (const Hierarchy& h : memoryHierarchies(files))
        if (const auto room = hierarchyRoom(h); room && (!least || room->bytes < least->bytes)) least = room;
    return least;
}

std::optional<MemoryRoom> availableMemory(const MachineFiles& files) {
    const auto kib = fieldIn(files.memInfo, "MemAvailable");
    if (!kib) return std::nullopt;
    return MemoryRoom{*kib << 10, "available memory"};
}

// The figure for the node wins when both are set. Per CPU, 2048 with 4 CPUs gives 8 GiB; a CPU
// count of 0 is taken as 1.
std::optional<MemoryRoom> slurmMemory(const Environment& environment) {
    if (const auto node = megabytes(environment("SLURM_MEM_PER_NODE"))) return MemoryRoom{*node, "SLURM_MEM_PER_NODE"};
    if (const auto cpu = megabytes(environment("SLURM_MEM_PER_CPU"))) {
        const unsigned long long cpus = wholeNumber(environment("SLURM_CPUS_ON_NODE")).value_or(1);
        return MemoryRoom{*cpu * std::max(1ull, cpus), "SLURM_MEM_PER_CPU"};
    }
    return std::nullopt;
}

// The number must come first, with no blank before it. "1.5GiB" splits into 1.5 and "GiB", which
// is cut to "G"; that is at index 2 of the units, so the scale is 2^30 and the result 1610612736.
std::optional<unsigned long long> parseSize(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Written as !(value > 0) so that a NaN, which from_chars can read, is refused along with zero
    // and negative numbers.
    if (error != std::errc() || end == text.data() || !(value > 0)) return std::nullopt;
    std::string_view unit(end, static_cast<std::size_t>(text.data() + text.size() - end));
    if (unit.ends_with("iB"))
        unit.remove_suffix(2);
    else if (unit.size() == 2 && unit.back() == 'B')
        unit.remove_suffix(1);
    static constexpr std::string_view kUnits = "KMGT";
    double scale = 1;
    if (unit.size() == 1 && unit != "B") {
        const char u = static_cast<char>(unit[0] & ~0x20);
        const std::size_t at = kUnits.find(u);
        if (at == std::string_view::npos) return std::nullopt;
        scale = std::ldexp(1.0, 10 * static_cast<int>(at + 1));
    } else if (!unit.empty() && unit != "B") {
        return std::nullopt;
    }
    const double bytes = value * scale;
    // Less than one byte is refused, so a result is never 0. The upper bound also stops infinity
    // and keeps the cast below in range.
    if (bytes < 1 || bytes > std::ldexp(1.0, 62)) return std::nullopt;
    return static_cast<unsigned long long>(bytes);
}

// Units stop at TiB, and one decimal is shown below 10: 1536 gives "1.5 KiB".
std::string sizeText(unsigned long long bytes) {
    static constexpr const char* kUnits[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    if (unit == 0)
        std::snprintf(text, sizeof text, "%llu bytes", bytes);
    else if (value < 10)
        std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    else
        std::snprintf(text, sizeof text, "%.0f %s", value, kUnits[unit]);
    return text;
}

MemoryRoom memoryRoom(const MachineFiles& files, const Environment& environment) {
    MemoryRoom least{1ull << 30, "a guess of 1 GiB (the machine's memory could not be read)"};
    // Until a source answers, the figure is only a guess, so the first answer replaces it even
    // when it is larger.
    bool known = false;
    for (const auto& room : {cgroupRoom(files), slurmMemory(environment), availableMemory(files)})
        if (room && (!known || room->bytes < least.bytes)) {
            least = *room;
            known = true;
        }
    // Compared last, so that it can also lower the guess.
    if (const char* given = environment("KALVINE_MEMORY"); given && *given)
        if (const auto bytes = parseSize(given); bytes && *bytes < least.bytes)
            least = MemoryRoom{*bytes, "KALVINE_MEMORY"};
    return least;
}

// Measured at the first call and kept: a later measurement would count what the process itself has
// taken since as used.
const MemoryRoom& memoryRoom() {
    static const MemoryRoom room = memoryRoom(MachineFiles{}, processEnvironment());
    return room;
}

std::string memoryVariableProblem(const Environment& environment) {
    const char* given = environment("KALVINE_MEMORY");
    if (!given || !*given || parseSize(given)) return {};
    return std::string("KALVINE_MEMORY=") + given + " is not a size (such as 2G or 512M): it has no effect";
}

// A fixed part and a sixteenth of the room: for 1 GiB, 64 + 64 = 128 MiB.
unsigned long long memoryReserve(unsigned long long room) { return (64ull << 20) + room / 16; }

// A small room can be less than its reserve, hence the comparison before the subtraction. A room
// of 1 GiB leaves 896 MiB, if the ceiling allows it. The lower bound is itself held to the
// ceiling, because std::clamp needs its bounds in order.
unsigned long long pixelMemoryFor(const MemoryRoom& room, unsigned long long ceiling) {
    const unsigned long long reserve = memoryReserve(room.bytes);
    const unsigned long long left = room.bytes > reserve ? room.bytes - reserve : 0;
    return std::clamp(left, std::min(ceiling, 64ull << 20), ceiling);
}

// The same subtraction and floor as pixelMemoryFor(), with no ceiling: 8 GiB leaves 8192 - 576 =
// 7616 MiB.
unsigned long long batchBudgetFor(const MemoryRoom& room) {
    const unsigned long long reserve = memoryReserve(room.bytes);
    return std::max(room.bytes > reserve ? room.bytes - reserve : 0, 64ull << 20);
}

}  // namespace kalvine
