// The Xmodem engine against scripted peers and against itself, over pty pairs.

#include "XmodemTestKit.h"
#include "dnc/FdChannel.h"
#include "dnc/XmodemBlock.h"
#include "dnc/XmodemReceiver.h"
#include "dnc/XmodemSender.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace dnc;
using namespace xmtest;
namespace xm = dnc::xmodem;
using testwait::kNever;
using testwait::kPatience;

namespace {

// Short waits, for the cases about running out of them.
XmodemSettings Quick()
{
    XmodemSettings s;
    s.handshakeWait = ms(100);
    s.handshakeRetry = 3;
    s.requestInterval = ms(60);
    s.blockWait = ms(300);
    s.charWait = ms(100);
    s.blockRetry = 3;
    s.statusInterval = ms(40);
    s.cancelWait = ms(100);
    return s;
}

// Waits for an answer that never run out while the test takes its time to give
// it, however busy the machine: the receiver asks once and then waits.
XmodemSettings Patient()
{
    XmodemSettings s = Quick();
    s.handshakeWait = kPatience;
    s.handshakeRetry = 1;
    s.requestInterval = kPatience;
    s.blockWait = kPatience;
    s.charWait = ms(2000);
    return s;
}

bool Reported(Recorder& events, int status)
{
    const auto statuses = events.snapshot();
    return std::any_of(statuses.begin(), statuses.end(), [&](const StatusEvent& e) { return e.status == status; });
}

Bytes Frame(std::uint8_t number, const Bytes& data, std::size_t blockSize, bool crc)
{
    Bytes out;
    xm::FrameBlock(out, number, data.data(), data.size(), blockSize, crc);
    return out;
}

bool HasCanCan(const Bytes& bytes)
{
    return std::search_n(bytes.begin(), bytes.end(), 2, xm::CAN) != bytes.end();
}

// The engine's side of a pty pair and one temporary folder.
struct Bench {
    PtyPair pty;
    FdChannel channel{pty.ours};
    PeerEnd peer{pty.theirs};
    TempDir dir;
    Recorder events;
};

}  // namespace

TEST(XmodemBlock, ChecksAndFraming)
{
    const std::string check = "123456789";
    const auto* p = reinterpret_cast<const std::uint8_t*>(check.data());
    EXPECT_EQ(xm::Crc16(p, check.size()), 0x31C3);  // the CRC-16/XMODEM check value
    EXPECT_EQ(xm::Checksum(p, check.size()), static_cast<std::uint8_t>(0x1DD));

    const Bytes data = {'A', 'B', 0x11, 0x13};
    const Bytes crcBlock = Frame(0xFE, data, 128, true);
    ASSERT_EQ(crcBlock.size(), 133u);
    EXPECT_EQ(crcBlock[0], xm::SOH);
    EXPECT_EQ(crcBlock[1], 0xFE);
    EXPECT_EQ(crcBlock[2], 0x01);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), crcBlock.begin() + 3));
    EXPECT_TRUE(std::all_of(crcBlock.begin() + 7, crcBlock.begin() + 131, [](auto b) { return b == xm::SUB; }));
    const std::uint16_t crc = xm::Crc16(&crcBlock[3], 128);
    EXPECT_EQ(crcBlock[131], crc >> 8);
    EXPECT_EQ(crcBlock[132], crc & 0xFF);
    const Bytes longBlock = Frame(1, data, 1024, false);
    ASSERT_EQ(longBlock.size(), 1028u);
    EXPECT_EQ(longBlock[0], xm::STX);
    EXPECT_EQ(longBlock[1027], xm::Checksum(&longBlock[3], 1024));

    struct Case {
        const char* name;
        bool crc;
        std::size_t at;  // byte of the block to spoil, 0 for none
        xm::BlockCheck expected;
    };
    const Case cases[] = {
        {"good crc", true, 0, xm::BlockCheck::Good},
        {"good checksum", false, 0, xm::BlockCheck::Good},
        {"complement", true, 2, xm::BlockCheck::BadNumber},
        {"crc data", true, 50, xm::BlockCheck::BadCheck},
        {"crc low byte", true, 132, xm::BlockCheck::BadCheck},
        {"checksum data", false, 3, xm::BlockCheck::BadCheck},
        {"checksum byte", false, 131, xm::BlockCheck::BadCheck},
    };
    for (const Case& c : cases) {
        Bytes block = Frame(7, data, 128, c.crc);
        if (c.at) block[c.at] ^= 0x40;
        EXPECT_EQ(xm::CheckBlockBody(&block[1], 128, c.crc), c.expected) << c.name;
    }
}

