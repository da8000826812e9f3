#pragma once
// Runs work(i) once for every i in [0, items), on up to `threads` threads:
// the caller's and helpers started for the call, each taking the next item
// not yet taken. Returns when every item is done and every helper joined.
#include <functional>

namespace platform {

void ParallelFor(int items, int threads, const std::function<void(int)>& work);

} // namespace platform
