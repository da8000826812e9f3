// Redraw of a 1,000,000-segment plot in the backplotter's OpenGL view: the
// time to build the cached vertex and colour arrays once, and the time of one
// redraw from those arrays (the view's paint with glFinish). Run under
// xvfb-run; without a display only the array build is measured.
#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QWindow>
#include <cstdio>

#include "backplot/PlotScene.h"
#include "backplot/qt/PlotGLView.h"
#include "platform/qt/GlFormat.h"

using namespace backplot;

namespace {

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

PlotData MakePlot(int segments) {
  PlotData d;
  for (int i = 0; i <= segments; ++i) {
    PlotPoint p;
    p.X = (i % 1000) * 0.1;
    p.Y = (i / 1000) * 0.1 + ((i % 2) ? 0.05 : 0);
    p.Z = (i % 7) * 0.01;
    p.Flags = (i % 10 == 0) ? pf::Rapid : 0;
    if (i % 5000 == 0) p.Flags |= pf::ToolChanged;
    d.points.push_back(p);
  }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  SetCompatibilityGlFormat();
  QApplication app(argc, argv);
  const int kSegments = 1'000'000;
  PlotData data = MakePlot(kSegments);
  SceneOptions options;
  options.colorMode = 0;  // tool mode: palette steps
  QElapsedTimer t;
  t.start();
  SceneArrays scene = BuildSceneArrays(data, options);
  std::printf("build arrays for %d segments: %lld ms (%zu lines, %zu rapids)\n", kSegments,
              static_cast<long long>(t.elapsed()), scene.LineCount(), scene.RapidCount());
  if (!PlotGLView::CanCreateGLView()) {
    std::printf("no display: redraw not measured\n");
    return 0;
  }
  PlotView view;
  BenchView glView(view);
  glView.resize(900, 600);
  glView.show();
  while (!(glView.windowHandle() && glView.windowHandle()->isExposed())) app.processEvents();
  app.processEvents();
  PlotExtents e;
  for (size_t i = 0; i < data.points.size(); ++i) e.Update(data.points[i], false);
  view.ShowAll(e);
  glView.SetScene(std::move(scene));
  glView.PaintNow();  // first draw uploads nothing, but warms the driver
  const int kFrames = 10;
  t.restart();
  for (int i = 0; i < kFrames; ++i) glView.PaintNow();
  std::printf("redraw of %d segments: %.1f ms per frame\n", kSegments, static_cast<double>(t.elapsed()) / kFrames);
  return 0;
}