// Our sender to our receiver: every type, sizes around the block and padding limits.
TEST(Xmodem, SenderToReceiverKeepsTheBytes)
{
    const std::size_t sizes[] = {0, 1, 127, 128, 129, 896, 897, 1024, 1025, 5000};
    for (XmodemType type : {XmodemType::Checksum, XmodemType::Crc, XmodemType::OneK}) {
        for (std::size_t size : sizes) {
            SCOPED_TRACE("type " + std::to_string(static_cast<int>(type)) + " size " + std::to_string(size));
            PtyPair pty;
            FdChannel a(pty.ours);
            FdChannel b(pty.theirs);
            pty.theirs = -1;  // b owns it now
            TempDir dir;
            Bytes data = RandomBytes(size, static_cast<unsigned>(size));
            if (!data.empty() && data.back() == xm::SUB) data.back() = 'x';  // padding rule
            WriteFile(dir.file("out"), data);
            XmodemSender sender(a, type, Patient(), nullptr);
            XmodemReceiver receiver(b, type, Patient(), nullptr);
            auto got = std::async(std::launch::async, [&] { return receiver.run(dir.file("in")); });
            EXPECT_EQ(sender.run(dir.file("out")), 0) << sender.errorMessage();
            EXPECT_EQ(got.get(), 0) << receiver.errorMessage();
            EXPECT_EQ(ReadFile(dir.file("in")), data);
            EXPECT_EQ(receiver.bytesTransferred(), static_cast<std::int64_t>(size));
            EXPECT_EQ(sender.status(), psEndFile);
            EXPECT_EQ(receiver.status(), psEndFile);
        }
    }
}

// A receiver that NAKs block 1, drops the ACK of block 2 and cancels at block 3.
TEST(Xmodem, SenderResendsOnNakAndLostAckAndStopsOnPeerCancel)
{
    Bench t;
    WriteFile(t.dir.file("f"), RandomBytes(3 * 128, 1));
    // The sender repeats a block after 2 s without an answer: the lost ACK
    // below; the test answers every other block long before.
    XmodemSettings settings = Patient();
    settings.blockWait = ms(2000);
    XmodemSender sender(t.channel, XmodemType::Crc, settings, &t.events);
    auto result = std::async(std::launch::async, [&] { return sender.run(t.dir.file("f")); });

    t.peer.write(xm::CRC_REQUEST);
    std::vector<int> seen;
    auto nextBlock = [&] {
        const Bytes block = t.peer.read(133, kPatience);
        seen.push_back(block.size() == 133 && block[0] == xm::SOH ? block[1] : -1);
    };
    nextBlock();
    t.peer.write(xm::NAK);
    nextBlock();
    t.peer.write(xm::ACK);
    nextBlock();  // its ACK is lost: the sender waits blockWait and sends it again
    nextBlock();
    t.peer.write(xm::ACK);
    nextBlock();
    t.peer.write(Bytes{xm::CAN, xm::CAN});

    EXPECT_EQ(result.get(), ecPeerCancelled);
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 2, 3}));
    EXPECT_EQ(sender.errorMessage(), "Cancelled by the other side");
    EXPECT_EQ(XmodemErrorText(ecPeerCancelled), "Cancelled by the other side");
    EXPECT_EQ(t.events.ends, (std::vector<std::string>{"error -6150", "finish -6150"}));
    EXPECT_EQ(sender.bytesTransferred(), 2 * 128);
}

