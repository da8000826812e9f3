#pragma once
// What the Xmodem sender and receiver share: reading from the channel with
// deadlines and cancel, the status and finish events, the cancel sequence.
// Qt-free. A session runs one transfer on the thread that calls its run() and
// is not used again; cancel(), status() and bytesTransferred() may be called
// from any thread.

#include "ByteChannel.h"
#include "ProtocolEvents.h"
#include "Xmodem.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace dnc {

class XmodemSession {
public:
    XmodemSession(ByteChannel& channel, XmodemType type, const XmodemSettings& settings,
                  ProtocolEvents* events);
    virtual ~XmodemSession() = default;
    XmodemSession(const XmodemSession&) = delete;
    XmodemSession& operator=(const XmodemSession&) = delete;

    // Runs the whole transfer of the file at `path` (sent, or received into it) and
    // returns 0 or the error code, after the finish event.
    virtual int run(const std::string& path) = 0;

    // Asks the running transfer to stop: it sends CAN CAN to the other side and
    // finishes with ecCancelRequested. Any thread; before run() it stops run() at once.
    void cancel();

    // The last status (psProtocolHandshake, psOK, psTimeout, psEndFile).
    int status() const { return status_.load(); }
    std::int64_t bytesTransferred() const { return bytes_.load(); }
    // The code run() returned, 0 before.
    int result() const { return result_; }
    // XmodemErrorText of the result, with the system's reason where there is one.
    const std::string& errorMessage() const { return errorMessage_; }

protected:
    using Clock = ByteChannel::Clock;
    enum class Got { Byte, Timeout, Cancelled, Lost };
    struct In {
        Got got;
        std::uint8_t byte;
    };

    // One byte, waiting at most until the deadline. Reports the status again
    // whenever the status interval has passed while waiting.
    In readByte(Clock::time_point deadline);
    // Puts back the byte readByte has just returned.
    void unread() { --rxPos_; }
    // Fills `out`, each byte within charWait of the one before.
    Got readExactly(std::uint8_t* out, std::size_t size);
    // Drops input until the line has been quiet for charWait.
    Got purge();
    // After one CAN: true when the next byte (within charWait) is a CAN too;
    // a different byte is put back.
    bool secondCan();

    // false when the device is lost or the output stayed blocked for blockWait.
    bool send(const std::uint8_t* data, std::size_t size);
    bool sendByte(std::uint8_t byte) { return send(&byte, 1); }

    bool cancelRequested() const { return cancel_.load(); }
    // Status event now; psOK also at the next interval.
    void setStatus(int status);
    void setBytes(std::int64_t bytes, bool reportNow);

    // Ends the transfer: cancel sequence to the other side where that helps,
    // then (after an error) a status with the count at the end and the error
    // event, and the finish event. Returns the code.
    int finish(int code, const std::string& reason = {});
    // Called first by finish(): a receiver puts away what it holds.
    virtual void beforeFinish(int) {}
    // Maps what a read ended with (other than Byte) to the finishing code.
    int finishRead(Got got);
    // After a failed send: the port is lost, or the output stayed blocked.
    int finishWrite();

    ByteChannel& channel_;
    const XmodemType type_;
    const XmodemSettings settings_;
    std::int64_t total_ = 0;

private:
    void reportStatus();
    void sendCancel();
    void repeatCancelWhilePeerTalks();

    ProtocolEvents* events_;
    std::atomic<bool> cancel_{false};
    std::atomic<int> status_{psProtocolHandshake};
    std::atomic<std::int64_t> bytes_{0};
    Clock::time_point nextStatus_;
    std::vector<std::uint8_t> rx_;
    std::size_t rxPos_ = 0;
    std::size_t rxEnd_ = 0;
    int result_ = 0;
    std::string errorMessage_;
};

// Switches the channel's flow control off for the lifetime of a transfer.
class TransparentScope {
public:
    explicit TransparentScope(ByteChannel& channel) : channel_(channel) { channel_.setTransparent(true); }
    ~TransparentScope() { channel_.setTransparent(false); }
    TransparentScope(const TransparentScope&) = delete;
    TransparentScope& operator=(const TransparentScope&) = delete;

private:
    ByteChannel& channel_;
};

}  // namespace dnc
