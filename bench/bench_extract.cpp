// Extract and Append Programs on a big file: the program list the dialog
// shows when it opens, "Apply Options" (names and start lines), "Extract and
// Save All" (every program written to a folder through a temporary file),
// and the missing-subprogram list and repeated-number check that follow
// every append.
//
//   bench_extract [FILE] [-n LINES] [-o FOLDER]
// FILE: a program file (else a generated file of LINES lines, 1,000,000 by
// default, holding 1,000 programs); FOLDER: where Save All
// writes (else a temporary folder, removed afterwards).
#include "BenchUsage.h"
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

#include "BenchProgram.h"
#include "platform/AtomicFile.h"
#include "textops/ExtractPrograms.h"

using namespace extract;

namespace {

std::string Generate(int programs, long lines) {
  std::string s;
  s.reserve(static_cast<size_t>(lines) * 24);
  s += "%\r\nO1000 (MAIN)\r\nG21 G90 G17\r\n";
  for (int p = 1; p < programs; ++p) s += "M98 P" + std::to_string(1000 + p) + "\r\n";
  s += "M30\r\n";
  const long perProgram = lines / programs;
  char buf[96];
  for (int p = 1; p < programs; ++p) {
    std::snprintf(buf, sizeof buf, "O%d (SUB %d)\r\n", 1000 + p, p);
    s += buf;
    for (long i = 0; i < perProgram - 2; ++i) {
      std::snprintf(buf, sizeof buf, "G1 X%.3f Y%.3f F500.\r\n", (i % 1000) * 0.1, (i / 1000) * 0.1);
      s += buf;
    }
    s += "M99\r\n";
  }
  s += "%\r\n";
  return s;
}

double Ms(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, "usage: bench_extract [FILE] [-n LINES] [-o FOLDER]")) return 0;
  const BenchProgram program = ReadBenchProgram(argc, argv, [](long n) { return Generate(1000, n); });
  if (!program.ok) return 2;
  const std::string& text = program.text;
  std::string folder = program.outPath;
  bool ownFolder = false;
  if (folder.empty()) {
    folder = (std::filesystem::temp_directory_path() / ("bench_extract_" + std::to_string(::getpid()))).string();
    ownFolder = true;
  }
  std::filesystem::create_directories(folder);
  const NcWordContext words;

  auto t0 = std::chrono::steady_clock::now();
  const std::vector<std::string_view> lines = DocumentLines(text);
  const OpeningList open = ListPrograms(lines, words, " (Main Program)");
  std::printf("%zu lines, %.1f MB\n", lines.size(), text.size() / 1e6);
  std::printf("opening the dialog          %8.1f ms  %zu programs%s\n", Ms(t0), open.entries.size(),
              open.duplicate ? " (duplicate names)" : "");
  if (open.entries.empty()) return 1;

  t0 = std::chrono::steady_clock::now();
  ExtractOptions o;
  o.useComment = true;
  o.bracketPercents = true;
  std::string ext = o.extension;
  const NamedList named = NameProgramList(lines, words, open.entries[0], o, ext);
  std::printf("Apply Options               %8.1f ms\n", Ms(t0));

  t0 = std::chrono::steady_clock::now();
  size_t written = 0;
  platform::AtomicFileSet files;
  for (size_t k = named.entries.size(); k-- > 0;) {
    const auto path = SafePathInFolder(folder, CleanFileName(named.entries[k]));
    if (!path) continue;
    int first = 0, last = 0;
    ProgramRange(named.startLines, k, static_cast<int>(lines.size()), first, last);
    if (!files.Stage(*path, ProgramFileBytes(lines, first, last, o.replaceColons, o.bracketPercents))) {
      std::fprintf(stderr, "cannot write %s\n", path->c_str());
      return 1;
    }
    ++written;
  }
  const double staged = Ms(t0);
  std::string failed, why;
  if (!files.Commit(&failed, &why)) {
    std::fprintf(stderr, "cannot write %s: %s\n", failed.c_str(), why.c_str());
    return 1;
  }
  std::printf("Extract and Save All        %8.1f ms  %zu files in %s (written %.1f ms, then flushed and renamed)\n",
              Ms(t0), written, folder.c_str(), staged);

  t0 = std::chrono::steady_clock::now();
  const std::vector<std::string> missing = MissingSubprograms(lines, words);
  const std::vector<std::string> repeats = RepeatedProgramNumbers(lines, words);
  std::printf("missing list + repeat check %8.1f ms  %zu missing, %zu repeated\n", Ms(t0), missing.size(),
              repeats.size());
  if (ownFolder) std::filesystem::remove_all(folder);
  return 0;
}
