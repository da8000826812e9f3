// Speed of the macro executor's run to the next breakpoint: a WHILE loop, a
// GOTO loop and a loop calling a subprogram, each in a document padded with
// plain motion lines, so that the searches of GOTO and the calls show their
// cost. Prints blocks/s for each.
//
//   bench_executor [BLOCKS] [PADDING LINES]

#include "BenchUsage.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "interp/MacroExecutor.h"
#include "interp/TextLineSource.h"

namespace {

std::string Padding(long lines) {
  std::string s;
  for (long i = 0; i < lines; ++i) s += "G1 X1. Y2. Z3.\r\n";
  return s;
}

void Run(const char* name, const std::string& text) {
  interp::TextLineSource doc(text);
  interp::MacroVariables vars;
  interp::MessageList memo;
  interp::MacroExecutor ex(vars);
  long long blocks = 0;
  const auto t0 = std::chrono::steady_clock::now();
  ex.RunToBreakpoint(
      doc, &memo,
      [&](int) {
        ++blocks;
        return false;
      },
      [] { return true; });
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%-10s %10lld blocks %8.3f s %12.0f blocks/s  (%zu messages)\n", name, blocks, s,
              s > 0 ? blocks / s : 0.0, memo.lines.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, "usage: bench_executor [BLOCKS] [PADDING LINES]")) return 0;
  const long blocks = argc > 1 ? std::atol(argv[1]) : 300000;
  const long padding = argc > 2 ? std::atol(argv[2]) : 10000;
  const long turns = blocks / 3;
  char buf[160];

  std::snprintf(buf, sizeof buf, "O1\r\n#1=0\r\nWHILE[#1LT%ld]DO1\r\nG1 X[#1*0.01] Y#1\r\n#1=#1+1\r\nEND1\r\nM30\r\n", turns);
  Run("while", buf + Padding(padding));

  std::snprintf(buf, sizeof buf, "O1\r\n#1=0\r\nN10 G1 X#1\r\n#1=#1+1\r\nIF[#1LT%ld]GOTO10\r\nM30\r\n", turns);
  Run("goto", buf + Padding(padding));

  std::snprintf(buf, sizeof buf, "O1\r\n#1=0\r\nWHILE[#1LT%ld]DO1\r\nM98 P2\r\nEND1\r\nM30\r\n", turns / 2);
  Run("calls", buf + Padding(padding) + "O2\r\n#1=#1+1\r\nM99\r\n");
  return 0;
}
