// The backplotter window under a real display: the picture of a small program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QSurfaceFormat>
#include <QProcess>
#include <QWindow>

#include "backplot/BackplotSettings.h"
#include "backplot/MovePick.h"
#include "backplot/PlotSymbols.h"
#include "backplot/frmBPlot.h"
#include "backplot/frmBPlotShowData.h"
#include "backplot/qt/PlotGLView.h"
#include "backplot/qt/PlotGLImage.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"
#include "support/Needs.h"
#include "support/QtWait.h"

using namespace backplot;

namespace {

// Runs what is pending (posted events, zero-time timers) before a picture is taken.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

const char* kProgram =
    "G90 G17\n"
    "G0 X0 Y0 Z5\n"
    "G1 Z-1 F100\n"
    "G1 X50 Y0\n"
    "G1 X50 Y30\n"
    "G2 X30 Y50 R20\n"
    "G0 Z5\n"
    "G0 X0 Y0\n"
    "M30\n";

struct Counts {
  int feed = 0, rapid = 0, highlight = 0;
};

Counts Count(const QImage& img) {
  Counts c;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      if (qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) > 200) ++c.feed;
      if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) ++c.rapid;
      if (qRed(p) < 60 && qGreen(p) > 100 && qGreen(p) < 160 && qBlue(p) < 60) ++c.highlight;
    }
  return c;
}

class BPlotGl : public ::testing::Test {
 protected:
  void SetUp() override {
    // In the test program's own temporary folder (support/OwnFolders.cpp).
    qputenv("XDG_CONFIG_HOME", (QDir::tempPath() + QStringLiteral("/bplot_gltest_cfg")).toLocal8Bit());
    reg_ = std::make_unique<platform::Registry>((QDir::tempPath() + QStringLiteral("/bplot_gltest_registry")).toStdString());
    reg_->DeleteKey("\\Software\\tessik10\\Backplot");
    Open();
  }
  // Opens a backplotter on `program_`, shown and exposed.
  void Open() {
    delete plot_;
    BackplotStore store;
    store.registry = reg_.get();
    store.keyPath = "\\Software\\tessik10\\Backplot";
    plot_ = new TBPlot(
        [this](PlotDocument& d, interp::TextLineSource& lines) {
          lines.SetText(std::string_view(program_));
          d.docType = docType_;
          return true;
        },
        store);
    plot_->FormShow();
    ASSERT_NE(plot_->glView, nullptr) << "no OpenGL view: the plot view needs an X display";
    plot_->show();
    ASSERT_TRUE(testwait::UntilEvents([this] { return plot_->windowHandle() && plot_->windowHandle()->isExposed(); }));
    Settle();
  }
  void TearDown() override { delete plot_; }
  QImage Grab(const char* name) {
    plot_->glView->update();
    Settle();
    QImage img = plot_->glView->grabFramebuffer();
    // TESSIK_GRAB_DIR=<folder> keeps the grabs for a look.
    if (const QByteArray dir = qgetenv("TESSIK_GRAB_DIR"); !dir.isEmpty())
      img.save(QString::fromLocal8Bit(dir) + QString("/bplot_%1.png").arg(name));
    return img;
  }

  std::unique_ptr<platform::Registry> reg_;
  TBPlot* plot_ = nullptr;
  std::string program_ = kProgram;
  int docType_ = 0;
};

TEST_F(BPlotGl, DrawsFeedRapidsAndFits) {
  ASSERT_NE(plot_->glView, nullptr);
  EXPECT_EQ(plot_->cBoxMachType->currentIndex(), kMill);
  plot_->butXYClick();
  const QImage img = Grab("xy");
  // In the window's own picture the panel shows its background, not the window's.
  const QImage window = plot_->grab().toImage();
  if (const QByteArray dir = qgetenv("TESSIK_GRAB_DIR"); !dir.isEmpty())
    window.save(QString::fromLocal8Bit(dir) + QStringLiteral("/bplot_window.png"));
  const QPoint corner = plot_->glView->mapTo(plot_, QPoint(2, 2)) * window.devicePixelRatio();
  EXPECT_EQ(window.pixelColor(corner), QColor(Qt::white));
  const Counts c = Count(img);
  EXPECT_GT(c.feed, 100);
  EXPECT_GT(c.rapid, 10);
  // Show all keeps the whole path inside the panel, about centred.
  int minX = img.width(), maxX = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      if (qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) > 200) minX = std::min(minX, x), maxX = std::max(maxX, x);
    }
  EXPECT_GT(minX, 0);
  EXPECT_LT(maxX, img.width() - 1);
  EXPECT_NEAR((minX + maxX) / 2.0, img.width() / 2.0, img.width() * 0.1);
}

