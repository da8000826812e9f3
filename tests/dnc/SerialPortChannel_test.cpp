// The serial port as a protocol's byte channel: timed reads, wake, writes
// larger than the queue, transparent mode, a lost device.
#include "dnc/SerialPort.h"
#include "dnc/SerialPortChannel.h"
#include "SocatPair.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

using namespace dnc;
using namespace std::chrono_literals;
using Clock = ByteChannel::Clock;
using testwait::kPatience;

TEST(SerialPortChannel, ReadsWritesWakesAndLoss) {
  SocatPair pair;
  ASSERT_TRUE(pair.Ready());
  SerialPort port;
  port.lockDir = "";
  port.outSize = 1024;
  LineSettings line;
  line.baud = 115200;
  ASSERT_TRUE(port.Open(pair.A(), line));
  port.SetSoftwareFlow(true);
  SerialPortChannel channel(port);
  PeerEnd peer(pair.B());

  // Nothing there: a time-out after the deadline, not before.
  uint8_t buf[64];
  auto t0 = Clock::now();
  auto r = channel.read(buf, sizeof buf, t0 + 60ms);
  EXPECT_EQ(r.status, ByteChannel::ReadStatus::Timeout);
  EXPECT_GE(Clock::now() - t0, 60ms);

  // A wake ends the wait long before its deadline (one wake, one wait; a wake
  // that comes first ends the next wait).
  std::thread waker([&] {
    std::this_thread::sleep_for(20ms);  // most likely into the wait; either order gives Woken
    channel.wake();
  });
  r = channel.read(buf, sizeof buf, Clock::now() + kPatience);
  waker.join();
  EXPECT_EQ(r.status, ByteChannel::ReadStatus::Woken);

  // In transparent mode DC1/DC3 are data and do not hold our output; a
  // write four times the queue's size goes whole.
  channel.setTransparent(true);
  std::string data(4096, '\0');
  std::mt19937 rng(3);
  for (auto& c : data) c = static_cast<char>(rng());
  peer.Write("\x13\x18\x11");
  std::string in;
  while (in.size() < 3) {
    r = channel.read(buf, sizeof buf, Clock::now() + kPatience);
    if (r.status != ByteChannel::ReadStatus::Data) break;
    in.append(reinterpret_cast<char*>(buf), r.count);
  }
  EXPECT_EQ(in, "\x13\x18\x11");
  std::string got;
  std::thread reader([&] { got = peer.Read(kPatience, data.size()); });
  EXPECT_TRUE(channel.write(reinterpret_cast<const uint8_t*>(data.data()), data.size(), Clock::now() + kPatience));
  EXPECT_TRUE(channel.drain(Clock::now() + kPatience));
  reader.join();
  EXPECT_TRUE(got == data);
  channel.setTransparent(false);

  // The device goes: reads say so, with a reason.
  pair.Kill();
  r = channel.read(buf, sizeof buf, Clock::now() + kPatience);
  EXPECT_EQ(r.status, ByteChannel::ReadStatus::Lost);
  EXPECT_FALSE(channel.lostReason().empty());
  EXPECT_FALSE(channel.write(buf, 1, Clock::now() + 100ms));
}
