#pragma once
// A pair of linked ptys made by socat, for serial tests: the port under test
// opens A(), the test plays the machine on B(). socat runs from an argument
// list (no shell); the pair is ready once socat says "starting data transfer
// loop"; the destructor (or Kill) ends socat by its pid.

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class SocatPair {
 public:
  // `options` go on both pty addresses (",ignoreeof" keeps the pair when the
  // port under test closes and opens again).
  explicit SocatPair(const std::string& options = "") {
    char tmpl[] = "/tmp/tessik-pty-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    const std::string a = "pty,raw,echo=0" + options + ",link=" + A(), b = "pty,raw,echo=0" + options + ",link=" + B();
    std::vector<std::string> args = {"socat", "-d", "-d", a, b};
    std::vector<char*> argv;
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "socat", &fa, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
    close(err[1]);
    // Wait for socat's word that both ptys are there.
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (pid_ && std::chrono::steady_clock::now() < deadline) {
      pollfd p{err[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[512];
      ssize_t n = read(err[0], buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<size_t>(n));
      if (text.find("starting data transfer loop") != std::string::npos) {
        ready_ = true;
        break;
      }
    }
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

  bool Ready() const { return ready_; }
  std::string A() const { return dir_ + "/ttyA"; }
  std::string B() const { return dir_ + "/ttyB"; }
  const std::string& Dir() const { return dir_; }
  void Kill() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
  }

 private:
  std::string dir_;
  pid_t pid_ = 0;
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
  std::string Read(int ms, size_t want = SIZE_MAX) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (got.size() < want) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      pollfd pf{fd_, POLLIN, 0};
      if (poll(&pf, 1, static_cast<int>(left)) <= 0) continue;
      char buf[65536];
      ssize_t n = ::read(fd_, buf, std::min(sizeof buf, want - got.size()));
      if (n > 0) got.append(buf, static_cast<size_t>(n));
      else if (n == 0 || errno != EAGAIN) break;
    }
    return got;
  }

 private:
  int fd_ = -1;
};
