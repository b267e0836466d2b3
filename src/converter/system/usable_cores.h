// The cores this process may run on.
#pragma once

#include "converter/system/environment.h"

namespace kalvine {

// Its affinity's cores (taskset, a container's or a Slurm job's cpuset),
// fewer when a Slurm task was given fewer (SLURM_CPUS_PER_TASK); at least 1.
unsigned usableCores(const Environment& environment);
unsigned usableCores();

}  // namespace kalvine
