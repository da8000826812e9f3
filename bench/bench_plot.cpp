// Speed and memory of the plot build: a program is read through
// ReadISOProgram, then the plot builder walks the record stream. Prints the
// read time, the build time (first build and a build again, as on Refresh),
// the points drawn and the peak memory the build added beyond the record
// stream, per drawn point, and a checksum of the points (every field), which
// must not change when the build gets faster; the replay's walk to a
// breakpoint on the last block drawn; reading every point back (the arcs'
// points made again, as the picture takes them). Last, the read and the walk
// together as the backplot window makes them (the walk taking the records as
// they are written), with the checksum of their points. On a virtual machine, filling
// fresh memory (the kernel zeroing pages) is most of a first build's time.
//
//   bench_plot [--again N]             three generated programs in turn:
//                                      "mixed" (1,000,000 straight moves and
//                                      arcs of 6 to 90 degrees, some of tiny
//                                      radius), "cam" (1,000,000 blocks of a
//                                      CAM system's output) and "tinyarcs"
//                                      (1,000,000 blocks, half of them tiny
//                                      180-degree arcs); N builds again (5)
//   bench_plot [--again N] -p KIND [MOVES]  one of them (MOVES blocks)
//   bench_plot [--again N] MOVES       the mixed program of MOVES moves
//   bench_plot [--again N] FILE        a program file, read as the backplotter
//                                      reads a G-code program (I and J relative
//                                      to the start point)

#include "BenchUsage.h"
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BigProgram.h"
#include "backplot/BuildPlot.h"
#include "backplot/PlotBuilder.h"
#include "backplot/ReplayStepper.h"
#include "interp/IsoReader.h"
#include "interp/TextLineSource.h"
#include "BenchChecksum.h"
#include "BenchClock.h"
#include "BenchMemory.h"

