// The Xmodem engine with lrzsz as the other side: rx and sx on socat's EXEC side,
// our engine on the pty socat links as ttyA, the line set to 115200 baud.

#include "XmodemTestKit.h"
#include "support/Wait.h"
#include "dnc/FdChannel.h"
#include "dnc/XmodemBlock.h"
#include "dnc/XmodemReceiver.h"
#include "dnc/XmodemSender.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace dnc;
using namespace xmtest;

namespace {

constexpr std::size_t kMegabyte = 1 << 20;
// 128-byte blocks take one round trip through socat and lrzsz each: a quarter of
// a megabyte (eight wraps of the block number) keeps them to a second.
constexpr std::size_t kShortBlocksSize = kMegabyte / 4;

// No wait for lrzsz may run out, however busy the machine: lrzsz answers as
// soon as it can, and a wait running out would be a failure here.
XmodemSettings Settings()
{
    XmodemSettings s;
    s.handshakeWait = testwait::kPatience;
    s.handshakeRetry = 1;
    s.blockWait = testwait::kPatience;
    s.statusInterval = ms(20);
    return s;
}

// socat with `program` on its EXEC side, in a folder that holds `file` beforehand.
struct Peer {
    explicit Peer(const std::string& program, const std::string& file = {}, const Bytes& data = {})
    {
        if (!file.empty()) WriteFile(dir.file(file), data);
        socat = std::make_unique<Socat>(dir.path, program);
        std::string error;
        if (socat->ready) channel = FdChannel::open(socat->tty, &error, 115200);
    }
    ::testing::AssertionResult ready() const
    {
        if (!socat->Ready()) return socat->Ready();
        if (!channel) return ::testing::AssertionFailure() << "cannot open " << socat->tty;
        return ::testing::AssertionSuccess();
    }
    TempDir dir;
    std::unique_ptr<Socat> socat;
    std::unique_ptr<FdChannel> channel;
};

Bytes Data(std::size_t size, unsigned seed)
{
    Bytes data = RandomBytes(size, seed);
    if (data.back() == xmodem::SUB) data.back() = 'x';  // a program never ends in SUB
    return data;
}

// Waits until `session` has moved `bytes` (or the test's patience ends), then calls `then`.
template <class Session, class Then>
std::thread WhenTransferred(Session& session, std::int64_t bytes, Then then)
{
    return std::thread([&session, bytes, then] {
        testwait::Until([&] { return session.bytesTransferred() >= bytes; });
        then();
    });
}

// Each case has its own socat and pty; lrzsz spends most of a transfer waiting
// (a second before it acknowledges EOT), so the cases run side by side.
template <class Case, std::size_t N, class Run>
void RunConcurrently(const Case (&cases)[N], Run run)
{
    std::vector<std::future<void>> running;
    for (const Case& c : cases) running.push_back(std::async(std::launch::async, [&c, run] { run(c); }));
    for (auto& r : running) r.get();
}

}  // namespace

TEST(XmodemLrzsz, SenderToRx)
{
    struct Case {
        XmodemType type;
        const char* rx;
        std::size_t size;
    };
    const Case cases[] = {
        {XmodemType::Checksum, "rx -X -b got.bin", kShortBlocksSize},
        {XmodemType::Checksum, "rx -X -b got.bin", 1000},
        {XmodemType::Crc, "rx -X -c -b got.bin", kShortBlocksSize},
        {XmodemType::Crc, "rx -X -c -b got.bin", 1000},
        {XmodemType::OneK, "rx -X -c -b got.bin", kMegabyte},  {XmodemType::OneK, "rx -X -c -b got.bin", 1000},
    };
    RunConcurrently(cases, [](const Case& c) {
        SCOPED_TRACE(std::string(c.rx) + " of " + std::to_string(c.size) + " bytes, type " +
                     std::to_string(static_cast<int>(c.type)));
        Peer peer(c.rx);
        ASSERT_TRUE(peer.ready());
        const Bytes data = Data(c.size, static_cast<unsigned>(c.size) + static_cast<unsigned>(c.type));
        WriteFile(peer.dir.file("send.bin"), data);
        Recorder events;
        XmodemSender sender(*peer.channel, c.type, Settings(), &events);
        ASSERT_EQ(sender.run(peer.dir.file("send.bin")), 0) << sender.errorMessage() << "\n" << peer.socat->log();
        EXPECT_TRUE(peer.socat->programSucceeded());
        // rx pads the last block with SUB to its full size.
        Bytes expected = data;
        const bool longTail = c.type == XmodemType::OneK && data.size() % 1024 > 896;
        const std::size_t block = longTail ? 1024 : 128;
        expected.resize((data.size() + block - 1) / block * block, xmodem::SUB);
        EXPECT_EQ(ReadFile(peer.dir.file("got.bin")), expected);
        if (c.size == kMegabyte && c.type == XmodemType::OneK) {
            // Growing counts between the handshake and the end of the file.
            const auto statuses = events.snapshot();
            const auto firstOk = std::find_if(statuses.begin(), statuses.end(),
                                              [](const StatusEvent& e) { return e.status != psProtocolHandshake; });
            ASSERT_GE(statuses.end() - firstOk, 4);
            EXPECT_NE(firstOk, statuses.begin());
            EXPECT_EQ(firstOk->bytes, 0);
            EXPECT_EQ(statuses.back().status, psEndFile);
            EXPECT_EQ(statuses.back().bytes, static_cast<std::int64_t>(kMegabyte));
            int growing = 0;
            for (auto i = static_cast<std::size_t>(firstOk - statuses.begin()) + 1; i + 1 < statuses.size(); ++i) {
                EXPECT_EQ(statuses[i].status, psOK);
                EXPECT_EQ(statuses[i].total, static_cast<std::int64_t>(kMegabyte));
                EXPECT_GE(statuses[i].bytes, statuses[i - 1].bytes);
                growing += statuses[i].bytes > statuses[i - 1].bytes;
            }
            EXPECT_GE(growing, 2);
            EXPECT_EQ(events.ends, (std::vector<std::string>{"finish 0"}));
        }
    });
}

