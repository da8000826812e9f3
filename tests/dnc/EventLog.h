#pragma once
// Collects what a serial port (and a protocol on it) reports, from any
// thread, with waits for a test.

#include "dnc/SerialPort.h"
#include "support/Wait.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class EventLog : public dnc::PortEventSink {
 public:
  using Clock = std::chrono::steady_clock;
  struct Entry {
    dnc::PortEvent event;
    Clock::time_point at;
  };

  void PortEventArrived(const dnc::PortEvent& e) override {
    std::lock_guard<std::mutex> g(m_);
    entries_.push_back({e, Clock::now()});
    cv_.notify_all();
  }

  // Waits until an event satisfies `pred` (giving up after `limit`); copies
  // the first such event into `found`.
  bool WaitFor(const std::function<bool(const dnc::PortEvent&)>& pred, Entry* found = nullptr,
               std::chrono::milliseconds limit = testwait::kPatience) {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, limit, [&] {
      for (const auto& e : entries_)
        if (pred(e.event)) {
          if (found) *found = e;
          return true;
        }
      return false;
    });
  }
  bool WaitKind(dnc::PortEvent::Kind kind, Entry* found = nullptr) {
    return WaitFor([kind](const dnc::PortEvent& e) { return e.kind == kind; }, found);
  }
  bool WaitCount(dnc::PortEvent::Kind kind, int n) {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, testwait::kPatience, [&] {
      int c = 0;
      for (const auto& e : entries_) c += e.event.kind == kind;
      return c >= n;
    });
  }
  // Whether such an event has come already.
  bool Seen(const std::function<bool(const dnc::PortEvent&)>& pred, Entry* found = nullptr) {
    return WaitFor(pred, found, std::chrono::milliseconds(0));
  }
  int Count(dnc::PortEvent::Kind kind) {
    std::lock_guard<std::mutex> g(m_);
    int n = 0;
    for (const auto& e : entries_) n += e.event.kind == kind;
    return n;
  }
  std::vector<Entry> All() {
    std::lock_guard<std::mutex> g(m_);
    return entries_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<Entry> entries_;
};
