#include "converter/system/usable_cores.h"

#include <algorithm>
#include <charconv>
#include <sched.h>
#include <string_view>
#include <thread>

namespace kalvine {

unsigned usableCores(const Environment& environment) {
    // The cores this process may run on, not all the machine's: a worker
    // more than cores shares one, and its file ends late.
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        cores = static_cast<unsigned>(CPU_COUNT(&set));
    // Slurm without its affinity plugin leaves the whole machine's cpuset to
    // a task given fewer cores.
    if (const auto n = wholeNumber(environment("SLURM_CPUS_PER_TASK")); n && *n > 0 && *n < cores)
        cores = static_cast<unsigned>(*n);
    return cores;
}

unsigned usableCores() { return usableCores(processEnvironment()); }

}  // namespace kalvine
