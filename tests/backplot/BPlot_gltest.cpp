// The backplotter window under a real display: the picture of a small program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWindow>

#include "backplot/frmBPlot.h"
#include "backplot/qt/PlotGLView.h"
#include "platform/Registry.h"

using namespace backplot;

namespace {

void Wait(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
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
    qputenv("XDG_CONFIG_HOME", QByteArray("/tmp/bplot_gltest_cfg"));
    reg_ = std::make_unique<platform::Registry>("/tmp/bplot_gltest_registry");
    reg_->DeleteKey("\\Software\\tessik10\\Backplot");
    BackplotStore store;
    store.registry = reg_.get();
    store.keyPath = "\\Software\\tessik10\\Backplot";
    plot_ = new TBPlot(
        [](PlotDocument& d, interp::TextLineSource& lines) {
          lines.SetText(std::string_view(kProgram));
          d.docType = 0;
          return true;
        },
        store);
    plot_->FormShow();
    plot_->show();
    QElapsedTimer t;
    t.start();
    while (!(plot_->windowHandle() && plot_->windowHandle()->isExposed()) && t.elapsed() < 5000) Wait(10);
    ASSERT_TRUE(plot_->windowHandle()->isExposed());
    Wait(100);
  }
  void TearDown() override { delete plot_; }
  QImage Grab(const char* name) {
    plot_->glView->update();
    Wait(50);
    QImage img = plot_->glView->grabFramebuffer();
    img.save(QString("/tmp/bplot_%1.png").arg(name));
    return img;
  }

  std::unique_ptr<platform::Registry> reg_;
  TBPlot* plot_ = nullptr;
};

TEST_F(BPlotGl, DrawsFeedRapidsAndFits) {
  ASSERT_NE(plot_->glView, nullptr);
  EXPECT_EQ(plot_->cBoxMachType->currentIndex(), kMill);
  plot_->butXYClick();
  const QImage img = Grab("xy");
  plot_->grab().save(QStringLiteral("/tmp/bplot_window.png"));  // the whole window, to look at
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
  Wait(50);
  EXPECT_TRUE(plot_->staticInfo1->text().startsWith(" X: ")) << plot_->staticInfo1->text().toStdString();
}

}  // namespace
