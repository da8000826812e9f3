// The ASCII protocol over socat pty pairs at 115200 baud: whole files each way,
// delays kept at the peer, the end-of-file time-out, cancel, a vanishing
// device and file errors.
#include "dnc/DncProtocol.h"
#include "dnc/SerialPort.h"
#include "dnc/Xmodem.h"
#include "EventLog.h"
#include "SocatPair.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>

using namespace dnc;
using namespace std::chrono_literals;
using testwait::kPatience;

namespace {

// What the protocol reported, with a wait for its finish.
class ProtocolLog : public ProtocolEvents {
 public:
  struct Status {
    int status;
    int64_t bytes, total;
  };
  void protocolStatus(int status, int64_t bytes, int64_t total) override {
    std::lock_guard<std::mutex> g(m_);
    statuses.push_back({status, bytes, total});
  }
  void protocolError(int code) override {
    std::lock_guard<std::mutex> g(m_);
    errors.push_back(code);
  }
  void protocolFinish(int code) override {
    std::lock_guard<std::mutex> g(m_);
    finishes.push_back(code);
    finishedAt = std::chrono::steady_clock::now();
    cv_.notify_all();
  }
  bool WaitFinish(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, limit, [this] { return !finishes.empty(); });
  }
  Status Last() {
    std::lock_guard<std::mutex> g(m_);
    return statuses.back();
  }
  size_t StatusCount() {
    std::lock_guard<std::mutex> g(m_);
    return statuses.size();
  }
  std::vector<Status> statuses;
  std::vector<int> errors, finishes;
  std::chrono::steady_clock::time_point finishedAt;

 private:
  std::mutex m_;
  std::condition_variable cv_;
};

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

std::string TempPath(const char* name) {
  return std::string(::testing::TempDir()) + "/tessik-ascii-" + std::to_string(getpid()) + "-" + name;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class AsciiOverPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pair.Ready());
    port.lockDir = "";
    LineSettings line;
    line.baud = 115200;
    ASSERT_TRUE(port.Open(pair.A(), line));
    protocol.SetEvents(&events);
    protocol.statusInterval = 50ms;
    // Long enough that no pause of a busy machine ends a receive early.
    protocol.asciiEofTimeout = 3s;
  }
  void TearDown() override {
    port.Close();
    unlink(file.c_str());
  }
  SocatPair pair;
  SerialPort port;
  DncProtocol protocol{port};
  ProtocolLog events;
  std::string file = TempPath("file");
};

}  // namespace

// 1 MB of every byte value each way, with and without XON/XOFF.
class AsciiWholeFile : public AsciiOverPty, public ::testing::WithParamInterface<bool> {};

TEST_P(AsciiWholeFile, SendAndReceiveAMegabyteExactly) {
  port.SetSoftwareFlow(GetParam());
  const std::string data = RandomBytes(1 << 20, 11);
  PeerEnd peer(pair.B());

  WriteFile(file, data);
  protocol.fileMask = file;
  ASSERT_TRUE(protocol.StartTransmit());
  const std::string got = peer.Read(kPatience, data.size());
  ASSERT_TRUE(events.WaitFinish(kPatience));
  EXPECT_TRUE(got == data) << "sent " << got.size() << " of " << data.size();
  EXPECT_EQ(events.finishes, std::vector<int>{0});
  EXPECT_EQ(events.Last().status, psEndFile);
  EXPECT_EQ(events.Last().bytes, static_cast<int64_t>(data.size()));

  ProtocolLog in;
  protocol.SetEvents(&in);
  const std::string incoming = RandomBytes(1 << 20, 12);
  ASSERT_TRUE(protocol.StartReceive());
  std::thread writer([&] { peer.Write(reinterpret_cast<const uint8_t*>(incoming.data()), incoming.size()); });
  writer.join();
  ASSERT_TRUE(in.WaitFinish(kPatience));
  EXPECT_EQ(in.finishes, std::vector<int>{0});
  EXPECT_NE(in.Last().status, psEndFile);
  EXPECT_NE(in.Last().status, psTimeout);
  EXPECT_EQ(in.Last().bytes, static_cast<int64_t>(incoming.size()));
  EXPECT_TRUE(ReadFile(file) == incoming) << "received file differs";
  EXPECT_EQ(port.FlowState(), GetParam() ? FlowControlState::fcOn : FlowControlState::fcOff);
}

INSTANTIATE_TEST_SUITE_P(Handshake, AsciiWholeFile, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "XonXoff" : "None"; });

