#pragma once
// The plot panel: a compatibility-profile OpenGL widget that draws the cached
// scene (PlotScene.h) through the window's PlotView with GL 1.x calls: the
// move arrays from buffer objects, then what the frame plan (PlotSymbols.h)
// adds for the view, the show/hide word and the breakpoints. Turns mouse input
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

class PlotGLSymbols;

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
  double AxisLength() const { return axisLength_; }
  int LastDrawnPoint() const { return lastDrawnPoint_; }
  int DrawnStep() const { return drawnStep_; }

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
  // Buffer objects holding the move arrays on the GL side: uploaded once per
  // SetScene, so a redraw sends no move data. 0 while none exist.
  enum {
    kLines, kLineColors, kRapids, kRapidColors, kPoints, kPointColors, kCylinders, kCylinderColors,
    kMarks, kMarkColors, kMarkRapids, kMarkRapidColors, kBufferCount
  };
  unsigned buffers_[kBufferCount] = {};
  bool sceneUploaded_ = false;
  // The cylinders' triangles, made again only when the view width (their
  // radius without tool data), the scene or the cylinders drawn change.
  struct CylinderKey {
    double width = -1;
    uint64_t scene = 0;
    size_t count = 0;
    long long cut = -1;
    bool operator==(const CylinderKey&) const = default;
  } cylinderKey_;
  size_t cylinderVertices_ = 0;
  // The tool-axis lines, made again only when what they depend on changes
  // (not on a pan or a turn of the view).
  struct MarksKey {
    uint64_t scene = 0;
    double width = -1, axisLength = 0;
    int showFlags = 0, replayPos = 0;
    bool arrows = false;
    std::vector<int> breakpoints;
    bool operator==(const MarksKey&) const = default;
  } marksKey_;
  size_t markVertices_ = 0, markRapidVertices_ = 0;
  // Dashes of the rapid moves from a 16-texel alpha texture (cheaper for the
  // renderer than line stippling); 0 while none exists.
  unsigned dashTexture_ = 0;
  backplot::Mat4 mvp_ = backplot::IdentityMatrix();  // model to clip, this frame
  backplot::FramePlan plan_;  // this frame's plan; its arrays are reused
  std::vector<float> dashCoords_;
  uint64_t sceneGeneration_ = 1;
  void UploadScene();
  // Fills buffer object `buffer` with the array (leaves it bound).
  template <class T>
  void UploadArray(int buffer, const std::vector<T>& v);
  void ReleaseGL();
  void DrawPlan(const backplot::FramePlan& plan);
  std::unique_ptr<PlotGLSymbols> symbols_;
  uint32_t background_ = 16777215, highlight_ = 32768;
  int showFlags_ = 0x9F;
  const backplot::PlotData* replayData_ = nullptr;
  int replayPos_ = 0;
  double axisLength_ = 2.0;
  int lastDrawnPoint_ = -1, drawnStep_ = 0;
  bool reverseZoom_ = false;
  // Left drag: press pixel and the current corner; shown while dragging.
  int pressX_ = 0, pressY_ = 0, cornerX_ = 0, cornerY_ = 0;
  bool leftDown_ = false, zoomWindowShown_ = false;
  int rotateX_ = 0, rotateY_ = 0;
};
