// The own send loop: its write plan for each kind of pacing, and the loop on
// a socat pty pair with the machine's XOFF/XON, its character delay and Stop.
#include "dnc/SendLoop.h"
#include "dnc/SerialPort.h"
#include "SocatPair.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <unistd.h>
#include <thread>

using namespace dnc;
using namespace std::chrono_literals;
using testwait::kPatience;

namespace {

std::string Blocks(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "N" + std::to_string(i * 10) + " G1 X" + std::to_string(i) + "\n";
  return s;
}

std::vector<int> BlocksPerWrite(const std::vector<SendWrite>& plan) {
  std::vector<int> out;
  for (const auto& w : plan) out.push_back(w.blocks);
  return out;
}

class LoopLog : public SendLoopEvents {
 public:
  void sendLoopProgress(int64_t sent, int64_t blocks) override {
    std::lock_guard<std::mutex> g(m_);
    progress.push_back({sent, blocks});
  }
  void sendLoopFinished(bool s, int64_t n) override {
    std::lock_guard<std::mutex> g(m_);
    finished = true;
    stopped = s;
    sent = n;
    cv_.notify_all();
  }
  bool Wait(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, limit, [this] { return finished; });
  }
  std::vector<std::pair<int64_t, int64_t>> progress;
  bool finished = false, stopped = false;
  int64_t sent = 0;

 private:
  std::mutex m_;
  std::condition_variable cv_;
};

struct Link {
  Link() {
    port.lockDir = "";
    LineSettings line;
    line.baud = 115200;
    opened = pair.Ready() && peer.Ok() && port.Open(pair.A(), line);
    port.SetSoftwareFlow(true);
  }
  SocatPair pair;
  PeerEnd peer{pair.B()};
  SerialPort port;
  bool opened = false;
};

// Reads the rest of `data` at the peer (`got` came before): the loop sent it
// all, exactly, and finished.
void ExpectAllSent(Link& link, LoopLog& log, const std::string& data, std::string got) {
  while (got.size() < data.size()) {
    std::string more = link.peer.Read(kPatience, data.size() - got.size());
    if (more.empty()) break;
    got += more;
  }
  ASSERT_TRUE(log.Wait(kPatience));
  EXPECT_FALSE(log.stopped);
  EXPECT_EQ(log.sent, static_cast<int64_t>(data.size()));
  EXPECT_TRUE(got == data) << got.size() << " of " << data.size();
}

}  // namespace

TEST(SendPlan, WritesFollowThePacing) {
  const std::string data = Blocks(12);
  // No delays: the first block alone, then five at a time, no pauses.
  auto plan = SendPlan::All(data, '\n', SendPacing::For(0, 0, false));
  EXPECT_EQ(BlocksPerWrite(plan), (std::vector<int>{1, 5, 5, 1}));
  for (const auto& w : plan) EXPECT_EQ(w.pauseMs, 0);
  EXPECT_EQ(plan.front().begin, 0u);
  EXPECT_EQ(plan.back().end, data.size());
  for (size_t i = 1; i < plan.size(); ++i) EXPECT_EQ(plan[i].begin, plan[i - 1].end);

  // Drip feed: one block per write, still no pause (the empty queue paces it).
  plan = SendPlan::All(data, '\n', SendPacing::For(0, 0, true));
  EXPECT_EQ(plan.size(), 12u);
  for (const auto& w : plan) EXPECT_EQ(w.pauseMs, 0);

  // A line delay: one block per write, the delay before every later write.
  plan = SendPlan::All(data, '\n', SendPacing::For(100, 0, false));
  EXPECT_EQ(plan.size(), 12u);
  EXPECT_EQ(plan[0].pauseMs, 0);
  EXPECT_EQ(plan[1].pauseMs, 100);

  // A character delay: one byte per write; an end of block waits both delays.
  plan = SendPlan::All("G1\nX", '\n', SendPacing::For(100, 20, false));
  ASSERT_EQ(plan.size(), 4u);
  EXPECT_EQ(plan[0].pauseMs, 20);
  EXPECT_EQ(plan[2].pauseMs, 120);
  EXPECT_EQ(plan[2].blocks, 1);
  plan = SendPlan::All("G1\nX", '\n', SendPacing::For(0, 20, false));
  EXPECT_EQ(plan[2].pauseMs, 20);

  // Bytes after the last end of block go in one final write; none at all: one write.
  plan = SendPlan::All("A\nB\nTAIL", '\n', SendPacing::For(0, 0, false));
  EXPECT_EQ(BlocksPerWrite(plan), (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(plan.back().begin, 4u);
  plan = SendPlan::All("NOEND", '\n', SendPacing::For(0, 0, false));
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(plan[0].end, 5u);
  EXPECT_TRUE(SendPlan::All("", '\n', SendPacing::For(0, 0, false)).empty());
}

TEST(SendPlan, DataArrivingInPiecesPlanTheSameWrites) {
  const std::string data = Blocks(40) + "TAIL";
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  for (SendPacing pacing : {SendPacing::For(0, 0, false), SendPacing::For(0, 0, true), SendPacing::For(30, 5, false)}) {
    const auto whole = SendPlan::All(data, '\n', pacing);
    for (size_t piece : {size_t(1), size_t(7), size_t(100)}) {
      SendPlan plan(bytes, 0, '\n', pacing);
      plan.Extend(bytes, 0, false);
      std::vector<SendWrite> got;
      size_t have = 0;
      SendWrite w;
      while (!plan.Complete()) {
        if (plan.Next(w)) {
          EXPECT_LE(w.end, have) << "planned past the data that are there";
          got.push_back(w);
        } else {
          have = std::min(data.size(), have + piece);
          plan.Extend(bytes, have, have == data.size());
        }
      }
      ASSERT_EQ(got.size(), whole.size()) << "pieces of " << piece;
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].begin, whole[i].begin);
        EXPECT_EQ(got[i].end, whole[i].end);
        EXPECT_EQ(got[i].pauseMs, whole[i].pauseMs);
        EXPECT_EQ(got[i].blocks, whole[i].blocks);
      }
    }
  }
}

