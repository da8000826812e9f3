#include "backplot/qt/PlotGLView.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

using backplot::ColorFromWin;
using backplot::Rgb;

PlotGLView::PlotGLView(backplot::PlotView& view, QWidget* parent) : QOpenGLWidget(parent), view_(view) {
  setObjectName(QStringLiteral("Panel1"));
  setCursor(Qt::CrossCursor);
  setMouseTracking(true);
  setMinimumSize(100, 80);
}

bool PlotGLView::CanCreateGLView() {
  const QString p = QGuiApplication::platformName();
  return p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

PlotGLView::~PlotGLView() { ReleaseBuffers(); }

void PlotGLView::SetScene(backplot::SceneArrays scene) {
  scene_ = std::move(scene);
  sceneUploaded_ = false;
  update();
}

void PlotGLView::ReleaseBuffers() {
  if (!buffers_[0] || !context()) return;
  makeCurrent();
  if (auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context()))
    gl->glDeleteBuffers(kBufferCount, buffers_);
  for (unsigned& b : buffers_) b = 0;
  doneCurrent();
}

void PlotGLView::UploadScene() {
  auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
  if (!gl) return;
  if (!buffers_[0]) gl->glGenBuffers(kBufferCount, buffers_);
  const std::vector<float>* arrays[kBufferCount] = {&scene_.lines,  &scene_.lineColors,  &scene_.rapids,
                                                    &scene_.rapidColors, &scene_.points, &scene_.pointColors};
  for (int i = 0; i < kBufferCount; ++i) {
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffers_[i]);
    gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(arrays[i]->size() * sizeof(float)),
                     arrays[i]->empty() ? nullptr : arrays[i]->data(), GL_STATIC_DRAW);
  }
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  sceneUploaded_ = true;
}

void PlotGLView::SetColors(uint32_t background, uint32_t highlight) {
  background_ = background;
  highlight_ = highlight;
  update();
}

void PlotGLView::initializeGL() {}

void PlotGLView::resizeGL(int w, int h) {
  view_.width = w;
  view_.height = h;
  if (onResized) onResized();
}

void PlotGLView::paintGL() {
  auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
  if (!gl) return;
  const qreal dpr = devicePixelRatioF();
  gl->glViewport(0, 0, static_cast<int>(width() * dpr), static_cast<int>(height() * dpr));
  const Rgb bg = ColorFromWin(background_);
  gl->glClearColor(bg.r, bg.g, bg.b, 0);
  gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl->glDisable(GL_DEPTH_TEST);
  const double a = view_.Aspect();
  gl->glMatrixMode(GL_PROJECTION);
  gl->glLoadIdentity();
  gl->glOrtho(view_.volume[0] * a, view_.volume[1] * a, view_.volume[2], view_.volume[3], view_.volume[4],
              view_.volume[5]);
  gl->glMatrixMode(GL_MODELVIEW);
  gl->glLoadIdentity();
  gl->glPushMatrix();
  gl->glTranslated(view_.pan[0], view_.pan[1], view_.pan[2]);
  gl->glRotated(view_.rot[0], 1, 0, 0);
  gl->glRotated(view_.rot[1], 0, 1, 0);
  gl->glRotated(view_.rot[2], 0, 0, 1);

  // The axis arrows: their length keeps its size on screen.
  const double axisLength = 0.1 * (view_.volume[1] - view_.volume[0]);
  if (showAxes_) {
    gl->glLineWidth(1);
    gl->glBegin(GL_LINES);
    const float axes[3][3] = {{1, 0, 0}, {0, 0.75f, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
      gl->glColor3f(axes[i][0], axes[i][1], axes[i][2]);
      double end[3] = {0, 0, 0};
      end[i] = axisLength;
      gl->glVertex3d(0, 0, 0);
      gl->glVertex3dv(end);
      // A small arrow head in the plane of the next axis.
      double side[3] = {0, 0, 0};
      side[(i + 1) % 3] = axisLength * 0.08;
      double back[3] = {end[0], end[1], end[2]};
      back[i] = axisLength * 0.85;
      gl->glVertex3dv(end);
      gl->glVertex3d(back[0] + side[0], back[1] + side[1], back[2] + side[2]);
      gl->glVertex3dv(end);
      gl->glVertex3d(back[0] - side[0], back[1] - side[1], back[2] - side[2]);
    }
    gl->glEnd();
  }

  if (!sceneUploaded_) UploadScene();
  auto drawArrays = [&](int vertexBuffer, size_t floats, GLenum mode) {
    if (floats == 0 || !buffers_[vertexBuffer]) return;
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffers_[vertexBuffer]);
    gl->glVertexPointer(3, GL_FLOAT, 0, nullptr);
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffers_[vertexBuffer + 1]);
    gl->glColorPointer(3, GL_FLOAT, 0, nullptr);
    gl->glDrawArrays(mode, 0, static_cast<GLsizei>(floats / 3));
  };
  gl->glEnableClientState(GL_VERTEX_ARRAY);
  gl->glEnableClientState(GL_COLOR_ARRAY);
  gl->glLineWidth(1);
  gl->glShadeModel(GL_FLAT);  // one colour per move: its end point's
  drawArrays(kLines, scene_.lines.size(), GL_LINES);
  if (!scene_.rapids.empty()) {
    gl->glEnable(GL_LINE_STIPPLE);
    gl->glLineStipple(2, 0xAAAA);
    drawArrays(kRapids, scene_.rapids.size(), GL_LINES);
    gl->glDisable(GL_LINE_STIPPLE);
  }
  gl->glPointSize(2);
  drawArrays(kPoints, scene_.points.size(), GL_POINTS);
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl->glDisableClientState(GL_COLOR_ARRAY);
  gl->glDisableClientState(GL_VERTEX_ARRAY);

  // Where the axis ends land on screen, for their letters.
  double ends[3][2];
  for (int i = 0; i < 3; ++i) {
    double p[3] = {0, 0, 0}, r[3];
    p[i] = axisLength * 1.15;
    view_.Rotate(p, r);
    const double vx = r[0] + view_.pan[0], vy = r[1] + view_.pan[1];
    ends[i][0] = (vx - view_.volume[0] * a) / ((view_.volume[1] - view_.volume[0]) * a) * view_.width;
    ends[i][1] = view_.height - (vy - view_.volume[2]) / (view_.volume[3] - view_.volume[2]) * view_.height;
  }
  gl->glPopMatrix();

  // The zoom window is part of the picture while the left button drags.
  if (zoomWindowShown_) {
    double x0, y0, x1, y1;
    view_.ScreenToView(pressX_, pressY_, x0, y0);
    view_.ScreenToView(cornerX_, cornerY_, x1, y1);
    gl->glLoadIdentity();
    gl->glEnable(GL_LINE_STIPPLE);
    gl->glLineStipple(2, 0xAAAA);
    gl->glLineWidth(2);
    const Rgb h = ColorFromWin(highlight_);
    gl->glColor3f(h.r, h.g, h.b);
    gl->glBegin(GL_LINE_LOOP);
    gl->glVertex3d(x0, y0, 0);
    gl->glVertex3d(x0, y1, 0);
    gl->glVertex3d(x1, y1, 0);
    gl->glVertex3d(x1, y0, 0);
    gl->glEnd();
    gl->glDisable(GL_LINE_STIPPLE);
    gl->glLineWidth(1);
  }

  if (showAxes_) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    const char* names[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i)
      if (std::isfinite(ends[i][0]) && std::isfinite(ends[i][1]))
        painter.drawText(QPointF(ends[i][0] - 4, ends[i][1] + 4), QString::fromLatin1(names[i]));
  }
}
