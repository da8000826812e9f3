// Machine settings to port and protocol settings, port devices from the
// settings, and the trigger matcher on its own.
#include "dnc/DataTriggers.h"
#include "dnc/PortNames.h"
#include "dnc/PortSetup.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace dnc;

// Covers the steps from a machine's stored numbers to an open line: handshake and protocol give
// the flow control and queue size, delays and trigger strings get their protocol form, and COM
// numbers become device paths. The trigger matcher is then fed bytes directly, with no port. It
// carries partial matches from one Feed to the next and appends the handles of completed triggers
// to the caller's list.
TEST(PortSetup, FlowAndOutputQueueByHandshakeAndProtocol) {
  struct Case {
    int handshake, protocol;
    bool hardware, software;
    size_t outSize;
  } cases[] = {
      {1, 0, false, true, 4096},  // Xon/Xoff
      {0, 0, false, false, 2048},  // ASCII without Xon/Xoff
      {0, 2, false, false, 4096},  // Xmodem CRC
      {2, 0, true, false, 2048},   // hardware
      {3, 0, true, true, 4096},    // both
  };
  for (const auto& c : cases) {
    // The second argument is the flow set so far; it matters only for a handshake outside 0 to 3.
    PortFlow f = FlowForHandshake(c.handshake, {});
    EXPECT_EQ(f.hardware, c.hardware) << c.handshake;
    EXPECT_EQ(f.software, c.software) << c.handshake;
    // In these rows the queue is 2048 bytes only for protocol 0 without Xon/Xoff; the others get
    // 4096.
    EXPECT_EQ(OutSizeFor(c.protocol, f.software), c.outSize) << c.handshake << "," << c.protocol;
  }
  // Any other handshake keeps what was set.
  PortFlow kept = FlowForHandshake(7, {true, false});
  EXPECT_TRUE(kept.hardware);
  EXPECT_FALSE(kept.software);
  kept = FlowForHandshake(-1, {false, true});
  EXPECT_TRUE(kept.software);

  MachineLine m;
  m.speed = 14400;
  m.dataBits = 7;
  m.stopBits = 2;
  m.parity = 2;
  LineSettings l = LineFor(m, {true, false});
  EXPECT_EQ(l.baud, 14400);
  EXPECT_EQ(l.dataBits, 7);
  EXPECT_EQ(l.stopBits, 2);
  EXPECT_EQ(l.parity, 2);
  EXPECT_TRUE(l.hardwareFlow);
}

TEST(PortSetup, AsciiDelays) {
  // Drip raises a line delay of 0 to 1 and leaves 50 alone. Values past 16 bits wrap and are not
  // limited: 65536 + 7 becomes 7.
  struct Case {
    int delay, cDelay;
    bool drip;
    uint16_t line, character;
  } cases[] = {
      {0, 0, true, 1, 0},     {0, 0, false, 0, 0},   {50, 0, true, 50, 0},
      {50, 5, false, 50, 5},  {65536 + 7, 65536 + 3, false, 7, 3},  // the protocol's 16-bit range
  };
  for (const auto& c : cases) {
    AsciiDelays d = AsciiDelaysFor(c.delay, c.cDelay, c.drip);
    EXPECT_EQ(d.line, c.line) << c.delay;
    EXPECT_EQ(d.character, c.character) << c.cDelay;
  }
}

TEST(PortSetup, TriggerStrings) {
  // A length byte comes first, so even an empty text gives one byte, 0.
  EXPECT_EQ(MakeTriggerString(""), std::string(1, '\0'));
  EXPECT_EQ(MakeTriggerString("%\r"), std::string("\x02%\r"));
  const std::string longText(300, 'a');
  const std::string cut = MakeTriggerString(longText);
  EXPECT_EQ(cut.size(), 256u);
  // 300 characters are cut to the 255 that one length byte can count. Without the cast a signed
  // char would read as -1.
  EXPECT_EQ(static_cast<unsigned char>(cut[0]), 255);
  EXPECT_EQ(ShortStringToAnsi(cut), longText.substr(0, 255));
  // The literal is split because a and b would otherwise be read as more hex digits of the escape.
  EXPECT_EQ(ShortStringToAnsi(std::string("\x05" "ab", 3)), "ab");  // a length past the end
  EXPECT_EQ(ShortStringToAnsi(""), "");
}

