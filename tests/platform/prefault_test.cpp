// Mapping in memory ahead of its writer changes no byte of it, whoever
// reaches a page first, and leaves no thread behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/LargeMemory.h"
#include "platform/PrefaultAhead.h"
#include "support/Threads.h"
#include "support/Wait.h"

namespace {

TEST(PrefaultAhead, KeepsWhatIsWrittenBesideItAndJoins) {
  constexpr size_t kWords = (size_t{48} << 20) / sizeof(uint32_t);
  void* block = platform::MapLargeBlock(kWords * sizeof(uint32_t));
  ASSERT_NE(block, nullptr);
  auto* words = static_cast<uint32_t*>(block);
  // Two columns filled side by side; the first quarter written before.
  uint32_t* a = words;
  uint32_t* b = words + kWords / 2;
  const size_t half = kWords / 2;
  for (size_t i = 0; i < half / 4; ++i) a[i] = static_cast<uint32_t>(i) * 2654435761u;
  const int before = testthreads::Count();
  {
    const platform::PrefaultAhead ahead({{a, half * sizeof(uint32_t)}, {b, half * sizeof(uint32_t)}});
    for (size_t i = 0; i < half; ++i) {
      if (i >= half / 4) a[i] = static_cast<uint32_t>(i) * 2654435761u;
      b[i] = ~static_cast<uint32_t>(i);
    }
  }
  // A joined thread can stay listed in /proc for a moment after it ended.
  EXPECT_TRUE(testwait::Until([&] { return testthreads::Count() == before; })) << testthreads::Count() << " threads, " << before << " before";
  size_t wrong = 0;
  for (size_t i = 0; i < half; ++i)
    wrong += (a[i] != static_cast<uint32_t>(i) * 2654435761u) + (b[i] != ~static_cast<uint32_t>(i));
  EXPECT_EQ(wrong, 0u);
  platform::UnmapLargeBlock(block, kWords * sizeof(uint32_t));

  // Small ranges start nothing; an empty list neither.
  std::vector<uint32_t> small(1000, 7);
  {
    const platform::PrefaultAhead none({{small.data(), small.size() * sizeof(uint32_t)}});
    const platform::PrefaultAhead empty({});
    EXPECT_EQ(testthreads::Count(), before);
  }
  EXPECT_EQ(small[999], 7u);
}

}  // namespace
