// The converter: reads a program and writes it in another format, as
// Global > Conversions... does, and times the read, the writer and the fill
// of an editor document.
//
//   bench_convert FILE --type N -o OUT [--lathe | --mill] [--radius]
//       converts FILE (its kind detected as the dialog's document type is)
//       to output type N (the dialog's list, 0 first) with the default
//       options; exit 0 when OUT was written. A G-code program that names X
//       and Z and no Y is read as a turning program with X as a diameter, as
//       the dialog does by default; --lathe and --mill decide it, --radius
//       reads X as a radius.
//   bench_convert                        1,000,000-line generated programs in
//       the three G-code arc styles, each to every output type
//   bench_convert --generate STYLE N     prints a generated program (STYLE 0
//       relative I J, 1 absolute I J, 2 R)
#include "BenchUsage.h"
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "BigProgram.h"
#include "interp/TextLineSource.h"
#include "ncwords/ProgramKind.h"
#include "platform/WorkFile.h"
#include "syntaxedit/EditDocument.h"
#include "textops/Converter.h"
#include "BenchClock.h"

using namespace textops;

namespace {

double Ms(QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

constexpr const char* kUsageLine =
    "usage: bench_convert [FILE --type N -o OUT [--lathe | --mill] [--radius]] [--generate STYLE N]";

int Usage()
{
    std::fprintf(stderr, "%s\n", kUsageLine);
    return 2;
}

// One conversion, timed by step; the document fill only with a document.
bool Run(const std::string& text, int docType, int type, const std::string& name, EditDocument* doc,
         std::string* output, int turning = kTurningAuto, bool diameter = true)
{
    ConvertSettings s;
    s.outputType = type;
    s.turning = turning;
    s.diameterProgramming = diameter;
    s.sourceName = name;
    QElapsedTimer t, all;
    all.start();
    t.start();
    interp::TextLineSource source(text);
    interp::RecordStream records;
    bool turningRead = false;
    ReadForConversion(docType, source, s, records, &turningRead);
    TakeReadMode(s, turningRead);
    const double read = Ms(t);
    t.restart();
    const double cpu0 = 1e3 * ThreadCpuSeconds();
    ConvertResult r = WriteConversion(docType, records, source, s);
    const double write = Ms(t);
    const double writeCpu = 1e3 * ThreadCpuSeconds() - cpu0;
    double fill = 0;
    if (doc && r.converted) {
        t.restart();
        doc->SetUndoCollection(false);
        doc->SetText(r.text);
        doc->SetUndoCollection(true);
        fill = Ms(t);
    }
    std::fprintf(stderr, "%-24s type %d: %zu records, %zu bytes out; read %.0f ms, writer %.0f ms (cpu %.0f ms), fill %.0f ms, total %.0f ms%s\n",
                 name.c_str(), type, records.Count(), r.text.size(), read, write, writeCpu, fill, Ms(all),
                 r.converted ? "" : " (not converted)");
    if (output)
        *output = std::move(r.text);
    return r.converted;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string help = std::string(kUsageLine) +
                             "\n  A G-code FILE that names X and Z and no Y is read as a turning program with X as a\n"
                             "  diameter; --lathe reads it as a turning program, --mill as a milling program, and\n"
                             "  --radius reads a turning program's X as a radius.";
    if (bench::AnswerHelp(argc, argv, help.c_str()))
        return 0;
    const char* file = nullptr;
    const char* out = nullptr;
    int type = -1;
    int turning = kTurningAuto;
    bool diameter = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--generate") && i + 2 < argc) {
            const std::string s = bench::MillingProgram(std::atol(argv[i + 2]), std::atoi(argv[i + 1]));
            std::fwrite(s.data(), 1, s.size(), stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--type") && i + 1 < argc)
            type = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            out = argv[++i];
        else if (!std::strcmp(argv[i], "--lathe"))
            turning = kTurningYes;
        else if (!std::strcmp(argv[i], "--mill"))
            turning = kTurningNo;
        else if (!std::strcmp(argv[i], "--radius"))
            diameter = false;
        else if (argv[i][0] == '-')
            return Usage();
        else
            file = argv[i];
    }

    if (file) {
        if (!out || type < 0)
            return Usage();
        std::string text, error;
        if (!platform::readWorkFile(file, text, &error)) {
            std::fprintf(stderr, "bench_convert: %s: %s\n", file, error.c_str());
            return 1;
        }
        const int docType = static_cast<int>(DetectProgramKind(text));
        if (!NeedsConversion(docType, type)) {
            std::fprintf(stderr, "bench_convert: nothing to convert (input type %d, output type %d)\n", docType, type);
            return 1;
        }
        std::string output;
        if (!Run(text, docType, type, file, nullptr, &output, turning, diameter))
            return 1;
        FILE* f = std::fopen(out, "wb");
        if (!f) {
            std::fprintf(stderr, "bench_convert: cannot write %s\n", out);
            return 1;
        }
        const bool written = std::fwrite(output.data(), 1, output.size(), f) == output.size();
        return std::fclose(f) == 0 && written ? 0 : 1;
    }

    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const char* styles[] = {"relative I J", "absolute I J", "R words"};
    for (int style = 0; style < 3; ++style) {
        const std::string text = bench::MillingProgram(1000000, style);
        for (int t = 0; t <= kOutConversational; ++t) {
            EditDocument doc;
            Run(text, kDocGCode, t, styles[style], &doc, nullptr);
        }
    }
    return 0;
}
