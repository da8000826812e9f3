// Xmodem on a port whose machine uses XON/XOFF: the received blocks are full of
// DC1 and DC3, which must neither be taken out of the data nor hold the ACKs we
// send back; afterwards the port's flow control works as before.
#include "XmodemTestKit.h"
#include "dnc/DncProtocol.h"
#include "dnc/SerialPort.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

using namespace dnc;
using namespace xmtest;

TEST(XmodemFlowControl, ReceiveWithXonXoffKeepsEveryByteAndNeverHolds)
{
    Bytes data = RandomBytes(256 * 1024, 29);
    for (std::size_t i = 0; i < data.size(); i += 97) data[i] = (i / 97) % 2 ? 0x11 : 0x13;
    data.back() = 'x';  // a program never ends in SUB
    TempDir dir;
    WriteFile(dir.file("f.bin"), data);
    Socat socat(dir.path, "sx -X -k -b f.bin");
    ASSERT_TRUE(socat.Ready());
    SerialPort port;
    port.lockDir = "";
    LineSettings line;
    line.baud = 115200;
    ASSERT_TRUE(port.Open(socat.tty, line));
    port.SetSoftwareFlow(true);

    DncProtocol protocol(port);
    Recorder events;
    protocol.SetEvents(&events);
    protocol.protocolType = DncProtocol::ptXmodem1K;
    protocol.xmodem.blockWait = ms(10000);
    protocol.xmodem.blockRetry = 2;  // a held ACK shows as a failure, not as slow retries
    protocol.fileMask = dir.file("got.bin");
    ASSERT_TRUE(protocol.StartReceive());
    ASSERT_TRUE(testwait::Until([&] { return !protocol.InProgress(); }));

    EXPECT_EQ(events.ends, std::vector<std::string>{"finish 0"});
    EXPECT_TRUE(ReadFile(dir.file("got.bin")) == data);
    EXPECT_TRUE(port.SoftwareFlow());
    EXPECT_NE(port.FlowState(), FlowControlState::fcXOutHold);
}
