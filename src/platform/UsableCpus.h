#pragma once
// How many processors this process may run on (its affinity mask, which
// `taskset` narrows), at least 1. Helper threads are counted from it, so that
// a process pinned to one core starts none.

namespace platform {

int UsableCpus();

} // namespace platform