TEST_F(BPlotGl, ColourModesAndViewsChangeThePicture) {
  plot_->butXYClick();
  const Counts plain = Count(Grab("none"));
  plot_->comboColorChange->setCurrentIndex(kColorArcs);
  const Counts arcs = Count(Grab("arcs"));
  EXPECT_GT(arcs.highlight, plain.highlight + 20);
  EXPECT_LT(arcs.feed, plain.feed);
  plot_->butZXClick();
  const QImage zx = Grab("zx");
  plot_->butXYZClick();
  const QImage xyz = Grab("xyz");
  EXPECT_NE(zx, xyz);
}

TEST_F(BPlotGl, ReadoutInPlaneViews) {
  plot_->butXYClick();
  const QPointF at(plot_->glView->width() / 2, plot_->glView->height() / 2);
  QMouseEvent move(QEvent::MouseMove, at, plot_->glView->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(plot_->glView, &move);
  EXPECT_TRUE(testwait::UntilEvents([this] { return plot_->staticInfo1->text().startsWith(" X: "); }))
      << plot_->staticInfo1->text().toStdString();
}

// Pixels of a colour class within `radius` pixels of the panel pixel (x, y).
int CountNear(const QImage& img, int x, int y, int radius, bool (*is)(QRgb)) {
  int n = 0;
  for (int j = std::max(0, y - radius); j <= std::min(img.height() - 1, y + radius); ++j)
    for (int i = std::max(0, x - radius); i <= std::min(img.width() - 1, x + radius); ++i)
      if (is(img.pixel(i, j))) ++n;
  return n;
}
// The default cycle colour (grey), also as blended over white.
bool IsCycleGrey(QRgb p) {
  return std::abs(qRed(p) - qGreen(p)) < 12 && std::abs(qGreen(p) - qBlue(p)) < 12 && qRed(p) < 235;
}
bool IsFeedBlue(QRgb p) { return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) > 200; }
bool IsRapidRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }

// The panel pixel of a model point in the XY view.
QPoint PixelOf(const PlotView& v, double x, double y) {
  const double p[3] = {x, y, 0};
  double px = -1, py = -1;
  ModelToScreen(v, p, px, py);
  return QPoint(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)));
}

TEST_F(BPlotGl, DrillCycleSymbolsAndHiddenRapids) {
  program_ =
      "G90 G17\n"
      "G0 X0. Y0. Z5.\n"
      "G1 X40. Y0. F100.\n"
      "G0 X40. Y40.\n"
      "G99 G81 X20. Y20. Z-5. R2.\n"
      "G80\n"
      "M30\n";
  Open();
  plot_->butXYClick();
  const QPoint hole = PixelOf(plot_->view, 20, 20);
  const QPoint rapidMid = PixelOf(plot_->view, 40, 20);
  const QImage shown = Grab("cycle");
  // The cross and the translucent cylinder in the cycle colour around the hole.
  EXPECT_GT(CountNear(shown, hole.x(), hole.y(), 12, IsCycleGrey), 20);
  EXPECT_GT(CountNear(shown, rapidMid.x(), rapidMid.y(), 6, IsRapidRed), 0);

  plot_->showFlags &= ~(show::CycleSymbols | show::Rapids);
  plot_->ApplyShowFlags();
  const QImage hidden = Grab("cycle_hidden");
  EXPECT_EQ(CountNear(hidden, hole.x(), hole.y(), 12, IsCycleGrey), 0);
  EXPECT_EQ(CountNear(hidden, rapidMid.x(), rapidMid.y(), 6, IsRapidRed), 0);
  // The cycle point stays, in the current (feed) colour.
  EXPECT_GT(CountNear(hidden, hole.x(), hole.y(), 2, IsFeedBlue), 0);
}

TEST_F(BPlotGl, BreakpointBlockDrawnThickOnceFetchedPerFrame) {
  program_ =
      "G90 G17\n"
      "G0 X0. Y0. Z5.\n"
      "G1 Z-1. F100.\n"
      "G1 X50. Y0.\n"
      "G1 X50. Y30.\n"
      "G2 X30. Y50. R20.\n"
      "G0 Z5.\n"
      "G0 X0. Y0.\n"
      "M30\n";
  Open();
  plot_->butXYClick();
  const Counts before = Count(Grab("bp_none"));
  int calls = 0;
  plot_->breakpointSource = [&calls] {
    ++calls;
    return std::vector<int>{3};  // "G1 X50. Y0."
  };
  const QImage img = Grab("breakpoint");
  const Counts c = Count(img);
  // The arc alone has dozens of moves: one fetch a frame, not one a move.
  EXPECT_GE(calls, 1);
  EXPECT_LE(calls, 4);
  EXPECT_GT(c.highlight, before.highlight + 300);  // 4 pixels wide along X 0-50
  EXPECT_LT(c.feed, before.feed);
  // Only the marked block: the X50 line's middle is thick, the arc is not.
  const QPoint mid = PixelOf(plot_->view, 25, 0), arc = PixelOf(plot_->view, 44.14, 44.14);
  auto isHighlight = [](QRgb p) { return qRed(p) < 60 && qGreen(p) > 100 && qGreen(p) < 160 && qBlue(p) < 60; };
  EXPECT_GE(CountNear(img, mid.x(), mid.y(), 3, isHighlight), 12);
  EXPECT_EQ(CountNear(img, arc.x(), arc.y(), 3, isHighlight), 0);
}

