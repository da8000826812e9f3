/*
 * Drives the receiving side of an Xmodem transfer in one loop: ask until a header comes, read and
 * check the body, answer it, wait for the next header. A good block stays in memory for one round
 * and is written when its successor or the EOT arrives, because only then is it known whether its
 * trailing SUBs are padding. Failures go through finish(), which calls beforeFinish() first to
 * settle the held block, close the file and correct the count before the last events go out.
 */
#include "XmodemReceiver.h"

#include "XmodemBlock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dnc {

namespace {
// Refers to the descriptor instead of copying it: beforeFinish() and the EOT branch close the file
// themselves and set it to -1, and the guard must see that or it would close the number twice.
struct FdGuard {
    int& fd;
    ~FdGuard()
    {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};
}  // namespace

XmodemReceiver::Header XmodemReceiver::readHeader(Clock::time_point deadline, std::uint8_t& header,
                                                  int& code)
{
    // The deadline is a fixed point in time, so skipped noise does not restart the wait.
    for (;;) {
        const In in = readByte(deadline);
        if (in.got == Got::Timeout) return Header::Timeout;
        if (in.got != Got::Byte) {
            code = finishRead(in.got);
            return Header::Ended;
        }
        if (in.byte == xmodem::SOH || in.byte == xmodem::STX) {
            header = in.byte;
            return Header::Block;
        }
        if (in.byte == xmodem::EOT) return Header::Eot;
        // A lone CAN counts as noise. secondCan() puts a different byte back, so CAN followed by
        // SOH still yields the block.
        if (in.byte == xmodem::CAN && secondCan()) {
            code = finish(ecPeerCancelled);
            return Header::Ended;
        }
    }
}

void XmodemReceiver::beforeFinish(int code)
{
    // A transfer that ends early keeps the last block it acknowledged too (its
    // ACK went to the line: a write that failed on the port's side never did),
    // and its count says what was kept.
    if (code == 0 || fd_ < 0) return;
    // Written whole, SUBs included, since no EOT has shown it to be the last block.
    if (!held_.empty() && channel_.outputSent(heldAck_) && writeAll(held_.data(), held_.size()))
        written_ += static_cast<std::int64_t>(held_.size());
    held_.clear();
    ::close(fd_);
    fd_ = -1;
    // Until here the count included the held block. With three short blocks acknowledged it said
    // 384; if the third ACK never left, it goes back to 256.
    setBytes(written_, false);
}

bool XmodemReceiver::writeAll(const std::uint8_t* data, std::size_t size)
{
    // write() may take only part of the data, so the loop goes on with the rest.
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno; EIO stands in for it, and giving up avoids an
            // endless loop.
            writeError_ = std::strerror(n < 0 ? errno : EIO);
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int XmodemReceiver::run(const std::string& path)
{
    // Block bytes can have any value, including those that flow control would act on.
    TransparentScope transparent(channel_);
    // Opened before the first request, so an unusable path fails before the sender starts. Old
    // contents are gone from here on, even if no block ever arrives.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) return finish(ecFileWrite, std::strerror(errno));
    FdGuard guard{fd_};
    setStatus(psProtocolHandshake);

    const bool crc = type_ != XmodemType::Checksum;
    const std::uint8_t request = crc ? xmodem::CRC_REQUEST : xmodem::NAK;
    // One limit for the whole handshake: a wait of 10 s with 3 retries gives 30 s, however many
    // requests fit into it. A retry count of 0 still gives one wait.
    const Clock::time_point handshakeEnd =
        Clock::now() + settings_.handshakeWait * std::max(1, settings_.handshakeRetry);
    std::uint8_t header = 0;
    int code = 0;
    Header got = Header::Timeout;
    while (got == Header::Timeout) {
        if (Clock::now() >= handshakeEnd) return finish(ecTimeout);
        if (!sendByte(request)) return finishWrite();
        got = readHeader(std::min(Clock::now() + settings_.requestInterval, handshakeEnd), header, code);
        if (got == Header::Ended) return code;
    }
    setStatus(psOK);

    // Sized for the largest body, 2 + 1024 + 2 = 1028 bytes, so either block size fits with either
    // check.
    std::vector<std::uint8_t> body(xmodem::BlockBodySize(xmodem::kLongBlock, true));
    std::vector<std::uint8_t>& held = held_;
    held.clear();
    std::int64_t received = 0;
    written_ = 0;
    std::uint8_t expected = 1;
    int errors = 0;
    bool lastTimedOut = false;
    for (;;) {
        std::uint8_t answer = xmodem::NAK;
        bool fresh = false;  // a new block, held until its ACK has gone
        if (got == Header::Eot) {
            // A program never ends in SUB: what the last block ends with is padding.
            const auto end = std::find_if(held.rbegin(), held.rend(),
                                          [](std::uint8_t b) { return b != xmodem::SUB; });
            // base() points just behind the last byte that is not SUB: of "M30" SUB SUB, "M30"
            // stays. A block of nothing but SUBs becomes empty, and so does an EOT that comes
            // before any block.
            held.erase(end.base(), held.end());
            if (!writeAll(held.data(), held.size())) {
                held.clear();  // not again at the finish
                return finish(ecFileWrite, writeError_);
            }
            written_ += static_cast<std::int64_t>(held.size());
            held.clear();
            // The count is the file's from here, however the EOT's answer goes.
            setBytes(written_, false);
            const int fd = fd_;
            // Cleared before the close, so that neither beforeFinish() nor the guard closes it
            // again.
            fd_ = -1;
            // Closing can still report a write error, so the EOT is acknowledged only after it
            // succeeded.
            if (::close(fd) != 0) return finish(ecFileWrite, std::strerror(errno));
            if (!sendByte(xmodem::ACK)) return finishWrite();
            channel_.drain(Clock::now() + settings_.charWait);
            setStatus(psEndFile);
            return finish(0);
        }
        if (got == Header::Timeout) {
            ++errors;
            lastTimedOut = true;
        } else {
            const std::size_t blockSize = header == xmodem::STX ? xmodem::kLongBlock : xmodem::kShortBlock;
            const std::size_t bodySize = xmodem::BlockBodySize(blockSize, crc);
            const Got read = readExactly(body.data(), bodySize);
            if (read == Got::Cancelled || read == Got::Lost) return finishRead(read);
            if (read == Got::Timeout) {
                ++errors;
                lastTimedOut = true;
            } else if (xmodem::CheckBlockBody(body.data(), blockSize, crc) != xmodem::BlockCheck::Good) {
                ++errors;
                lastTimedOut = false;
                // After a bad block the position in the stream is unknown; leftover data bytes
                // could pass for a header.
                const Got quiet = purge();
                if (quiet != Got::Byte) return finishRead(quiet);
            } else if (body[0] == expected) {
                // A successor has come, so the held block was not the last and its SUBs are data.
                if (!writeAll(held.data(), held.size())) {
                    held.clear();  // not again at the finish
                    return finish(ecFileWrite, writeError_);
                }
                written_ += static_cast<std::int64_t>(held.size());
                held.assign(body.begin() + 2, body.begin() + 2 + static_cast<std::ptrdiff_t>(blockSize));
                // Wraps from 255 to 0. The test for a repeat casts back to a byte, so block 255 is
                // still recognised when 0 is due.
                ++expected;
                received += static_cast<std::int64_t>(blockSize);
                errors = 0;
                answer = xmodem::ACK;
                fresh = true;
            } else if (body[0] == static_cast<std::uint8_t>(expected - 1)) {
                // Our ACK of that block got lost: acknowledge it again, keep one copy.
                errors = 0;
                answer = xmodem::ACK;
            } else {
                return finish(ecBlockSequence, "block " + std::to_string(body[0]) + " where " +
                                                   std::to_string(expected) + " was due");
            }
        }
        // Counts errors in a row, as a good or repeated block resets it. The last one allowed ends
        // the transfer without another NAK.
        if (errors >= std::max(1, settings_.blockRetry))
            return lastTimedOut ? finishRead(Got::Timeout) : finish(ecTooManyErrors);
        if (!sendByte(answer)) {
            // A new block whose ACK did not go out was never taken.
            if (fresh) held.clear();
            return finishWrite();
        }
        if (fresh) heldAck_ = channel_.outputMark();
        // The first block is told at once: the transfer is under way.
        if (answer == xmodem::ACK) setBytes(received, fresh && expected == 2);
        got = readHeader(Clock::now() + settings_.blockWait, header, code);
        if (got == Header::Ended) return code;
    }
}

}  // namespace dnc