TEST_F(AsciiOverPty, CharacterAndLineDelaysReachThePeer) {
  struct Case {
    const char* name;
    uint16_t lineDelay, charDelay;
    std::string data;
  } cases[] = {
      {"character delay 20 ms", 0, 20, "abcdef"},
      {"line delay 100 ms", 100, 0, "N1\rN2\rN3\r"},
  };
  PeerEnd peer(pair.B());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProtocolLog log;
    protocol.SetEvents(&log);
    WriteFile(file, c.data);
    protocol.fileMask = file;
    protocol.asciiLineDelay = c.lineDelay;
    protocol.asciiCharDelay = c.charDelay;
    protocol.asciiEolChar = '\r';
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(protocol.StartTransmit());
    std::vector<std::pair<char, std::chrono::steady_clock::time_point>> arrivals;
    while (arrivals.size() < c.data.size()) {
      std::string b = peer.Read(kPatience, 1);
      if (b.empty()) break;
      arrivals.push_back({b[0], std::chrono::steady_clock::now()});
    }
    ASSERT_EQ(arrivals.size(), c.data.size());
    // A byte can arrive late (a busy machine wakes the reader late) but never
    // early: byte i comes no sooner than the delays before it add up to.
    auto expected = std::chrono::milliseconds(0);
    for (size_t i = 1; i < arrivals.size(); ++i) {
      expected += std::chrono::milliseconds(c.charDelay);
      if (c.lineDelay && arrivals[i - 1].first == '\r') expected += std::chrono::milliseconds(c.lineDelay);
      EXPECT_GE(arrivals[i].second - started, expected) << "byte " << i;
    }
    ASSERT_TRUE(log.WaitFinish(kPatience));
    EXPECT_EQ(log.finishes, std::vector<int>{0});
    EXPECT_EQ(log.Last().status, psEndFile);
  }
}

TEST_F(AsciiOverPty, StatusEveryIntervalThenEndOfFileTimeout) {
  PeerEnd peer(pair.B());
  protocol.fileMask = file;
  // What came before the start (the receive starts on the first character) belongs to the file.
  peer.Write("G01 X1\r\n");
  ASSERT_TRUE(testwait::Until([&] { return port.InBuffUsed() >= 8; }));
  ASSERT_TRUE(protocol.StartReceive());
  // psOK on start, then again and again while the line is quiet.
  ASSERT_TRUE(testwait::Until([&] { return events.StatusCount() >= 3; }));
  const size_t beforeLastData = events.StatusCount();
  const auto lastData = std::chrono::steady_clock::now();
  peer.Write("M30\r\n");
  ASSERT_TRUE(events.WaitFinish(kPatience));
  // The end-of-file time counts from the last byte, which came after lastData.
  EXPECT_GE(events.finishedAt - lastData, protocol.asciiEofTimeout - 20ms);
  EXPECT_EQ(events.finishes, std::vector<int>{0});
  EXPECT_TRUE(events.errors.empty());
  EXPECT_EQ(ReadFile(file), "G01 X1\r\nM30\r\n");
  EXPECT_EQ(events.Last().bytes, 13);
  // Statuses went on while it waited out the 3 s for the end (every 50 ms), and one came at the end.
  EXPECT_GE(events.statuses.size(), beforeLastData + 3);
  for (const auto& s : events.statuses) EXPECT_EQ(s.status, psOK);
}

TEST_F(AsciiOverPty, CancelAndVanishedDeviceEndWithTheirErrors) {
  // 2000 characters 50 ms apart take 100 s: longer than any wait here, so each
  // transfer below ends by the cancel or the loss, not by its end.
  WriteFile(file, std::string(2000, 'x'));
  protocol.fileMask = file;
  protocol.asciiCharDelay = 50;
  PeerEnd peer(pair.B());
  ASSERT_TRUE(protocol.StartTransmit());
  EXPECT_FALSE(protocol.StartTransmit()) << "one transfer at a time";
  ASSERT_EQ(peer.Read(kPatience, 1), "x") << "the transfer is under way";
  protocol.CancelProtocol();
  // The cancel waits for the port's thread a while, not for ever: on a busy
  // machine the job can end just after it returns.
  EXPECT_TRUE(testwait::Until([&] { return !protocol.InProgress(); }));
  ASSERT_TRUE(events.WaitFinish(kPatience));
  EXPECT_EQ(events.errors, std::vector<int>{ecCancelRequested});
  EXPECT_EQ(events.finishes, std::vector<int>{ecCancelRequested});

  ProtocolLog lost;
  protocol.SetEvents(&lost);
  WriteFile(file, std::string(2000, 'y'));
  ASSERT_TRUE(protocol.StartTransmit());
  // (characters of the cancelled transfer may still be on their way)
  ASSERT_TRUE(testwait::Until([&] { return peer.Read(kPatience, 1) == "y"; })) << "the second transfer is under way";
  pair.Kill();
  ASSERT_TRUE(lost.WaitFinish(kPatience));
  EXPECT_EQ(lost.finishes, std::vector<int>{ecPortLost});
  // The finish is told from the port's thread before it closes the device.
  EXPECT_TRUE(testwait::Until([&] { return !port.IsOpen(); }));
  EXPECT_TRUE(testwait::Until([&] { return !protocol.InProgress(); }));
}

TEST_F(AsciiOverPty, FilesThatCannotBeReadOrWritten) {
  protocol.fileMask = file + ".missing";
  ASSERT_TRUE(protocol.StartTransmit());
  ASSERT_TRUE(events.WaitFinish(kPatience));
  EXPECT_EQ(events.finishes, std::vector<int>{ecFileRead});

  ProtocolLog in;
  protocol.SetEvents(&in);
  protocol.fileMask = "/nonexistent-folder/received";
  ASSERT_TRUE(protocol.StartReceive());
  ASSERT_TRUE(in.WaitFinish(kPatience));
  EXPECT_EQ(in.errors, std::vector<int>{ecFileWrite});
  EXPECT_EQ(in.finishes, std::vector<int>{ecFileWrite});
}
