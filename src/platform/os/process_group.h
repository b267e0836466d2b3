// Whether what a program started still runs: the processes of its process
// group, which its children join unless they leave it.
#pragma once

#include <sys/types.h>

namespace win {

// Whether a process of the group has not begun to end (one that is ending,
// or a zombie waiting to be reaped, has). Reads /proc.
bool groupHasRunningProcess(pid_t group);

}  // namespace win
