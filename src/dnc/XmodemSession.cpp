#include "XmodemSession.h"

#include "XmodemBlock.h"

#include <algorithm>

namespace dnc {

std::string XmodemErrorText(int code)
{
    switch (code) {
    case 0: return {};
    case ecCancelRequested: return "Cancel requested";
    case ecTimeout: return "Fatal time out";
    case ecPeerCancelled: return "Cancelled by the other side";
    case ecTooManyErrors: return "Too many errors in one block";
    case ecBlockSequence: return "Block out of sequence";
    case ecPortLost: return "Port lost";
    case ecFileRead: return "Cannot read the file to send";
    case ecFileShort: return "File to send got shorter during the transfer";
    case ecFileWrite: return "Cannot write the received file";
    case ecEotNotAcknowledged: return "The machine did not acknowledge the end of the transfer (EOT)";
    default: return "Error " + std::to_string(code);
    }
}

XmodemSession::XmodemSession(ByteChannel& channel, XmodemType type, const XmodemSettings& settings,
                             ProtocolEvents* events)
    : channel_(channel), type_(type), settings_(settings), events_(events), rx_(4096)
{
    nextStatus_ = Clock::now() + settings_.statusInterval;
}

void XmodemSession::cancel()
{
    cancel_.store(true);
    channel_.wake();
}

XmodemSession::In XmodemSession::readByte(Clock::time_point deadline)
{
    for (;;) {
        if (cancel_.load()) return {Got::Cancelled, 0};
        if (rxPos_ < rxEnd_) return {Got::Byte, rx_[rxPos_++]};
        const Clock::time_point slice = std::min(deadline, nextStatus_);
        const ByteChannel::ReadResult r = channel_.read(rx_.data(), rx_.size(), slice);
        switch (r.status) {
        case ByteChannel::ReadStatus::Data:
            rxPos_ = 0;
            rxEnd_ = r.count;
            break;
        case ByteChannel::ReadStatus::Lost: return {Got::Lost, 0};
        case ByteChannel::ReadStatus::Woken: break;  // cancel is checked above
        case ByteChannel::ReadStatus::Timeout: break;
        }
        const Clock::time_point now = Clock::now();
        if (now >= nextStatus_) reportStatus();
        if (rxPos_ >= rxEnd_ && now >= deadline && !cancel_.load()) return {Got::Timeout, 0};
    }
}

XmodemSession::Got XmodemSession::readExactly(std::uint8_t* out, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        if (rxPos_ < rxEnd_) {
            const std::size_t n = std::min(size - done, rxEnd_ - rxPos_);
            std::copy_n(rx_.begin() + static_cast<std::ptrdiff_t>(rxPos_), n, out + done);
            rxPos_ += n;
            done += n;
            continue;
        }
        const In in = readByte(Clock::now() + settings_.charWait);
        if (in.got != Got::Byte) return in.got;
        out[done++] = in.byte;
    }
    return Got::Byte;
}

XmodemSession::Got XmodemSession::purge()
{
    rxPos_ = rxEnd_;
    for (;;) {
        const In in = readByte(Clock::now() + settings_.charWait);
        if (in.got == Got::Timeout) return Got::Byte;
        if (in.got != Got::Byte) return in.got;
        rxPos_ = rxEnd_;
    }
}

bool XmodemSession::secondCan()
{
    const In in = readByte(Clock::now() + settings_.charWait);
    if (in.got != Got::Byte) return false;
    if (in.byte == xmodem::CAN) return true;
    unread();
    return false;
}

bool XmodemSession::send(const std::uint8_t* data, std::size_t size)
{
    return channel_.write(data, size, Clock::now() + settings_.blockWait);
}

void XmodemSession::reportStatus()
{
    nextStatus_ = Clock::now() + std::max(settings_.statusInterval, XmodemSettings::ms(10));
    if (events_) events_->protocolStatus(status_.load(), bytes_.load(), total_);
}

void XmodemSession::setStatus(int status)
{
    status_.store(status);
    reportStatus();
}

void XmodemSession::setBytes(std::int64_t bytes, bool reportNow)
{
    bytes_.store(bytes);
    if (reportNow || Clock::now() >= nextStatus_) reportStatus();
}

void XmodemSession::sendCancel()
{
    // Enough CANs that a peer reading a block sees two of them once it looks
    // for a header again, then backspaces to wipe them off a terminal.
    std::uint8_t seq[16];
    std::fill_n(seq, 8, xmodem::CAN);
    std::fill_n(seq + 8, 8, xmodem::BS);
    channel_.write(seq, sizeof seq, Clock::now() + settings_.charWait);
    channel_.drain(Clock::now() + settings_.charWait);
}

void XmodemSession::repeatCancelWhilePeerTalks()
{
    // A peer may drop what is waiting in its input before it reads the next
    // header, CANs that came with or right after a block included; it then
    // answers that block (or sends the next one) as if nothing happened.
    std::uint8_t buffer[256];
    for (int round = 0; round < 2; ++round) {
        bool heard = false;
        Clock::time_point deadline = Clock::now() + settings_.cancelWait;
        for (;;) {
            const ByteChannel::ReadResult r = channel_.read(buffer, sizeof buffer, deadline);
            if (r.status == ByteChannel::ReadStatus::Woken) continue;
            if (r.status == ByteChannel::ReadStatus::Lost) return;
            if (r.status == ByteChannel::ReadStatus::Timeout) break;
            heard = true;  // listen on until the peer has finished what it sends
            deadline = Clock::now() + std::min(settings_.charWait, settings_.cancelWait);
        }
        if (!heard) return;
        sendCancel();
    }
}

int XmodemSession::finish(int code, const std::string& reason)
{
    beforeFinish(code);
    // No CANs where the other side is gone, cancelled itself, or has taken
    // every block (a late CAN could make it drop the program).
    if (code != 0 && code != ecPortLost && code != ecPeerCancelled && code != ecEotNotAcknowledged) {
        sendCancel();
        if (status_.load() == psOK) repeatCancelWhilePeerTalks();
    }
    result_ = code;
    errorMessage_ = XmodemErrorText(code);
    if (code == ecPortLost && reason.empty()) {
        const std::string lost = channel_.lostReason();
        if (!lost.empty()) errorMessage_ += ": " + lost;
    } else if (!reason.empty()) {
        errorMessage_ += ": " + reason;
    }
    if (events_) {
        if (code != 0) {
            // The count as it stands at an early end: it may have moved since
            // the last status.
            reportStatus();
            events_->protocolError(code);
        }
        events_->protocolFinish(code);
    }
    return code;
}

int XmodemSession::finishRead(Got got)
{
    switch (got) {
    case Got::Cancelled: return finish(ecCancelRequested);
    case Got::Lost: return finish(ecPortLost);
    case Got::Timeout:
        if (status_.load() != psProtocolHandshake) status_.store(psTimeout);
        return finish(ecTimeout);
    case Got::Byte: break;
    }
    return finish(ecTimeout);
}

int XmodemSession::finishWrite()
{
    return channel_.lostReason().empty() ? finishRead(Got::Timeout) : finish(ecPortLost);
}

}  // namespace dnc
