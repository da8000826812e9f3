#pragma once
// Collects what a serial port (and a protocol on it) reports, from any
// thread, with timed waits for a test.

#include "dnc/SerialPort.h"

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

  // Waits until an event satisfies `pred`; returns a copy of it (kind None
  // when the time passed: check with Found()).
  bool WaitFor(const std::function<bool(const dnc::PortEvent&)>& pred, int ms, Entry* found = nullptr) {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
      for (const auto& e : entries_)
        if (pred(e.event)) {
          if (found) *found = e;
          return true;
        }
      return false;
    });
  }
  bool WaitKind(dnc::PortEvent::Kind kind, int ms, Entry* found = nullptr) {
    return WaitFor([kind](const dnc::PortEvent& e) { return e.kind == kind; }, ms, found);
  }
  bool WaitCount(dnc::PortEvent::Kind kind, int n, int ms) {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
      int c = 0;
      for (const auto& e : entries_) c += e.event.kind == kind;
      return c >= n;
    });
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
