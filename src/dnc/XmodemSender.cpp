/*
 * Sends a file in three stages: wait for the receiver's request, send the blocks one by one, then
 * send EOT. Each block is read from the file, framed once and handed to sendUntilAcked(), which
 * repeats the same frame until the answer is ACK. The two helpers finish the transfer themselves
 * when they fail, so run() only passes their nonzero code on; finishing again would send the
 * events twice.
 */
#include "XmodemSender.h"

#include "XmodemBlock.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace dnc {

namespace {
struct FdCloser {
    int fd;
    ~FdCloser()
    {
        if (fd >= 0) ::close(fd);
    }
};

// Reads `size` bytes unless the file ends first; the count read, -1 on an error.
std::int64_t ReadFully(int fd, std::uint8_t* out, std::size_t size)
{
    // Collects partial reads, so a count below size can only mean the end of the file.
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}
// A 1K sender switches to 128-byte blocks once what is left fits in seven of them.
constexpr std::int64_t kShortTail = 7 * xmodem::kShortBlock;
}  // namespace

int XmodemSender::run(const std::string& path)
{
    TransparentScope transparent(channel_);
    const FdCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat st {};
    // When open() fails, fstat() is not called and errno is still that of open().
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0) return finish(ecFileRead, std::strerror(errno));
    // The size is fixed here: bytes appended later are not sent, and a file that shrinks ends in
    // ecFileShort.
    total_ = st.st_size;
    setStatus(psProtocolHandshake);

    // The receiver's first request decides the block check.
    bool started = false;
    // The sender stays silent in these rounds; they only add up to the total wait for a request.
    for (int round = 0; round < std::max(1, settings_.handshakeRetry) && !started; ++round) {
        const Clock::time_point deadline = Clock::now() + settings_.handshakeWait;
        for (;;) {
            const In in = readByte(deadline);
            if (in.got == Got::Timeout) break;
            if (in.got != Got::Byte) return finishRead(in.got);
            if (in.byte == xmodem::CRC_REQUEST || in.byte == xmodem::NAK) {
                // The request alone picks the check, whatever the type says; the type only sets
                // the block size.
                crc_ = in.byte == xmodem::CRC_REQUEST;
                started = true;
                break;
            }
            if (in.byte == xmodem::CAN && secondCan()) return finish(ecPeerCancelled);
        }
    }
    if (!started) return finish(ecTimeout);
    setStatus(psOK);

    std::vector<std::uint8_t> data(xmodem::kLongBlock);
    std::vector<std::uint8_t> frame;
    std::int64_t sent = 0;
    std::uint8_t number = 1;
    // An empty file skips the loop and goes straight to the EOT.
    while (sent < total_) {
        // For 1K with 2000 bytes: 2000 and then 976 are above 896, so two long blocks go out, the
        // second with 48 SUBs. With 300 bytes it is three short blocks, the last with 44 data
        // bytes and 84 SUBs.
        const std::int64_t left = total_ - sent;
        const std::size_t blockSize =
            type_ == XmodemType::OneK && left > kShortTail ? xmodem::kLongBlock : xmodem::kShortBlock;
        const std::size_t size = static_cast<std::size_t>(std::min<std::int64_t>(left, blockSize));
        const std::int64_t got = ReadFully(file.fd, data.data(), size);
        if (got < 0) return finish(ecFileRead, std::strerror(errno));
        if (got < static_cast<std::int64_t>(size)) return finish(ecFileShort);
        xmodem::FrameBlock(frame, number, data.data(), size, blockSize, crc_);
        if (const int code = sendUntilAcked(frame.data(), frame.size())) return code;
        // Counts file bytes without the padding, so the sum ends exactly at total_.
        sent += static_cast<std::int64_t>(size);
        ++number;
        setBytes(sent, false);
    }
    // Reported at once, because the count from the last block may still be waiting for the status
    // interval.
    setBytes(sent, true);
    if (const int code = sendEot()) return code;
    setStatus(psEndFile);
    return finish(0);
}

int XmodemSender::sendUntilAcked(const std::uint8_t* frame, std::size_t size)
{
    bool lastTimedOut = false;
    // The first send counts as an attempt: a blockRetry of 3 means three sends in all.
    for (int attempt = 0; attempt < std::max(1, settings_.blockRetry); ++attempt) {
        // Checked here as well as in readByte(), so that a cancelled transfer does not put out
        // another whole block.
        if (cancelRequested()) return finish(ecCancelRequested);
        if (!send(frame, size)) return finishWrite();
        const Clock::time_point deadline = Clock::now() + settings_.blockWait;
        for (;;) {
            const In in = readByte(deadline);
            if (in.got == Got::Timeout) {
                lastTimedOut = true;
                break;
            }
            if (in.got != Got::Byte) return finishRead(in.got);
            if (in.byte == xmodem::ACK) return 0;
            if (in.byte == xmodem::NAK) {
                lastTimedOut = false;
                break;
            }
            if (in.byte == xmodem::CAN && secondCan()) return finish(ecPeerCancelled);
            // Anything else is noise or a request left over from the handshake.
        }
    }
    // The last attempt decides the code: silence ends as a time-out, a NAK as too many errors.
    return lastTimedOut ? finishRead(Got::Timeout) : finish(ecTooManyErrors);
}

// Every block is acknowledged by now, so running out of tries has a code of its own, for which
// finish() sends no CANs.
int XmodemSender::sendEot()
{
    const std::uint8_t eot = xmodem::EOT;
    const int tries = std::max(1, settings_.blockRetry);
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (cancelRequested()) return finish(ecCancelRequested);
        if (!send(&eot, 1)) return finishWrite();
        const Clock::time_point deadline = Clock::now() + settings_.eotWait;
        for (;;) {
            const In in = readByte(deadline);
            if (in.got == Got::Timeout) break;
            if (in.got != Got::Byte) return finishRead(in.got);
            if (in.byte == xmodem::ACK) return 0;
            if (in.byte == xmodem::NAK) break;  // some receivers want the EOT twice
            if (in.byte == xmodem::CAN && secondCan()) return finish(ecPeerCancelled);
        }
    }
    return finish(ecEotNotAcknowledged, "no ACK after " + std::to_string(tries) + " EOTs");
}

}  // namespace dnc
