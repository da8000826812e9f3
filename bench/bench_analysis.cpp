// Speed of the General Analysis: the whole pass over a program (word scan,
// checks, tool words, arc centres, one read, the estimate and the report),
// the part of it that is not the reader, and a "Recalc" of the times on the
// kept records. Also counts the progress reports the pass gives.
//
//   bench_analysis [FILE]               a given program, else 1,000,000 generated milling lines
//   bench_analysis --generate N > FILE  writes the generated program

#include "BenchUsage.h"
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "BigProgram.h"
#include "analysis/GeneralAnalysis.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

class CountingSink : public platform::ProgressSink {
 public:
  bool Report(int percent) override {
    ++reports;
    last = percent;
    return true;
  }
  int reports = 0;
  int last = -1;
};

}  // namespace

// The time page's inputs the pass runs with (named in the usage).
constexpr double kRapidRate = 500.0;        // units per minute, milling and turning
constexpr double kMillToolChange = 10.0;    // seconds
constexpr double kLatheToolChange = 2.0;    // seconds
constexpr double kRecalcToolChange = 12.0;  // seconds, milling, for the Recalc

int main(int argc, char** argv) {
  char usage[512];
  std::snprintf(usage, sizeof usage,
                "usage: bench_analysis [FILE]\n"
                "       bench_analysis --generate N > FILE\n"
                "The time estimate takes a rapid rate of %g units per minute and a tool change of %g s\n"
                "(milling) or %g s (turning); the Recalc is timed with %g s per milling tool change.",
                kRapidRate, kMillToolChange, kLatheToolChange, kRecalcToolChange);
  if (bench::AnswerHelp(argc, argv, usage)) return 0;
  std::string text;
  const char* name = "generated";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--generate") && i + 1 < argc) {
      const std::string s = bench::GenerateProgram("job", std::atol(argv[i + 1]));
      std::fwrite(s.data(), 1, s.size(), stdout);
      return 0;
    }
    name = argv[i];
    std::ifstream in(argv[i], std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (text.empty()) text = bench::GenerateProgram("job", 1000000);
  int lines = 1;
  for (char c : text) lines += c == '\n';

  CountingSink sink;
  analysis::AnalysisInput in;
  in.words.toolLetter = 'T';
  in.mill = {kRapidRate, kMillToolChange};
  in.lathe = {kRapidRate, kLatheToolChange};
  in.badChars = ",\"_";
  in.progress = &sink;

  analysis::GeneralAnalysis a;
  auto t0 = std::chrono::steady_clock::now();
  a.Scan(text, lines, in);
  analysis::AnalysisReport report = a.Report(in);
  const double whole = Seconds(t0);
  const double reader = a.ReadSeconds();

  t0 = std::chrono::steady_clock::now();
  in.mill.toolChangeSeconds = kRecalcToolChange;
  report = a.Report(in);
  const double recalc = Seconds(t0);

  std::printf("%s: %d lines, %zu records, %zu tools, total %s min\n", name, lines, a.Records().Count(),
              report.tools.size(), report.timeTexts.millTotal.c_str());
  std::printf("whole pass  %.3f s\n", whole);
  std::printf("reader      %.3f s\n", reader);
  std::printf("not reader  %.3f s\n", whole - reader);
  std::printf("recalc      %.3f s\n", recalc);
  std::printf("progress    %d reports, last %d%%\n", sink.reports, sink.last);
  return 0;
}