TEST_F(BPlotGl, RotaryAxisMarkerAndTurnedAxes) {
  ASSERT_TRUE(reg_->CreateKey("\\Software\\tessik10\\Backplot"));
  ASSERT_TRUE(reg_->WriteDword("\\Software\\tessik10\\Backplot", "AAxisYN", 1));
  program_ =
      "G90 G17\n"
      "G0 X0. Y0. Z5.\n"
      "G1 Z0. F100.\n"
      "G1 X40. Y0.\n"
      "G0 A90.\n"
      "G1 X40. Y20.\n"
      "G0 A45.\n"
      "G1 X0. Y20.\n"
      "M30\n";
  Open();
  ASSERT_TRUE(plot_->settings.aAxisYN);
  EXPECT_NE(plot_->data.aRange, 0);
  plot_->view.rot[0] = -60, plot_->view.rot[1] = 0, plot_->view.rot[2] = -30;
  plot_->butZoom100Click();
  auto count = [](const QImage& img, bool (*is)(QRgb)) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += is(img.pixel(x, y));
    return n;
  };
  auto markerGrey = [](QRgb p) { return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 60 && qRed(p) < 90; };
  auto axisGreen = [](QRgb p) { return qRed(p) < 40 && qGreen(p) > 220 && qBlue(p) < 40; };
  plot_->showFlags |= show::RotaryBlocks;
  plot_->ApplyShowFlags();
  const QImage turned = Grab("rotary");
  EXPECT_GT(count(turned, markerGrey), 30);  // the dashed A axis line
  plot_->showFlags &= ~show::RotaryBlocks;
  plot_->ApplyShowFlags();
  const QImage plain = Grab("rotary_plain");
  EXPECT_GT(count(turned, axisGreen), count(plain, axisGreen) + 10);  // the turned frame's Y axis
  EXPECT_GT(count(plain, markerGrey), 30);
}

TEST_F(BPlotGl, ReplayLimitDrawsUpToTheStepWithTheTool) {
  program_ =
      "G90 G17\n"
      "G0 X0. Y0. Z5.\n"
      "G1 Z-1. F100.\n"
      "G1 X50. Y0.\n"
      "G1 X50. Y30.\n"
      "G2 X30. Y50. R20.\n"
      "M30\n";
  Open();
  plot_->butXYClick();
  plot_->showFlags |= show::ToolSymbol;
  plot_->ApplyShowFlags();
  const int step = plot_->data.points[2].StepNo;  // the move to X50
  plot_->glView->SetReplay(&plot_->data, step);
  const QImage img = Grab("replay");
  auto isHighlight = [](QRgb p) { return qRed(p) < 60 && qGreen(p) > 100 && qGreen(p) < 160 && qBlue(p) < 60; };
  const QPoint tool = PixelOf(plot_->view, 50, 0), arc = PixelOf(plot_->view, 44.14, 44.14),
               side = PixelOf(plot_->view, 50, 15);
  // Without tool data the tool is a small sphere in the highlight colour.
  EXPECT_GT(CountNear(img, tool.x(), tool.y(), 6, isHighlight), 8);
  EXPECT_EQ(CountNear(img, arc.x(), arc.y(), 4, IsFeedBlue), 0);
  EXPECT_EQ(CountNear(img, side.x(), side.y(), 4, IsFeedBlue), 0);
  EXPECT_EQ(plot_->glView->LastDrawnPoint(), 1);  // the move from point 1 to point 2
  EXPECT_GT(plot_->glView->DrawnStep(), step);
  plot_->glView->SetReplay(nullptr, 0);
  const QImage all = Grab("replay_off");
  EXPECT_GT(CountNear(all, side.x(), side.y(), 4, IsFeedBlue), 0);
  EXPECT_EQ(CountNear(all, tool.x(), tool.y(), 6, isHighlight), 0);
}