// Nobody answers: a fatal time-out in the handshake, with the handshake status
// reported meanwhile; and in each direction the request the receiver repeats.
// The handshake lasts 3 x 300 ms: many times the status and request intervals.
TEST(Xmodem, HandshakeTimesOut)
{
    XmodemSettings settings = Quick();
    settings.handshakeWait = ms(300);
    settings.requestInterval = ms(30);
    settings.statusInterval = ms(10);
    {
        Bench t;
        WriteFile(t.dir.file("f"), Bytes(10, 'A'));
        XmodemSender sender(t.channel, XmodemType::OneK, settings, &t.events);
        const auto start = Clock::now();
        auto result = std::async(std::launch::async, [&] { return sender.run(t.dir.file("f")); });
        // The set times, not the long defaults, end it.
        ASSERT_EQ(result.wait_for(kPatience), std::future_status::ready);
        EXPECT_EQ(result.get(), ecTimeout);
        EXPECT_GE(Clock::now() - start, ms(900));
        EXPECT_EQ(sender.status(), psProtocolHandshake);
        EXPECT_EQ(sender.errorMessage(), "Fatal time out");
        const auto statuses = t.events.snapshot();
        EXPECT_GE(statuses.size(), 3u);
        for (const auto& s : statuses) EXPECT_EQ(s.status, psProtocolHandshake);
        EXPECT_EQ(t.events.ends, (std::vector<std::string>{"error -6006", "finish -6006"}));
        EXPECT_TRUE(HasCanCan(t.peer.read(16, kPatience)));
    }
    const std::pair<XmodemType, std::uint8_t> requests[] = {
        {XmodemType::Checksum, xm::NAK}, {XmodemType::Crc, 'C'}, {XmodemType::OneK, 'C'}};
    for (const auto& [type, request] : requests) {
        Bench t;
        XmodemReceiver receiver(t.channel, type, settings, &t.events);
        auto result = std::async(std::launch::async, [&] { return receiver.run(t.dir.file("in")); });
        const Bytes asked = t.peer.read(4, kPatience);
        EXPECT_EQ(asked, Bytes(4, request));
        EXPECT_EQ(result.get(), ecTimeout);
        EXPECT_EQ(receiver.status(), psProtocolHandshake);
    }
}

// The receiver stops answering after the first block: a later time-out.
TEST(Xmodem, SilenceAfterTheHandshakeIsAFatalTimeOutWithAnotherStatus)
{
    Bench t;
    WriteFile(t.dir.file("f"), RandomBytes(300, 2));
    XmodemSender sender(t.channel, XmodemType::Checksum, Quick(), &t.events);
    auto result = std::async(std::launch::async, [&] { return sender.run(t.dir.file("f")); });
    t.peer.write(xm::NAK);
    const Bytes blocks = t.peer.read(3 * 132, kPatience);
    EXPECT_EQ(result.get(), ecTimeout);
    EXPECT_EQ(blocks.size(), 3u * 132);  // blockRetry tries of block 1
    EXPECT_EQ(sender.status(), psTimeout);
}

