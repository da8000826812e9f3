// Redraw of 1,000,000-segment plots in the backplotter's OpenGL view: the time
// to build the cached scene once, and the time of one redraw from it (the
// view's paint with glFinish) with the whole plot fitted in and zoomed in 16
// times on its middle: the fastest and the median of the frames, and the
// processor time a frame costs over all threads (the renderer rasterises in
// threads of its own), and the process's resident memory with the plot and
// its scene. Six plots:
// - "grid": a dense hatch of short moves with every tenth a rapid;
// - "realistic": a G-code program read by the plot engine: surface passes
//   with arcs at the turns, tool and feed changes, rapids between passes,
//   2,000 drilled and tapped holes with their crosses and cylinders, a
//   reference return, in the tool colour mode and a turned view, with two
//   breakpoint blocks;
// - "rotary": 20,000 moves whose A angle changes at every move, each in a
//   frame of its own with its turned axes;
// - "toolaxis": a 5-axis CL path whose every point draws its tool-axis line
//   (1,000,000 moves and as many lines of about 40 pixels);
// - "cam" and "tinyarcs": 1,000,000-block programs of bench/BigProgram.h read
//   by the plot engine: a CAM system's output (lines, arcs by R and by I J
//   with radii of 5-250 mm, rapids) and tiny 180-degree arcs between short
//   lines.
// The first frame of each view (the moves drawn afresh) is reported apart.
// Run under xvfb-run; without a display only the scene build is measured.
// BENCH_ONLY=0 to 5 measures one plot only; BENCH_HELPERS=N draws the moves
// in N + 1 parts and the tool-axis lines with N helper threads (0: all on one
// thread) instead of the view's choice.
#include "BenchUsage.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QImage>
#include <QWindow>


#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BigProgram.h"
#include "BenchMemory.h"
#include "backplot/BackplotSettings.h"
#include "backplot/BuildPlot.h"
#include "backplot/MoveRaster.h"
#include "backplot/PlotView.h"
#include "backplot/PlotScene.h"
#include "backplot/qt/PlotGLView.h"
#include "interp/TextLineSource.h"
#include "platform/qt/GlFormat.h"
#include "BenchChecksum.h"
#include "BenchClock.h"

using namespace backplot;

