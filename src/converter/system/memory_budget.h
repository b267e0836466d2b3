// The memory this process may use, as the machine gives it: the least of its
// memory cgroup's room (v1 memory.limit_in_bytes, v2 memory.max and
// memory.high, of its own group and every group above it), the memory a
// Slurm job was given, the memory available on the machine, and what
// KALVINE_MEMORY lowers it to. The library's pixel memory, a batch's budget
// and its number of workers all follow from it.
#pragma once

#include "converter/system/environment.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kalvine {

struct MemoryRoom {
    unsigned long long bytes = 0;  // what may be used from now on
    std::string source;            // what set it: "the memory cgroup's memory.max", "available memory"...
};

// Where the machine's figures are read: the system's own files, or a test's
// copies of them (`root` is put before every mount point read from `mountInfo`).
struct MachineFiles {
    std::string cgroups = "/proc/self/cgroup";
    std::string mountInfo = "/proc/self/mountinfo";
    std::string memInfo = "/proc/meminfo";
    std::string root;
};

// The room left under the cgroups this process is in, where any of them has
// a limit: the limit less what the group uses, its inactive file cache
// (which the system takes back first) not counted.
std::optional<MemoryRoom> cgroupRoom(const MachineFiles& files);
// MemAvailable of /proc/meminfo.
std::optional<MemoryRoom> availableMemory(const MachineFiles& files);
// A Slurm job's memory on this node: SLURM_MEM_PER_NODE, or SLURM_MEM_PER_CPU
// times the job's CPUs on the node (SLURM_CPUS_ON_NODE), both in megabytes.
std::optional<MemoryRoom> slurmMemory(const Environment& environment);

// "2G", "512M", "1073741824", "1.5GiB" (binary units; K, M, G, T): bytes, or
// nothing when the text is no size.
std::optional<unsigned long long> parseSize(std::string_view text);
// "1.9 GiB", "512 MiB", "900 KiB".
std::string sizeText(unsigned long long bytes);

// The least of the above; KALVINE_MEMORY, when it is a size, lowers it (it
// never raises it). Read once per process, at its start.
MemoryRoom memoryRoom(const MachineFiles& files, const Environment& environment);
const MemoryRoom& memoryRoom();
// KALVINE_MEMORY was set to something that is not a size: "" when it was not.
std::string memoryVariableProblem(const Environment& environment);

// What the converter keeps for itself beyond the pixels of its images (the
// program, the libraries, the decoders' smaller buffers), and a margin.
unsigned long long memoryReserve(unsigned long long room);

// The library's memory for one process's pixels: the room less the reserve,
// at most `ceiling` (the converter's stated limit), and at least 64 MiB.
unsigned long long pixelMemoryFor(const MemoryRoom& room, unsigned long long ceiling);
// What a batch's workers together may hold.
unsigned long long batchBudgetFor(const MemoryRoom& room);

}  // namespace kalvine