// A scripted sender: a good block, its repeat, a spoiled block and its good copy
// (a 1K block, also for the checksum type), EOT. Repeats are not written twice,
// the SUB padding of the last block is dropped.
TEST(Xmodem, ReceiverAcknowledgesRepeatsAndDropsPadding)
{
    for (XmodemType type : {XmodemType::Checksum, XmodemType::Crc}) {
        SCOPED_TRACE(static_cast<int>(type));
        const bool crc = type == XmodemType::Crc;
        Bench t;
        // After the spoiled block the receiver waits for 100 ms of quiet before its NAK.
        XmodemSettings settings = Patient();
        settings.charWait = ms(100);
        XmodemReceiver receiver(t.channel, type, settings, &t.events);
        auto result = std::async(std::launch::async, [&] { return receiver.run(t.dir.file("in")); });
        EXPECT_EQ(t.peer.readByte(kPatience), crc ? 'C' : xm::NAK);

        Bytes first = RandomBytes(128, 3);
        first[127] = xm::SUB;  // SUB inside the file stays
        Bytes last = RandomBytes(700, 4);
        last.back() = 'X';
        Bytes spoiled = Frame(2, last, 1024, crc);
        spoiled[500] ^= 1;
        std::vector<int> answers;
        for (const Bytes& send : {Frame(1, first, 128, crc), Frame(1, first, 128, crc), spoiled,
                                  Frame(2, last, 1024, crc), Bytes{xm::EOT}}) {
            t.peer.write(send);
            answers.push_back(t.peer.readByte(kPatience));
        }
        EXPECT_EQ(answers, (std::vector<int>{xm::ACK, xm::ACK, xm::NAK, xm::ACK, xm::ACK}));
        EXPECT_EQ(result.get(), 0);
        Bytes expected = first;
        expected.insert(expected.end(), last.begin(), last.end());
        EXPECT_EQ(ReadFile(t.dir.file("in")), expected);
        EXPECT_EQ(t.events.ends, (std::vector<std::string>{"finish 0"}));
        const auto statuses = t.events.snapshot();
        ASSERT_GE(statuses.size(), 3u);
        EXPECT_EQ(statuses.front().status, psProtocolHandshake);
        // The first byte gives psOK with a count of 0 (after the handshake's
        // statuses, one or more); the end gives the bytes written.
        const auto firstOk = std::find_if(statuses.begin(), statuses.end(),
                                          [](const StatusEvent& e) { return e.status != psProtocolHandshake; });
        ASSERT_NE(firstOk, statuses.end());
        EXPECT_EQ(firstOk->status, psOK);
        EXPECT_EQ(firstOk->bytes, 0);
        EXPECT_EQ(statuses.back().status, psEndFile);
        EXPECT_EQ(statuses.back().bytes, static_cast<std::int64_t>(expected.size()));
    }
}

TEST(Xmodem, ReceiverCancelsOnABlockOutOfSequence)
{
    Bench t;
    XmodemReceiver receiver(t.channel, XmodemType::Crc, Patient(), &t.events);
    auto result = std::async(std::launch::async, [&] { return receiver.run(t.dir.file("in")); });
    EXPECT_EQ(t.peer.readByte(kPatience), 'C');
    t.peer.write(Frame(1, Bytes(128, 'a'), 128, true));
    EXPECT_EQ(t.peer.readByte(kPatience), xm::ACK);
    t.peer.write(Frame(3, Bytes(128, 'b'), 128, true));
    EXPECT_TRUE(HasCanCan(t.peer.read(16, kPatience)));
    EXPECT_EQ(result.get(), ecBlockSequence);
    EXPECT_EQ(receiver.errorMessage(), "Block out of sequence: block 3 where 2 was due");
}

// Files that cannot be read or written, and a file that shrinks while it is sent.
TEST(Xmodem, FileFailuresFinishWithTheirOwnCodes)
{
    {
        Bench t;
        XmodemSender sender(t.channel, XmodemType::Crc, Quick(), &t.events);
        EXPECT_EQ(sender.run(t.dir.file("missing")), ecFileRead);
        EXPECT_EQ(sender.errorMessage(), "Cannot read the file to send: No such file or directory");
        XmodemReceiver receiver(t.channel, XmodemType::Crc, Quick(), &t.events);
        EXPECT_EQ(receiver.run(t.dir.file("no/such/folder")), ecFileWrite);
        EXPECT_EQ(receiver.errorMessage(), "Cannot write the received file: No such file or directory");
    }
    Bench t;
    const std::string path = t.dir.file("f");
    WriteFile(path, RandomBytes(5 * 128, 5));
    XmodemSender sender(t.channel, XmodemType::Crc, Patient(), &t.events);
    auto result = std::async(std::launch::async, [&] { return sender.run(path); });
    t.peer.write('C');
    EXPECT_EQ(t.peer.read(133, kPatience).size(), 133u);
    std::filesystem::resize_file(path, 200);
    t.peer.write(xm::ACK);
    EXPECT_EQ(result.get(), ecFileShort);
    EXPECT_TRUE(HasCanCan(t.peer.read(16, kPatience)));
}