TEST(PortNames, DevicesFromTheSettingsElseTtyS) {
  // The process number in the name keeps test runs at the same time apart.
  const std::string file = ::testing::TempDir() + "/tessik-ports-" + std::to_string(getpid());
  {
    // The inner block destroys the registry before its file is deleted below.
    platform::Registry reg(file);
    PortNames names(&reg, "\\Software\\tessik10");
    EXPECT_EQ(names.DevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(names.DevicePath(12), "/dev/ttyS11");
    EXPECT_EQ(names.DevicePath(0), "");
    ASSERT_TRUE(reg.CreateKey(names.PortsKey()));
    ASSERT_TRUE(reg.WriteString(names.PortsKey(), "COM3", "/dev/serial/by-id/usb-adapter"));
    ASSERT_TRUE(reg.WriteString(names.PortsKey(), "COM4", ""));
    EXPECT_EQ(names.DevicePath(3), "/dev/serial/by-id/usb-adapter");
    EXPECT_EQ(names.DevicePath(4), "/dev/ttyS3");  // an empty name keeps the default
    EXPECT_FALSE(names.IsPortAvailable(3));
    EXPECT_FALSE(names.IsPortAvailable(0));
    ASSERT_TRUE(reg.WriteString(names.PortsKey(), "com5", "/dev/null"));
    EXPECT_EQ(names.DevicePath(5), "/dev/null");  // value names ignore case
    // /dev/null exists and is a character device, so existing is not enough to be available.
    EXPECT_FALSE(names.IsPortAvailable(5));  // not a serial device
  }
  PortNames none(nullptr, "\\Software\\tessik10");
  EXPECT_EQ(none.DevicePath(2), "/dev/ttyS1");
  unlink(file.c_str());
}

TEST(DataTriggers, MatchOnlyWhatArrivesAfterwardsAndFireOnce) {
  DataTriggers t;
  std::vector<uint16_t> fired;
  const std::string before = "xxO";
  t.Feed(reinterpret_cast<const uint8_t*>(before.data()), before.size(), fired);
  const uint16_t ok = t.Add("OK", false);
  const uint16_t any = t.Add("ok", true);
  // 0 is the handle of a refused trigger: an empty one, or one longer than 255 bytes.
  EXPECT_EQ(t.Add("", false), 0);
  EXPECT_EQ(t.Add(std::string(256, 'a'), false), 0);
  EXPECT_NE(ok, any);

  // The "OK" after the first space fires both triggers and removes them, so "oK" and "ok" find
  // nothing left to match.
  const std::string feed = "K OK oK ok";  // "K" would complete "OK" with the old "O"
  for (char c : feed) t.Feed(reinterpret_cast<const uint8_t*>(&c), 1, fired);
  EXPECT_EQ(fired, (std::vector<uint16_t>{ok, any}));  // both on the first "OK", once each
  EXPECT_TRUE(t.Empty());
  EXPECT_FALSE(t.Remove(ok));

  // A 255-byte trigger over many reads; bytes 0x00 and 0xFF match like any other.
  std::string big(255, '\0');
  // The bytes run 0, 7, 14 and so on, wrapping past 255, so the trigger holds control codes and
  // high bytes.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  big.back() = '\xFF';
  const uint16_t h = t.Add(big, false);
  fired.clear();
  const std::string stream = "noise" + big + big;
  // 515 bytes in pieces of 13, the last one 8 long, spread the trigger over about twenty calls.
  // The second copy must not fire again.
  for (size_t i = 0; i < stream.size(); i += 13)
    t.Feed(reinterpret_cast<const uint8_t*>(stream.data() + i), std::min<size_t>(13, stream.size() - i), fired);
  EXPECT_EQ(fired, std::vector<uint16_t>{h});
}
