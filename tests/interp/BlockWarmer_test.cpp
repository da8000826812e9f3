// The block warmer hands out touched, zeroed huge blocks while it runs, and
// the large block allocator takes them; nothing is handed out once it ended.
#include "interp/BlockWarmer.h"
#include "interp/LargeBlockAllocator.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <thread>

namespace {

using interp::BlockWarmer;

// The next block the warmer hands out (nullptr when none comes).
void* TakeWhenReady() {
  void* p = nullptr;
  testwait::Until([&] { return (p = BlockWarmer::Take()) != nullptr; });
  return p;
}

TEST(BlockWarmer, HandsOutZeroedBlocksOnlyWhileItRuns) {
  EXPECT_EQ(BlockWarmer::Take(), nullptr) << "no warmer";
  std::set<void*> taken;
  {
    BlockWarmer warmer(2);
    BlockWarmer second(4);  // one at a time: this one does nothing
    for (int i = 0; i < 5; ++i) {
      void* p = TakeWhenReady();
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(taken.insert(p).second) << "a block is handed out once";
      const auto* bytes = static_cast<const unsigned char*>(p);
      for (size_t off = 0; off < BlockWarmer::kBlockBytes; off += 4096) ASSERT_EQ(bytes[off], 0);
      static_cast<unsigned char*>(p)[BlockWarmer::kBlockBytes - 1] = 7;  // the whole block is ours
    }
  }
  EXPECT_EQ(BlockWarmer::Take(), nullptr) << "the warmer has ended";
  for (void* p : taken) munmap(p, BlockWarmer::kBlockBytes);

  // The allocator takes warmed blocks for block-sized arrays (and maps its
  // own when none is ready); either is given back the same way.
  struct Item { double v[6]; };
  const size_t n = BlockWarmer::kBlockBytes / sizeof(Item);
  interp::LargeBlockAllocator<Item> alloc;
  BlockWarmer warmer(1);
  // Most likely a warmed block is ready by now; with none the allocator maps its own.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Item* a = alloc.allocate(n);
  Item* b = alloc.allocate(n);
  a[n - 1].v[5] = 1.5;
  b[0].v[0] = 2.5;
  EXPECT_EQ(a[n - 1].v[5], 1.5);
  alloc.deallocate(a, n);
  alloc.deallocate(b, n);
}

}  // namespace
