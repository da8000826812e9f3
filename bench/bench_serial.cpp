// The serial port layer over an openpty pair: the ASCII protocol sends a file
// and receives it back (seconds per megabyte, MB/s, the port's I/O-thread CPU
// time), then three waits that should cost no CPU: a data trigger that never
// comes, output held by an XOFF, and output held while CTS is off.
//
// usage: bench_serial [FILE]   (without FILE: 1 MB of random bytes)
#include "BenchUsage.h"
#include "dnc/DncProtocol.h"
#include "dnc/SerialPort.h"
#include "../tests/dnc/FakeSerialDevice.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Turns the protocol's finish callback into a blocking call for main. done_ stays set until Wait
// has seen it, so a finish that comes before Wait is called is not lost, and one object serves the
// send and then the receive.
class Finish : public dnc::ProtocolEvents {
 public:
  void protocolStatus(int, std::int64_t, std::int64_t) override {}
  void protocolError(int) override {}
  void protocolFinish(int code) override {
    std::lock_guard<std::mutex> g(m_);
    code_ = code;
    done_ = true;
    // The end time is taken inside the callback, so neither the waking of the main thread nor the
    // join of the peer counts as transfer time.
    at_ = Clock::now();
    cv_.notify_all();
  }
  bool Wait(std::chrono::seconds limit, int* code, Clock::time_point* at) {
    std::unique_lock<std::mutex> lock(m_);
    // The predicate lets the wait return at once if the finish already came, and ignores spurious
    // wake-ups.
    bool ok = cv_.wait_for(lock, limit, [this] { return done_; });
    *code = code_;
    *at = at_;
    // Rearms the object; otherwise the receive's Wait would return immediately with the result of
    // the send.
    done_ = false;
    return ok;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  int code_ = 0;
  Clock::time_point at_;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A megabyte is 2^20 bytes here: 1,048,576 bytes in 0.5 s print as 0.500 s/MB and 2.00 MB/s.
void Report(const char* what, size_t bytes, double seconds, double cpu) {
  const double mb = static_cast<double>(bytes) / (1 << 20);
  std::printf("%-28s %8.3f s/MB  %8.2f MB/s  I/O thread CPU %.3f s\n", what, seconds / mb, mb / seconds, cpu);
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv,
                        "usage: bench_serial [FILE]   (without FILE: 1 MB of random bytes)"))
    return 0;
  std::string data;
  if (argc > 1) {
    data = ReadAll(argv[1]);
    // ReadAll gives an empty string for a file it cannot open, so an empty file is refused too,
    // and Report never divides by a size of zero.
    if (data.empty()) {
      std::fprintf(stderr, "cannot read %s\n", argv[1]);
      return 1;
    }
  } else {
    data.resize(1 << 20);
    // The fixed seed makes every run send the same bytes, so figures can be compared between runs.
    std::mt19937 rng(1);
    for (auto& c : data) c = static_cast<char>(rng());
  }
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    std::perror("openpty");
    return 1;
  }
  const std::string tty = ttyname(slave);
  const auto dir = std::filesystem::temp_directory_path();
  const std::string source = (dir / ("bench-serial-out-" + std::to_string(getpid()))).string();
  const std::string target = (dir / ("bench-serial-in-" + std::to_string(getpid()))).string();
  std::ofstream(source, std::ios::binary) << data;

  dnc::SerialPort port;
  port.lockDir = "";
  dnc::LineSettings line;
  line.baud = 115200;
  if (!port.Open(tty, line)) {
    std::fprintf(stderr, "cannot open %s\n", tty.c_str());
    return 1;
  }
  Finish finish;
  dnc::DncProtocol protocol(port);
  protocol.SetEvents(&finish);
  int code = 0;
  Clock::time_point end;
  bool ok = true;

  // Send: the peer reads everything.
  {
    std::string got;
    // The peer must drain the master while the port sends, because a pty buffers far less than a
    // megabyte. It stops at the full size, after 5 s of silence or on a read error, so the join
    // below always returns.
    std::thread peer([&] {
      char buf[65536];
      while (got.size() < data.size()) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
      }
    });
    const double cpu0 = port.IoThreadCpuSeconds();
    const auto t0 = Clock::now();
    protocol.fileMask = source;
    protocol.StartTransmit();
    finish.Wait(60s, &code, &end);
    // The finish can come while the last bytes still sit in the pty. Only after the join is got
    // complete and free to be read by this thread.
    peer.join();
    Report("ASCII send", data.size(), Seconds(end - t0), port.IoThreadCpuSeconds() - cpu0);
    if (code != 0 || got != data) {
      std::printf("  send FAILED: code %d, %zu of %zu bytes\n", code, got.size(), data.size());
      ok = false;
    }
  }
  // Receive: the peer writes everything; the end-of-file time-out is not counted.
  {
    protocol.fileMask = target;
    protocol.asciiEofTimeout = 200ms;
    const double cpu0 = port.IoThreadCpuSeconds();
    const auto t0 = Clock::now();
    protocol.StartReceive();
    // A write may take only part of the rest, so off moves by what was taken. When nothing was
    // taken, the loop waits up to 100 ms for room and tries again from the same offset.
    for (size_t off = 0; off < data.size();) {
      ssize_t n = write(master, data.data() + off, data.size() - off);
      if (n > 0) {
        off += static_cast<size_t>(n);
      } else {
        pollfd p{master, POLLOUT, 0};
        poll(&p, 1, 100);
      }
    }
    finish.Wait(60s, &code, &end);
    // The receiver ends on silence, so the time-out is part of the measured span: a finish 1.2 s
    // after the start is reported as 1.0 s.
    Report("ASCII receive", data.size(), Seconds(end - t0 - protocol.asciiEofTimeout),
           port.IoThreadCpuSeconds() - cpu0);
    if (code != 0 || ReadAll(target) != data) {
      const std::string got = ReadAll(target);
      size_t i = 0;
      while (i < got.size() && i < data.size() && got[i] == data[i]) ++i;
      std::printf("  receive FAILED: code %d, %zu of %zu bytes, first difference at %zu\n", code, got.size(),
                  data.size(), i);
      ok = false;
    }
  }
  // Waits.
  auto idle = [&](const char* what, dnc::SerialPort& p) {
    // The counter is cumulative, so the difference covers just this second; a thread spinning in a
    // loop would show close to 1 s, a blocked one close to 0.
    const double cpu0 = p.IoThreadCpuSeconds();
    std::this_thread::sleep_for(1s);
    std::printf("%-28s I/O thread CPU %.4f s in 1 s\n", what, p.IoThreadCpuSeconds() - cpu0);
  };
  port.AddDataTrigger("%", false);
  idle("trigger wait", port);
  port.SetSoftwareFlow(true);
  if (write(master, "\x13", 1) != 1) ok = false;
  // Gives the I/O thread time to read the XOFF before output is queued; otherwise the bytes could
  // leave before the hold begins.
  std::this_thread::sleep_for(50ms);
  port.PutString(std::string(1000, 'x'));
  idle("XOFF hold", port);
  if (write(master, "\x11", 1) != 1) ok = false;
  port.Close();

  FakeSerialDevice::Shared lines;
  lines.lines = dnc::kLineDsr;  // CTS off
  auto fake = std::make_unique<FakeSerialDevice>(lines);
  // The peer descriptor must be taken before the device is moved into the port, since fake is null
  // afterwards. It is closed here, after the port.
  const int fakePeer = fake->TakePeerFd();
  dnc::LineSettings hw = line;
  hw.hardwareFlow = true;
  dnc::SerialPort ctsPort;
  ctsPort.Open(std::move(fake), hw);
  ctsPort.PutString(std::string(1000, 'x'));
  idle("CTS hold", ctsPort);
  ctsPort.Close();
  close(fakePeer);

  std::filesystem::remove(source);
  std::filesystem::remove(target);
  close(master);
  close(slave);
  // The status reflects the two transfers and the writing of the XOFF and XON bytes; the CPU
  // figures of the waits are only printed.
  return ok ? 0 : 1;
}
