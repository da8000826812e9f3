/*
 * Runs one helper thread that keeps a process-wide stock of touched blocks filled, while Take
 * hands them out from the back and wakes the helper to refill. The mutex guards the stock and the
 * stop flag; the atomic flag lets Take return without locking when no warmer runs.
 */
#include "interp/BlockWarmer.h"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace interp {

namespace {

struct Warming {
  std::mutex mutex;
  std::condition_variable room;
  std::vector<void*> ready;
  std::thread thread;
  std::size_t ahead = 0;
  bool stop = false;
  std::atomic<bool> active{false};
};

Warming& State() {
  static Warming w;
  return w;
}

void* MapTouchedBlock() {
  constexpr std::size_t n = BlockWarmer::kBlockBytes;
  void* p = platform::MapLargeBlock(n);
  if (!p) return nullptr;
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // One write per page is enough to fault it in; volatile keeps the compiler from dropping the
  // writes.
  for (std::size_t off = 0; off < n; off += page) static_cast<volatile char*>(p)[off] = 0;
  return p;
}

}  // namespace

BlockWarmer::BlockWarmer(std::size_t ahead) {
  Warming& w = State();
  std::lock_guard lock(w.mutex);
  if (ahead == 0 || w.active.load()) return;
  owner_ = true;
  w.stop = false;
  w.ahead = ahead;
  w.thread = std::thread([&w] {
    std::unique_lock lock(w.mutex);
    while (!w.stop) {
      if (w.ready.size() >= w.ahead) {
        w.room.wait(lock);
        continue;
      }
      // Mapping runs unlocked so that Take need not wait for it. A stop set meanwhile still lets
      // this block join the stock, which the destructor empties after the join.
      lock.unlock();
      void* p = MapTouchedBlock();
      lock.lock();
      if (!p) break;
      w.ready.push_back(p);
    }
  });
  w.active.store(true);
}

BlockWarmer::~BlockWarmer() {
  if (!owner_) return;
  Warming& w = State();
  std::thread helper;
  {
    std::lock_guard lock(w.mutex);
    w.stop = true;
    // The thread is moved out so that it can be joined without the mutex, which the helper needs
    // in order to finish.
    helper = std::move(w.thread);
  }
  w.room.notify_all();
  helper.join();
  std::lock_guard lock(w.mutex);
  for (void* p : w.ready) platform::UnmapLargeBlock(p, kBlockBytes);
  w.ready.clear();
  w.active.store(false);  // only now may another warmer start
}

void* BlockWarmer::Take() {
  Warming& w = State();
  if (!w.active.load(std::memory_order_relaxed)) return nullptr;
  std::lock_guard lock(w.mutex);
  if (w.stop || w.ready.empty()) return nullptr;
  void* p = w.ready.back();
  w.ready.pop_back();
  w.room.notify_one();
  return p;
}

}  // namespace interp
