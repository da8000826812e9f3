/*
 * Hands out item numbers from one atomic counter, so faster threads take more items.
 */
#include "platform/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace platform {

void ParallelFor(int items, int threads, const std::function<void(int)>& work)
{
    std::atomic<int> next{0};
    auto run = [&] {
        for (int i; (i = next.fetch_add(1, std::memory_order_relaxed)) < items;)
            work(i);
    };
    std::vector<std::thread> helpers;
    // With threads 8 and items 3, two helpers start; the caller is the third worker.
    for (int t = 1; t < std::min(threads, items); ++t)
        helpers.emplace_back(run);
    run();
    for (std::thread& t : helpers)
        t.join();
}

} // namespace platform