// A big plot splits its lines over helper threads, each drawing into a layer
// of its own; laid over in order, the layers must give the very picture one
// draw gives, where lines of different colours cross and overlap: the moves
// (flat, a colour a move) and the two-coloured tool-axis lines (smooth).
TEST_F(BPlotGl, LinesSplitOverHelpersGiveTheSamePicture) {
  std::string moves = "G90 G17\nG0 X0 Y0 Z0\nG1 F100\n", axes = "FEDRAT/IPM,20\n";
  for (int i = 0; i < 300; ++i) {
    const double a = i * 2.4, b = a + 1.1;
    char line[200];
    std::snprintf(line, sizeof line, "G1 X%.3f Y%.3f Z%.3f\nG%d X%.3f Y%.3f R50\n", 50 * std::cos(a),
                  50 * std::sin(a), -(i % 7) * 0.5, i % 2 ? 2 : 3, 50 * std::cos(b), 50 * std::sin(b));
    moves += line;
    std::snprintf(line, sizeof line, "GOTO/%.3f,%.3f,%.3f,%.3f,%.3f,0.8\n", 20 * std::cos(a), 20 * std::sin(a),
                  (i % 5) * 1.0, 0.6 * std::cos(b), 0.6 * std::sin(b));
    axes += line;
  }
  moves += "M30\n";
  axes += "FINI\n";
  auto trigger = [this](const char* name) {
    QAction* a = plot_->findChild<QAction*>(QString::fromUtf8(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  };
  struct View {
    const char* name;
    std::function<void()> command;
    bool replay = false;
  };
  const View views[] = {
      {"xy", [&] { trigger("butXY"); }},
      {"zoomed", [&] { trigger("butZoomIn"), trigger("butZoomIn"); }},
      {"xyz", [&] { trigger("butXYZ"); }},
      {"turned", [&] { plot_->RotateBy(2, 33); }},
      {"replay", [] {}, true},
  };
  for (int apt = 0; apt < 2; ++apt) {
    program_ = apt ? axes : moves;
    docType_ = apt ? 2 : 0;
    Open();
    if (apt) {
      plot_->showFlags |= show::ToolAxis;
      plot_->ApplyShowFlags();
    } else {
      plot_->comboColorChange->setCurrentIndex(kColorArcs);
    }
    for (const View& v : views) {
      const std::string name = std::string(apt ? "axes_" : "moves_") + v.name;
      SCOPED_TRACE(name);
      v.command();
      plot_->glView->SetReplay(v.replay ? &plot_->data : nullptr, v.replay ? plot_->data.points[201].StepNo : 0);
      plot_->glView->SetLineLayers(0, 1);
      const QImage one = Grab((name + "_one").c_str());
      EXPECT_EQ(plot_->glView->LineLayerHelpers(), 0);
      plot_->glView->SetLineLayers(3, 1);
      const QImage split = Grab((name + "_split").c_str());
      ASSERT_EQ(plot_->glView->LineLayerHelpers(), 3);
      const Counts c = Count(split);
      EXPECT_GT(c.feed, 500);
      EXPECT_GT(c.highlight, 200);
      EXPECT_TRUE(one == split);
    }
  }
  plot_->glView->SetReplay(nullptr, 0);
  // The panel in another window gets a new context, and helpers again.
  QWidget* parent = plot_->glView->parentWidget();
  plot_->glView->setParent(nullptr);
  plot_->glView->show();
  Grab("alone");
  EXPECT_EQ(plot_->glView->LineLayerHelpers(), 3);
  plot_->glView->setParent(parent);
}

// The rapid moves' dashes as the view drew them before: a texture
// coordinate per vertex, 0 at the start, the move's length on screen along
// its major axis / 32 at the end.
void DashCoords(const std::vector<float>& vertices, size_t pairs, const Mat4& mvp, double width, double height,
                     std::vector<float>& coords) {
  pairs = std::min(pairs, vertices.size() / 6);
  coords.resize(pairs * 2);
  const double period = 16.0 * kRapidStippleFactor;
  auto window = [&](const float* v, double& x, double& y) {
    const double cx = mvp[0] * v[0] + mvp[4] * v[1] + mvp[8] * v[2] + mvp[12];
    const double cy = mvp[1] * v[0] + mvp[5] * v[1] + mvp[9] * v[2] + mvp[13];
    const double cw = mvp[3] * v[0] + mvp[7] * v[1] + mvp[11] * v[2] + mvp[15];
    const double iw = cw != 0 ? 1 / cw : 1;
    x = (cx * iw + 1) * 0.5 * width;
    y = (cy * iw + 1) * 0.5 * height;
  };
  for (size_t k = 0; k < pairs; ++k) {
    double x0, y0, x1, y1;
    window(&vertices[k * 6], x0, y0);
    window(&vertices[k * 6 + 3], x1, y1);
    const double len = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
    coords[k * 2] = 0;
    coords[k * 2 + 1] = std::isfinite(len) ? static_cast<float>(len / period) : 0.0f;
  }
}

// The moves drawn as OpenGL draws the lines through every point of the
// plot, with the view's projection: lines in their colours, then the rapid
// moves dashed. The picture the moves gave before they were drawn by detail.
QImage EveryPointPicture(const SceneArrays& scene, const PlotView& view, uint32_t background, bool rapids,
                         QSize size) {
  QOpenGLContext* before = QOpenGLContext::currentContext();
  QSurface* beforeSurface = before ? before->surface() : nullptr;
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  QOffscreenSurface surface;
  surface.setFormat(format);
  surface.create();
  QOpenGLContext context;
  context.setFormat(format);
  QImage out;
  if (context.create() && context.makeCurrent(&surface)) {
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&context);
    QOpenGLFramebufferObject fbo(size);
    fbo.bind();
    gl->glViewport(0, 0, size.width(), size.height());
    const Rgb bg = ColorFromWin(background);
    gl->glClearColor(bg.r, bg.g, bg.b, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    const double a = view.Aspect();
    gl->glOrtho(view.volume[0] * a, view.volume[1] * a, view.volume[2], view.volume[3], view.volume[4], view.volume[5]);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
    gl->glTranslated(view.pan[0], view.pan[1], view.pan[2]);
    gl->glRotated(view.rot[0], 1, 0, 0);
    gl->glRotated(view.rot[1], 0, 1, 0);
    gl->glRotated(view.rot[2], 0, 0, 1);
    gl->glShadeModel(GL_FLAT);
    gl->glLineWidth(1);
    const ExpandedScene x = ExpandScene(scene);
    auto lines = [&](const std::vector<float>& v, const std::vector<uint32_t>& c, const std::vector<float>* dash) {
      gl->glBegin(GL_LINES);
      for (size_t k = 0; k < v.size() / 6; ++k)
        for (int end = 0; end < 2; ++end) {
          const uint32_t col = c[k * 2 + 1];
          gl->glColor3ub(col & 0xFF, (col >> 8) & 0xFF, (col >> 16) & 0xFF);
          if (dash) gl->glTexCoord1f((*dash)[k * 2 + end]);
          gl->glVertex3fv(&v[k * 6 + end * 3]);
        }
      gl->glEnd();
    };
    lines(x.arrays.lines, x.arrays.lineColors, nullptr);
    // Rapid moves dashed by an alpha texture whose coordinate runs over the
    // move's length on screen.
    GLubyte dashes[16];
    for (int i = 0; i < 16; ++i) dashes[i] = ((kRapidStipple >> i) & 1) ? 255 : 0;
    GLuint texture = 0;
    gl->glGenTextures(1, &texture);
    gl->glBindTexture(GL_TEXTURE_1D, texture);
    gl->glTexImage1D(GL_TEXTURE_1D, 0, GL_ALPHA, 16, 0, GL_ALPHA, GL_UNSIGNED_BYTE, dashes);
    gl->glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl->glEnable(GL_TEXTURE_1D);
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl->glEnable(GL_ALPHA_TEST);
    gl->glAlphaFunc(GL_GREATER, 0.5f);
    double projection[16], modelView[16];
    gl->glGetDoublev(GL_PROJECTION_MATRIX, projection);
    gl->glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    Mat4 p, m;
    std::copy(projection, projection + 16, p.begin());
    std::copy(modelView, modelView + 16, m.begin());
    std::vector<float> coords;
    DashCoords(x.arrays.rapids, x.arrays.RapidCount(), MultiplyMatrix(p, m), size.width(), size.height(), coords);
    if (rapids) lines(x.arrays.rapids, x.arrays.rapidColors, &coords);
    gl->glDisable(GL_ALPHA_TEST);
    gl->glDisable(GL_TEXTURE_1D);
    gl->glDeleteTextures(1, &texture);
    gl->glFinish();
    out = fbo.toImage().convertToFormat(QImage::Format_RGB32);
    fbo.release();
    context.doneCurrent();
  }
  if (before && beforeSurface) before->makeCurrent(beforeSurface);
  return out;
}

// Pixels of `a` (other than the background) with no pixel of their colour
// within one pixel in `b`. The outermost pixels are left out: what matches
// them may lie just outside the picture.
int Unmatched(const QImage& a, const QImage& b, QRgb background) {
  int n = 0;
  for (int y = 1; y + 1 < a.height(); ++y)
    for (int x = 1; x + 1 < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      if (p == background) continue;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          found = u >= 0 && v >= 0 && u < b.width() && v < b.height() && b.pixel(u, v) == p;
        }
      n += !found;
    }
  return n;
}

// A program of arcs of every size (tiny to larger than the field, by R and by
// I J, flat and helical), lines with and without Z and rapids over a field of
// 100 x 60 mm: fitted in and zoomed in 16 times, the moves drawn by detail
// show the lines through every point of the plot within a pixel, colour for
// colour.
TEST_F(BPlotGl, MovesDrawnByDetailShowTheLinesThroughEveryPointWithinAPixel) {
  std::string text = "G90 G17 G21\nG0 X50. Y30. Z5.\nG1 Z-1. F300.\n";
  double x = 50, y = 30, heading = 0;
  unsigned seed = 7;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (next() % 10000) / 10000.0; };
  const double radii[] = {0.05, 0.4, 3, 20, 120};
  char line[200];
  for (int i = 0; i < 2500; ++i) {
    const int kind = static_cast<int>(next() % 10);
    if (x < 5 || x > 95 || y < 5 || y > 55) heading = std::atan2(30 - y, 50 - x);
    if (kind == 0) {
      x = std::clamp(x + uniform(-15, 15), 0.0, 100.0), y = std::clamp(y + uniform(-15, 15), 0.0, 60.0);
      std::snprintf(line, sizeof line, "N%d G0 X%.3f Y%.3f\n", i, x, y);
    } else if (kind < 6) {
      heading += uniform(-0.8, 0.8);
      const double len = uniform(0.2, 6);
      x += len * std::cos(heading), y += len * std::sin(heading);
      std::snprintf(line, sizeof line, "N%d G1 X%.3f Y%.3f Z%.3f F500.\n", i, x, y, -uniform(0, 3));
    } else {
      const double r = radii[next() % 5] * uniform(0.8, 1.2), sweep = uniform(0.05, 3.1);
      const bool ccw = next() % 2 == 0;
      const double side = ccw ? M_PI / 2 : -M_PI / 2;
      const double cx = x + r * std::cos(heading + side), cy = y + r * std::sin(heading + side);
      const double a1 = std::atan2(y - cy, x - cx) + (ccw ? sweep : -sweep);
      const double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
      if (kind % 2)
        std::snprintf(line, sizeof line, "N%d G%d X%.4f Y%.4f R%.4f\n", i, ccw ? 3 : 2, ex, ey, r);
      else
        std::snprintf(line, sizeof line, "N%d G%d X%.4f Y%.4f Z%.3f I%.4f J%.4f\n", i, ccw ? 3 : 2, ex, ey,
                      -uniform(0, 3), cx - x, cy - y);
      heading += ccw ? sweep : -sweep;
      x = ex, y = ey;
    }
    text += line;
  }
  program_ = text + "M30\n";
  Open();
  ASSERT_GT(plot_->glView->Scene().arcs.size(), 500u);
  const QRgb background = qRgb(255, 255, 255);
  struct Zoom {
    const char* name;
    std::function<void()> command;
  };
  const Zoom zooms[] = {
      {"fit", [&] { plot_->findChild<QAction*>(QStringLiteral("butZoom100"))->trigger(); }},
      {"zoomed16", [&] { plot_->ZoomBy(1.0 / 16); }},
      {"turned", [&] { plot_->RotateBy(0, -50), plot_->RotateBy(2, 20); }},
  };
  // The feed moves alone, then with the rapid moves dashed over them.
  for (const bool rapids : {false, true}) {
    plot_->showFlags = rapids ? show::Rapids : 0;
    plot_->ApplyShowFlags();
    for (const Zoom& z : zooms) {
      const std::string name = std::string(rapids ? "detail_rapids_" : "detail_") + z.name;
      SCOPED_TRACE(name);
      z.command();
      const QImage drawn = Grab(name.c_str());
      const QImage every =
          EveryPointPicture(plot_->glView->Scene(), plot_->view, plot_->settings.colorBG, rapids, drawn.size());
      if (const QByteArray dir = qgetenv("TESSIK_GRAB_DIR"); !dir.isEmpty())
        every.save(QString::fromLocal8Bit(dir) + QString("/bplot_every_%1.png").arg(QString::fromStdString(name)));
      ASSERT_EQ(every.size(), drawn.size());
      int inked = 0;
      for (int yy = 0; yy < drawn.height(); ++yy)
        for (int xx = 0; xx < drawn.width(); ++xx) inked += drawn.pixel(xx, yy) != background;
      EXPECT_GT(inked, 2000);
      if (!rapids) {
        EXPECT_EQ(Unmatched(drawn, every, background), 0);
        EXPECT_EQ(Unmatched(every, drawn, background), 0);
      } else {
        // Where a dashed rapid move crosses a line a pixel away from where
        // the other picture has it, a pixel can differ in colour from all
        // around it there: a handful, never more than 1 in 2,000.
        EXPECT_LE(Unmatched(drawn, every, background), inked / 2000);
        EXPECT_LE(Unmatched(every, drawn, background), inked / 2000);
      }
    }
    plot_->view.rot[0] = plot_->view.rot[1] = plot_->view.rot[2] = 0;
  }
}

