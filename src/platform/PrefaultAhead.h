#pragma once
// Memory about to be filled for the first time (reserved, not yet written)
// costs a page clearing by the kernel on every first write, which on a
// virtual machine is most of the time of filling it. PrefaultAhead maps the
// pages in on a thread of its own while the caller fills them: a slice of
// every range in turn, so that ranges filled side by side (the columns of
// one table) all get ahead of the writer; with several threads, thread k
// takes every threads-th slice from slice k on. It writes no byte; pages the
// caller reaches first are simply its own. Should the memory move away
// meanwhile (a vector that grew), a thread stops at its next slice or maps in
// pages that are no longer the caller's, which changes nothing but the
// resident size. The threads stop and are joined when it is destroyed.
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
    explicit PrefaultAhead(std::vector<Range> ranges, int threads = 1,
                           std::size_t minBytes = std::size_t{16} << 20);
    ~PrefaultAhead();
    PrefaultAhead(const PrefaultAhead&) = delete;
    PrefaultAhead& operator=(const PrefaultAhead&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

} // namespace platform