// The other end of the line goes away: the transfer ends at once, though none
// of its waits would run out for minutes.
TEST(Xmodem, LostPortEndsTheTransferAtOnce)
{
    XmodemSettings slow = Patient();
    slow.blockWait = kNever;
    slow.handshakeWait = kNever;
    slow.requestInterval = kNever;
    enum Phase { SenderHandshake, Sending, Receiving };
    for (Phase phase : {SenderHandshake, Sending, Receiving}) {
        SCOPED_TRACE(phase);
        Bench t;
        WriteFile(t.dir.file("f"), RandomBytes(3000, 6));
        XmodemSender sender(t.channel, XmodemType::Crc, slow, &t.events);
        XmodemReceiver receiver(t.channel, XmodemType::Crc, slow, &t.events);
        auto result = std::async(std::launch::async, [&] {
            return phase == Receiving ? receiver.run(t.dir.file("in")) : sender.run(t.dir.file("f"));
        });
        if (phase == Sending) {
            t.peer.write('C');
            EXPECT_EQ(t.peer.read(133, kPatience).size(), 133u);
        } else if (phase == Receiving) {
            EXPECT_EQ(t.peer.readByte(kPatience), 'C');
            t.peer.write(Frame(1, Bytes(128, 'a'), 128, true));
            EXPECT_EQ(t.peer.readByte(kPatience), xm::ACK);
        } else {
            EXPECT_TRUE(testwait::Until([&] { return Reported(t.events, psProtocolHandshake); }));
        }
        t.pty.closeTheirs();
        const bool ended = result.wait_for(kPatience) == std::future_status::ready;
        if (!ended) {
            sender.cancel();
            receiver.cancel();
        }
        ASSERT_TRUE(ended) << "the transfer went on after the line was gone";
        EXPECT_EQ(result.get(), ecPortLost);
        EXPECT_EQ(t.events.ends, (std::vector<std::string>{"error -6153", "finish -6153"}));
    }
}

// The line fails right as the receiver acknowledges a block or the EOT: a
// block whose ACK did not go was never taken and is not kept, and the last
// count is what the file holds (after the EOT, without the last block's padding).
TEST(Xmodem, ABlockWhoseAckFailedIsNotKept)
{
    struct AckFails : FdChannel {
        using FdChannel::FdChannel;
        bool write(const std::uint8_t* data, std::size_t size, Clock::time_point deadline) override
        {
            if (size == 1 && data[0] == xm::ACK && acksLeft-- == 0)
                return false;
            return FdChannel::write(data, size, deadline);
        }
        int acksLeft = 0;
    };
    const Bytes blocks[] = {Bytes(128, 'a'), Bytes(128, 'b'), Bytes(100, 'c')};
    // The ACKs that go before one fails; the fourth answers the EOT.
    for (int acks : {0, 1, 2, 3}) {
        SCOPED_TRACE(acks);
        PtyPair pty;
        AckFails channel(pty.ours);
        channel.acksLeft = acks;
        PeerEnd peer(pty.theirs);
        TempDir dir;
        Recorder events;
        XmodemReceiver receiver(channel, XmodemType::Crc, Patient(), &events);
        auto result = std::async(std::launch::async, [&] { return receiver.run(dir.file("in")); });
        EXPECT_EQ(peer.readByte(kPatience), 'C');
        Bytes kept;
        for (int n = 0; n <= acks; ++n) {
            if (n == 3) {
                peer.write(xm::EOT);
                break;
            }
            peer.write(Frame(static_cast<std::uint8_t>(n + 1), blocks[n], 128, true));
            if (n < acks) {
                EXPECT_EQ(peer.readByte(kPatience), xm::ACK);
                kept.insert(kept.end(), blocks[n].begin(), blocks[n].end());
            }
        }
        ASSERT_EQ(result.wait_for(kPatience), std::future_status::ready);
        EXPECT_NE(result.get(), 0);
        EXPECT_EQ(ReadFile(dir.file("in")), kept);
        const auto statuses = events.snapshot();
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back().bytes, static_cast<std::int64_t>(kept.size()));
    }
}