TEST_F(BPlotGl, WireEdmDrawsTheWireAndTheUpperGuide) {
  program_ =
      "G90 G17\n"
      "G0 X0. Y0.\n"
      "G1 X20. Y0. U2. V0. F10.\n"
      "G1 X20. Y20. U2. V2.\n"
      "G1 X0. Y20. U0. V2.\n"
      "M30\n";
  Open();
  ASSERT_EQ(plot_->cBoxMachType->currentIndex(), kWireEdm);
  plot_->showFlags |= show::Axis;
  plot_->ApplyShowFlags();
  plot_->view.rot[0] = -60, plot_->view.rot[1] = 0, plot_->view.rot[2] = -30;
  plot_->butZoom100Click();
  auto isHighlight = [](QRgb p) { return qRed(p) < 60 && qGreen(p) > 100 && qGreen(p) < 160 && qBlue(p) < 60; };
  const QImage img = Grab("edm");
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += isHighlight(img.pixel(x, y));
  EXPECT_GT(n, 100);  // the upper guide's path
}

// Replay steps draw up to the block reached, as the window's read-back says;
// Shift+click picks the move under the cursor into the move-data window.
TEST_F(BPlotGl, ReplayStepsAndShiftClickPick) {
  program_ =
      "G90 G17\n"
      "G0 X0. Y0. Z5.\n"
      "G1 Z-1. F100.\n"
      "G1 X50. Y0. S900\n"
      "G1 X50. Y30.\n"
      "M30\n";
  Open();
  plot_->butXYClick();
  for (int i = 0; i < 3; ++i) plot_->butNextBlockClick();
  Grab("replay_steps");
  EXPECT_EQ(plot_->glView->LastDrawnPoint(), plot_->LastDrawnPoint);
  EXPECT_EQ(plot_->glView->DrawnStep(), plot_->DrawnStep);

  const double mid[3] = {25, 0, -1};
  double px = 0, py = 0;
  ASSERT_TRUE(ModelToScreen(plot_->view, mid, px, py));
  const QPointF at(px, py + 1);
  QMouseEvent press(QEvent::MouseButtonPress, at, plot_->glView->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::ShiftModifier);
  QApplication::sendEvent(plot_->glView, &press);
  TBPlotShowData* w = TBPlotShowData::BPlotShowData;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->lblCoords->text(), "X: 50.0000,  Y: 0.0000  Z: -1.0000");
  EXPECT_EQ(w->lblSSpd->text(), "900.0");
  // A move past the replay position is not there to pick.
  const double side[3] = {50, 15, -1};
  ASSERT_TRUE(ModelToScreen(plot_->view, side, px, py));
  w->lblCoords->clear();
  QMouseEvent press2(QEvent::MouseButtonPress, QPointF(px, py), plot_->glView->mapToGlobal(QPointF(px, py)),
                     Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(plot_->glView, &press2);
  EXPECT_EQ(w->lblCoords->text(), "");
}

