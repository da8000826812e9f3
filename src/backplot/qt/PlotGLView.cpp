#include "backplot/qt/PlotGLView.h"

#include <QGuiApplication>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>

#include <algorithm>
#include <cmath>

#include "backplot/BackplotSettings.h"
#include "backplot/qt/PlotGLSymbols.h"

using backplot::ColorFromWin;
using backplot::FramePlan;
using backplot::Rgb;
using backplot::SceneSymbol;
using backplot::SymbolKind;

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

PlotGLView::~PlotGLView() { ReleaseGL(); }

void PlotGLView::SetScene(backplot::SceneArrays scene) {
  scene_ = std::move(scene);
  sceneUploaded_ = false;
  ++sceneGeneration_;
  update();
}

void PlotGLView::SetShowFlags(int flags) {
  showFlags_ = flags;
  update();
}


void PlotGLView::SetReplay(const backplot::PlotData* data, int replayPos) {
  replayData_ = data;
  replayPos_ = replayPos;
  update();
}

void PlotGLView::ReleaseGL() {
  if (!context()) return;
  makeCurrent();
  if (symbols_) symbols_->Release();
  symbols_.reset();
  if (auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context())) {
    if (buffers_[0]) gl->glDeleteBuffers(kBufferCount, buffers_);
    if (dashTexture_) gl->glDeleteTextures(1, &dashTexture_);
  }
  for (unsigned& b : buffers_) b = 0;
  dashTexture_ = 0;
  doneCurrent();
}

template <class T>
void PlotGLView::UploadArray(int buffer, const std::vector<T>& v) {
  auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
  gl->glBindBuffer(GL_ARRAY_BUFFER, buffers_[buffer]);
  gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(T)), v.empty() ? nullptr : v.data(),
                   GL_STATIC_DRAW);
}

void PlotGLView::UploadScene() {
  auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
  if (!gl) return;
  if (!buffers_[0]) gl->glGenBuffers(kBufferCount, buffers_);
  UploadArray(kLines, scene_.lines);
  UploadArray(kLineColors, scene_.lineColors);
  UploadArray(kRapids, scene_.rapids);
  UploadArray(kRapidColors, scene_.rapidColors);
  UploadArray(kPoints, scene_.points);
  UploadArray(kPointColors, scene_.pointColors);
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  sceneUploaded_ = true;
}

void PlotGLView::SetColors(uint32_t background, uint32_t highlight) {
  background_ = background;
  highlight_ = highlight;
  update();
}

void PlotGLView::initializeGL() {
  auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
  if (gl) {
    symbols_ = std::make_unique<PlotGLSymbols>(gl);
    GLubyte dashes[16];
    for (int i = 0; i < 16; ++i) dashes[i] = ((backplot::kRapidStipple >> i) & 1) ? 255 : 0;
    gl->glGenTextures(1, &dashTexture_);
    gl->glBindTexture(GL_TEXTURE_1D, dashTexture_);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glTexImage1D(GL_TEXTURE_1D, 0, GL_ALPHA, 16, 0, GL_ALPHA, GL_UNSIGNED_BYTE, dashes);
    gl->glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl->glBindTexture(GL_TEXTURE_1D, 0);
  }
  // The context (and so its buffers and lists) goes with the widget's window.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { ReleaseGL(); });
  for (unsigned& b : buffers_) b = 0;
  sceneUploaded_ = false;
  cylinderKey_ = CylinderKey{};
  marksKey_ = MarksKey{};
  markVertices_ = markRapidVertices_ = 0;
}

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
  // Opaque: the panel's picture is composed into the window (and into grabs)
  // with its alpha, so a clear alpha of 0 would let the window shine through.
  gl->glClearColor(bg.r, bg.g, bg.b, 1);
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

  backplot::FrameParams params;
  params.viewWidth = view_.volume[1] - view_.volume[0];
  for (int i = 0; i < 3; ++i) params.viewRot[i] = view_.rot[i];
  params.showFlags = showFlags_;
  if (breakpointSource) params.breakpoints = breakpointSource();  // once per frame
  params.replayPos = replayPos_;
  params.axisLength = axisLength_;
  {
    double projection[16], modelView[16];
    gl->glGetDoublev(GL_PROJECTION_MATRIX, projection);
    gl->glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    backplot::Mat4 pm, mv;
    std::copy(projection, projection + 16, pm.begin());
    std::copy(modelView, modelView + 16, mv.begin());
    mvp_ = backplot::MultiplyMatrix(pm, mv);
  }
  params.mvp = mvp_;
  params.viewportWidth = width() * dpr;
  params.viewportHeight = height() * dpr;
  if (!sceneUploaded_) UploadScene();
  MarksKey marks{sceneGeneration_,      params.viewWidth, params.axisLength, params.showFlags, params.replayPos,
                 backplot::RefArrowsShown(params.viewRot), params.breakpoints};
  params.keepMarks = buffers_[kMarks] && marks == marksKey_;
  backplot::PlanFrame(scene_, params, replayData_, plan_);
  axisLength_ = plan_.axisLength;
  if (replayPos_ > 0) lastDrawnPoint_ = plan_.lastDrawnPoint, drawnStep_ = plan_.drawnStep;
  if (!params.keepMarks && buffers_[kMarks]) {
    UploadArray(kMarks, plan_.marks);
    UploadArray(kMarkColors, plan_.markColors);
    UploadArray(kMarkRapids, plan_.markRapids);
    UploadArray(kMarkRapidColors, plan_.markRapidColors);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    markVertices_ = plan_.marks.size() / 3;
    markRapidVertices_ = plan_.markRapids.size() / 3;
    marksKey_ = std::move(marks);
  }
  DrawPlan(plan_);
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
}

