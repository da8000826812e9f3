// The backplotter as a user meets it on a huge program: the editor's frame
// opens the program, Analysis > Backplot is clicked, and the bench reports
// - the time from the click to the first picture on screen, and the
//   processor time the process used on the way (user + system, all threads),
// - the process's memory then (resident and peak),
// - the time each view command takes until its picture is on screen: zoom
//   in and out, rotate about X, Y and Z, pan, the four standard views and a
//   fit; then the replay steps from the start (rewind, next block twice,
//   previous block), which a small program (-n 1000) shows for comparison.
//
//   bench_backplot_window [FILE | -p KIND] [-n LINES] [-r ROUNDS] [-j HELPERS] [--busy N]
//
// KIND is a generated program of LINES blocks (default 1,000,000; see
// bench/BigProgram.h): "plain" (short straight moves), "cam" (a CAM system's
// output: numbered blocks, F words, lines, arcs by R and by I J, rapids) or
// "tinyarcs" (straight moves and tiny 180-degree arcs in turn). Without FILE
// and KIND the bench runs itself once for each of the three, so each has a
// process (and memory figures) of its own.
// -j sets the helper threads that draw parts of the moves and tool-axis
// lines (0: all on one thread); without it the window picks them as it does
// for a user.
// Each view command is timed ROUNDS times (default 5, the commands in turn):
// the median and the fastest wall time, and the median CPU time of the
// process (user + system, all threads: the software renderer's too). With
// -r 0 the bench ends after the first picture (for a profile of the start).
// --busy N runs N busy loops (see BusyLoops.h) beside the measured process
// from before the program opens until the bench ends.
// --save PNG keeps the first picture (the view drawn again as it stands), to
// compare two builds' pictures pixel for pixel.
// Run under xvfb-run -a -s "-screen 0 1600x1000x24"; the settings live in a
// folder of their own, so the user's stay untouched.
#include "BenchUsage.h"
#include "BusyLoops.h"
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QSpinBox>
#include <QTimer>


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchMemory.h"
#include "BenchProgram.h"
#include "BigProgram.h"
#include "app/frmBase.h"
#include "backplot/frmBPlot.h"
#include "backplot/qt/PlotGLView.h"
#include "editor/frmChild.h"
#include "syntaxedit/EditView.h"
#include "platform/CommandLine.h"
#include "BenchClock.h"