// The second program is drawn in the overlay colour, half-way between the
// feed colour and the background at first; hidden it is not drawn, and the
// slider at its end gives it the background colour.
TEST_F(BPlotGl, OverplotDrawsTheSecondProgramInTheOverlayColour) {
  const std::string second = "G0 X-40 Y0 Z5\nG1 Z-1 F100\nG1 X-40 Y40\nG1 X-10 Y40\nM30\n";
  plot_->chooseOverplot = [&second]() -> std::optional<TBPlot::OverplotChoice> {
    return TBPlot::OverplotChoice{[&second](PlotDocument& d, interp::TextLineSource& lines) {
                                    lines.SetText(std::string_view(second));
                                    d.docType = 0;
                                    return true;
                                  },
                                  "second.nc"};
  };
  auto isOverlay = [](QRgb p) {
    return qRed(p) > 100 && qRed(p) < 160 && qGreen(p) > 100 && qGreen(p) < 160 && qBlue(p) > 200;
  };
  auto count = [](const QImage& img, auto test) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += test(img.pixel(x, y));
    return n;
  };
  EXPECT_EQ(count(Grab("overplot_none"), isOverlay), 0);
  plot_->butOverPlot->trigger();
  ASSERT_TRUE(plot_->OverplotShown);
  plot_->butZoom100Click();
  const QImage shown = Grab("overplot_shown");
  EXPECT_GT(count(shown, isOverlay), 100);
  EXPECT_GT(Count(shown).feed, 100);  // the first program keeps the feed colour
  plot_->trackColor->setValue(plot_->trackColor->maximum());
  EXPECT_EQ(count(Grab("overplot_background"), isOverlay), 0);
  plot_->trackColor->setValue(127);
  plot_->butOverPlot->trigger();
  ASSERT_FALSE(plot_->OverplotShown);
  const QImage hidden = Grab("overplot_hidden");
  EXPECT_EQ(count(hidden, isOverlay), 0);
  EXPECT_GT(Count(hidden).feed, 100);
}

