#pragma once
// A byte channel on a file descriptor of a tty or pty, in raw mode, waiting with
// poll(). Qt-free. Used by the tests and the benchmarks, and good for any device
// that needs no more than raw 8N1 without flow control.

#include "ByteChannel.h"

#include <atomic>
#include <memory>
#include <string>

namespace dnc {

class FdChannel : public ByteChannel {
public:
    // Takes `fd` over (closes it when `owned`), makes it non-blocking and, when it is
    // a tty, raw 8N1 without flow control at `baud` (0 keeps the speed).
    explicit FdChannel(int fd, bool owned = true, int baud = 115200);
    ~FdChannel() override;
    FdChannel(const FdChannel&) = delete;
    FdChannel& operator=(const FdChannel&) = delete;

    // Opens a device; null with the system's reason in `error` when it cannot.
    static std::unique_ptr<FdChannel> open(const std::string& path, std::string* error, int baud = 115200);

    ReadResult read(std::uint8_t* buffer, std::size_t size, Clock::time_point deadline) override;
    bool write(const std::uint8_t* data, std::size_t size, Clock::time_point deadline) override;
    bool drain(Clock::time_point deadline) override;
    void discardInput() override;
    void discardOutput() override;
    void wake() override;
    std::string lostReason() const override { return lost_; }

    int fd() const { return fd_; }

private:
    // Waits for `events` on the device or a wake; 1 ready, 0 time-out, -1 woken, -2 lost.
    int waitFor(short events, Clock::time_point deadline);
    void markLost(int error);

    int fd_;
    bool owned_;
    int wakeFd_;
    std::string lost_;
};

}  // namespace dnc
