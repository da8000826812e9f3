#pragma once
// Helpers of the Xmodem tests: an event recorder, a pty pair with a scripted
// peer's reads and writes, temporary folders and files, and socat with lrzsz on
// its EXEC side.

#include "dnc/ProtocolEvents.h"
#include "support/Needs.h"
#include "support/PeerProcess.h"
#include "support/Wait.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace xmtest {

using Bytes = std::vector<std::uint8_t>;
using ms = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

struct StatusEvent {
    int status;
    std::int64_t bytes;
    std::int64_t total;
};

// Records every event; the order of errors and finishes is kept in `ends`.
class Recorder : public dnc::ProtocolEvents {
public:
    void protocolStatus(int status, std::int64_t bytes, std::int64_t total) override
    {
        std::lock_guard lock(mutex);
        statuses.push_back({status, bytes, total});
    }
    void protocolError(int code) override
    {
        std::lock_guard lock(mutex);
        ends.push_back("error " + std::to_string(code));
    }
    void protocolFinish(int code) override
    {
        std::lock_guard lock(mutex);
        ends.push_back("finish " + std::to_string(code));
    }
    std::vector<StatusEvent> snapshot()
    {
        std::lock_guard lock(mutex);
        return statuses;
    }
    std::mutex mutex;
    std::vector<StatusEvent> statuses;
    std::vector<std::string> ends;
};

inline Bytes RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 gen(seed);
    Bytes out(size);
    for (auto& b : out) b = static_cast<std::uint8_t>(gen());
    return out;
}

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "xmodemXXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir()
    {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

inline void WriteFile(const std::string& path, const Bytes& data)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

inline Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The peer's end of a pty pair: blocking reads with a time-out, plain writes.
class PeerEnd {
public:
    explicit PeerEnd(int fd) : fd(fd) {}
    // Up to `size` bytes, fewer when `timeout` passes first (the time left
    // rounded up: a limit of 1 ms still waits).
    Bytes read(std::size_t size, ms timeout)
    {
        Bytes out;
        const auto deadline = Clock::now() + timeout;
        while (out.size() < size) {
            const auto left = std::chrono::ceil<ms>(deadline - Clock::now()).count();
            if (left <= 0) break;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
            std::uint8_t buf[4096];
            const ssize_t n = ::read(fd, buf, std::min(sizeof buf, size - out.size()));
            if (n <= 0) break;
            out.insert(out.end(), buf, buf + n);
        }
        return out;
    }
    int readByte(ms timeout)
    {
        const Bytes b = read(1, timeout);
        return b.empty() ? -1 : b[0];
    }
    void write(const Bytes& data) { (void)!::write(fd, data.data(), data.size()); }
    void write(std::uint8_t byte) { write(Bytes{byte}); }
    int fd;
};

// A pty pair: the engine takes `ours` (the slave), the scripted peer `theirs`.
struct PtyPair {
    PtyPair()
    {
        int master = -1, slave = -1;
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
            termios tio {};
            ::tcgetattr(slave, &tio);
            ::cfmakeraw(&tio);
            ::tcsetattr(slave, TCSANOW, &tio);
        }
        theirs = master;
        ours = slave;
    }
    ~PtyPair() { closeTheirs(); }
    void closeTheirs()
    {
        if (theirs >= 0) ::close(theirs);
        theirs = -1;
    }
    int theirs;
    int ours;  // handed to the channel, which closes it
};

// socat with a pty linked as <dir>/ttyA on one side and `program` (run in <dir>)
// on its EXEC side. Its log and the program's messages go to <dir>/socat.log (a
// pipe would fill up with lrzsz's progress lines and stall it). Ended with what
// it started, and reaped, when the test is done with it. When the program ends
// socat keeps the line up (for a minute), so that the program's last answer,
// an ACK of EOT, is never lost to a hang-up before our side has read it.
class Socat {
public:
    // With `waitSlave` socat starts the program only once the pty has been
    // opened (by the port under test), so nothing the program says first can
    // be lost to the opening; it is ready as soon as the pty is there.
    Socat(const std::string& dir, const std::string& program, bool waitSlave = false)
        : tty(dir + "/ttyA"), logPath(dir + "/socat.log")
    {
        const std::string name = program.substr(0, program.find(' '));
        for (const ::testing::AssertionResult& need :
             {testneeds::Program("socat"), testneeds::Program(name, name == "sx" || name == "rx" ? "lrzsz" : name)})
            if (!need) {
                missing = need.message();
                return;
            }
        const int logFd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (logFd < 0) return;
        const std::string pty = waitSlave ? "pty,raw,echo=0,wait-slave,link=ttyA" : "pty,raw,echo=0,link=ttyA";
        process = std::make_unique<testpeer::PeerProcess>(
            std::vector<std::string>{"socat", "-d", "-d", "-t", "60", pty, "EXEC:" + program}, dir, logFd);
        ::close(logFd);
        // Ready once socat says it has both sides.
        testwait::Until([&] {
            ready = waitSlave ? ::access(tty.c_str(), F_OK) == 0
                              : log().find("starting data transfer loop") != std::string::npos;
            return ready || !process->Running();
        });
    }
    std::string log() const
    {
        std::ifstream in(logPath);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Whether socat is there with both sides; when not, why.
    ::testing::AssertionResult Ready() const
    {
        if (ready) return ::testing::AssertionSuccess();
        if (!missing.empty()) return ::testing::AssertionFailure() << missing;
        if (!process) return ::testing::AssertionFailure() << "cannot write " << logPath;
        return ::testing::AssertionFailure() << "socat did not start its link; its log: " << log();
    }
    // Waits for the program on the EXEC side to end.
    bool waitProgramEnd() const
    {
        return testwait::Until([this] { return log().find("childdied") != std::string::npos; });
    }
    // Waits for the program (sx or rx) to end, and whether it ended with its
    // transfer complete and a zero exit status.
    ::testing::AssertionResult programSucceeded() const
    {
        if (!waitProgramEnd())
            return ::testing::AssertionFailure() << "the program did not end; the log: " << log();
        const std::string text = log();
        if (text.find("Transfer complete") == std::string::npos || text.find("exited with status") != std::string::npos)
            return ::testing::AssertionFailure() << "the program did not complete its transfer; the log: " << text;
        return ::testing::AssertionSuccess();
    }
    // Ends socat and its program at once, as a pulled cable would.
    void kill()
    {
        if (process) process->End(SIGKILL);
    }
    std::string tty;
    std::string logPath;
    std::unique_ptr<testpeer::PeerProcess> process;
    std::string missing;  // what this machine lacks to run the peer
    bool ready = false;
};

}  // namespace xmtest
