/*
 * Carries a byte stream over a non-blocking descriptor: reads and writes try the system call first
 * and wait in poll only when it reports EAGAIN. An eventfd polled beside the device lets another
 * thread end such a wait. The first reason for a loss is kept in lost_, and from then on reads and
 * unfinished writes fail.
 */
#include "FdChannel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace dnc {

namespace {

// B0 stands for a speed that is not in the table; the constructor then leaves the device's speed
// alone.
speed_t SpeedOf(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
    }
}

// Rounds up, so 0.3 ms left becomes 1 and the wait does not turn into a busy loop just before the
// deadline. A past deadline gives 0, since a negative time-out would make poll wait forever. The
// cap of 2^30 ms, about 12 days, keeps a far deadline within an int.
int MillisecondsUntil(ByteChannel::Clock::time_point deadline)
{
    const auto left = deadline - ByteChannel::Clock::now();
    if (left <= ByteChannel::Clock::duration::zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<long long>(ms, 1 << 30));
}

}  // namespace

FdChannel::FdChannel(int fd, bool owned, int baud)
    : fd_(fd), owned_(owned), wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    termios tio {};
    // This fails on a descriptor that is not a terminal, which then keeps its settings.
    if (::tcgetattr(fd_, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cflag &= ~CRTSCTS;
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        // One byte satisfies a read; with O_NONBLOCK an empty line gives EAGAIN,
        // so a read of 0 bytes means the other end hung up.
        tio.c_cc[VMIN] = 1;
        tio.c_cc[VTIME] = 0;
        if (const speed_t speed = SpeedOf(baud); speed != B0) ::cfsetspeed(&tio, speed);
        ::tcsetattr(fd_, TCSANOW, &tio);
    }
}

FdChannel::~FdChannel()
{
    if (owned_ && fd_ >= 0) ::close(fd_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

std::unique_ptr<FdChannel> FdChannel::open(const std::string& path, std::string* error, int baud)
{
    // O_NOCTTY keeps the device from becoming the process's controlling terminal, and O_NONBLOCK
    // keeps the open itself from waiting for a carrier.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<FdChannel>(fd, true, baud);
}

void FdChannel::markLost(int error)
{
    // A non-empty lost_ doubles as the lost flag, so a text is stored even without an error
    // number.
    if (lost_.empty()) lost_ = error ? std::strerror(error) : "the other end hung up";
}

int FdChannel::waitFor(short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd fds[2] = {{fd_, events, 0}, {wakeFd_, POLLIN, 0}};
        const int n = ::poll(fds, 2, MillisecondsUntil(deadline));
        if (n < 0) {
            // The next round works out the remaining time afresh, so signals do not lengthen the
            // wait.
            if (errno == EINTR) continue;
            markLost(errno);
            return -2;
        }
        // A wake goes before device readiness; bytes that are ready stay in the kernel for a later
        // read. Reading the eventfd resets its counter, so several wakes before this point end
        // just one wait.
        if (fds[1].revents & POLLIN) {
            eventfd_t value;
            ::eventfd_read(wakeFd_, &value);
            return -1;
        }
        if (n == 0) return 0;
        // Tested before the hang-up, because both can be reported together and bytes that arrived
        // earlier must still be read.
        if (fds[0].revents & events) return 1;
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            markLost(fds[0].revents & POLLNVAL ? EBADF : 0);
            return -2;
        }
    }
}

ByteChannel::ReadResult FdChannel::read(std::uint8_t* buffer, std::size_t size, Clock::time_point deadline)
{
    if (!lost_.empty()) return {ReadStatus::Lost, 0};
    for (;;) {
        // Bytes already there are returned even when the deadline has passed.
        const ssize_t n = ::read(fd_, buffer, size);
        if (n > 0) return {ReadStatus::Data, static_cast<std::size_t>(n)};
        if (n == 0) {
            markLost(0);
            return {ReadStatus::Lost, 0};
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN) {
            markLost(errno);
            return {ReadStatus::Lost, 0};
        }
        switch (waitFor(POLLIN, deadline)) {
        case 0: return {ReadStatus::Timeout, 0};
        case -1: return {ReadStatus::Woken, 0};
        case -2: return {ReadStatus::Lost, 0};
        default: break;
        }
    }
}

bool FdChannel::write(const std::uint8_t* data, std::size_t size, Clock::time_point deadline)
{
    // A wake does not stop the write. It is noted and raised again after the loop, since raising
    // it inside would end each following wait at once.
    bool woken = false;
    bool ok = true;
    while (size > 0 && ok) {
        if (!lost_.empty()) {
            ok = false;
            break;
        }
        const ssize_t n = ::write(fd_, data, size);
        if (n > 0) {
            // The device may take only part: of 100 bytes with 60 taken, the remaining 40 are
            // tried again before any wait.
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            markLost(errno);
            ok = false;
            break;
        }
        const int ready = waitFor(POLLOUT, deadline);
        if (ready == -1) woken = true;
        else if (ready != 1) ok = false;
    }
    if (woken) wake();  // the wake belongs to the next read
    return ok;
}

bool FdChannel::drain(Clock::time_point deadline)
{
    for (;;) {
        int queued = 0;
        // Checked before the deadline, so an empty queue succeeds even when time is up. A
        // descriptor that cannot report its queue counts as drained.
        if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) return true;
        if (Clock::now() >= deadline || !lost_.empty()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void FdChannel::discardInput() { ::tcflush(fd_, TCIFLUSH); }

void FdChannel::discardOutput() { ::tcflush(fd_, TCOFLUSH); }

void FdChannel::wake() { ::eventfd_write(wakeFd_, 1); }

}  // namespace dnc
