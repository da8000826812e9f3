#pragma once
// An allocator for large arrays that are filled once from start to end (the
// record stream): blocks of 1 MB and more are mapped directly and marked for
// transparent huge pages, which spares the page faults of filling hundreds of
// megabytes page by page. Smaller blocks come from operator new.

#include "interp/BlockWarmer.h"
#include "platform/LargeMemory.h"

#include <cstddef>
#include <new>

namespace interp {

template <class T>
class LargeBlockAllocator {
 public:
  using value_type = T;
  LargeBlockAllocator() noexcept = default;
  template <class U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    if (bytes < kLarge) return static_cast<T*>(::operator new(bytes));
    if (platform::LargeBlockSize(bytes) == BlockWarmer::kBlockBytes)
      if (void* warm = BlockWarmer::Take()) return static_cast<T*>(warm);
    void* p = platform::MapLargeBlock(bytes);
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }

  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLarge) ::operator delete(p);
    else platform::UnmapLargeBlock(p, bytes);
  }

  template <class U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept { return true; }

 private:
  static constexpr std::size_t kLarge = 1 << 20;
};

}  // namespace interp