namespace {

// Everything the scene holds, with its arc pieces as the moves they draw: a
// faster scene build must give the same sum.
uint64_t SceneChecksum(const backplot::SceneArrays& scene) {
  const backplot::ExpandedScene x = backplot::ExpandScene(scene);
  const backplot::SceneArrays& a = x.arrays;
  bench::Checksum sum;
  sum.AddAll(a.lines), sum.AddAll(a.lineColors), sum.AddAll(a.lineMoves);
  sum.AddAll(a.rapids), sum.AddAll(a.rapidColors), sum.AddAll(a.rapidMoves);
  sum.AddAll(a.points), sum.AddAll(a.pointColors), sum.AddAll(a.pointMoves);
  sum.AddAll(a.frames), sum.AddAll(a.blocks), sum.AddAll(x.moveSteps);
  for (const backplot::SceneSymbol& y : a.symbols) {
    const uint32_t u[] = {static_cast<uint32_t>(y.kind), y.cycleKind, y.toolType, y.bits, y.frame, y.move, y.color,
                          static_cast<uint32_t>(y.block)};
    sum.Add(u, sizeof u);
    sum.Add(&y.diameter, sizeof y.diameter);
    sum.Add(y.s, sizeof y.s), sum.Add(y.e, sizeof y.e), sum.Add(y.g, sizeof y.g), sum.Add(y.h, sizeof y.h);
  }
  for (const auto& r : a.frameRuns) sum.Add(&r, sizeof r);
  for (const auto& r : a.toolRuns) {
    sum.Add(&r.move, sizeof r.move), sum.Add(&r.diameter, sizeof r.diameter), sum.Add(&r.type, sizeof r.type);
  }
  const int64_t ends[] = {a.firstMove, a.walkEnd};
  sum.Add(ends, sizeof ends);
  return sum.h;
}

// The moves' picture the view's first frame draws on the processor, the plot
// fitted into 900 x 600 pixels, in a raster of its own each round (fresh
// memory, as at the window's first picture): the median processor time of
// `rounds` (all threads) and a checksum of the picture, which a faster
// drawing must keep.
struct RasterFigures {
  double cpu = 0;
  uint64_t sum = 0;
};
RasterFigures MeasureRaster(const backplot::SceneArrays& scene, PlotExtents extents, const double rot[3], int rounds) {
  PlotView v;
  v.width = 900, v.height = 600;
  for (int i = 0; i < 3; ++i) v.rot[i] = rot[i];
  v.ShowAll(extents);
  // glOrtho, then the model-view of the view: pan, then the turns about X, Y, Z.
  const double a = v.Aspect(), l = v.volume[0] * a, r = v.volume[1] * a, b = v.volume[2], t = v.volume[3],
               n = v.volume[4], f = v.volume[5];
  const backplot::Mat4 ortho = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -2 / (f - n), 0,
                                -(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1};
  backplot::Mat4 mvp = backplot::MultiplyMatrix(ortho, backplot::TranslationMatrix(v.pan[0], v.pan[1], v.pan[2]));
  mvp = backplot::MultiplyMatrix(mvp, backplot::RotationMatrix(v.rot[0], 1, 0, 0));
  mvp = backplot::MultiplyMatrix(mvp, backplot::RotationMatrix(v.rot[1], 0, 1, 0));
  mvp = backplot::MultiplyMatrix(mvp, backplot::RotationMatrix(v.rot[2], 0, 0, 1));
  backplot::RasterFrame frame;
  frame.mvp = mvp;
  frame.width = 900, frame.height = 600;
  frame.lines = scene.LineCount(), frame.arcs = scene.arcs.size(), frame.rapids = scene.RapidCount();
  std::vector<double> cpu;
  RasterFigures out;
  for (int round = 0; round < rounds; ++round) {
    backplot::MoveRaster raster;
    const double c0 = 1e3 * ProcessCpuSeconds();
    const std::vector<uint32_t>& picture = raster.Draw(scene, frame);
    cpu.push_back(1e3 * ProcessCpuSeconds() - c0);
    bench::Checksum sum;
    sum.AddAll(picture);
    out.sum = sum.h;
  }
  std::sort(cpu.begin(), cpu.end());
  out.cpu = cpu[cpu.size() / 2];
  return out;
}

class BenchView : public PlotGLView {
 public:
  using PlotGLView::PlotGLView;
  void PaintNow() {
    makeCurrent();
    paintGL();
    context()->functions()->glFinish();
    doneCurrent();
  }
};

PlotData GridPlot(int segments) {
  PlotData d;
  for (int i = 0; i <= segments; ++i) {
    PlotPoint p;
    p.X = (i % 1000) * 0.1;
    p.Y = (i / 1000) * 0.1 + ((i % 2) ? 0.05 : 0);
    p.Z = (i % 7) * 0.01;
    p.Flags = (i % 10 == 0) ? pf::Rapid : 0;
    if (i % 5000 == 0) p.Flags |= pf::ToolChanged;
    p.BlockNo = p.StepNo = i + 1;
    d.points.push_back(p);
  }
  for (size_t i = 0; i < d.points.size(); ++i) d.extents.Update(d.points[i], false);
  return d;
}

// A turning part: the A angle changes at every move, so every move has a
// frame of its own and the turned axes are drawn at each.
PlotData RotaryPlot(int segments) {
  PlotData d;
  for (int i = 0; i <= segments; ++i) {
    PlotPoint p;
    p.X = i * 0.001;
    p.Y = 10;
    p.Z = 0;
    p.A = std::fmod(i * 0.7, 360.0);
    p.Marks = pm::Tilted;
    p.BlockNo = p.StepNo = i + 1;
    d.points.push_back(p);
  }
  d.aRange = 359.9;
  for (size_t i = 0; i < d.points.size(); ++i) d.extents.Update(d.points[i], false);
  return d;
}

// A 5-axis CL file: every point carries its tool-axis vector, drawn as a
// line whose length follows the view.
PlotData ToolAxisPlot(int segments) {
  PlotData d;
  for (int i = 0; i <= segments; ++i) {
    PlotPoint p;
    const double a = i * 0.01;
    p.X = 50 + (20 + i * 0.00003) * std::cos(a);
    p.Y = 50 + (20 + i * 0.00003) * std::sin(a);
    p.Z = i * 0.00001;
    p.U = 0.3 * std::cos(a), p.V = 0.3 * std::sin(a), p.W = 0.9;
    p.Marks = pm::AptVector;
    p.BlockNo = p.StepNo = i + 1;
    d.points.push_back(p);
  }
  for (size_t i = 0; i < d.points.size(); ++i) d.extents.Update(d.points[i], false);
  return d;
}

std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f", v);
  return b;
}

