// Mouse input of the plot panel: zoom window, re-centre, rotation drag,
// wheel zoom and the cursor read-out.
#include <QMouseEvent>
#include <QWheelEvent>

#include "backplot/qt/PlotGLView.h"
#include "platform/TraceCodes.h"

// Turns mouse events into changes of the shared PlotView, then asks for a repaint and reports
// through the callbacks. A press only stores a start pixel or, with Shift, picks, so that
// leftDown_ stays unset and the release does nothing. A left drag leaves the view alone until the
// release passes both corners to ZoomWindow; rotation drags and the wheel change it at once.
void PlotGLView::mousePressEvent(QMouseEvent* e) {
  SetTraceCode(11020);
  const QPoint p = e->position().toPoint();
  if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier)) {
    if (onPick) onPick(p.x(), p.y());
  } else if (e->button() == Qt::LeftButton) {
    leftDown_ = true;
    pressX_ = p.x();
    pressY_ = p.y();
  } else if (e->button() == Qt::RightButton || e->button() == Qt::MiddleButton) {
    rotateX_ = p.x();
    rotateY_ = p.y();
  }
}

void PlotGLView::mouseMoveEvent(QMouseEvent* e) {
  if (e->modifiers() & Qt::ShiftModifier) return;
  const QPoint p = e->position().toPoint();
  if (leftDown_ && (e->buttons() & Qt::LeftButton)) {
    cornerX_ = p.x();
    cornerY_ = p.y();
    zoomWindowShown_ = true;
    update();
    return;
  }
  if (e->buttons() & (Qt::RightButton | Qt::MiddleButton)) {
    constexpr int kStep = 3;
    const int dx = p.x() - rotateX_, dy = p.y() - rotateY_;
    // Each event turns an axis by one step at most: dx = 10 adds 3 to rot[1], dx = 2 adds nothing.
    if (dx > 2) view_.rot[1] += kStep;
    if (dx < -2) view_.rot[1] -= kStep;
    if (dy < -2) view_.rot[0] -= kStep;
    if (dy > 2) view_.rot[0] += kStep;
    rotateX_ = p.x();
    rotateY_ = p.y();
    update();
    if (onViewChanged) onViewChanged();
  }
  if (onReadout) onReadout(view_.Readout(p.x(), p.y()));
}

void PlotGLView::mouseReleaseEvent(QMouseEvent* e) {
  SetTraceCode(11020);
  if (e->button() != Qt::LeftButton || !leftDown_) return;
  leftDown_ = false;
  zoomWindowShown_ = false;
  const QPoint p = e->position().toPoint();
  // A click without a drag passes the same pixel as both corners.
  view_.ZoomWindow(pressX_, pressY_, p.x(), p.y());
  update();
  if (onViewChanged) onViewChanged();
}

void PlotGLView::wheelEvent(QWheelEvent* e) {
  SetTraceCode(11066);
  int d = e->angleDelta().y();
  if (reverseZoom_) d = -d;
  // A purely horizontal scroll has d = 0 and leaves the zoom as it is.
  if (d != 0) view_.ZoomBy(d > 0 ? 0.9 : 1.1);
  update();
  e->accept();
  if (onViewChanged) onViewChanged();
}
