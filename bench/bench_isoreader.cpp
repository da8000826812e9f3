// Speed of the G-code reader: reads a given program file, or four generated
// ones (plain milling, arcs, a macro loop, a call-heavy program), through
// ReadISOProgram and prints blocks/s, records/s and the peak resident memory.
//
//   bench_isoreader [--flags N] [FILE]
//   bench_isoreader --generate plain|arcs|loop|calls N > FILE

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <string>

#include "interp/IsoReader.h"
#include "interp/TextLineSource.h"

namespace {

std::string Generate(const std::string& kind, long n) {
  std::string s;
  s.reserve(static_cast<size_t>(n) * 24);
  char buf[128];
  if (kind == "plain") {
    s += "G90 G17 G21\r\n";
    for (long i = 0; i < n; ++i) {
      std::snprintf(buf, sizeof buf, "N%ld G1 X%.3f Y%.3f F500.\r\n", i, (i % 1000) * 0.1,
                    (i % 777) * 0.2);
      s += buf;
    }
  } else if (kind == "arcs") {
    s += "G90 G17\r\nG0 X0. Y0.\r\n";
    for (long i = 0; i < n; ++i)
      s += (i % 2 == 0) ? "G2 X10. Y0. I5. J0.\r\n" : "G3 X0. Y0. R5.\r\n";
  } else if (kind == "loop") {
    std::snprintf(buf, sizeof buf, "#1=0\r\nWHILE[#1LT%ld]DO1\r\n", n / 3);
    s += buf;
    s += "G1 X[#1*0.01] Y#1\r\n#1=#1+1\r\nEND1\r\nM30\r\n";
  } else if (kind == "calls") {
    const long calls = n / 100 > 0 ? n / 100 : 1;
    s += "O1\r\n";
    for (long c = 0; c < calls; ++c) {
      std::snprintf(buf, sizeof buf, "M98 P%ld\r\n", 1000 + c);
      s += buf;
      for (int k = 0; k < 80; ++k) s += "G1 X1. Y2.\r\n";
    }
    s += "M30\r\n";
    for (long c = 0; c < calls; ++c) {
      std::snprintf(buf, sizeof buf, "O%ld\r\n", 1000 + c);
      s += buf;
      for (int k = 0; k < 17; ++k) s += "G1 X3. Y4.\r\n";
      s += "M99\r\n";
    }
  }
  return s;
}

long PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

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
  const auto t0 = std::chrono::steady_clock::now();
  const int rc = interp::ReadISOProgram(in, out, outFlags);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double blocks = static_cast<double>(out.Count());  // one record per block read here
  std::printf("%-8s lines %8d  rc %d  records %9zu  %.3f s  %10.0f blocks/s  %10.0f records/s  "
              "peak %ld MB  messages %zu\n",
              name, source.LineCount(), rc, out.Count(), secs, blocks / secs,
              static_cast<double>(out.Count()) / secs, PeakMegabytes(), msgs.lines.size());
}

}  // namespace

int main(int argc, char** argv) {
  int flags = 0;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--generate") && i + 2 < argc) {
      const std::string s = Generate(argv[i + 1], std::atol(argv[i + 2]));
      std::fwrite(s.data(), 1, s.size(), stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--flags") && i + 1 < argc) {
      flags = static_cast<int>(std::strtol(argv[++i], nullptr, 0));
    } else {
      file = argv[i];
    }
  }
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
