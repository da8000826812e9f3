#pragma once
// Memory about to be filled for the first time (reserved, not yet written)
// costs a page clearing by the kernel on every first write, which on a
// virtual machine is most of the time of filling it. PrefaultAhead maps the
// pages in on a thread of its own while the caller fills them: a slice of
// every range in turn, so that ranges filled side by side (the columns of
// one table) all get ahead of the writer. It writes no byte; pages the caller
// reaches first are simply its own. It stops and is joined when destroyed.
// Ranges below `minBytes` together start no thread.
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace platform {

class PrefaultAhead
{
public:
    struct Range
    {
        void* at;
        std::size_t bytes;
    };
    explicit PrefaultAhead(std::vector<Range> ranges, std::size_t minBytes = std::size_t{16} << 20);
    ~PrefaultAhead();
    PrefaultAhead(const PrefaultAhead&) = delete;
    PrefaultAhead& operator=(const PrefaultAhead&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace platform
