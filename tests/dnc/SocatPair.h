#pragma once
// A pair of linked ptys made by socat, for serial tests: the port under test
// opens A(), the test plays the machine on B(). socat runs from an argument
// list (no shell); the pair is ready once socat says "starting data transfer
// loop"; the destructor (or Kill) ends socat and reaps it.

#include "support/Needs.h"
#include "support/PeerProcess.h"
#include "support/Wait.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

class SocatPair {
 public:
  // `options` go on both pty addresses (",ignoreeof" keeps the pair when the
  // port under test closes and opens again).
  explicit SocatPair(const std::string& options = "") {
    char tmpl[] = "/tmp/tessik-pty-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    if (!testneeds::Program("socat")) return;
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) return;
    const std::string a = "pty,raw,echo=0" + options + ",link=" + A(), b = "pty,raw,echo=0" + options + ",link=" + B();
    socat_ = std::make_unique<testpeer::PeerProcess>(std::vector<std::string>{"socat", "-d", "-d", a, b}, "", err[1]);
    close(err[1]);
    // Wait for socat's word that both ptys are there.
    testwait::Until([&] {
      if (!socat_->Running()) return true;
      pollfd p{err[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) return false;
      char buf[512];
      ssize_t n = read(err[0], buf, sizeof buf);
      if (n <= 0) return true;
      log_.append(buf, static_cast<size_t>(n));
      ready_ = log_.find("starting data transfer loop") != std::string::npos;
      return ready_;
    }, [] {});
    stderrFd_ = err[0];  // kept open so socat never writes into a closed pipe
  }
  ~SocatPair() {
    Kill();
    if (stderrFd_ >= 0) close(stderrFd_);
    if (!dir_.empty()) {
      unlink(A().c_str());
      unlink(B().c_str());
      rmdir(dir_.c_str());
    }
  }
  SocatPair(const SocatPair&) = delete;
  SocatPair& operator=(const SocatPair&) = delete;

  // Whether the pair is there; when not, why.
  ::testing::AssertionResult Ready() const {
    if (ready_) return ::testing::AssertionSuccess();
    if (dir_.empty()) return ::testing::AssertionFailure() << "no temporary folder for the ptys could be made";
    if (!socat_) return testneeds::Program("socat");
    return ::testing::AssertionFailure() << "socat made no pty pair; it said: " << log_;
  }
  std::string A() const { return dir_ + "/ttyA"; }
  std::string B() const { return dir_ + "/ttyB"; }
  const std::string& Dir() const { return dir_; }
  // Ends socat: both ptys go away.
  void Kill() {
    if (socat_) socat_->End();
  }

 private:
  std::string dir_;
  std::unique_ptr<testpeer::PeerProcess> socat_;
  std::string log_;
  int stderrFd_ = -1;
  bool ready_ = false;
};

// The machine's end of a pty: raw, non-blocking, with timed reads.
class PeerEnd {
 public:
  explicit PeerEnd(const std::string& path) {
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  ~PeerEnd() {
    if (fd_ >= 0) close(fd_);
  }
  PeerEnd(const PeerEnd&) = delete;
  PeerEnd& operator=(const PeerEnd&) = delete;
  int Fd() const { return fd_; }
  bool Ok() const { return fd_ >= 0; }

  void Write(const std::string& s) { Write(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }
  void Write(const uint8_t* p, size_t n) {
    while (n > 0) {
      ssize_t w = ::write(fd_, p, n);
      if (w > 0) {
        p += w;
        n -= static_cast<size_t>(w);
      } else if (w < 0 && errno == EAGAIN) {
        pollfd pf{fd_, POLLOUT, 0};
        poll(&pf, 1, 50);
      } else {
        return;
      }
    }
  }
  // Reads what arrives within `ms` (returning early once `want` bytes are in).
  std::string Read(int ms, size_t want = SIZE_MAX) { return Read(std::chrono::milliseconds(ms), want); }
  // Waits for `want` bytes (fewer only when `limit` passes first). The time
  // left is rounded up, and what is already there is read however short the
  // limit: Read(1) waits up to a millisecond, Read(0) takes what has come.
  std::string Read(std::chrono::milliseconds limit, size_t want) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (got.size() < want) {
      const auto left = std::max<std::chrono::milliseconds::rep>(
          0, std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      pollfd pf{fd_, POLLIN, 0};
      if (poll(&pf, 1, static_cast<int>(left)) > 0) {
        char buf[65536];
        ssize_t n = ::read(fd_, buf, std::min(sizeof buf, want - got.size()));
        if (n > 0) got.append(buf, static_cast<size_t>(n));
        else if (n == 0 || errno != EAGAIN) break;
      }
      if (left == 0) break;  // the last look
    }
    return got;
  }
  // Reads until the line has been quiet for `quiet`: what was still on its way
  // through the pty pair. (Only a wait can show that nothing more comes; a
  // quiet time far above socat's delays keeps it from cutting a stream short.)
  std::string ReadUntilQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(500)) {
    std::string got;
    for (;;) {
      const std::string more = Read(quiet, SIZE_MAX);
      if (more.empty()) return got;
      got += more;
    }
  }

 private:
  int fd_ = -1;
};
