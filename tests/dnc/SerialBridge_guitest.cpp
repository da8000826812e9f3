// The bridge carries the port's events to the GUI thread in order, and drops
// those of an earlier opening.
#include "dnc/DncProtocol.h"
#include "dnc/qt/SerialBridge.h"
#include "SocatPair.h"
#include "support/QtWait.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace dnc;
using testwait::UntilEvents;

TEST(SerialBridge, EventsArriveOnTheGuiThreadInOrder) {
  SocatPair pair;
  ASSERT_TRUE(pair.Ready());
  SerialPort port;
  port.lockDir = "";
  SerialBridge bridge(port);
  LineSettings line;
  line.baud = 115200;
  ASSERT_TRUE(port.Open(pair.A(), line));
  port.SetSoftwareFlow(true);
  const uint16_t handle = port.AddDataTrigger("%", false);

  std::vector<std::string> order;
  QObject::connect(&bridge, &SerialBridge::flowState, [&](int) {
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    order.push_back("flow");
  });
  QObject::connect(&bridge, &SerialBridge::triggerData, [&](int h) {
    EXPECT_EQ(h, handle);
    order.push_back("trigger");
  });
  QObject::connect(&bridge, &SerialBridge::dataAvailable, [&](int count) {
    order.push_back("data " + std::to_string(count));
  });
  PeerEnd peer(pair.B());
  peer.Write("\x13%");  // one read: hold, trigger, then the bytes
  ASSERT_TRUE(UntilEvents([&] { return order.size() >= 3; }));
  EXPECT_EQ(order, (std::vector<std::string>{"flow", "trigger", "data 2"}));

  // Events still queued from this opening are dropped once the port reopens.
  const size_t unread = port.InBuffUsed();
  peer.Write("x");
  // Once the port has read it, its event is queued (not yet delivered: no events run here).
  ASSERT_TRUE(testwait::Until([&] { return port.InBuffUsed() > unread; }));
  port.Close();
  ASSERT_TRUE(port.Open(pair.A(), line));
  order.clear();
  QCoreApplication::processEvents();
  EXPECT_TRUE(order.empty());

  // A transfer's status and finish come the same way, status first.
  const std::string file = ::testing::TempDir() + "/tessik-bridge-" + std::to_string(getpid());
  std::FILE* f = std::fopen(file.c_str(), "wb");
  std::fputs("G0 X1\r\n", f);
  std::fclose(f);
  DncProtocol protocol(port);
  protocol.SetEvents(&bridge);
  protocol.fileMask = file;
  std::vector<int> statuses;
  int finished = 1;
  QObject::connect(&bridge, &SerialBridge::protocolStatusChanged, [&](int st, qint64, qint64) { statuses.push_back(st); });
  QObject::connect(&bridge, &SerialBridge::protocolFinished, [&](int code) { finished = code; });
  ASSERT_TRUE(protocol.StartTransmit());
  ASSERT_TRUE(UntilEvents([&] { return finished != 1; }));
  EXPECT_EQ(finished, 0);
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.front(), psOK);
  EXPECT_EQ(statuses.back(), psEndFile);
  EXPECT_EQ(peer.Read(testwait::kPatience, 7), "G0 X1\r\n");
  unlink(file.c_str());

  // A lost device arrives as a line error, then the loss.
  std::vector<int> lineErrors;
  bool lost = false;
  QObject::connect(&bridge, &SerialBridge::lineError, [&](int e, bool) { lineErrors.push_back(e); });
  QObject::connect(&bridge, &SerialBridge::deviceLost, [&](const QString&) {
    EXPECT_EQ(lineErrors.size(), 1u) << "the line error comes first";
    lost = true;
  });
  pair.Kill();
  ASSERT_TRUE(UntilEvents([&] { return lost; }));
  EXPECT_EQ(lineErrors, std::vector<int>{static_cast<int>(kLineErrorDeviceLost)});
  port.Close();
}
