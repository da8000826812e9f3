// Absolute -> incremental conversion of a big program: the position proposal
// over the lines above the selection and the conversion of the selected lines,
// as engines and as the dialog runs them in a document window (setup with the
// proposal, Convert with the replacement as one undo step and a repaint).
//
//   bench_absinc [-n LINES] [-o OUT]
// times the position proposal over the first half of the shared generated
// milling program of LINES lines (default 1,000,000) and the conversion of the
// second half, by the engines and through the dialog; OUT: the converted lines.
//
//   bench_absinc FILE --to inc|abs [--start X,Y,Z] [-o OUT]
// converts every line of FILE, absolute to incremental (inc) or back (abs),
// from the start position (0,0,0 unless given; decimals to assume 4, as the
// dialog's default) and writes the lines to OUT. Converting to inc and back
// to abs gives every value of the program again.
// Run offscreen or under xvfb-run.
#include "BenchUsage.h"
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


// "--to inc|abs" and "--start X,Y,Z" taken out of the arguments.
struct Direction {
    bool given = false;
    bool toAbsolute = false;
    bool ok = true;
    AbsIncRequest request;
};

Direction TakeDirection(int& argc, char** argv)
{
    Direction d;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--to") && i + 1 < argc) {
            const std::string to = argv[++i];
            d.given = true;
            d.toAbsolute = to == "abs";
            d.ok = d.ok && (to == "abs" || to == "inc");
        } else if (!std::strcmp(argv[i], "--start") && i + 1 < argc) {
            std::string start = argv[++i];
            for (int k = 0; k < 3; ++k) {
                const std::size_t comma = start.find(',');
                const std::string item = start.substr(0, comma);
                char* end = nullptr;
                d.request.start[k] = std::strtod(item.c_str(), &end);
                d.ok = d.ok && end && *end == 0 && !item.empty();
                const std::size_t point = item.find('.');
                d.request.typedDecimals[k] = point == std::string::npos ? 0 : static_cast<int>(item.size() - point - 1);
                start = comma == std::string::npos ? std::string() : start.substr(comma + 1);
            }
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    d.request.incrementalToAbsolute = d.toAbsolute;
    return d;
}

// Converts a whole program file and writes the lines out.
int ConvertFile(const BenchProgram& program, const AbsIncRequest& request)
{
    NcWordContext context;
    QElapsedTimer t;
    t.start();
    const AbsIncResult converted = ConvertAbsInc(request, program.text, context);
    std::printf("%-34s %8.1f ms  %zu bytes\n",
                request.incrementalToAbsolute ? "incremental to absolute" : "absolute to incremental", Ms(t),
                converted.text.size());
    if (!program.outPath.empty() && !(std::ofstream(program.outPath, std::ios::binary) << converted.text)) {
        std::fprintf(stderr, "cannot write %s\n", program.outPath.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: bench_absinc [-n LINES] [-o OUT]\n"
                          "       bench_absinc FILE --to inc|abs [--start X,Y,Z] [-o OUT]"))
        return 0;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const Direction direction = TakeDirection(argc, argv);
    if (!direction.ok) {
        std::fprintf(stderr, "usage: bench_absinc FILE --to inc|abs [--start X,Y,Z] [-o OUT]\n");
        return 2;
    }
    QApplication app(argc, argv);
    if (direction.given) {
        const BenchProgram program = ReadBenchProgram(argc, argv, [](long n) { return bench::MillingProgram(n, 0); });
        return program.ok ? ConvertFile(program, direction.request) : 1;
    }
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
