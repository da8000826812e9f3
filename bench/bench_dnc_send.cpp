// Sending a huge program to a machine tool through the program's own send
// loop, as a user does it: the frame opens the program, DNC > Send > the
// machine sets the panel up, Start is clicked, and a machine on the far end of
// a pty takes everything as fast as it comes. The machine has Xon/Xoff, no
// character or block delay and drip feed (the fastest setting that offers
// block highlighting), with block highlighting switched on. The bench reports
// - the time from Start to "Send complete" and the bytes the machine got
//   (they must be the prepared bytes exactly),
// - the CPU time of the GUI thread and of the port's I/O thread in that time,
// - the longest the GUI thread left a 10 ms timer waiting (it must stay
//   answering within 100 ms throughout).
//
//   bench_dnc_send [FILE] [-n LINES] [--no-track]
//
// Without FILE a 1,000,000-line milling program (about 30 MB) is generated.
// --no-track: neither drip feed nor highlighting (block writes of five).
// Runs offscreen unless QT_QPA_PLATFORM says otherwise; the settings live in a
// folder of their own.
#include "BenchUsage.h"
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BenchProgram.h"
#include "BigProgram.h"
#include "app/DncPanel.h"
#include "app/frmBase.h"
#include "dnc/DncPortControl.h"
#include "dnc/MachineList.h"
#include "platform/AtomicFile.h"
#include "platform/CommandLine.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "settings/RegData.h"
#include "BenchClock.h"

namespace {

uint64_t Fnv(uint64_t h, const char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= 1099511628211ull;
    }
    return h;
}

constexpr uint64_t kFnvStart = 14695981039346656037ull;

// The machine tool: reads the pty's master side as fast as the data come,
// counting the bytes and summing them up.
struct Peer {
    int fd = -1;
    std::atomic<bool> stop{false};
    std::atomic<long long> bytes{0};
    uint64_t sum = kFnvStart;
    std::thread thread;

