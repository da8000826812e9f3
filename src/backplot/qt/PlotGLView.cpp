#include "backplot/qt/PlotGLView.h"

#include <QGuiApplication>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>

#include <QThread>

#include <algorithm>
#include <cstring>

#include "backplot/qt/PlotGLLineLayers.h"
#include "backplot/qt/PlotGLRenderer.h"
#include "platform/LargeMemory.h"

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

PlotGLView::~PlotGLView() {
  ReleaseGL();
  // The base class destroys the context after this object has stopped being
  // a PlotGLView: its end must no longer call back here.
  if (context()) disconnect(context(), nullptr, this, nullptr);
}

void PlotGLView::SetScene(backplot::SceneArrays scene) {
  scene_ = std::move(scene);
  if (renderer_) renderer_->SceneChanged();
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

double PlotGLView::AxisLength() const { return renderer_ ? renderer_->AxisLength() : 2.0; }

void PlotGLView::SetLineLayers(int helpers, long long fromLines) {
  layerHelpers_ = helpers;
  layersFrom_ = fromLines;
  layersTried_ = false;
  if (context() && renderer_) {
    makeCurrent();
    renderer_->UseLineLayers(nullptr, 0);
    layers_.reset();
    doneCurrent();
  }
  ApplyMoveParts();
  update();
}

int PlotGLView::LineLayerHelpers() const { return layers_ ? layers_->Helpers() : 0; }

int PlotGLView::MoveParts() const { return renderer_ ? renderer_->MoveParts() : 0; }

void PlotGLView::ApplyMoveParts() {
  if (!renderer_) return;
  if (layerHelpers_ >= 0)
    renderer_->SetMoveParts(layerHelpers_ + 1, static_cast<double>(layersFrom_));
  else
    renderer_->SetMoveParts(0, kMoveWorkFrom);
}

void PlotGLView::MakeLineLayers() {
  layersTried_ = true;
  int helpers = layerHelpers_;
  if (helpers < 0) {
    // A graphics processor draws a million lines in a few milliseconds; a
    // software renderer spends most of a frame preparing them on one thread.
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
    const char* name = gl ? reinterpret_cast<const char*>(gl->glGetString(GL_RENDERER)) : nullptr;
    const bool software = name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                                   std::strstr(name, "Software Rasterizer"));
    helpers = software ? std::clamp(QThread::idealThreadCount() / 2 - 1, 0, 3) : 0;
  }
  if (helpers <= 0 || !QOpenGLContext::supportsThreadedOpenGL()) return;
  auto layers = std::make_unique<PlotGLLineLayers>(context(), helpers);
  // Making the helpers' contexts may have switched this thread's drawable.
  makeCurrent();
  if (!layers->Usable()) return;
  // The renderer takes the memory of every frame's line data afresh; given
  // back at once, several threads would fault it in again each frame, and
  // their page faults wait for each other (a frame 3 times slower).
  platform::KeepFreedMemory(std::size_t{256} << 20);
  layers_ = std::move(layers);
  renderer_->UseLineLayers(layers_.get(), layersFrom_);
}

void PlotGLView::ReleaseGL() {
  if (!context() || !renderer_) return;
  makeCurrent();
  renderer_->UseLineLayers(nullptr, 0);
  if (layers_) {
    layers_.reset();
    platform::GiveBackFreedMemory();  // what the helpers' frames kept goes back
  }
  layersTried_ = false;  // a new context (the panel moved to another window) gets helpers again
  renderer_->Release();
  renderer_.reset();
  doneCurrent();
}

void PlotGLView::SetColors(uint32_t background, uint32_t highlight) {
  background_ = background;
  highlight_ = highlight;
  update();
}

void PlotGLView::initializeGL() {
  renderer_ = std::make_unique<PlotGLRenderer>(QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context()));
  ApplyMoveParts();
  // The context (and so its buffers and lists) goes with the widget's window.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { ReleaseGL(); });
}

void PlotGLView::resizeGL(int w, int h) {
  view_.width = w;
  view_.height = h;
  if (onResized) onResized();
}

void PlotGLView::paintGL() {
  auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
  if (!gl || !renderer_) return;
  if (!layersTried_ && static_cast<long long>(scene_.symbols.size()) >= layersFrom_) MakeLineLayers();
  const qreal dpr = devicePixelRatioF();
  PlotRenderOptions o;
  o.background = background_;
  // Opaque: the panel's picture is composed into the window (and into grabs)
  // with its alpha, so a clear alpha of 0 would let the window shine through.
  o.clearAlpha = 1;
  o.showFlags = showFlags_;
  if (breakpointSource) o.breakpoints = breakpointSource();  // once per frame
  o.replayPos = replayPos_;
  o.replayData = replayData_;
  o.viewportWidth = width() * dpr;
  o.viewportHeight = height() * dpr;
  renderer_->Draw(scene_, view_, o);
  if (replayPos_ > 0) lastDrawnPoint_ = renderer_->Plan().lastDrawnPoint, drawnStep_ = renderer_->Plan().drawnStep;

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
