#pragma once
// The byte stream a file-transfer protocol runs over: a serial port, a pty, or a
// scripted peer in a test. Qt-free. A protocol engine uses one channel from one
// thread; only wake() may be called from another thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace dnc {

class ByteChannel {
public:
    using Clock = std::chrono::steady_clock;

    enum class ReadStatus {
        Data,     // count > 0 bytes were taken
        Timeout,  // the deadline passed with nothing received
        Woken,    // wake() ended the wait (see there)
        Lost      // the device is gone or failed for good; lostReason() says why
    };
    struct ReadResult {
        ReadStatus status = ReadStatus::Timeout;
        std::size_t count = 0;
    };

    virtual ~ByteChannel() = default;

    // Waits until at least one byte has arrived, the deadline has passed, wake()
    // was called or the device is lost, then takes at most `size` bytes that are
    // already there (it never waits for more once one byte is in). Received bytes
    // come whole: no flow-control character is taken out of them.
    virtual ReadResult read(std::uint8_t* buffer, std::size_t size, Clock::time_point deadline) = 0;

    // Queues all `size` bytes for sending, in order. Waits for room while the
    // output is full or held (hardware flow), at most until the deadline. False
    // when not everything could be queued: the deadline passed or the device is lost.
    virtual bool write(const std::uint8_t* data, std::size_t size, Clock::time_point deadline) = 0;

    // Waits until the queued output has left the port, at most until the deadline.
    virtual bool drain(Clock::time_point deadline) = 0;

    // A mark of the output queued so far, and whether everything up to a mark
    // has gone to the device (a failed device write, a lost device or a discard
    // drops what is still queued: that never goes). Ask about a mark before
    // more output goes. A channel whose write() returns once the device has
    // taken the bytes needs neither.
    virtual std::uint64_t outputMark() { return 0; }
    virtual bool outputSent(std::uint64_t mark)
    {
        (void)mark;
        return true;
    }

    // Drop what has been received and not read yet / what is queued and not sent yet.
    virtual void discardInput() = 0;
    virtual void discardOutput() = 0;

    // Thread-safe. Makes the read that is waiting now, or else the next read, return
    // Woken at once; one wake ends one wait. A protocol's cancel calls it so that a
    // Stop takes effect without waiting for a time-out.
    virtual void wake() = 0;

    // While on, the channel sends and receives every byte unchanged and nothing
    // holds its output on an XOFF: binary protocols carry DC1 and DC3 in block
    // numbers, data and check values. Off restores the port's own flow control.
    virtual void setTransparent(bool on) { (void)on; }

    // The system's reason after a read or write found the device lost.
    virtual std::string lostReason() const = 0;
};

}  // namespace dnc