    void Start()
    {
        thread = std::thread([this] {
            std::vector<char> buf(1 << 16);
            while (!stop) {
                pollfd p{fd, POLLIN, 0};
                if (poll(&p, 1, 50) <= 0)
                    continue;
                const ssize_t n = read(fd, buf.data(), buf.size());
                if (n > 0) {
                    sum = Fnv(sum, buf.data(), static_cast<size_t>(n));
                    bytes += n;
                } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                    usleep(1000); // the port is closed: nothing to read until it opens again
                }
            }
        });
    }
    void Stop()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: bench_dnc_send [FILE] [-n LINES] [--no-track]"))
        return 0;
    bool track = true;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--no-track"))
            track = false;
        else
            args.push_back(argv[i]);
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is there
    const BenchProgram program = ReadBenchProgram(static_cast<int>(args.size()), args.data(),
                                                  [](long n) { return bench::MillingProgram(n, 0); });
    if (!program.ok)
        return 2;

    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string file = config.filePath(QStringLiteral("prog.nc")).toStdString();
    std::ofstream(file, std::ios::binary) << program.text;

    // The machine's end of the line.
    Peer peer;
    peer.fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (peer.fd < 0 || grantpt(peer.fd) != 0 || unlockpt(peer.fd) != 0) {
        std::fprintf(stderr, "no pty: %s\n", std::strerror(errno));
        return 1;
    }
    const std::string slave = ptsname(peer.fd);

    QElapsedTimer t;
    t.start();
    platform::setProgramCommandLine(platform::CommandLine({"tessik10_5", "-dnc", file}));
    TMainForm frame;
    {
        dnc::MEntry m;
        m.name = "Mill";
        m.funct = 3;
        m.port = 5;
        m.speed = 115200;
        m.dataBits = 8;
        m.handshake = 1; // Xon/Xoff: the own send loop
        m.dripFeed = track;
        platform::IniFile ini(frame.dncIni->FileName());
        dnc::WriteMachineSections(ini, {m});
        ini.WriteInteger("LastDFmt", "Fmt", 0);
        if (!ini.UpdateFile()) {
            std::fprintf(stderr, "cannot write %s\n", frame.dncIni->FileName().c_str());
            return 1;
        }
        frame.dncIni->Reload();
        platform::Registry& reg = frame.regData->GetRegistry();
        const std::string ports = frame.regData->GetKeyPath() + "\\Ports";
        reg.CreateKey(ports);
        reg.WriteString(ports, "COM5", slave);
        frame.DncPort().ComPort1.lockDir = "";
    }
    frame.resize(1280, 900);
    frame.show();
    if (!WaitFor([&] { return frame.ActiveDocWindow() != nullptr; }, 300000)) {
        std::fprintf(stderr, "the program did not open\n");
        return 1;
    }
    std::printf("open in the editor        %8.0f ms\n", double(t.elapsed()));

    // DNC > Send > Mill prepares the send file and opens the port.
    QAction* sendMenu = frame.findChild<QAction*>(QStringLiteral("mnuDNCDown"));
    if (!sendMenu || !sendMenu->menu() || sendMenu->menu()->actions().isEmpty()) {
        std::fprintf(stderr, "DNC > Send has no machine\n");
        return 1;
    }
    DncPanel& panel = *frame.PanelDNC;
    t.restart();
    sendMenu->menu()->actions().at(0)->trigger();
    if (!WaitFor([&] { return panel.cmdStart->isEnabled(); }, 300000)) {
        std::fprintf(stderr, "the panel did not get ready: %s\n", panel.lblDNCStatus->text().toUtf8().constData());
        return 1;
    }
    std::string prepared;
    platform::AtomicFile::Read(frame.sendTempFile, prepared);
    const uint64_t preparedSum = Fnv(kFnvStart, prepared.data(), prepared.size());
    std::printf("prepare (DNC > Send)      %8.0f ms   %zu bytes to send\n", double(t.elapsed()), prepared.size());
    prepared.clear();
    prepared.shrink_to_fit();
    if (track) {
        if (panel.optBtnTrack->isHidden()) {
            std::fprintf(stderr, "block highlighting is not offered\n");
            return 1;
        }
        panel.optBtnTrack->click();
    }

    // The GUI thread's answer: the longest wait of a 10 ms timer.
    peer.Start();
    QElapsedTimer tick;
    qint64 maxGap = 0, maxGapAt = 0, ticks = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    QEventLoop loop;
    bool complete = false;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = tick.restart();
        if (gap > maxGap) {
            maxGap = gap;
            maxGapAt = t.elapsed();
        }
        ++ticks;
        const QString status = panel.lblDNCStatus->text();
        if (status == QLatin1String("Send complete")) {
            complete = true;
            loop.quit();
        } else if (status == QLatin1String("Send stopped") || status == QLatin1String("Send cancelled")) {
            loop.quit();
        }
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);

    const double gui0 = ThreadCpuSeconds(), proc0 = ProcessCpuSeconds();
    const double io0 = frame.DncPort().ComPort1.IoThreadCpuSeconds();
    t.restart();
    tick.start();
    ticker.start();
    limit.start(600000);
    panel.cmdStart->click();
    const double clickMs = t.nsecsElapsed() / 1e6;
    loop.exec();
    const double wall = t.nsecsElapsed() / 1e9;
    const double gui = ThreadCpuSeconds() - gui0, proc = ProcessCpuSeconds() - proc0;
    const double io = frame.DncPort().ComPort1.IoThreadCpuSeconds() - io0;
    ticker.stop();
    // The last bytes may still be on their way through the pty.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (peer.bytes < static_cast<long long>(frame.dncTotalChars) && std::chrono::steady_clock::now() < deadline)
        usleep(1000);
    peer.Stop();
    const bool same = peer.bytes == static_cast<long long>(frame.dncTotalChars) && peer.sum == preparedSum;

    std::printf("Start to \"Send complete\"  %8.2f s   %s, %.1f MB/s\n", wall,
                complete ? "complete" : panel.lblDNCStatus->text().toUtf8().constData(),
                peer.bytes / 1e6 / wall);
    std::printf("Start's click handled in  %8.0f ms\n", clickMs);
    std::printf("machine got               %lld of %lld bytes, %s\n", peer.bytes.load(),
                static_cast<long long>(frame.dncTotalChars), same ? "the prepared bytes exactly" : "NOT THE SAME");
    std::printf("GUI thread CPU            %8.2f s   (%.0f %% of the time)\n", gui, 100 * gui / wall);
    std::printf("I/O thread CPU            %8.2f s   process CPU (user+sys) %.2f s\n", io, proc);
    std::printf("GUI thread's longest wait %8lld ms  (ending %.2f s after Start; %lld ticks of 10 ms)\n", maxGap,
                maxGapAt / 1000.0, ticks);
    std::printf("block highlighting        %s\n", track ? "on (drip feed)" : "off (block writes of five)");
    std::fflush(stdout);
    if (std::system("uptime") != 0) {
    }
    panel.cmdCloseDNC->click();
    close(peer.fd);
    return complete && same ? 0 : 1;
}