// The first block is counted at once, however long the status interval: the
// transfer shows that it is under way.
TEST(Xmodem, TheFirstBlockIsCountedAtOnce)
{
    Bench t;
    XmodemSettings settings = Patient();
    settings.statusInterval = kNever;
    XmodemReceiver receiver(t.channel, XmodemType::Crc, settings, &t.events);
    auto result = std::async(std::launch::async, [&] { return receiver.run(t.dir.file("in")); });
    EXPECT_EQ(t.peer.readByte(kPatience), 'C');
    t.peer.write(Frame(1, Bytes(128, 'a'), 128, true));
    EXPECT_EQ(t.peer.readByte(kPatience), xm::ACK);
    EXPECT_TRUE(testwait::Until([&] {
        const auto statuses = t.events.snapshot();
        return !statuses.empty() && statuses.back().status == psOK && statuses.back().bytes == 128;
    }));
    t.peer.write(Bytes{xm::EOT});
    EXPECT_EQ(t.peer.readByte(kPatience), xm::ACK);
    EXPECT_EQ(result.get(), 0);
}

// Cancel from another thread ends a long wait at once and tells the peer.
TEST(Xmodem, CancelEndsAWaitAtOnce)
{
    XmodemSettings slow = Patient();
    slow.handshakeWait = kNever;
    Bench t;
    WriteFile(t.dir.file("f"), Bytes(10, 'A'));
    XmodemSender sender(t.channel, XmodemType::Crc, slow, &t.events);
    auto result = std::async(std::launch::async, [&] { return sender.run(t.dir.file("f")); });
    ASSERT_TRUE(testwait::Until([&] { return Reported(t.events, psProtocolHandshake); }));
    sender.cancel();
    // Long before the handshake wait would run out.
    ASSERT_EQ(result.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(result.get(), ecCancelRequested);
    EXPECT_EQ(sender.errorMessage(), "Cancel requested");
    EXPECT_EQ(sender.status(), psProtocolHandshake);
    EXPECT_TRUE(HasCanCan(t.peer.read(16, kPatience)));
}

// DC1 and DC3 are data in a transfer: both sides ask the channel to carry every
// byte unchanged for the whole transfer, and give its flow control back after.
TEST(Xmodem, TransfersRunWithTheChannelTransparent)
{
    struct Watched : FdChannel {
        using FdChannel::FdChannel;
        void setTransparent(bool on) override { transparent = on; }
        bool write(const std::uint8_t* data, std::size_t size, Clock::time_point deadline) override
        {
            writesWhileOpaque += !transparent;
            return FdChannel::write(data, size, deadline);
        }
        bool transparent = false;
        int writesWhileOpaque = 0;
    };
    PtyPair pty;
    Watched a(pty.ours);
    Watched b(pty.theirs);
    pty.theirs = -1;
    TempDir dir;
    WriteFile(dir.file("out"), Bytes(3000, 0x13));
    XmodemSender sender(a, XmodemType::OneK, Patient(), nullptr);
    XmodemReceiver receiver(b, XmodemType::OneK, Patient(), nullptr);
    auto got = std::async(std::launch::async, [&] { return receiver.run(dir.file("in")); });
    EXPECT_EQ(sender.run(dir.file("out")), 0);
    EXPECT_EQ(got.get(), 0);
    EXPECT_EQ(ReadFile(dir.file("in")), Bytes(3000, 0x13));
    EXPECT_EQ(a.writesWhileOpaque + b.writesWhileOpaque, 0);
    EXPECT_FALSE(a.transparent || b.transparent);
}