namespace {

// Straight moves and arcs in turn; the arcs cycle through sweeps of 6, 12, 24,
// 45 and 90 degrees and radii from 0.001 to 20.
std::string Generate(long moves) {
  std::string s;
  s.reserve(static_cast<size_t>(moves) * 40);
  s += "G90 G17 G21\r\nG0 X0. Y0. Z5.\r\nG1 Z-1. F500.\r\n";
  const double sweeps[] = {6, 12, 24, 45, 90};
  const double radii[] = {20, 5, 0.5, 0.001, 8};
  double x = 0, y = 0;
  char buf[160];
  for (long i = 0; i < moves; ++i) {
    if (i % 2 == 0) {
      x += (i % 7) * 0.3 - 0.9;
      y += (i % 5) * 0.2 - 0.4;
      std::snprintf(buf, sizeof buf, "G1 X%.4f Y%.4f\r\n", x, y);
    } else {
      const double sweep = sweeps[(i / 2) % 5] * M_PI / 180;
      const double r = radii[(i / 10) % 5];
      const bool ccw = (i / 2) % 3 != 0;
      // Centre to the left (ccw) or right (cw) of the point, so that the arc starts there.
      const double cx = x, cy = ccw ? y + r : y - r;
      const double a0 = std::atan2(y - cy, x - cx);
      const double a1 = ccw ? a0 + sweep : a0 - sweep;
      const double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
      std::snprintf(buf, sizeof buf, "%s X%.4f Y%.4f I%.4f J%.4f\r\n", ccw ? "G3" : "G2", ex, ey, cx - x, cy - y);
      x = ex;
      y = ey;
    }
    s += buf;
  }
  s += "M30\r\n";
  return s;
}

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Every field of every point and the step list.
uint64_t PointsChecksum(const backplot::PlotData& data) {
  bench::Checksum sum;
  auto add = [&sum](const void* bytes, size_t n) { sum.Add(bytes, n); };
  for (const backplot::PlotPoint& p : data.points) {
    const double d[] = {p.X, p.Y, p.Z, p.U, p.V, p.W, p.A, p.B, p.C, p.Tool, p.Feed, p.Speed};
    const uint32_t u[] = {static_cast<uint32_t>(p.BlockNo), static_cast<uint32_t>(p.StepNo), p.Flags, p.Marks,
                          p.RecordMarks};
    add(d, sizeof d);
    add(u, sizeof u);
  }
  for (int e : data.stepEnds) add(&e, sizeof e);
  const double box[] = {data.extents.min[0], data.extents.min[1], data.extents.min[2],
                        data.extents.max[0], data.extents.max[1], data.extents.max[2]};
  add(box, sizeof box);
  add(&data.extents.haveSize, 1);
  return sum.h;
}

// Reads every point's X, Y and Z back in order, as the scene arrays take
// them (straight points from the list, an arc's made again from its
// parameters); returns their sum, so that the reading is not left out.
double ReadPointsBack(const backplot::PointList& points) {
  double sum = 0;
  points.ForEachRun(
      0,
      [&](size_t, const backplot::PointList::Core* core, size_t n) {
        for (size_t j = 0; j < n; ++j) sum += core[j].X + core[j].Y + core[j].Z;
        return true;
      },
      [&](const backplot::PointList::Arc& arc) {
        backplot::PointList::ArcWalker walk(arc);
        while (walk.Made() < arc.count) {
          double p[3];
          walk.Next(p);
          sum += p[0] + p[1] + p[2];
        }
        return true;
      });
  return sum;
}

// Reads and builds one program; returns the reader's result.
int Measure(const std::string& name, const std::string& text, int againRounds) {
  interp::TextLineSource source(text);
  interp::MacroVariables vars;
  interp::IsoReadInput in;
  in.source = &source;
  in.variables = &vars;
  backplot::PlotSettings settings;
  settings.arcOverride = 1;  // I and J relative to the start point
  backplot::PlotMachine machine;
  in.flags = backplot::PlotReaderFlags(settings, machine, 0);
  interp::RecordStream stream;
  int outFlags = 0;
  auto t0 = std::chrono::steady_clock::now();
  double cpu0 = ProcessCpuSeconds();
  const int rc = interp::ReadISOProgram(in, stream, outFlags);
  const double readSeconds = Seconds(t0);
  const double readCpu = ProcessCpuSeconds() - cpu0;

  interp::ReaderTexts texts;
  backplot::PlotData data;
  backplot::PlotBuilder builder(settings, machine, texts, data);
  ResetPeak();
  const long long before = StatusKb("VmRSS:") * 1024LL;
  t0 = std::chrono::steady_clock::now();
  cpu0 = ProcessCpuSeconds();
  builder.Begin();
  backplot::PlotWalkInput walk;
  walk.records = std::span<const interp::neutralformatRec>(stream.Records().data(), stream.Count());
  walk.readerFlags = in.flags;
  builder.Walk(walk);
  const double buildSeconds = Seconds(t0);
  const double buildCpu = ProcessCpuSeconds() - cpu0;
  const long long peak = StatusKb("VmHWM:") * 1024LL;

  // The window builds again on Refresh and after settings changes: the
  // point memory of the last build is filled again. The best of a few
  // rounds is what the build costs; the others show the machine's noise.
  std::vector<double> again, againThread;
  std::string rounds;
  long againFaults = 0;
  for (int round = 0; round < againRounds; ++round) {
    rusage u0{};
    getrusage(RUSAGE_SELF, &u0);
    t0 = std::chrono::steady_clock::now();
    const double thread0 = ThreadCpuSeconds();
    builder.Begin();
    builder.Walk(walk);
    again.push_back(Seconds(t0));
    againThread.push_back(ThreadCpuSeconds() - thread0);
    rusage u1{};
    getrusage(RUSAGE_SELF, &u1);
    againFaults += u1.ru_minflt - u0.ru_minflt;
    char buf[32];
    std::snprintf(buf, sizeof buf, " %.3f", again.back());
    rounds += buf;
  }
  std::sort(again.begin(), again.end());
  std::sort(againThread.begin(), againThread.end());

  const double points = static_cast<double>(data.points.size());
  std::printf("%s: reader result %d, records %zu (%.0f MB stream)\n", name.c_str(), rc, stream.Count(),
              stream.ByteSize() / 1e6);
  std::printf("read:  %.3f s (processor %.3f s)\n", readSeconds, readCpu);
  std::printf("build: %.3f s (processor %.3f s), %zu points (%.1f Mpoints/s), %zu steps\n", buildSeconds, buildCpu,
              data.points.size(), points / buildSeconds / 1e6, data.stepEnds.size());
  std::printf("build again: %.3f s (best of %d; median %.3f s; rounds%s; %ld page faults)\n", again.front(),
              againRounds, again[again.size() / 2], rounds.c_str(), againFaults);
  std::printf("build again, the walking thread's processor time: best %.3f s, median %.3f s\n", againThread.front(),
              againThread[againThread.size() / 2]);
  std::printf("build memory beyond the record stream: %.0f MB peak, %.1f bytes per drawn point, %.0f MB held\n",
              (peak - before) / 1e6, (peak - before) / points, data.points.CapacityBytes() / 1e6);
  // Two builds of one program give one sum: compare it across versions.
  const uint64_t sum = PointsChecksum(data);
  std::printf("points checksum: %016llx\n", static_cast<unsigned long long>(sum));
  // The box the view fits the plot to: a faster build keeps it bit for bit.
  const backplot::PlotExtents& box = data.extents;
  std::printf("extents: X %a .. %a, Y %a .. %a, Z %a .. %a\n", box.min[0], box.max[0], box.min[1], box.max[1],
              box.min[2], box.max[2]);

  // Reading the points back costs what making the arcs' points again costs
  // (the best of the rounds).
  {
    double best = 1e9, bestCpu = 1e9, sum = 0;
    for (int round = 0; round < std::max(againRounds, 3); ++round) {
      t0 = std::chrono::steady_clock::now();
      const double thread0 = ThreadCpuSeconds();
      sum = ReadPointsBack(data.points);
      best = std::min(best, Seconds(t0));
      bestCpu = std::min(bestCpu, ThreadCpuSeconds() - thread0);
    }
    std::printf("read the points back: %.1f ms (processor %.1f ms; best of %d), %zu arcs (sum %.6g)\n", best * 1e3,
                bestCpu * 1e3, std::max(againRounds, 3), data.points.ArcCount(), sum);
  }

  // The replay's Forward to next breakpoint with one on the last block
  // drawn walks the whole plot (the best of 5).
  if (data.points.size() >= 2) {
    const std::vector<int> marks{data.points.CoreAt(data.points.size() - 2).BlockNo - 1};
    double best = 1e9;
    int reached = 0;
    for (int round = 0; round < 5; ++round) {
      backplot::ReplayState state;
      t0 = std::chrono::steady_clock::now();
      backplot::ReplayStepper(data, state).NextBreakpoint(marks);
      best = std::min(best, Seconds(t0));
      reached = state.replayPos;
    }
    std::printf("forward to a breakpoint on the last block: %.1f ms (step %d of %d)\n", best * 1e3, reached,
                data.lastStepNo);
  }

  // The window reads and walks at once (BuildPlot): the walk takes the
  // records a run at a time as the reader writes them, so the whole record
  // stream never exists. Its points are the same.
  {
    interp::MacroVariables alongVars;
    backplot::PlotDocument doc;
    doc.source = &source;
    doc.variables = &alongVars;
    backplot::PlotMachine alongMachine;
    backplot::PlotData along;
    ResetPeak();
    const long long alongBefore = StatusKb("VmRSS:") * 1024LL;
    t0 = std::chrono::steady_clock::now();
    cpu0 = ProcessCpuSeconds();
    backplot::BuildPlot(&doc, nullptr, settings, alongMachine, texts, along);
    const double alongSeconds = Seconds(t0);
    const double alongCpu = ProcessCpuSeconds() - cpu0;
    const long long alongPeak = StatusKb("VmHWM:") * 1024LL;
    const uint64_t alongSum = PointsChecksum(along);
    std::printf("read and walk along: %.3f s (processor %.3f s), %.0f MB peak, points checksum %016llx (%s)\n",
                alongSeconds, alongCpu, (alongPeak - alongBefore) / 1e6, static_cast<unsigned long long>(alongSum),
                alongSum == sum ? "the same" : "DIFFERENT");
  }
  std::printf("\n");
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv,
                        "usage: bench_plot [--again N] [-p mixed|cam|tinyarcs] [MOVES | FILE]"))
    return 0;
  long moves = 1000000;
  int againRounds = 5;
  std::string kind, file;
  bool movesGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--again" && i + 1 < argc) {
      againRounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "-p" && i + 1 < argc) {
      kind = argv[++i];
    } else if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos) {
      moves = std::atol(a.c_str());
      movesGiven = true;
    } else {
      file = a;
    }
  }
  if (!file.empty()) {
    std::ifstream f(file, std::ios::binary);
    if (!f) {
      std::fprintf(stderr, "cannot read %s\n", file.c_str());
      return 2;
    }
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return Measure(file, text, againRounds) == 0 ? 0 : 1;
  }
  std::vector<std::string> kinds;
  if (!kind.empty())
    kinds = {kind};
  else if (movesGiven)
    kinds = {"mixed"};
  else
    kinds = {"mixed", "cam", "tinyarcs"};
  int worst = 0;
  for (const std::string& k : kinds) {
    const std::string text = k == "mixed" ? Generate(moves) : bench::GenerateProgram(k, moves);
    if (text.empty()) {
      std::fprintf(stderr, "unknown program kind %s\n", k.c_str());
      return 2;
    }
    worst = std::max(worst, Measure(k + " (" + std::to_string(moves) + " blocks)", text, againRounds) == 0 ? 0 : 1);
  }
  return worst;
}
