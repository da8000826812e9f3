#pragma once
// The plot panel: a compatibility-profile OpenGL widget that draws the cached
// scene arrays through the window's PlotView with GL 1.1 calls, and turns
// mouse input into view changes (zoom window, re-centre, rotation drag, wheel
// zoom, cursor read-out). Never create it under the offscreen or minimal
// platform (see CanCreateGLView).

#include <QOpenGLWidget>

#include <functional>
#include <string>

#include "backplot/PlotScene.h"
#include "backplot/PlotView.h"

class PlotGLView : public QOpenGLWidget {
  Q_OBJECT
 public:
  explicit PlotGLView(backplot::PlotView& view, QWidget* parent = nullptr);
  ~PlotGLView() override;

  // Takes the arrays to draw (moved in); redraws.
  void SetScene(backplot::SceneArrays scene);
  void SetColors(uint32_t background, uint32_t highlight);
  void SetShowAxes(bool on) { showAxes_ = on; update(); }
  void SetReverseZoom(bool on) { reverseZoom_ = on; }
  // Called after every view change the mouse made, and with the read-out text.
  std::function<void()> onViewChanged;
  std::function<void(const std::string&)> onReadout;
  std::function<void()> onResized;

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
  // Buffer objects holding the scene on the GL side: uploaded once per
  // SetScene, so a redraw sends no vertex data. 0 while none exist.
  enum { kLines, kLineColors, kRapids, kRapidColors, kPoints, kPointColors, kBufferCount };
  unsigned buffers_[kBufferCount] = {0, 0, 0, 0, 0, 0};
  bool sceneUploaded_ = false;
  void UploadScene();
  void ReleaseBuffers();
  uint32_t background_ = 16777215, highlight_ = 32768;
  bool showAxes_ = true;
  bool reverseZoom_ = false;
  // Left drag: press pixel and the current corner; shown while dragging.
  int pressX_ = 0, pressY_ = 0, cornerX_ = 0, cornerY_ = 0;
  bool leftDown_ = false, zoomWindowShown_ = false;
  int rotateX_ = 0, rotateY_ = 0;
};
