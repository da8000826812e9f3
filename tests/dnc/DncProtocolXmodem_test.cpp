// The Xmodem variants through the port's protocol component, with lrzsz as
// the machine on socat's EXEC side: a send and a receive side by side (lrzsz
// waits about a second at the end of each), then a cancel; and a receive
// whose ACK fails on the port's own thread.
#include "dnc/DncProtocol.h"
#include "dnc/SerialPort.h"
#include "dnc/XmodemBlock.h"
#include "FakeSerialDevice.h"
#include "XmodemTestKit.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <future>

using namespace dnc;
using namespace xmtest;

namespace {

struct Side {
  Side(const std::string& program, const std::string& file, const Bytes& data, bool waitSlave = false) {
    WriteFile(dir.file(file), data);
    socat = std::make_unique<Socat>(dir.path, program, waitSlave);
    port.lockDir = "";
    LineSettings line;
    line.baud = 115200;
    opened = socat->ready && port.Open(socat->tty, line);
    protocol.SetEvents(&events);
    protocol.statusInterval = ms(50);
  }
  bool WaitIdle() {
    return testwait::Until([this] { return !protocol.InProgress(); });
  }
  TempDir dir;
  std::unique_ptr<Socat> socat;
  SerialPort port;
  DncProtocol protocol{port};
  Recorder events;
  bool opened = false;
};

}  // namespace

TEST(DncProtocolXmodem, SendAndReceiveThroughThePort) {
  Bytes data = RandomBytes(3000, 5);
  data.back() = 'x';  // a program never ends in SUB
  // rx asks for the first block at once and again only 13 s later: it starts
  // once our port is open, so the opening (which clears the input) cannot
  // swallow that first request.
  Side send("rx -X -c -b got.bin", "send.bin", data, true);
  Side receive("sx -X -k -b f.bin", "f.bin", data);
  ASSERT_TRUE(send.socat->Ready());
  ASSERT_TRUE(receive.socat->Ready());
  ASSERT_TRUE(send.opened && receive.opened);

  send.protocol.protocolType = DncProtocol::ptXmodemCRC;
  send.protocol.fileMask = send.dir.file("send.bin");
  receive.protocol.protocolType = DncProtocol::ptXmodem1K;
  receive.protocol.fileMask = receive.dir.file("got.bin");
  ASSERT_TRUE(send.protocol.StartTransmit());
  ASSERT_TRUE(receive.protocol.StartReceive());
  EXPECT_FALSE(send.protocol.StartTransmit()) << "one transfer at a time";
  ASSERT_TRUE(send.WaitIdle());
  ASSERT_TRUE(receive.WaitIdle());

  EXPECT_EQ(send.events.ends, std::vector<std::string>{"finish 0"});
  EXPECT_EQ(send.events.snapshot().back().status, psEndFile);
  EXPECT_TRUE(send.socat->programSucceeded());
  Bytes got = ReadFile(send.dir.file("got.bin"));
  ASSERT_GE(got.size(), data.size());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), got.begin()));
  EXPECT_TRUE(std::all_of(got.begin() + static_cast<long>(data.size()), got.end(), [](uint8_t b) { return b == 0x1A; }));

  EXPECT_EQ(receive.events.ends, std::vector<std::string>{"finish 0"});
  EXPECT_TRUE(ReadFile(receive.dir.file("got.bin")) == data);
}

// A peer that never answers, and waits that would not run out for minutes: the
// cancel ends the receive all the same.
TEST(DncProtocolXmodem, CancelEndsAWaitingReceiveAtOnce) {
  Side side("sleep 600", "none", {});
  ASSERT_TRUE(side.socat->Ready());
  ASSERT_TRUE(side.opened);
  side.protocol.protocolType = DncProtocol::ptXmodem;
  side.protocol.fileMask = side.dir.file("got.bin");
  side.protocol.xmodem.handshakeWait = testwait::kNever;
  side.protocol.xmodem.requestInterval = testwait::kNever;
  ASSERT_TRUE(side.protocol.StartReceive());
  ASSERT_TRUE(testwait::Until([&] { return !side.events.snapshot().empty(); })) << "the receive has begun";
  auto cancelled = std::async(std::launch::async, [&] { side.protocol.CancelProtocol(); });
  ASSERT_EQ(cancelled.wait_for(testwait::kPatience), std::future_status::ready);
  EXPECT_FALSE(side.protocol.InProgress());
  ASSERT_FALSE(side.events.ends.empty());
  EXPECT_EQ(side.events.ends.back(), "finish " + std::to_string(ecCancelRequested));
  EXPECT_EQ(DncProtocol::ErrorMessage(ecCancelRequested), "Cancel requested");
}

// The device fails the write of a block's ACK on the port's thread, after the
// protocol had queued it: that block was never taken and is not kept, the
// receive ends with the lost line, and its last count is what the file holds.
TEST(DncProtocolXmodem, ABlockWhoseAckFailedOnThePortIsNotKept) {
  const Bytes blocks[] = {Bytes(128, 'a'), Bytes(128, 'b'), Bytes(128, 'c')};
  for (int acks : {0, 1, 2}) {
    SCOPED_TRACE(acks);
    FakeSerialDevice::Shared shared;
    int acksLeft = acks;
    shared.failWrite = [&acksLeft](const uint8_t* data, size_t size) {
      return std::count(data, data + size, xmodem::ACK) > 0 && acksLeft-- == 0;
    };
    auto device = std::make_unique<FakeSerialDevice>(shared);
    PeerEnd peer(device->TakePeerFd());
    SerialPort port;
    LineSettings line;
    line.baud = 115200;
    ASSERT_TRUE(port.Open(std::move(device), line));
    DncProtocol protocol{port};
    Recorder events;
    protocol.SetEvents(&events);
    protocol.protocolType = DncProtocol::ptXmodemCRC;
    protocol.xmodem.handshakeRetry = 1;
    protocol.xmodem.handshakeWait = protocol.xmodem.requestInterval = protocol.xmodem.blockWait = testwait::kNever;
    TempDir dir;
    protocol.fileMask = dir.file("in");
    ASSERT_TRUE(protocol.StartReceive());
    EXPECT_EQ(peer.readByte(testwait::kPatience), 'C');
    Bytes kept;
    for (int n = 0; n <= acks; ++n) {
      Bytes frame;
      xmodem::FrameBlock(frame, static_cast<uint8_t>(n + 1), blocks[n].data(), blocks[n].size(), 128, true);
      peer.write(frame);
      if (n < acks) {
        EXPECT_EQ(peer.readByte(testwait::kPatience), xmodem::ACK);
        kept.insert(kept.end(), blocks[n].begin(), blocks[n].end());
      }
    }
    ASSERT_TRUE(testwait::Until([&] { return !protocol.InProgress(); }));
    EXPECT_EQ(events.ends, (std::vector<std::string>{"error " + std::to_string(ecPortLost),
                                                     "finish " + std::to_string(ecPortLost)}));
    EXPECT_TRUE(ReadFile(dir.file("in")) == kept) << ReadFile(dir.file("in")).size() << " bytes kept";
    const auto statuses = events.snapshot();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().bytes, static_cast<int64_t>(kept.size()));
    ::close(peer.fd);
  }
}
