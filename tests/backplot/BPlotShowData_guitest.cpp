// The move-data window, without OpenGL: made by the first shown move and
// refreshed by the next, its texts and lamps, the tool image it sets, the
// narrow form of lathe and wire machines, and its close.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <tuple>

#include "BPlotTestStore.h"
#include "backplot/frmBPlot.h"
#include "backplot/frmBPlotShowData.h"

using namespace backplot;

namespace {

// Points: 0 rapid start, 1 T7 S1200 feed move, 2 G91 move, 3 end marker.
const char* kLines[] = {"G0 X0. Y0. Z0.", "G1 X10. F50. S1200 T7", "G91 Y5.", "M30"};

class BPlotShowDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string text;
    for (const char* l : kLines) text += std::string(l) + "\n";
    plot_ = new TBPlot(
        test::ProgramSource(text),
        ts_.store);
    plot_->gotoDocumentLine = [this](int line) {
      caret_.push_back(line);
      return true;
    };
    plot_->documentLineCount = [] { return 4; };
    plot_->documentLineText = [](int line) { return std::string(kLines[line]); };
    plot_->setToolImage = [this](double t, double d, double type) { stored_.emplace_back(t, d, type); };
    plot_->FormShow();
    plot_->show();
  }
  void TearDown() override {
    plot_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TBPlotShowData::BPlotShowData, nullptr);  // it goes with the backplotter
  }
  bool Lit(QLabel* lamp) const { return lamp->palette().color(QPalette::Window) == QColor(255, 255, 0); }

  test::TestStore ts_{"bpshow_"};
  TBPlot* plot_ = nullptr;
  std::vector<int> caret_;
  std::vector<std::tuple<double, double, double>> stored_;
};

TEST_F(BPlotShowDataTest, ShowsTheMoveAndSetsItsToolImage) {
  plot_->cBoxMachType->setCurrentIndex(kMill);
  plot_->ShowMoveData(1);
  TBPlotShowData* w = TBPlotShowData::BPlotShowData;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->width(), 760);
  EXPECT_FALSE(w->panTool->isHidden());
  EXPECT_EQ(w->lblBlock->text(), "G1 X10. F50. S1200 T7");
  EXPECT_EQ(w->lblCoords->text(), "X: 10.0000,  Y: 0.0000  Z: 0.0000");
  EXPECT_EQ(w->lblFRate->text(), "50.0000");
  EXPECT_EQ(w->lblSSpd->text(), "1200.0");
  EXPECT_EQ(w->lblToolNo->text(), "7       ");
  EXPECT_EQ(w->picture, 0);
  EXPECT_FALSE(Lit(w->lightG91));
  EXPECT_TRUE(w->cmdSetToolSize->isEnabled());
  EXPECT_EQ(caret_, (std::vector<int>{1}));

  // "Set": diameter and shape for the move's tool; no number removes it.
  w->txtToolDia->setText("0.5");
  w->rbBallEM->setChecked(true);
  w->cmdSetToolSize->click();
  ASSERT_EQ(stored_.size(), 1u);
  EXPECT_EQ(stored_[0], std::make_tuple(7.0, 0.5, 1.0));
  EXPECT_TRUE(plot_->ToolImagesChanged);
  w->txtToolDia->clear();
  w->cmdSetToolSize->click();
  EXPECT_EQ(stored_.back(), std::make_tuple(7.0, 0.0, 1.0));

  // The next move refreshes the same window; a block in the last two lines
  // leaves the caret where it is.
  w->BPDataTimer1->stop();
  plot_->ShowMoveData(2);
  EXPECT_EQ(TBPlotShowData::BPlotShowData, w);
  EXPECT_TRUE(w->BPDataTimer1->isActive());
  EXPECT_EQ(w->BPDataTimer1->interval(), 90000);
  EXPECT_TRUE(Lit(w->lightG91));
  EXPECT_EQ(w->lblBlock->text(), "G91 Y5.");
  EXPECT_EQ(caret_.size(), 1u);
  plot_->ShowMoveData(99);  // no such move: nothing changes
  EXPECT_EQ(w->lblBlock->text(), "G91 Y5.");

  w->cmdClose->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TBPlotShowData::BPlotShowData, nullptr);
}

TEST_F(BPlotShowDataTest, LatheFormHasNoToolPanel) {
  plot_->cBoxMachType->setCurrentIndex(kLathe);
  plot_->ShowMoveData(1);
  TBPlotShowData* w = TBPlotShowData::BPlotShowData;
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->panTool->isHidden());
  EXPECT_EQ(w->width(), 464);
  EXPECT_EQ(w->cmdClose->x(), 464 - w->cmdClose->width() - 10);
}

}  // namespace