// ---- printing

// Standard output of a tool (empty when it cannot run).
QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The picture printed on the page of `pdf` (the first image in it).
QImage PrintedImage(const QString& pdf) {
  const QString base = pdf + QStringLiteral("_img");
  RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QStringLiteral("1"), pdf, base});
  return QImage(base + QStringLiteral("-000.png"));
}

// The page size in points from pdfinfo, (0, 0) when unknown.
QSizeF PageSize(const QString& pdf) {
  const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
  return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

class BPlotPrint : public BPlotGl {
 protected:
  // Prints through the print dialog answered with a PDF file; the file's path.
  QString Print(const char* name) {
    const QString pdf = QDir::tempPath() + QStringLiteral("/bplot_print_%1_%2.pdf").arg(name).arg(QCoreApplication::applicationPid());
    QFile::remove(pdf);
    prompter_.pickPrinter(pdf.toStdString());
    plot_->butPrintPlot->trigger();
    return pdf;
  }
  void SetUp() override {
    // The printed page is read back with poppler's tools.
    for (const char* tool : {"pdfimages", "pdfinfo"}) ASSERT_TRUE(testneeds::Program(tool, "poppler-utils"));
    BPlotGl::SetUp();
  }
  platform::ScriptedPrompter prompter_;
  platform::ScopedPrompter use_{prompter_};
};

TEST_F(BPlotPrint, PrintsThePanelPictureOnOnePageWithTheHeader) {
  plot_->butXYClick();
  plot_->PlotCaption = "PART.NC";
  plot_->settings.plotFName = true;
  plot_->settings.plotDate = true;
  // In the middle of a replay the whole program is printed all the same.
  plot_->butNextBlockClick();
  plot_->butNextBlockClick();
  const QString pdf = Print("header");
  ASSERT_TRUE(QFile::exists(pdf));
  ASSERT_EQ(prompter_.shown().size(), 1u);
  EXPECT_EQ(prompter_.last().kind, platform::ShownPrompt::Kind::Print);
  const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Backplotter Output")))) << info.toStdString();
  const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("PART\\.NC\\s+\\S+")))) << text.toStdString();
  const QSizeF size = PageSize(pdf);
  EXPECT_LT(size.width(), size.height());  // portrait
  // A quarter of the printer's 1200 dots per inch across the printable width.
  const QImage page = PrintedImage(pdf);
  ASSERT_FALSE(page.isNull());
  EXPECT_NEAR(page.width(), size.width() / 72 * 300, size.width() / 72 * 300 * 0.15);
  const Counts printed = Count(page);
  EXPECT_GT(printed.feed, 100);
  EXPECT_GT(printed.rapid, 10);
  // The panel's proportions: the path's bounding box keeps its shape (the
  // program spans 50 x 50 and the arc; compare with the panel).
  auto extent = [](const QImage& img, double& w, double& h) {
    int x0 = img.width(), x1 = -1, y0 = img.height(), y1 = -1;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (IsFeedBlue(img.pixel(x, y))) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    w = x1 - x0, h = y1 - y0;
  };
  plot_->glView->SetReplay(nullptr, 0);
  const QImage screen = Grab("print_screen");
  double sw = 0, sh = 0, pw = 0, ph = 0;
  extent(screen, sw, sh);
  extent(page, pw, ph);
  ASSERT_GT(sh, 0);
  ASSERT_GT(ph, 0);
  EXPECT_NEAR(pw / ph, sw / sh, 0.1 * sw / sh);
  // The panel draws as before: its own context is current again.
  EXPECT_GT(Count(Grab("after_print")).feed, 100);

  // After "Clear the display" the page still shows the whole program.
  for (int i = 0; i < 3; ++i) plot_->butNextBlockClick();  // past the feed move to X50
  plot_->butClear1->trigger();
  ASSERT_GT(plot_->FirstDrawnPoint, 2);
  EXPECT_LT(Count(Grab("cleared")).feed, Count(screen).feed);
  EXPECT_EQ(Count(PrintedImage(Print("cleared"))).feed, printed.feed);
}

