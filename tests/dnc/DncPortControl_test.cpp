// Opening the DNC port for a machine and setting its protocol, on a socat pty
// that the settings map to COM1.
#include "dnc/DncPortControl.h"
#include "platform/Registry.h"
#include "SocatPair.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace dnc;
using Target = DncPortControl::Outcome::Target;

namespace {

// COM1 is mapped to one end of the pty pair and COM2 to a path inside the pair's folder that does
// not exist, so a test picks a port that opens or one that fails by the machine's port number
// alone.
class DncPortControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pair.Ready());
    ASSERT_TRUE(reg.CreateKey("\\Software\\tessik10\\Ports"));
    ASSERT_TRUE(reg.WriteString("\\Software\\tessik10\\Ports", "COM1", pair.A()));
    ASSERT_TRUE(reg.WriteString("\\Software\\tessik10\\Ports", "COM2", pair.Dir() + "/missing"));
    control.ComPort1.lockDir = "";
  }
  void TearDown() override {
    control.ComPort1.Close();
    unlink(file.c_str());
  }
  // Port 1 leads to COM1; the fields not set here, the delays among them, keep the defaults of
  // MachineLine.
  MachineLine Machine(int handshake, int protocol) {
    MachineLine m;
    m.port = 1;
    m.speed = 115200;
    m.handshake = handshake;
    m.protocol = protocol;
    return m;
  }

  // The order of these members matters: reg is built from file and control keeps a pointer to reg,
  // so each must stay below what it uses. Destruction runs the other way round, and control goes
  // before reg.
  SocatPair pair;
  // The process id keeps test runs going on at the same time from sharing one registry file.
  std::string file = ::testing::TempDir() + "/tessik-dncport-" + std::to_string(getpid());
  platform::Registry reg{file};
  DncPortControl control{&reg, "\\Software\\tessik10"};
};

}  // namespace

TEST_F(DncPortControlTest, FlowAndQueueFromTheMachine) {
  // outSize is the free output space just after opening, with nothing sent yet. It is 2048 where
  // handshake and protocol are both 0, and 4096 as soon as either is set: {0, 0} gives 2048, {0,
  // 2} gives 4096.
  struct Case {
    int handshake, protocol;
    bool software, hardware;
    size_t outSize;
  } cases[] = {
      {1, 0, true, false, 4096},
      {0, 0, false, false, 2048},
      {0, 2, false, false, 4096},
      {3, 0, true, true, 4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.handshake) + "," + std::to_string(c.protocol));
    auto out = control.OpenDNCPort(Machine(c.handshake, c.protocol), false);
    ASSERT_TRUE(out.open) << out.text;
    EXPECT_EQ(out.text, "Port open - Ready");
    EXPECT_EQ(out.target, Target::Panel);
    EXPECT_EQ(control.ComPort1.SoftwareFlow(), c.software);
    EXPECT_EQ(control.ComPort1.HardwareFlow(), c.hardware);
    EXPECT_EQ(control.ComPort1.OutBuffFree(), c.outSize);
    EXPECT_EQ(control.ComPort1.Line().baud, 115200);
  }
  // A handshake outside 0-3 keeps the flow control as it was.
  ASSERT_TRUE(control.OpenDNCPort(Machine(9, 0), false).open);
  // Both flags are still on from the table's last case, handshake 3. A case added after that one
  // would change what is expected here.
  EXPECT_TRUE(control.ComPort1.SoftwareFlow());
  EXPECT_TRUE(control.ComPort1.HardwareFlow());
}

TEST_F(DncPortControlTest, MissingPortAndThePortExplorer) {
  MachineLine m = Machine(0, 0);
  m.port = 2;
  auto out = control.OpenDNCPort(m, false);
  EXPECT_FALSE(out.open);
  EXPECT_FALSE(control.ComPort1.IsOpen());
  EXPECT_EQ(out.text, "Port does not exist: " + pair.Dir() + "/missing (No such file or directory)");
  EXPECT_EQ(out.target, Target::Panel);

  // While the Port Explorer is shown, errors go there and success says nothing to the panel.
  out = control.OpenDNCPort(m, true);
  // The same missing port as before: the flag changes the target, not the failure.
  EXPECT_EQ(out.target, Target::PortExplorer);
  EXPECT_NE(out.text.find("Port does not exist"), std::string::npos);
  out = control.OpenDNCPort(Machine(0, 0), true);
  EXPECT_TRUE(out.open);
  EXPECT_EQ(out.target, Target::None);
  EXPECT_EQ(out.text, "");

  // A language file's texts; port 0 has no device at all.
  m.port = 0;
  // The lambda ignores its second argument and turns text number 1127 into "#1127"; the port's
  // name and the reason are put behind the looked-up text.
  out = control.OpenDNCPort(m, false, [](int n, const std::string&) { return "#" + std::to_string(n); });
  EXPECT_EQ(out.text, "#1127: COM0 (no device is set for it)");
  // The Port Explorer call above left the port open, so it is this failed call that closed it.
  EXPECT_FALSE(control.ComPort1.IsOpen()) << "every set-up closes the port first";
}

TEST_F(DncPortControlTest, ProtocolFromTheMachine) {
  MachineLine m = Machine(0, 0);
  m.dripFeed = true;
  control.SetDNCProtocol(m);
  EXPECT_EQ(control.DNCProtocol.protocolType, DncProtocol::ptAscii);
  // Drip feed with no delay set still gets a line delay of 1; a delay of 50, set next, is used as
  // it is and stays when drip feed is turned off.
  EXPECT_EQ(control.DNCProtocol.asciiLineDelay, 1);
  m.delay = 50;
  m.cDelay = 7;
  control.SetDNCProtocol(m);
  EXPECT_EQ(control.DNCProtocol.asciiLineDelay, 50);
  EXPECT_EQ(control.DNCProtocol.asciiCharDelay, 7);
  m.dripFeed = false;
  control.SetDNCProtocol(m);
  EXPECT_EQ(control.DNCProtocol.asciiLineDelay, 50);

  m.protocol = 2;
  control.SetDNCProtocol(m);
  EXPECT_EQ(control.DNCProtocol.protocolType, DncProtocol::ptXmodemCRC);
  EXPECT_EQ(control.DNCProtocol.asciiLineDelay, 50);  // nothing else changes
  m.protocol = 7;
  control.SetDNCProtocol(m);
  // Protocol 7 is unknown and leaves the choice made for 2 in place, which is why 2 has to be set
  // first.
  EXPECT_EQ(control.DNCProtocol.protocolType, DncProtocol::ptXmodemCRC);
  m.protocol = 3;
  control.SetDNCProtocol(m);
  EXPECT_EQ(control.DNCProtocol.protocolType, DncProtocol::ptXmodem1K);
}