// About `segments` moves of a 3D finishing job plus a drilling pattern.
std::string RealisticProgram(int segments) {
  std::string t = "%\nO1000\nG90 G17 G21\nT1 M6\nG0 X0. Y0. Z20.\nS8000 M3\n";
  const int perPass = 1990, passes = std::max(1, (segments - 12000) / (perPass + 20));
  double y = 0;
  for (int p = 0; p < passes; ++p) {
    if (p == passes / 2) t += "T2 M6\nG0 Z20.\n";
    if (p % 50 == 0) t.append("G0 Z5.\nG0 X0. Y").append(Num(y)).append("\nG1 Z0. F").append(Num(400 + p)).append("\n");
    const bool forward = p % 2 == 0;
    for (int k = 1; k <= perPass; ++k) {
      const double x = forward ? k * 0.1 : (perPass - k) * 0.1;
      t.append("X").append(Num(x)).append(" Z").append(Num(-1 - 0.5 * std::sin(x * 0.05) * std::cos(y * 0.07)));
      t.append("\n");
    }
    // Turn to the next pass with an arc.
    const double r = 0.25;
    y += 2 * r;
    t.append(forward ? "G3 Y" : "G2 Y").append(Num(y)).append(" R").append(Num(r)).append("\nG1\n");
  }
  t += "G0 Z20.\nT3 M6\nG0 X0. Y0. Z20.\n";
  // 2,000 holes: drilled, and every tenth row tapped.
  for (int row = 0; row < 40; ++row) {
    t += row % 10 == 9 ? "G99 G84 " : "G99 G81 ";
    t.append("X5. Y").append(Num(5 + row * 2.0)).append(" Z-8. R2. F200.\n");
    for (int col = 1; col < 50; ++col) t.append("X").append(Num(5 + col * 3.5)).append("\n");
    t += "G80\n";
  }
  t += "G28 Z50.\nM30\n%\n";
  return t;
}

struct Figures {
  double best = 0, median = 0, cpu = 0;
  double first = 0, firstCpu = 0;  // the first frame: the moves drawn afresh
};