TEST_F(BPlotPrint, LandscapeAndCancel) {
  plot_->settings.landscape = true;
  const QString pdf = Print("landscape");
  const QSizeF size = PageSize(pdf);
  EXPECT_GT(size.width(), size.height());
  EXPECT_GT(Count(PrintedImage(pdf)).feed, 100);
  // No header asked for: no text on the page.
  EXPECT_TRUE(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).trimmed().isEmpty());

  // Cancel: the printer (here the system's default) gets nothing, and no
  // message follows the dialog.
  prompter_.clear();
  prompter_.cancelDialog();
  plot_->butPrintPlot->trigger();
  ASSERT_EQ(prompter_.shown().size(), 1u);
  EXPECT_EQ(prompter_.last().kind, platform::ShownPrompt::Kind::Print);
  EXPECT_EQ(prompter_.pending(), 0u);
}

// The off-screen picture shows what the panel shows, at any size.
TEST_F(BPlotPrint, RenderedImageShowsThePath) {
  plot_->butXYClick();
  PlotRenderOptions o;
  o.background = plot_->settings.colorBG;
  o.showFlags = plot_->showFlags;
  std::string error;
  const QImage img = RenderPlotImage(plot_->glView->Scene(), plot_->view, o, 900, 600, error);
  ASSERT_FALSE(img.isNull()) << error;
  EXPECT_EQ(img.size(), QSize(900, 600));
  const Counts c = Count(img);
  EXPECT_GT(c.feed, 150);
  EXPECT_GT(c.rapid, 10);
  EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::white));
  EXPECT_TRUE(RenderPlotImage(plot_->glView->Scene(), plot_->view, o, 0, 600, error).isNull());
  EXPECT_FALSE(error.empty());
}

}  // namespace
