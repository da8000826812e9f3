// Long lines in a document window with NC colouring.
//
//   bench_longline [FILE...] [-k KEYS] [-i SECONDS] [-c on|off|both] [-o OUT]
//     Opens each FILE the way File > Open does (default: generated files in
//     the temp folder: programs holding one line of address words of 1 MB and
//     of 10 MB, one of 100,000 repeated letters, and a program of normal lines
//     of the size of the first, for comparison), shows it and paints it, then
//     types KEYS keys (default 40, 8 on a line over 2 MB) into its longest
//     line, half at its start and half in its middle, painting after each;
//     then KEYS keys into the next line with the longest one on screen; then
//     presses End and Home in turn KEYS times on the longest line (the window
//     jumps between its ends). Last the window sits idle with the caret
//     blinking in the long line for SECONDS (default 3). Prints the open time
//     and the cost of each (best, median, worst), in wall and processor time of
//     the GUI thread, the bytes the colouring styled per key, and the
//     processor share, paints and restyled bytes of the idle time; then the
//     same with colouring off (-c on or off: only with or without), which is
//     what the editor component's own layout of the line costs. -o writes the
//     report to OUT as well. Run offscreen or under xvfb-run.
#include "BenchUsage.h"
#include "BenchClock.h"
#include "BenchHost.h"
#include "editor/frmChild.h"
#include "syntaxedit/EditView.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string report;

