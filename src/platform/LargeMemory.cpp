#include "platform/LargeText.h"

#include <cstdint>
#include <sys/mman.h>

namespace platform {

void ReserveLargeText(std::string& text, std::size_t bytes)
{
    text.reserve(bytes);
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    if (text.capacity() < 2 * kHugePage)
        return;
    // Only the whole huge pages inside the room: the memory around it may
    // belong to other allocations.
    const auto at = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t first = (at + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (at + text.capacity()) & ~(kHugePage - 1);
    if (first < end)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

} // namespace platform
