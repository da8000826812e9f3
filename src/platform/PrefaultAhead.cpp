/*
 * Cuts every range into the same number of slices and has the kernel populate them through
 * madvise. The constructor derives the slice count from the largest range and starts the threads,
 * which share one read-only copy of the ranges. The destructor sets the flag they check before
 * each range, then joins them. Without MADV_POPULATE_WRITE no thread starts.
 */
#include "platform/PrefaultAhead.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sys/mman.h>

namespace platform {

namespace {

constexpr std::uintptr_t kPage = 4096;
constexpr std::size_t kSliceBytes = std::size_t{4} << 20;

} // namespace

PrefaultAhead::PrefaultAhead(std::vector<Range> ranges, int threads, std::size_t minBytes)
{
#ifdef MADV_POPULATE_WRITE
    std::size_t total = 0, largest = 0;
    for (const Range& r : ranges) {
        total += r.bytes;
        largest = std::max(largest, r.bytes);
    }
    if (total < minBytes || largest == 0 || threads < 1)
        return;
    // Rounded up: a largest range of 10 MiB gives 3 steps, and a 3 MiB range beside it then
    // advances 1 MiB per step.
    const std::size_t steps = (largest + kSliceBytes - 1) / kSliceBytes;
    auto shared = std::make_shared<const std::vector<Range>>(std::move(ranges));
    for (int k = 0; k < threads; ++k) {
        threads_.emplace_back([this, shared, steps, k, threads] {
            for (std::size_t s = static_cast<std::size_t>(k); s < steps; s += static_cast<std::size_t>(threads)) {
                for (const Range& r : *shared) {
                    if (stop_.load(std::memory_order_relaxed))
                        return;
                    // Slice s of this range: its share of the range, whole pages.
                    const auto base = reinterpret_cast<std::uintptr_t>(r.at);
                    // The start rounds up and the end down, so memory sharing a page with the
                    // range's edges is not touched: bytes 100 to 9000 give only 4096 to 8192.
                    const std::uintptr_t from = (base + r.bytes * s / steps + kPage - 1) & ~(kPage - 1);
                    const std::uintptr_t to = (base + r.bytes * (s + 1) / steps) & ~(kPage - 1);
                    if (from < to
                        && ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) != 0)
                        return; // an older kernel, or the memory went away
                }
            }
        });
    }
#else
    (void)ranges;
    (void)threads;
    (void)minBytes;
#endif
}

PrefaultAhead::~PrefaultAhead()
{
    stop_ = true;
    for (std::thread& t : threads_)
        t.join();
}

} // namespace platform