void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...)
{
    char buf[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    std::fputs(buf, stdout);
    std::fflush(stdout);
    report += buf;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One line of address words (X1.250 Y-3.500 ...), `bytes` long, between two
// normal lines.
std::string LongWordLine(size_t bytes)
{
    std::string s = "%\r\nO1000 (WIDE BLOCK)\r\nN10 G1 ";
    const size_t start = s.size();
    char buf[64];
    for (int i = 0; s.size() - start < bytes; ++i) {
        std::snprintf(buf, sizeof buf, "X%d.%03d Y-%d.%03d Z%d F%d ", i % 97, i % 1000, i % 53, (i * 7) % 1000,
                      i % 11, 100 + i % 900);
        s += buf;
    }
    s.resize(start + bytes);
    s += "\r\nM30\r\n%\r\n";
    return s;
}

std::string NormalLines(size_t bytes)
{
    std::string s = "%\r\nO1000 (NORMAL BLOCKS)\r\n";
    char buf[96];
    for (int i = 0; s.size() < bytes; ++i) {
        std::snprintf(buf, sizeof buf, "N%d G1 X%d.%03d Y-%d.%03d Z%d F%d\r\n", i, i % 97, i % 1000, i % 53,
                      (i * 7) % 1000, i % 11, 100 + i % 900);
        s += buf;
    }
    s += "M30\r\n%\r\n";
    return s;
}

double Ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

struct Stats {
    double best, median, worst;
};

Stats Summary(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.empty())
        return {0, 0, 0};
    return {v.front(), v[v.size() / 2], v.back()};
}

void Key(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

int LongestLine(EditDocument& doc)
{
    int best = 0;
    long bestLength = -1;
    for (int i = 0; i < doc.LineCount(); ++i) {
        const long length = doc.LineEnd(i) - doc.LineStart(i);
        if (length > bestLength) {
            bestLength = length;
            best = i;
        }
    }
    return best;
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void BenchFile(const std::string& path, int keysAsked, double idleSeconds, const std::string& registry,
               bool colouring)
{
    BenchHost host(registry);
    QElapsedTimer wall;
    wall.start();
    double cpu = ThreadCpuSeconds();
    TMDIChild child(host);
    child.resize(1000, 800);
    const bool ok = child.LoadFile(path, false);
    if (!colouring)
        child.text1Doc->SetActiveSyntaxScheme(QString());
    child.SetCaption(path);
    child.show();
    QApplication::processEvents();
    EditView* view = child.text1View;
    view->grab();
    const double openMs = Ms(wall);
    const double openCpu = (ThreadCpuSeconds() - cpu) * 1e3;
    EditDocument& doc = *child.text1Doc;
    const int line = LongestLine(doc);
    const long length = doc.LineEnd(line) - doc.LineStart(line);
    const int keys = keysAsked > 0 ? keysAsked : length > 2000000 ? 8 : 40;
    if (colouring)
        Say("%s: %.2f MB, %d lines, longest line %d: %ld bytes (%s, scheme %s)\n", path.c_str(),
            static_cast<double>(doc.Length()) / 1e6, doc.LineCount(), line + 1, length, ok ? "read" : "NOT READ",
            doc.ActiveSyntaxScheme().toLatin1().constData());
    else
        Say("  the same without colouring (the editor component's own text layout):\n");
    Say("  open (read, show, first paint): %.1f ms wall, %.1f ms processor\n", openMs, openCpu);

    std::vector<double> wallMs, cpuMs, styled;
    for (int k = 0; k < keys; ++k) {
        if (k == 0 || k == keys / 2) {
            const int column = k == 0 ? 0 : static_cast<int>(length / 2);
            view->SetCaret(line, column);
            view->grab();
        }
        wall.restart();
        cpu = ThreadCpuSeconds();
        Key(view, Qt::Key_X, QStringLiteral("X"));
        view->grab();
        wallMs.push_back(Ms(wall));
        cpuMs.push_back((ThreadCpuSeconds() - cpu) * 1e3);
        styled.push_back(static_cast<double>(view->LastStyledBytes()));
    }
    const Stats w = Summary(wallMs), c = Summary(cpuMs), st = Summary(styled);
    Say("  key press with paint (%d keys, at the line's start and middle): best %.2f ms, median %.2f ms, worst "
        "%.2f ms wall; best %.2f ms, median %.2f ms processor\n",
        keys, w.best, w.median, w.worst, c.best, c.median);
    if (colouring)
        Say("  styled per key: median %.0f bytes, at most %.0f\n", st.median, st.worst);

    // Typing next to the long line, and jumping between its ends.
    const int neighbour = line + 1 < doc.LineCount() ? line + 1 : std::max(0, line - 1);
    view->SetCaret(neighbour, 0);
    view->grab();
    auto timeKeys = [&](const char* what, auto press) {
        std::vector<double> w, c;
        for (int k = 0; k < keys; ++k) {
            wall.restart();
            cpu = ThreadCpuSeconds();
            press(k);
            view->grab();
            w.push_back(Ms(wall));
            c.push_back((ThreadCpuSeconds() - cpu) * 1e3);
        }
        const Stats ws = Summary(w), cs = Summary(c);
        Say("  %s (%d): best %.2f ms, median %.2f ms, worst %.2f ms wall; best %.2f ms, median %.2f ms processor\n",
            what, keys, ws.best, ws.median, ws.worst, cs.best, cs.median);
    };
    timeKeys("key press on the next line, the long line on screen",
             [&](int) { Key(view, Qt::Key_X, QStringLiteral("X")); });
    // End and Home in turn: each jumps the window to the other end of the line.
    view->SetCaret(line, 0);
    view->grab();
    std::vector<double> endWall, endCpu, homeWall, homeCpu;
    for (int k = 0; k < keys; ++k) {
        wall.restart();
        cpu = ThreadCpuSeconds();
        Key(view, k % 2 ? Qt::Key_Home : Qt::Key_End);
        view->grab();
        (k % 2 ? homeWall : endWall).push_back(Ms(wall));
        (k % 2 ? homeCpu : endCpu).push_back((ThreadCpuSeconds() - cpu) * 1e3);
    }
    for (int k = 0; k < 2; ++k) {
        const Stats ws = Summary(k ? homeWall : endWall), cs = Summary(k ? homeCpu : endCpu);
        Say("  %s on the long line (%zu): best %.2f ms, median %.2f ms, worst %.2f ms wall; best %.2f ms, median "
            "%.2f ms processor\n",
            k ? "Home" : "End", (k ? homeWall : endWall).size(), ws.best, ws.median, ws.worst, cs.best, cs.median);
    }

    // Idle in the middle of the long line with the keyboard focus: the caret blinks.
    view->SetCaret(line, static_cast<int>(length / 2));
    child.activateWindow();
    QApplication::setActiveWindow(&child);
    view->setFocus();
    view->grab();
    QApplication::processEvents();
    PaintCounter counter(view->viewport());
    const long writesBefore = view->StyleWrites();
    QEventLoop idle;
    QTimer::singleShot(static_cast<int>(idleSeconds * 1000), &idle, &QEventLoop::quit);
    wall.restart();
    cpu = ThreadCpuSeconds();
    idle.exec();
    const double idleCpu = ThreadCpuSeconds() - cpu;
    Say("  idle, caret blinking in the line's middle (%.1f s): %.1f %% of a processor, %d paints, %ld bytes "
        "restyled\n",
        Ms(wall) / 1e3, 100.0 * idleCpu / std::max(1e-9, Ms(wall) / 1e3), counter.paints,
        view->StyleWrites() - writesBefore);
    doc.SetModified(false);
}

} // namespace

int main(int argc, char** argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: bench_longline [FILE...] [-k KEYS] [-i SECONDS] [-c on|off|both] [-o OUT]"))
        return 0;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::vector<std::string> files;
    std::string out;
    int keys = 0; // by line length
    double idleSeconds = 3;
    std::string colouring = "both";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-k") && i + 1 < argc)
            keys = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "-i") && i + 1 < argc)
            idleSeconds = std::max(0.1, std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "-c") && i + 1 < argc)
            colouring = argv[++i];
        else if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            out = argv[++i];
        else
            files.push_back(argv[i]);
    }
    const fs::path dir = fs::temp_directory_path() / ("tessik_bench_longline_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    if (files.empty()) {
        const std::string longLine = LongWordLine(1000000);
        files = {(dir / "LONGLINE.NC").string(), (dir / "LONGLINE10.NC").string(), (dir / "LETTERS.NC").string(),
                 (dir / "NORMAL.NC").string()};
        WriteFile(files[0], longLine);
        WriteFile(files[1], LongWordLine(10000000));
        WriteFile(files[2], "%\r\nO1000\r\nN10 G1 X1.\r\nN20 " + std::string(100000, 'A') + "\r\nM30\r\n%\r\n");
        WriteFile(files[3], NormalLines(longLine.size()));
    }
    for (const std::string& f : files) {
        if (!fs::is_regular_file(f)) {
            std::fprintf(stderr, "bench_longline: cannot read %s\n", f.c_str());
            fs::remove_all(dir);
            return 1;
        }
        if (colouring != "off")
            BenchFile(f, keys, idleSeconds, (dir / "registry").string(), true);
        if (colouring != "on")
            BenchFile(f, keys, idleSeconds, (dir / "registry").string(), false);
    }
    fs::remove_all(dir);
    if (!out.empty()) {
        std::ofstream o(out, std::ios::binary);
        o << report;
        if (!o) {
            std::fprintf(stderr, "bench_longline: cannot write %s\n", out.c_str());
            return 1;
        }
    }
    return 0;
}