namespace {

long PeakMb() { return StatusKb("VmHWM:") / 1024; }
long ResidentMb() { return StatusKb("VmRSS:") / 1024; }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: bench_backplot_window [FILE | -p plain|cam|tinyarcs] [-n LINES] [-r ROUNDS] [-j HELPERS] [--busy N] [--save PNG]\n"
                          "Opens the program in the editor, clicks Analysis > Backplot and prints the wall time,\n"
                          "the processor time (user + system, all threads) and the resident and peak memory\n"
                          "to the first picture, then the view commands' times. Run under xvfb-run.\n"
                          "--busy N: N busy loops (child processes that spin) run beside the measured process.\n"
                          "--save PNG: keeps the first picture in PNG."))
        return 0;
    std::string file, kind, save;
    long lines = 1000000;
    int rounds = 5;
    int helpers = -1;
    int busy = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (bench::BusyArgument(argc, argv, i, busy))
            continue;
        if (a == "-n" && i + 1 < argc)
            lines = std::atol(argv[++i]);
        else if (a == "-r" && i + 1 < argc)
            rounds = std::max(0, std::atoi(argv[++i]));
        else if (a == "-j" && i + 1 < argc)
            helpers = std::max(0, std::atoi(argv[++i]));
        else if (a == "-p" && i + 1 < argc)
            kind = argv[++i];
        else if (a == "--save" && i + 1 < argc)
            save = argv[++i];
        else
            file = a;
    }
    if (file.empty() && kind.empty()) {
        // Each program in a process of its own, with the same options.
        int worst = 0;
        for (const char* k : {"plain", "cam", "tinyarcs"}) {
            std::fflush(stdout);
            std::vector<std::string> args(argv, argv + argc);
            args.insert(args.begin() + 1, {"-p", k});
            std::vector<char*> cargs;
            for (std::string& a : args)
                cargs.push_back(a.data());
            cargs.push_back(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                execv("/proc/self/exe", cargs.data());
                _exit(127);
            }
            int status = 0;
            if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                worst = 1;
            std::printf("\n");
        }
        return worst;
    }
    const bench::BusyLoops loops(busy);  // before the process starts threads
    if (busy > 0)
        std::printf("busy loops beside the run: %d\n", loops.Count());
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    // The picture is drawn through OpenGL on a screen: without one the wait
    // for the first frame would only run out.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
        QGuiApplication::platformName() == QLatin1String("minimal")) {
        std::fprintf(stderr, "no screen to draw on (platform %s): run under xvfb-run\n",
                     qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    if (file.empty()) {
        const std::string text = bench::GenerateProgram(kind, lines);
        if (text.empty()) {
            std::fprintf(stderr, "unknown program kind %s\n", kind.c_str());
            return 2;
        }
        file = config.filePath(QStringLiteral("%1.nc").arg(QString::fromStdString(kind))).toStdString();
        std::ofstream(file, std::ios::binary) << text;
    }

    QElapsedTimer t;
    const double openCpu = ProcessCpuSeconds();
    t.start();
    platform::setProgramCommandLine(platform::CommandLine({"tessik10_5", file}));
    TMainForm frame;
    frame.resize(1600, 1000);
    frame.FormShow();
    frame.show();
    if (!WaitFor([&] { return frame.mdiArea()->currentSubWindow() != nullptr; }, 120000)) {
        std::fprintf(stderr, "the program did not open: %s\n", file.c_str());
        return 1;
    }
    auto* child = qobject_cast<TMDIChild*>(frame.mdiArea()->currentSubWindow()->widget());
    std::printf("program: %s, %d lines\n", file.c_str(), child->text1Doc->LineCount());
    std::printf("open in the editor          %8.0f ms   cpu %.0f ms, resident %ld MB\n", double(t.elapsed()),
                1e3 * (ProcessCpuSeconds() - openCpu), ResidentMb());

    QAction* backplot = frame.findChild<QAction*>(QStringLiteral("mnuABPlot"));
    if (!backplot || !backplot->isEnabled()) {
        std::fprintf(stderr, "Analysis > Backplot is not there or disabled\n");
        return 1;
    }
    long frames = 0;
    const double clickCpu = ProcessCpuSeconds();
    t.restart();
    // The click builds the plot and shows the window; the picture is on
    // screen when the view has swapped its first frame.
    QMetaObject::Connection hook;
    QTimer::singleShot(0, [&] {
        backplot->trigger();
        if (TBPlot::BPlot && TBPlot::BPlot->glView && helpers >= 0)
            TBPlot::BPlot->glView->SetLineLayers(helpers, PlotGLView::kLayersFrom);
        if (TBPlot::BPlot && TBPlot::BPlot->glView)
            hook = QObject::connect(TBPlot::BPlot->glView, &QOpenGLWidget::frameSwapped, [&] { ++frames; });
    });
    if (!WaitFor([&] { return frames > 0; }, 300000)) {
        std::fprintf(stderr, "no picture (is there a display? run under xvfb-run)\n");
        return 1;
    }
    TBPlot& plot = *TBPlot::BPlot;
    std::printf("click to picture            %8.0f ms   cpu %.0f ms, resident %ld MB, peak %ld MB, %zu points\n",
                double(t.elapsed()), 1e3 * (ProcessCpuSeconds() - clickCpu), ResidentMb(), PeakMb(),
                plot.data.points.size());

    // What the window still does after its first picture (more frames, work
    // left in the event queue) is over before a user's first command.
    {
        const long first = frames;
        QElapsedTimer idle;
        idle.start();
        long seen = first;
        std::string when;
        WaitFor([&] {
            if (frames != seen) {
                seen = frames;
                when += " " + std::to_string(idle.elapsed()) + " ms";
            }
            return idle.elapsed() > 1000;
        }, 2000);
        std::printf("settled after the picture: %ld more frames in 1 s (at%s)\n", frames - first, when.c_str());
    }
    if (!save.empty() && !plot.glView->grabFramebuffer().save(QString::fromStdString(save))) {
        std::fprintf(stderr, "cannot save the picture to %s\n", save.c_str());
        return 1;
    }
    if (rounds == 0) {
        delete TBPlot::BPlot;
        return 0;
    }

    // One view command: the time until its picture has been swapped.
    struct Command {
        const char* name = "";
        std::function<void()> run;
        std::vector<double> wall, cpu;
        bool missed = false;
    };
    std::vector<Command> commands;
    auto add = [&](const char* name, std::function<void()> run) {
        commands.emplace_back();
        commands.back().name = name;
        commands.back().run = std::move(run);
    };
    add("zoom in", [&] { plot.butZoomInClick(); });
    add("zoom out", [&] { plot.butZoomOutClick(); });
    add("rotate about X", [&] { plot.RotateBy(0, 15); });
    add("rotate about Y", [&] { plot.RotateBy(1, 15); });
    add("rotate about Z", [&] { plot.RotateBy(2, 15); });
    add("pan", [&] { plot.PanStep(0, true); });
    add("view XY", [&] { plot.butXYClick(); });
    add("view ZX", [&] { plot.butZXClick(); });
    add("view YZ", [&] { plot.butYZClick(); });
    add("view XYZ", [&] { plot.butXYZClick(); });
    add("fit (zoom 100 %)", [&] { plot.butZoom100Click(); });
    const size_t viewCommands = commands.size();
    // Replay from the start: each step draws the program up to its block.
    add("replay: rewind", [&] { plot.butRewindClick(); });
    add("replay: next block", [&] { plot.butNextBlockClick(); });
    add("replay: next block again", [&] { plot.butNextBlockClick(); });
    add("replay: previous block", [&] { plot.butPrevBlockClick(); });
    // In the middle of the program: the first step there draws half the
    // program, the next ones only what they add.
    add("replay: to the middle", [&] {
        plot.ReplayPos = plot.data.lastStepNo / 2;
        plot.butNextBlockClick();
    });
    add("replay: next block there", [&] { plot.butNextBlockClick(); });
    add("replay: next again there", [&] { plot.butNextBlockClick(); });
    add("replay: previous block there", [&] { plot.butPrevBlockClick(); });
    // The view commands first, in turn; then the replay steps, whose
    // pictures show a few moves only.
    auto runRounds = [&](size_t from, size_t to) {
        for (int r = 0; r < rounds; ++r)
            for (size_t k = from; k < to; ++k) {
                Command& c = commands[k];
                const long before = frames;
                const double cpu = 1e3 * ProcessCpuSeconds();
                QElapsedTimer w;
                w.start();
                c.run();
                if (!WaitFor([&] { return frames > before; }, 120000)) {
                    c.missed = true;
                    continue;
                }
                c.wall.push_back(w.nsecsElapsed() / 1e6);
                c.cpu.push_back(1e3 * ProcessCpuSeconds() - cpu);
            }
    };
    runRounds(0, viewCommands);
    runRounds(viewCommands, commands.size());
    std::printf("moves drawn in %d parts, tool-axis line helpers: %d\n", plot.glView->MoveParts(),
                plot.glView->LineLayerHelpers());
    std::printf("%-27s %8s %8s %8s   (%d rounds)\n", "view command", "median", "fastest", "cpu", rounds);
    for (size_t k = 0; k < commands.size(); ++k) {
        const Command& c = commands[k];
        if (k == viewCommands)
            std::printf("%-27s %8s %8s %8s\n", "replay step", "median", "fastest", "cpu");
        if (c.missed) {
            std::printf("%-27s no new picture\n", c.name);
            continue;
        }
        std::printf("%-27s %8.1f %8.1f %8.1f ms\n", c.name, Median(c.wall),
                    *std::min_element(c.wall.begin(), c.wall.end()), Median(c.cpu));
    }
    // Play at 40 % (a block each 30 ms) from the start for 2 s: the blocks
    // drawn and the editor's caret, which follows them.
    {
        plot.butRewindClick();
        plot.spinReplaySpeed->setValue(40);
        const long before = frames;
        QElapsedTimer play;
        play.start();
        plot.butStartReplay->trigger();
        WaitFor([&] { return play.elapsed() >= 2000; }, 10000);
        const int reached = plot.ReplayPos;
        plot.butPauseClick();
        std::printf("play at 40 %% for 2 s: %d blocks, %ld frames, caret on line %d\n", reached, frames - before,
                    child->text1View->CaretLine() + 1);
    }
    std::printf("after the views             resident %ld MB, peak %ld MB\n", ResidentMb(), PeakMb());
    QObject::disconnect(hook);
    delete TBPlot::BPlot;
    return 0;
}