void PlotGLView::DrawPlan(const FramePlan& plan) {
  auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
  const backplot::SceneArrays& sc = scene_;
  // Symbols of a turned frame are drawn with its matrix on top of the view's.
  auto inFrame = [&](uint32_t frame, auto&& draw) {
    if (frame == 0 || frame >= sc.frames.size()) return draw();
    gl->glPushMatrix();
    gl->glMultMatrixd(sc.frames[frame].data());
    draw();
    gl->glPopMatrix();
  };
  const int toward = backplot::AxisTowardViewer(view_.rot);
  gl->glShadeModel(GL_SMOOTH);
  if (symbols_)
    for (const backplot::FrameItem& item : plan.before) {
      const SceneSymbol& s = sc.symbols[item.symbol];
      inFrame(s.frame, [&] {
        if (s.kind == SymbolKind::Axes)
          symbols_->DrawAxes(false, item.size, toward);
        else
          symbols_->DrawRotaryMarker(s.kind == SymbolKind::MarkerA ? 'A' : 'B', sc);
      });
    }
  if (!plan.turnedAxes.empty()) {
    gl->glLineWidth(1);
    gl->glEnableClientState(GL_VERTEX_ARRAY);
    gl->glEnableClientState(GL_COLOR_ARRAY);
    gl->glVertexPointer(3, GL_FLOAT, 0, plan.turnedAxes.data());
    gl->glColorPointer(4, GL_UNSIGNED_BYTE, 0, plan.turnedAxisColors.data());
    gl->glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(plan.turnedAxes.size() / 3));
    gl->glDisableClientState(GL_COLOR_ARRAY);
    gl->glDisableClientState(GL_VERTEX_ARRAY);
  }
  if (symbols_)
    for (const backplot::FrameLetter& l : plan.letters) {
      gl->glColor3ub(l.color & 0xFF, (l.color >> 8) & 0xFF, (l.color >> 16) & 0xFF);
      gl->glRasterPos3fv(l.p);
      const char text[2] = {l.letter, 0};
      symbols_->GLPrint(text);
    }

  // The moves: one colour per move, its end point's (the provoking vertex).
  gl->glShadeModel(GL_FLAT);
  gl->glLineWidth(1);
  gl->glEnableClientState(GL_VERTEX_ARRAY);
  gl->glEnableClientState(GL_COLOR_ARRAY);
  auto drawBuffers = [&](int vertexBuffer, GLenum mode, size_t vertices) {
    if (vertices == 0 || !buffers_[vertexBuffer]) return;
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffers_[vertexBuffer]);
    gl->glVertexPointer(3, GL_FLOAT, 0, nullptr);
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffers_[vertexBuffer + 1]);
    gl->glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
    gl->glDrawArrays(mode, 0, static_cast<GLsizei>(vertices));
  };
  drawBuffers(kLines, GL_LINES, plan.lines * 2);
  if (plan.rapidsShown && plan.rapids && dashTexture_) {
    // Dashed by an alpha texture: each move's coordinate runs over its length
    // on screen, so the dashes keep 2 pixels whatever the zoom.
    const qreal dpr = devicePixelRatioF();
    backplot::RapidDashCoords(sc.rapids, plan.rapids, mvp_, width() * dpr, height() * dpr, dashCoords_);
    gl->glEnable(GL_TEXTURE_1D);
    gl->glBindTexture(GL_TEXTURE_1D, dashTexture_);
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl->glEnable(GL_ALPHA_TEST);
    gl->glAlphaFunc(GL_GREATER, 0.5f);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl->glTexCoordPointer(1, GL_FLOAT, 0, dashCoords_.data());
    drawBuffers(kRapids, GL_LINES, plan.rapids * 2);
    gl->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl->glDisable(GL_ALPHA_TEST);
    gl->glBindTexture(GL_TEXTURE_1D, 0);
    gl->glDisable(GL_TEXTURE_1D);
  }
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl->glPointSize(2);
  drawBuffers(kPoints, GL_POINTS, plan.points);
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);

  // Two-coloured tool-axis lines, kept in buffers while they hold.
  gl->glShadeModel(GL_SMOOTH);
  drawBuffers(kMarks, GL_LINES, markVertices_);
  if (plan.rapidsShown && markRapidVertices_) {
    gl->glLineStipple(backplot::kRapidStippleFactor, backplot::kRapidStipple);
    gl->glEnable(GL_LINE_STIPPLE);
    drawBuffers(kMarkRapids, GL_LINES, markRapidVertices_);
    gl->glDisable(GL_LINE_STIPPLE);
  }
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl->glDisableClientState(GL_COLOR_ARRAY);

  // Breakpoint moves: 4 pixels wide in the highlight colour.
  const uint32_t hl = sc.highlight;
  auto drawPlain = [&](const std::vector<float>& v, uint32_t color) {
    if (v.empty()) return;
    gl->glColor3ub(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    gl->glVertexPointer(3, GL_FLOAT, 0, v.data());
    gl->glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size() / 3));
  };
  gl->glLineWidth(4);
  drawPlain(plan.thickLines, hl);
  if (plan.rapidsShown && !plan.thickRapids.empty()) {
    gl->glLineStipple(backplot::kRapidStippleFactor, backplot::kRapidStipple);
    gl->glEnable(GL_LINE_STIPPLE);
    drawPlain(plan.thickRapids, hl);
    gl->glDisable(GL_LINE_STIPPLE);
  }
  // Cycle crosses: dashed, 2 pixels wide, in the cycle colour.
  if (!plan.crosses.empty()) {
    gl->glLineWidth(2);
    gl->glLineStipple(2, 0x5F5F);
    gl->glEnable(GL_LINE_STIPPLE);
    drawPlain(plan.crosses, sc.cycle);
    gl->glDisable(GL_LINE_STIPPLE);
  }
  gl->glLineWidth(1);

  // Drill and cycle cylinders: translucent triangles, kept in buffers while
  // the view width stays.
  const CylinderKey key{view_.volume[1] - view_.volume[0], sceneGeneration_, plan.cylinders.size(), plan.cutMove};
  if (!(key == cylinderKey_) && buffers_[kCylinders]) {
    std::vector<float> v;
    std::vector<uint32_t> c;
    backplot::CylinderMesh(sc, plan.cylinders, v, c);
    UploadArray(kCylinders, v);
    UploadArray(kCylinderColors, c);
    cylinderVertices_ = v.size() / 3;
    cylinderKey_ = key;
  }
  if (cylinderVertices_ && !plan.cylinders.empty()) {
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnableClientState(GL_COLOR_ARRAY);
    drawBuffers(kCylinders, GL_TRIANGLES, cylinderVertices_);
    gl->glDisableClientState(GL_COLOR_ARRAY);
    gl->glDisable(GL_BLEND);
  }
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl->glDisableClientState(GL_VERTEX_ARRAY);

  if (!symbols_) return;
  const double w = view_.volume[1] - view_.volume[0];
  for (const backplot::FrameItem& item : plan.after) {
    const SceneSymbol& s = sc.symbols[item.symbol];
    inFrame(s.frame, [&] {
      switch (s.kind) {
        case SymbolKind::RefReturn:
          symbols_->DrawRefReturnArrow(s.e, item.size);
          break;
        case SymbolKind::CycleMark:
          symbols_->DrawTappingMark(s.e, s.color);
          break;
        case SymbolKind::MarkedMove:
          symbols_->DrawMarkedMove(s.s, s.e);
          break;
        default:
          break;
      }
    });
  }
  for (const backplot::ToolAt& t : plan.tools)
    inFrame(t.frame, [&] { symbols_->DrawToolSymbol(t.p, t.diameter, t.type, w, sc); });
  gl->glShadeModel(GL_FLAT);
}
