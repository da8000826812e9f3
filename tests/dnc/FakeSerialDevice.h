#pragma once
// A serial device for tests of what a pty cannot show: modem lines (RTS,
// CTS, DSR), the driver's line-error counters and a write that fails. The
// data runs over a socket pair; the test holds the other end (PeerFd) and
// sets lines and counters.

#include "dnc/SerialDevice.h"

#include <atomic>
#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

class FakeSerialDevice : public dnc::SerialDevice {
 public:
  struct Shared {  // what the test changes while the port runs
    std::atomic<unsigned> lines{dnc::kLineCts | dnc::kLineDsr};
    std::atomic<bool> rtsOn{false};
    std::mutex m;
    dnc::LineCounters counters;
    // A write for which this gives true fails as a broken device's does
    // (EIO); called on the port's thread.
    std::function<bool(const uint8_t*, size_t)> failWrite;
  };

  explicit FakeSerialDevice(Shared& shared) : shared_(shared) {
    int sv[2];
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv);
    fd_ = sv[0];
    peer_ = sv[1];
    fcntl(fd_, F_SETFL, O_NONBLOCK);
  }
  ~FakeSerialDevice() override {
    close(fd_);
    if (peer_ >= 0) close(peer_);
  }
  // The machine's end; the test owns it once taken.
  int TakePeerFd() {
    int p = peer_;
    peer_ = -1;
    return p;
  }

  const std::string& Name() const override { return name_; }
  const std::string& ResolvedPath() const override { return name_; }
  int Fd() const override { return fd_; }
  long Read(uint8_t* b, size_t n) override { return ::read(fd_, b, n); }
  // Like a driver under RTS/CTS: while CTS is off, written bytes wait in the
  // driver's queue.
  long Write(const uint8_t* d, size_t n) override {
    std::lock_guard<std::mutex> g(shared_.m);
    if (shared_.failWrite && shared_.failWrite(d, n)) {
      errno = EIO;
      return -1;
    }
    if (!(shared_.lines & dnc::kLineCts) || !held_.empty()) {
      held_.append(reinterpret_cast<const char*>(d), n);
      return static_cast<long>(n);
    }
    return ::write(fd_, d, n);
  }
  int DriverOutQueue() override {
    std::lock_guard<std::mutex> g(shared_.m);
    if ((shared_.lines & dnc::kLineCts) && !held_.empty()) {
      if (::write(fd_, held_.data(), held_.size()) > 0) held_.clear();
    }
    return static_cast<int>(held_.size());
  }
  bool TransmitterEmpty() override { return true; }
  bool HasModemLines() const override { return true; }
  unsigned ModemLines() override {
    return shared_.lines.load() | (shared_.rtsOn ? dnc::kLineRts : 0u);
  }
  void SetRts(bool on) override { shared_.rtsOn = on; }
  bool Counters(dnc::LineCounters& out) override {
    std::lock_guard<std::mutex> g(shared_.m);
    out = shared_.counters;
    return true;
  }
  void DiscardInput() override {}
  void DiscardOutput() override {}

 private:
  Shared& shared_;
  std::string name_ = "fake";
  std::string held_;
  int fd_ = -1, peer_ = -1;
};
