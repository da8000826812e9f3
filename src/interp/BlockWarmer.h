#pragma once
// Fresh memory costs most on its first touch: the kernel clears every page as
// it is faulted in. While a large structure is being filled block by block
// (the plot's points), a BlockWarmer maps and touches a few huge blocks ahead
// of it on a thread of its own, and the large block allocator takes those
// before it maps new ones. Blocks left over when the warmer ends are given
// back. One warmer works at a time; a second one made meanwhile does nothing.

#include <cstddef>

#include "platform/LargeMemory.h"

namespace interp {

class BlockWarmer {
 public:
  static constexpr std::size_t kBlockBytes = platform::kHugePageBytes;

  // Keeps up to `ahead` touched blocks ready until destroyed.
  explicit BlockWarmer(std::size_t ahead);
  ~BlockWarmer();
  BlockWarmer(const BlockWarmer&) = delete;
  BlockWarmer& operator=(const BlockWarmer&) = delete;

  // A touched block of kBlockBytes (to be unmapped by the taker), or nullptr
  // when no warmer runs or none is ready yet.
  static void* Take();

 private:
  bool owner_ = false;
};

}  // namespace interp
