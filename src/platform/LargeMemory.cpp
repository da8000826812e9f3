/*
 * Marks memory for huge pages and tunes when the C heap returns freed memory to the system.
 */
#include "platform/LargeMemory.h"

#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>

namespace platform {

void AdviseHugePages(void* p, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    // Start rounds up and end rounds down: 4 MB from address 3 MB gives 4 to 6 MB, one whole page.
    const std::uintptr_t first = (at + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const std::uintptr_t end = (at + bytes) & ~(kHugePageBytes - 1);
    if (first < end)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

void* MapLargeBlock(std::size_t bytes)
{
    const std::size_t size = LargeBlockSize(bytes);
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
#ifdef MADV_HUGEPAGE
    ::madvise(p, size, MADV_HUGEPAGE);
#endif
    return p;
}

void UnmapLargeBlock(void* p, std::size_t bytes)
{
    if (p)
        ::munmap(p, LargeBlockSize(bytes));
}

void ReserveLargeText(std::string& text, std::size_t bytes)
{
    text.reserve(bytes);
    // From two huge pages on, the buffer holds at least one whole aligned one, wherever it starts.
    if (text.capacity() >= 2 * kHugePageBytes)
        AdviseHugePages(text.data(), text.capacity());
}

void KeepFreedMemory(std::size_t bytes)
{
    ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes));
}

void GiveBackFreedMemory()
{
    ::mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    // The new threshold acts on later frees only; this releases what is already held.
    TrimFreedMemory();
}

void TrimFreedMemory()
{
    ::malloc_trim(0);
}

} // namespace platform
