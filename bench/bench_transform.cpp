// The Adjust dialog's workers on a big program: transform (three rows), feeds
// at 150 %, rotate 30 degrees about (5, 5) and mirror about Y, each over the
// whole text; the feed-range scan; and a whole Start of the dialog (text copy,
// worker, work file, one-undo-step replacement, repaint) in a document window.
//
//   bench_transform [FILE] [-n LINES] [-o OUT]
// FILE: a program to work on (else the shared generated milling program of LINES lines,
// default 1,000,000); OUT: the transformed text is written there, the other
// workers' texts to OUT.feeds, OUT.rotate and OUT.mirror.
// Each figure is wall time and, in brackets, the CPU time of this thread.
// Run offscreen or under xvfb-run.
#include "BenchUsage.h"
#include "BenchHost.h"
#include "BenchProgram.h"
#include "BigProgram.h"
#include "analysis/AdjustCommon.h"
#include "analysis/MirrorWorker.h"
#include "analysis/RotateWorker.h"
#include "analysis/TransformWorker.h"
#include "analysis/qt/frmAdjust.h"
#include "editor/frmChild.h"
#include "platform/Progress.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"
#include "BenchClock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <ctime>
#include <unistd.h>

namespace {

double Ms(QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// Wall clock and thread CPU clock, started together.
struct Clock {
    QElapsedTimer wall;
    double cpu0 = 0;
    void start()
    {
        cpu0 = 1e3 * ThreadCpuSeconds();
        wall.start();
    }
    double Cpu() const { return 1e3 * ThreadCpuSeconds() - cpu0; }
};


void Done(const char* what, Clock& t, const adjust::WorkResult& r, const CountingSink& sink,
          const std::string& keepAs = {})
{
    const double cpu = t.Cpu();
    std::printf("%-32s %8.1f ms (cpu %6.1f ms)  %9d changes  %2d progress reports%s\n", what, Ms(t.wall), cpu,
                r.changes, sink.reports, r.path.empty() ? "  (NO WORK FILE)" : "");
    if (r.path.empty())
        return;
    if (!keepAs.empty())
        std::filesystem::copy_file(r.path, keepAs, std::filesystem::copy_options::overwrite_existing);
    std::remove(r.path.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: bench_transform [FILE] [-n LINES] [-o OUT]"))
        return 0;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const BenchProgram program = ReadBenchProgram(argc, argv, [](long n) { return bench::MillingProgram(n, 0); });
    if (!program.ok)
        return 1;
    const std::string& text = program.text;
    const std::string& outPath = program.outPath;
    NcWordContext context;
    Clock t;

    TransformRequest transform;
    transform.letters = {"X", "Y", "Z"};
    transform.operations = {kOpAdd, kOpMultiply, kOpSubtract};
    transform.amounts = {1.5, 2.0, 0.25};
    transform.decimalsCodes = {1, 0, 2};
    {
        CountingSink sink;
        t.start();
        Done("transform, three rows", t, TransformProgramWords(transform, text, context, &sink), sink, outPath);
    }
    {
        TransformRequest feeds;
        feeds.letters[0] = "F";
        feeds.operations[0] = kOpMultiply;
        feeds.amounts[0] = 1.5;
        feeds.mode = 1;
        feeds.minimum = 1;
        feeds.maximum = 99999;
        CountingSink sink;
        t.start();
        Done("feeds 150 %", t, TransformProgramWords(feeds, text, context, &sink), sink,
             outPath.empty() ? outPath : outPath + ".feeds");
    }
    {
        RotateRequest rotate;
        rotate.angle = 30;
        rotate.centreX = rotate.centreY = 5;
        rotate.minimumDecimals = 3;
        CountingSink sink;
        t.start();
        Done("rotate 30 deg about (5, 5)", t, RotateProgramXY(rotate, text, context, &sink), sink,
             outPath.empty() ? outPath : outPath + ".rotate");
    }
    {
        MirrorRequest mirror{0, 2, {}};
        CountingSink sink;
        t.start();
        Done("mirror about Y", t, MirrorProgram(mirror, text, context, &sink), sink,
             outPath.empty() ? outPath : outPath + ".mirror");
    }
    t.start();
    const adjust::ValueRange feeds = adjust::ScanLetterRange(text, {}, 'F', context);
    std::printf("%-32s %8.1f ms (cpu %6.1f ms)  F %.0f to %.0f\n", "feed-range scan", Ms(t.wall), t.Cpu(),
                feeds.minimum, feeds.maximum);

    // A whole Start of the dialog in a document window.
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tessik_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    BenchHost host((dir / "registry").string());
    host.settings.SetWarnInfo(0);
    TMDIChild child(host);
    child.resize(1000, 800);
    child.docType = 0;
    child.text1Doc->SetText(text);
    child.show();
    app.processEvents();
    CountingSink sink;
    int tab = 0;
    AdjustFrame frame;
    frame.adjustTab = &tab;
    frame.progress = &sink;
    TAdjust dialog(child, frame);
    dialog.show();
    app.processEvents();
    dialog.pageControlAdjust->setCurrentWidget(dialog.tabXform);
    dialog.txtAxis1->setText("X");
    dialog.txtAmount1->setText("1.5");
    t.start();
    dialog.cmdOK->click();
    child.text1View->grab();
    std::printf("%-32s %8.1f ms (cpu %6.1f ms)  %2d progress reports, %d lines\n", "whole Start (transform)",
                Ms(t.wall), t.Cpu(), sink.reports, child.text1Doc->LineCount());
    dialog.cmdClose->click();
    fs::remove_all(dir);
    return 0;
}