TEST(SendLoopJob, SendsAFileReadAPieceAtATime) {
  Link link;
  ASSERT_TRUE(link.opened);
  std::string data;
  for (int i = 0; i < 3000; ++i) data += "N" + std::to_string(i) + " G1 X" + std::to_string(i * 7) + "\r\n";
  data += "M30";
  char path[] = "/tmp/tessik-sendloop-XXXXXX";
  const int out = mkstemp(path);
  ASSERT_GE(out, 0);
  ASSERT_EQ(write(out, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  close(out);
  int64_t size = -1;
  const int fd = OpenSendFile(path, size);
  unlink(path);  // the open file stays readable
  ASSERT_GE(fd, 0);
  EXPECT_EQ(size, static_cast<int64_t>(data.size()));
  int64_t missingSize = 0;
  EXPECT_EQ(OpenSendFile(std::string(path) + ".none", missingSize), -1);

  LoopLog log;
  auto job = std::make_unique<SendLoopJob>(fd, size, '\n', SendPacing::For(0, 0, true), &log);
  job->readChunk = 1000;  // blocks straddle the pieces
  ASSERT_TRUE(link.port.StartJob(std::move(job)));
  ExpectAllSent(link, log, data, "");
  EXPECT_EQ(log.progress.back().second, 3000);
}

TEST(SendLoopJob, SendsEverythingThroughXoffBursts) {
  Link link;
  ASSERT_TRUE(link.opened);
  std::string data;
  for (int i = 0; i < 4000; ++i) data += "N" + std::to_string(i) + " G1 X" + std::to_string(i * 3) + " Y-2.5\r";
  LoopLog log;
  auto job = std::make_unique<SendLoopJob>(std::make_shared<std::string>(data), '\r', SendPacing::For(0, 0, false),
                                           &log);
  ASSERT_TRUE(link.port.StartJob(std::move(job)));
  std::string got;
  for (int burst = 0; burst < 3; ++burst) {
    got += link.peer.Read(30);
    link.peer.Write("\x13");
    // The port holds once it has read the XOFF (the peer reads on meanwhile, so its output can go).
    ASSERT_TRUE(testwait::Until([&] {
      got += link.peer.Read(1);
      return link.port.FlowState() == FlowControlState::fcXOutHold;
    }));
    got += link.peer.ReadUntilQuiet();  // the write in flight
    const size_t held = got.size();
    got += link.peer.Read(150);
    EXPECT_EQ(got.size(), held) << "nothing more while XOFF holds";
    link.peer.Write("\x11");
  }
  ExpectAllSent(link, log, data, got);
  EXPECT_FALSE(log.progress.empty());
  EXPECT_EQ(log.progress.back().second, 4000);
}

TEST(SendLoopJob, KeepsTheCharacterAndLineDelaysAtThePeer) {
  Link link;
  ASSERT_TRUE(link.opened);
  LoopLog log;
  const std::string data = "G1\nX2\n";
  auto job = std::make_unique<SendLoopJob>(std::make_shared<std::string>(data), '\n', SendPacing::For(100, 20, false),
                                           &log);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(link.port.StartJob(std::move(job)));
  std::vector<std::chrono::steady_clock::time_point> at;
  std::string got;
  while (got.size() < data.size()) {
    std::string b = link.peer.Read(kPatience, 1);
    if (b.empty()) break;
    got += b;
    at.push_back(std::chrono::steady_clock::now());
  }
  ASSERT_EQ(got, data);
  // A byte may be read late, never before the delays up to it have passed:
  // 20 ms before each byte, 100 ms more before each end of block.
  int due = 0;
  for (size_t i = 0; i < at.size(); ++i) {
    due += data[i] == '\n' ? 120 : 20;
    const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(at[i] - start).count();
    EXPECT_GE(after, due - 1) << "byte " << i;
  }
  EXPECT_TRUE(log.Wait(kPatience));
}

TEST(SendLoopJob, CancelStopsAfterTheWriteInFlight) {
  Link link;
  ASSERT_TRUE(link.opened);
  LoopLog log;
  auto job = std::make_unique<SendLoopJob>(std::make_shared<std::string>(Blocks(200)), '\n',
                                           SendPacing::For(50, 0, false), &log);
  ASSERT_TRUE(link.port.StartJob(std::move(job)));
  // 200 blocks 50 ms apart take 10 s: the stop comes soon after the first.
  std::string got = link.peer.Read(kPatience, 1);
  link.port.CancelJob();
  link.port.FlushOutBuffer();
  ASSERT_TRUE(log.Wait(kPatience));
  EXPECT_TRUE(log.stopped);
  got += link.peer.ReadUntilQuiet();
  EXPECT_LT(got.size(), Blocks(200).size());
  EXPECT_EQ(link.peer.Read(200), "");
}
