#pragma once
// What the benchmarks of the file-wide operations share: the command line
// "[FILE] [-n LINES] [-o OUT]" with the program it names (or a generated one),
// and a progress sink that counts its reports and lets the window repaint.
#include "platform/Progress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

struct BenchProgram {
    std::string text;
    std::string outPath;
    bool ok = true;
};

inline BenchProgram ReadBenchProgram(int argc, char** argv, const std::function<std::string(long)>& generate)
{
    BenchProgram p;
    std::string file;
    long lines = 1000000;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            p.outPath = argv[++i];
        else if (!std::strcmp(argv[i], "-n") && i + 1 < argc)
            lines = std::atol(argv[++i]);
        else
            file = argv[i];
    }
    if (file.empty()) {
        p.text = generate(lines);
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            p.ok = false;
        }
        p.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::printf("program: %.1f MB\n", static_cast<double>(p.text.size()) / 1e6);
    return p;
}

// Runs the event loop until `done` holds or the time-out passes; false on
// the time-out.
// The wait sleeps in the event loop until an event comes (a 5 ms tick at
// least), so it adds no spinning to the processor time a bench measures.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(5);
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

class CountingSink : public platform::ProgressSink {
public:
    bool Report(int) override
    {
        ++reports;
        QApplication::processEvents();
        return true;
    }
    int reports = 0;
};
