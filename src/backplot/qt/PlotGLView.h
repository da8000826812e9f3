#pragma once
// The plot panel: a compatibility-profile OpenGL widget that draws the cached
// scene (PlotScene.h) through the window's PlotView (PlotGLRenderer.h) and,
// while the left button drags, the zoom window. Turns mouse input
// into view changes (zoom window, re-centre, rotation drag, wheel zoom, cursor
// read-out). Never create it under the offscreen or minimal platform (see
// CanCreateGLView).

#include <QOpenGLWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backplot/PlotScene.h"
#include "backplot/PlotSymbols.h"
#include "backplot/PlotView.h"

class PlotGLLineLayers;
class PlotGLRenderer;

class PlotGLView : public QOpenGLWidget {
  Q_OBJECT
 public:
  explicit PlotGLView(backplot::PlotView& view, QWidget* parent = nullptr);
  ~PlotGLView() override;

  // Takes the scene to draw (moved in); redraws.
  void SetScene(backplot::SceneArrays scene);
  const backplot::SceneArrays& Scene() const { return scene_; }
  void SetColors(uint32_t background, uint32_t highlight);
  // The show/hide word (show:: bits), read at every frame.
  void SetShowFlags(int flags);
  void SetReverseZoom(bool on) { reverseZoom_ = on; }
  // Replay: the step drawn up to (0 draws everything) and the plot whose end
  // points carry the tool symbol.
  void SetReplay(const backplot::PlotData* data, int replayPos);
  // Called after every view change the mouse made, and with the read-out text.
  std::function<void()> onViewChanged;
  std::function<void(const std::string&)> onReadout;
  std::function<void()> onResized;
  // Shift with the left button: pick the move at this pixel.
  std::function<void(int x, int y)> onPick;
  // The document lines (from 0) carrying a breakpoint; asked once per frame.
  std::function<std::vector<int>()> breakpointSource;

  // The axis length the last frame left, and its replay read-back.
  double AxisLength() const;
  int LastDrawnPoint() const { return lastDrawnPoint_; }
  int DrawnStep() const { return drawnStep_; }

  // Scenes of at least `fromLines` moves and symbols split their drawing
  // over `helpers` threads besides this one: the moves' picture
  // (MoveRaster.h) and the tool-axis lines (PlotGLLineLayers.h); -1 helpers
  // picks a number from the processors (for the tool-axis lines only when
  // the renderer draws in software).
  void SetLineLayers(int helpers, long long fromLines);
  static constexpr long long kLayersFrom = 200000;
  // Parts the moves are drawn in.
  int MoveParts() const;
  // The helpers drawing now (0 while none are made).
  int LineLayerHelpers() const;

  // False under platforms that cannot show an OpenGL widget.
  static bool CanCreateGLView();

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  backplot::PlotView& view_;
  backplot::SceneArrays scene_;
  // The drawing of the scene; made with the widget's context.
  std::unique_ptr<PlotGLRenderer> renderer_;
  std::unique_ptr<PlotGLLineLayers> layers_;
  int layerHelpers_ = -1;
  long long layersFrom_ = kLayersFrom;
  bool layersTried_ = false;
  void MakeLineLayers();
  void ApplyMoveParts();
  // Moves drawn in one part below this work (MoveRaster).
  static constexpr double kMoveWorkFrom = 20000;
  void ReleaseGL();
  uint32_t background_ = 16777215, highlight_ = 32768;
  int showFlags_ = 0x9F;
  const backplot::PlotData* replayData_ = nullptr;
  int replayPos_ = 0;
  int lastDrawnPoint_ = -1, drawnStep_ = 0;
  bool reverseZoom_ = false;
  // Left drag: press pixel and the current corner; shown while dragging.
  int pressX_ = 0, pressY_ = 0, cornerX_ = 0, cornerY_ = 0;
  bool leftDown_ = false, zoomWindowShown_ = false;
  int rotateX_ = 0, rotateY_ = 0;
};
