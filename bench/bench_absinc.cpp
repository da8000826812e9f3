// Absolute -> incremental conversion of a big program: the position proposal
// over the lines above the selection and the conversion of the selected lines,
// as engines and as the dialog runs them in a document window (setup with the
// proposal, Convert with the replacement as one undo step and a repaint).
//
//   bench_absinc [FILE] [-n LINES] [-o OUT]
// FILE: a program to work on (else the shared generated milling program of LINES lines,
// default 1,000,000); the selection is the second half of the lines; OUT: the
// converted lines are written there. Run offscreen or under xvfb-run.
#include "BenchHost.h"
#include "BenchProgram.h"
#include "BigProgram.h"
#include "analysis/AbsIncWorker.h"
#include "analysis/qt/frmAbsIncL.h"
#include "editor/frmChild.h"
#include "platform/Progress.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

double Ms(QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }


}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const BenchProgram program = ReadBenchProgram(argc, argv, [](long n) { return bench::MillingProgram(n, 0); });
    if (!program.ok)
        return 1;
    const std::string& text = program.text;
    const std::string& outPath = program.outPath;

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
    const int count = child.text1Doc->LineCount();
    const int first = count / 2;
    const long from = child.text1Doc->LineStart(first);

    QElapsedTimer t;
    t.start();
    AxisPosition p;
    ProposeAbsIncPosition(std::string_view(text).substr(0, static_cast<std::size_t>(from)), 4, child.WordContext(), p);
    std::printf("%-34s %8.1f ms  X %.3f Y %.3f Z %.1f\n", "position proposal (engine)", Ms(t), p.value[0],
                p.value[1], p.value[2]);
    AbsIncRequest request;
    request.start = p.value;
    request.typedDecimals = p.decimals;
    t.start();
    const AbsIncResult converted =
        ConvertAbsInc(request, std::string_view(text).substr(static_cast<std::size_t>(from)), child.WordContext());
    std::printf("%-34s %8.1f ms  %zu bytes\n", "conversion (engine)", Ms(t), converted.text.size());
    if (!outPath.empty())
        std::ofstream(outPath, std::ios::binary) << converted.text;

    SelectRange(*child.text1View, first, 0, count - 1, 0, false);
    CountingSink sink;
    t.start();
    TAbsIncL dialog(&child, nullptr, &sink);
    dialog.show();
    app.processEvents();
    const double setup = Ms(t);
    t.start();
    dialog.cmdOk->click();
    child.text1View->grab();
    std::printf("%-34s %8.1f ms  (setup %.1f ms, convert %.1f ms), %d progress reports\n",
                "dialog: proposal and Convert", setup + Ms(t), setup, Ms(t), sink.reports);
    fs::remove_all(dir);
    return 0;
}
