// Word Format and the CNC Program Formatting workers.
//
//   bench_format FILE -o OUT
//     Runs Word Format with its default number format (decimal point, leading
//     zeros suppressed, one zero after the point, 3 and 4 digits) on the X, Y,
//     Z and F words of FILE (a conversational program when it reads as one,
//     else G-code) and writes OUT. Exit status 0 on success.
//
//   bench_format [-n LINES]
//     Times each worker on a generated 1,000,000-line commented milling
//     program.
#include "BenchProgram.h"
#include "BigProgram.h"
#include "ncwords/ProgramKind.h"
#include "platform/AtomicFile.h"
#include "textops/CncFormat.h"
#include "textops/WordFormat.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

double Ms(QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

int RunFile(const char* in, const char* out)
{
    std::string bytes;
    if (!platform::AtomicFile::Read(in, bytes)) {
        std::fprintf(stderr, "bench_format: cannot read %s\n", in);
        return 1;
    }
    NcWordContext context;
    context.kind = DetectProgramKind(bytes) == ProgramKind::Conversational ? ProgramKind::Conversational
                                                                             : ProgramKind::GCode;
    const textops::FormatResult r = textops::FormatWords(bytes, context, "XYZF", textops::WordFormatOptions{});
    std::string error;
    if (!platform::AtomicFile::Write(out, r.text, 0666, &error)) {
        std::fprintf(stderr, "bench_format: cannot write %s: %s\n", out, error.c_str());
        return 1;
    }
    return 0;
}

void Time(const char* name, const std::function<size_t()>& run)
{
    double best = 1e300;
    size_t size = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        size = run();
        best = std::min(best, Ms(t));
    }
    std::printf("%-34s %8.1f ms  (%.1f MB out)\n", name, best, static_cast<double>(size) / 1e6);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[2], "-o") == 0)
        return RunFile(argv[1], argv[3]);
    if (argc > 1 && std::strcmp(argv[1], "-n") != 0) {
        std::fprintf(stderr, "usage: bench_format [FILE -o OUT | -n LINES]\n");
        return 2;
    }
    BenchProgram p = ReadBenchProgram(argc, argv, [](long n) { return bench::CommentedProgram(n); });
    if (!p.ok)
        return 1;
    const std::string& text = p.text;
    using namespace textops;
    NcWordContext gcode;
    Time("FormatWords X Y Z F", [&] { return FormatWords(text, gcode, "XYZF", WordFormatOptions{}).text.size(); });
    Time("FormatEndOfBlock add", [&] { return FormatEndOfBlock(text, ';', EobMode::Add).text.size(); });
    Time("FormatEndOfBlock remove", [&] { return FormatEndOfBlock(text, ';', EobMode::Remove).text.size(); });
    Time("FormatEndOfBlock break after", [&] { return FormatEndOfBlock(text, ';', EobMode::BreakAfter).text.size(); });
    Time("FormatSpaces insert", [&] { return FormatSpaces(text, true, "(;:").text.size(); });
    Time("FormatSpaces remove", [&] { return FormatSpaces(text, false, "(;:").text.size(); });
    Time("RemoveComments strip and drop", [&] {
        return RemoveComments(text, kCommentsStrip | kCommentsDropLines, "(;:", 1, 2147483640).text.size();
    });
    Time("RemoveBlankLines", [&] { return RemoveBlankLines(text).text.size(); });
    SpecialBytes special;
    special.nulls = special.control = special.above127 = true;
    Time("RemoveSpecialBytes", [&] { return RemoveSpecialBytes(text, special).text.size(); });
    Time("UpperCaseLetters", [&] { return UpperCaseLetters(text).size(); });
    return 0;
}