TEST(XmodemLrzsz, ReceiverFromSx)
{
    struct Case {
        XmodemType type;
        const char* sx;
        std::size_t size;
    };
    const Case cases[] = {
        {XmodemType::Crc, "sx -X -b f.bin", kShortBlocksSize}, {XmodemType::Crc, "sx -X -b f.bin", 1000},
        {XmodemType::OneK, "sx -X -k -b f.bin", kMegabyte}, {XmodemType::OneK, "sx -X -k -b f.bin", 1000},
        {XmodemType::Checksum, "sx -X -b f.bin", 1000},
    };
    RunConcurrently(cases, [](const Case& c) {
        SCOPED_TRACE(std::string(c.sx) + " of " + std::to_string(c.size) + " bytes");
        const Bytes data = Data(c.size, static_cast<unsigned>(c.size) * 3 + static_cast<unsigned>(c.type));
        Peer peer(c.sx, "f.bin", data);
        ASSERT_TRUE(peer.ready());
        XmodemReceiver receiver(*peer.channel, c.type, Settings(), nullptr);
        ASSERT_EQ(receiver.run(peer.dir.file("got.bin")), 0) << receiver.errorMessage() << "\n" << peer.socat->log();
        EXPECT_EQ(ReadFile(peer.dir.file("got.bin")), data);
        EXPECT_TRUE(peer.socat->programSucceeded());
    });
}

// Stop in the middle of a transfer: the peer sees CAN CAN and ends; we finish
// with "Cancel requested".
TEST(XmodemLrzsz, StopCancelsThePeer)
{
    for (bool sending : {true, false}) {
        SCOPED_TRACE(sending ? "to rx" : "from sx");
        Peer peer(sending ? "rx -X -c -b got.bin" : "sx -X -k -b f.bin", sending ? "send.bin" : "f.bin",
                  Data(kMegabyte, 9));
        ASSERT_TRUE(peer.ready());
        Recorder events;
        XmodemSender sender(*peer.channel, XmodemType::OneK, Settings(), &events);
        XmodemReceiver receiver(*peer.channel, XmodemType::OneK, Settings(), &events);
        XmodemSession& session = sending ? static_cast<XmodemSession&>(sender) : receiver;
        std::thread stop = WhenTransferred(session, 64 * 1024, [&] { session.cancel(); });
        const int result = session.run(peer.dir.file(sending ? "send.bin" : "got.bin"));
        stop.join();
        EXPECT_EQ(result, ecCancelRequested);
        EXPECT_EQ(events.ends, (std::vector<std::string>{"error -6005", "finish -6005"}));
        EXPECT_TRUE(peer.socat->waitProgramEnd()) << "the peer did not end";
        EXPECT_NE(peer.socat->log().find("Cancelled"), std::string::npos) << peer.socat->log();
    }
}

// socat killed mid-transfer: the device is gone and the transfer ends at once,
// not after a wait for an answer (none of its waits would run out for minutes).
TEST(XmodemLrzsz, KilledPeerEndsTheTransfer)
{
    Peer peer("rx -X -c -b got.bin");
    WriteFile(peer.dir.file("send.bin"), Data(kMegabyte, 10));
    ASSERT_TRUE(peer.ready());
    XmodemSettings settings = Settings();
    settings.handshakeWait = testwait::kNever;
    settings.blockWait = testwait::kNever;
    settings.charWait = testwait::kNever;
    XmodemSender sender(*peer.channel, XmodemType::OneK, settings, nullptr);
    std::thread kill = WhenTransferred(sender, 64 * 1024, [&] { peer.socat->kill(); });
    auto result = std::async(std::launch::async, [&] { return sender.run(peer.dir.file("send.bin")); });
    const bool ended = result.wait_for(testwait::kPatience) == std::future_status::ready;
    if (!ended) sender.cancel();
    kill.join();
    ASSERT_TRUE(ended) << "the transfer went on after its peer was gone";
    EXPECT_EQ(result.get(), ecPortLost);
    EXPECT_NE(sender.errorMessage().find("Port lost"), std::string::npos);
}
