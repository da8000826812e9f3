// Speed of the G-code reader: reads a given program file, or four generated
// ones (plain milling, arcs, a macro loop, a call-heavy program), through
// ReadISOProgram and prints the wall time, the processor time of the whole
// process (user + system, the tokenizing helpers' too), blocks/s, records/s
// and the peak resident memory of each read.
//
//   bench_isoreader [--flags N] [--busy N] [FILE]
//   bench_isoreader --generate plain|arcs|loop|calls|cam|tinyarcs N > FILE
//
// --busy N runs N busy loops beside the reads (see BusyLoops.h).

#include "BenchClock.h"
#include "BenchMemory.h"
#include "BenchUsage.h"
#include "BusyLoops.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <string>

#include "BigProgram.h"
#include "interp/IsoReader.h"
#include "interp/TextLineSource.h"

namespace {

std::string Generate(const std::string& kind, long n) { return bench::GenerateProgram(kind, n); }

void Measure(const char* name, std::string text, int flags) {
  interp::TextLineSource source(std::move(text));
  interp::MacroVariables vars;
  interp::MessageList msgs;
  interp::IsoReadInput in;
  in.source = &source;
  in.variables = &vars;
  in.flags = flags;
  in.messages = &msgs;
  interp::FixedPrompts yes(true);  // long loops go on at the loop question
  in.prompts = &yes;
  interp::RecordStream out;
  int outFlags = 0;
  ResetPeak();  // each read's own peak (the program text counts in it)
  const double cpu0 = ProcessCpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  const int rc = interp::ReadISOProgram(in, out, outFlags);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = ProcessCpuSeconds() - cpu0;
  const double blocks = static_cast<double>(out.Count());  // one record per block read here
  std::printf("%-8s lines %8d  rc %d  records %9zu  %.3f s  cpu %.3f s  %10.0f blocks/s  %10.0f records/s  "
              "peak %ld MB  messages %zu\n",
              name, source.LineCount(), rc, out.Count(), secs, cpu, blocks / secs,
              static_cast<double>(out.Count()) / secs, StatusKb("VmHWM:") / 1024, msgs.lines.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv,
                        "usage: bench_isoreader [--flags N] [--busy N] [FILE]\n"
                        "       bench_isoreader --generate plain|arcs|loop|calls|cam|tinyarcs N > FILE\n"
                        "Reads FILE (without it: four generated programs) and prints each read's wall time,\n"
                        "processor time (user + system, all threads) and peak resident memory.\n"
                        "--busy N: N busy loops (child processes that spin) run beside the reads."))
    return 0;
  int flags = 0;
  int busy = 0;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--generate") && i + 2 < argc) {
      const std::string s = Generate(argv[i + 1], std::atol(argv[i + 2]));
      std::fwrite(s.data(), 1, s.size(), stdout);
      return 0;
    }
    if (bench::BusyArgument(argc, argv, i, busy)) {
    } else if (!std::strcmp(argv[i], "--flags") && i + 1 < argc) {
      flags = static_cast<int>(std::strtol(argv[++i], nullptr, 0));
    } else {
      file = argv[i];
    }
  }
  const bench::BusyLoops loops(busy);
  if (file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::string text(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    Measure(file, std::move(text), flags);
    return 0;
  }
  for (const char* kind : {"plain", "arcs", "loop", "calls"})
    Measure(kind, Generate(kind, 1000000), flags);
  return 0;
}