Figures Measure(BenchView& view, int frames) {
  std::vector<double> ms;
  Figures f;
  QElapsedTimer first;
  first.start();
  const double f0 = 1e3 * ProcessCpuSeconds();
  view.PaintNow();  // warms the driver
  f.firstCpu = 1e3 * ProcessCpuSeconds() - f0;
  f.first = static_cast<double>(first.nsecsElapsed()) / 1e6;
  const double c0 = 1e3 * ProcessCpuSeconds();
  for (int i = 0; i < frames; ++i) {
    QElapsedTimer t;
    t.start();
    view.PaintNow();
    ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  f.cpu = (1e3 * ProcessCpuSeconds() - c0) / frames;
  std::sort(ms.begin(), ms.end());
  f.best = ms.front();
  f.median = ms[ms.size() / 2];
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv,
                        "usage: bench_backplot_view   (no arguments; BENCH_ONLY=0..5 one plot, BENCH_HELPERS=N drawing threads)"))
    return 0;
  SetCompatibilityGlFormat();
  QApplication app(argc, argv);
  const int kSegments = 1'000'000, kRotarySegments = 20'000, kFrames = 15;
  const bool display = PlotGLView::CanCreateGLView();
  PlotView view;
  BenchView glView(view);
  if (display) {
    if (const char* helpers = std::getenv("BENCH_HELPERS"))
      glView.SetLineLayers(std::atoi(helpers), PlotGLView::kLayersFrom);
    glView.resize(900, 600);
    glView.show();
    while (!(glView.windowHandle() && glView.windowHandle()->isExposed())) app.processEvents();
    app.processEvents();
  }
  constexpr int kShowAll = show::Rapids | show::CycleSymbols | show::Axis | show::ToolSymbol | show::RefReturn |
                           show::RotaryBlocks | show::ToolAxis;

  static const char* const kNames[] = {"grid", "realistic", "rotary", "toolaxis", "cam", "tinyarcs"};
  for (int which = 0; which < 6; ++which) {
    if (getenv("BENCH_ONLY") && atoi(getenv("BENCH_ONLY")) != which) continue;
    const char* name = kNames[which];
    PlotData data;
    QElapsedTimer t;
    if (which == 0) {
      data = GridPlot(kSegments);
    } else if (which == 2) {
      data = RotaryPlot(kRotarySegments);
    } else if (which == 3) {
      data = ToolAxisPlot(kSegments);
    } else {
      t.start();
      const std::string program = which == 1 ? RealisticProgram(kSegments) : bench::GenerateProgram(name, kSegments);
      interp::TextLineSource lines(program);
      interp::MacroVariables vars;
      PlotDocument doc;
      doc.source = &lines;
      doc.variables = &vars;
      PlotSettings ps;
      ps.numDec = 4;
      PlotMachine machine;
      BuildPlot(&doc, nullptr, ps, machine, interp::ReaderTexts(), data);
      std::printf("%s: read and plotted %zu points in %lld ms\n", name, data.points.size(),
                  static_cast<long long>(t.elapsed()));
    }
    SceneOptions options;
    options.colorMode = kColorTool;
    options.aAxis = which == 2;
    if (which == 1)
      options.toolLookup = [](double tool, double& d, int& type) {
        if (tool != 3) return false;
        d = 2.5, type = 2;
        return true;
      };
    t.restart();
    const double sceneCpu0 = ProcessCpuSeconds();
    SceneArrays scene = BuildSceneArrays(data, options);
    const long long sceneMs = static_cast<long long>(t.elapsed());
    const double sceneCpu = 1e3 * (ProcessCpuSeconds() - sceneCpu0);
    std::printf("%s: scene of %lld moves built in %lld ms, %.0f ms processor (%zu lines, %zu arcs, %zu rapids, %zu "
                "symbols; checksum %016llx)\n",
                name, scene.movesWalked, sceneMs, sceneCpu, scene.LineCount(), scene.arcs.size(), scene.RapidCount(),
                scene.symbols.size(), static_cast<unsigned long long>(SceneChecksum(scene)));
    {
      const double rot[3] = {which == 1 ? -60.0 : 0.0, 0, which == 1 ? -30.0 : 0.0};
      const RasterFigures r = MeasureRaster(scene, data.extents, rot, 5);
      std::printf("%s: moves drawn afresh on the processor (900 x 600): %.1f ms processor (median of 5), picture "
                  "checksum %016llx\n",
                  name, r.cpu, static_cast<unsigned long long>(r.sum));
    }
    if (!display) {
      std::printf("no display: redraw not measured\n");
      continue;
    }
    view.rot[0] = view.rot[1] = view.rot[2] = 0;
    if (which == 1) view.rot[0] = -60, view.rot[2] = -30;
    view.width = glView.width(), view.height = glView.height();
    PlotExtents e = data.extents;
    view.ShowAll(e);
    glView.SetShowFlags(getenv("BENCH_FLAGS") ? atoi(getenv("BENCH_FLAGS")) : kShowAll);
    glView.breakpointSource = [which] { return which == 1 ? std::vector<int>{20, 300000} : std::vector<int>{}; };
    glView.SetScene(std::move(scene));
    const Figures f = Measure(glView, kFrames);
    std::printf("%s: redraw of the whole plot fitted in: %.1f ms fastest, %.1f ms median, %.1f ms processor per frame\n",
                name, f.best, f.median, f.cpu);
    std::printf("%s: first frame fitted in: %.1f ms, %.1f ms processor\n", name, f.first, f.firstCpu);
    const PlotView fitted = view;
    view.ZoomBy(1.0 / 16);
    const Figures zoomed = Measure(glView, kFrames);
    std::printf("%s: redraw zoomed in 16 times: %.1f ms fastest, %.1f ms median, %.1f ms processor per frame\n", name,
                zoomed.best, zoomed.median, zoomed.cpu);
    std::printf("%s: first frame zoomed in: %.1f ms, %.1f ms processor\n", name, zoomed.first, zoomed.firstCpu);
    view = fitted;
    std::printf("%s: resident %ld MB with the plot and its scene\n", name, StatusKb("VmRSS:") / 1024);
    // BENCH_GRAB_DIR=<folder> keeps a picture of each plot.
    if (const QByteArray dir = qgetenv("BENCH_GRAB_DIR"); !dir.isEmpty())
      glView.grabFramebuffer().save(QString::fromLocal8Bit(dir) + QStringLiteral("/bench_%1.png").arg(QLatin1String(name)));
  }
  return 0;
}
