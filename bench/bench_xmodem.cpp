// 1K Xmodem each way over an openpty pair, our sender against our receiver:
// seconds per megabyte and the CPU time of each side; then a receiver waiting
// for a sender that never comes, to show that waiting costs no CPU.
//
// usage: bench_xmodem [FILE]   (without FILE: 1 MB of random bytes)
#include "BenchUsage.h"
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <pty.h>
#include <random>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "dnc/FdChannel.h"
#include "dnc/XmodemReceiver.h"
#include "dnc/XmodemSender.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;

// The outcome of one end: what run returned, 0 being success, and the CPU seconds of the thread it
// ran on.
struct Side {
    int result = 0;
    double cpu = 0;
};

// Runs the receiver on a second thread and the sender on the calling one, since each blocks until
// the other answers. The result is true only if both ends return 0.
bool Transfer(const char* label, dnc::ByteChannel& from, dnc::ByteChannel& to, const std::string& source,
              const std::string& target, std::uintmax_t size)
{
    dnc::XmodemSettings settings;
    dnc::XmodemSender sender(from, dnc::XmodemType::OneK, settings, nullptr);
    dnc::XmodemReceiver receiver(to, dnc::XmodemType::OneK, settings, nullptr);
    const auto start = Clock::now();
    // The async policy is required: a deferred call would not start before get(), while the sender
    // was already waiting for its receiver.
    auto got = std::async(std::launch::async, [&] {
        // The CPU clock is that of the calling thread, so the receiver's readings have to be taken
        // inside the lambda.
        const double cpu0 = ThreadCpuSeconds();
        Side s;
        s.result = receiver.run(target);
        s.cpu = ThreadCpuSeconds() - cpu0;
        return s;
    });
    const double cpu0 = ThreadCpuSeconds();
    Side sent;
    sent.result = sender.run(source);
    sent.cpu = ThreadCpuSeconds() - cpu0;
    // Waits for the receiver to end, so the elapsed time covers both sides and its error message
    // can be read without a race.
    const Side received = got.get();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double mb = static_cast<double>(size) / (1024.0 * 1024.0);
    std::printf("%-18s %8.3f s  %7.2f s/MB  %7.2f MB/s  cpu sender %.3f s, receiver %.3f s\n", label, seconds,
                seconds / mb, mb / seconds, sent.cpu, received.cpu);
    if (sent.result != 0 || received.result != 0) {
        std::printf("  failed: sender %s, receiver %s\n", sender.errorMessage().c_str(),
                    receiver.errorMessage().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: bench_xmodem [FILE]   (without FILE: 1 MB of random bytes)"))
        return 0;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bench_xmodem." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // A given FILE is read where it lies; only the generated one goes into dir, which is removed
    // at the end.
    std::string source = argc > 1 ? argv[1] : (dir / "random.bin").string();
    if (argc <= 1) {
        std::vector<char> data(1 << 20);
        std::mt19937 gen(1);
        for (auto& c : data) c = static_cast<char>(gen());
        // Xmodem fills up its last block with 0x1A, so a final data byte of that value could not
        // be told from padding.
        if (data.back() == 0x1A) data.back() = 'x';
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when its size is read.
        std::ofstream(source, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    std::error_code ec;
    // The error_code form reports a missing FILE through ec instead of throwing.
    const std::uintmax_t size = std::filesystem::file_size(source, ec);
    if (ec) {
        std::fprintf(stderr, "bench_xmodem: %s: %s\n", source.c_str(), ec.message().c_str());
        return 1;
    }
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    dnc::FdChannel a(master);
    dnc::FdChannel b(slave);
    std::printf("1K Xmodem over an openpty pair, %ju bytes\n", size);
    bool ok = Transfer("master -> slave", a, b, source, (dir / "one.bin").string(), size);
    // Transfer stands before ok so that the second direction runs even when the first has failed.
    ok = Transfer("slave -> master", b, a, source, (dir / "two.bin").string(), size) && ok;

    // A receiver asking for a sender that never answers: one second of waiting.
    dnc::XmodemSettings waiting;
    // One attempt of 1000 ms bounds the wait to about a second.
    waiting.handshakeWait = std::chrono::milliseconds(1000);
    waiting.handshakeRetry = 1;
    dnc::XmodemReceiver idle(b, dnc::XmodemType::OneK, waiting, nullptr);
    const double cpu0 = ThreadCpuSeconds();
    // Runs on this thread, so the CPU clock read around it covers the receiver's own work. The
    // result is not used, as no sender ever answers.
    idle.run((dir / "idle.bin").string());
    std::printf("waiting 1 s for a sender: cpu %.4f s\n", ThreadCpuSeconds() - cpu0);
    // With ec, a failed clean-up neither throws nor changes the exit status.
    std::filesystem::remove_all(dir, ec);
    return ok ? 0 : 1;
}
