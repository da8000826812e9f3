// Replay in the backplotter window, without OpenGL: the step buttons and
// keys, the timer at its speeds, pause, the jumps, the tool list, and what
// each step shows (lights, panels, coordinate display, the editor's caret).
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "BPlotTestStore.h"
#include "backplot/frmBPlot.h"
#include "support/QtWait.h"

using namespace backplot;

namespace {

// One round of the events that are pending (the demo's steps come one a round).
void OneRound() { QCoreApplication::processEvents(); }

// Blocks (lines from 1): 1 rapid, 2 T1, 3-4 feed, 5 M01, 6 S500, 7 comment,
// 8 T2, 9 G91, 10 G41, 11 M30. Steps 1-10 are blocks 1-6 and 8-11.
const char* kProgram =
    "G0 X0. Y0. Z10.\nT1\nG1 Z-1. F100.\nX10.\nM01\nX20. S500\n(comment)\nT2\nG91 Y10.\nG90 G41 X30.\nM30\n";

class BPlotReplay : public ::testing::Test {
 protected:
  void SetUp() override { Open(kProgram); }
  void Open(std::string text) {
    plot_ = new TBPlot(
        test::ProgramSource(text),
        store_);
    plot_->gotoDocumentLine = [this](int line) {
      lines_.push_back(line);
      return true;
    };
    plot_->breakpointSource = [this] { return marks_; };
    plot_->FormShow();
    plot_->show();
  }
  void TearDown() override {
    if (plot_) {
      plot_->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  bool Lit(int panel) const { return plot_->statusPanels[panel]->palette().color(QPalette::Window) == QColor(255, 255, 0); }
  QString Panel(int i) const { return plot_->statusPanels[i]->text(); }
  void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier, QWidget* to = nullptr) {
    QTest::keyClick(to ? to : plot_->comboTools, static_cast<Qt::Key>(key), m);
  }

  test::TestStore ts_{"bpreplay_"};
  BackplotStore& store_ = ts_.store;
  TBPlot* plot_ = nullptr;
  std::vector<int> lines_;
  std::vector<int> marks_;
};

TEST_F(BPlotReplay, StepsShowLightsPanelsAndCaret) {
  ASSERT_EQ(plot_->data.lastStepNo, 12);
  EXPECT_FALSE(plot_->butClear1->isEnabled());
  Key(Qt::Key_Space);  // previewed: the list with the focus does not get it
  EXPECT_EQ(plot_->ReplayPos, 1);
  EXPECT_EQ(plot_->PlotLine, 0);
  EXPECT_TRUE(plot_->butClear1->isEnabled());
  Key(Qt::Key_Space, Qt::AltModifier);
  EXPECT_EQ(plot_->ReplayPos, 1);

  for (int i = 0; i < 4; ++i) plot_->butNextBlock->click();  // step 5: the M01 block
  EXPECT_EQ(plot_->ReplayPos, 5);
  EXPECT_EQ(plot_->PlotLine, 4);
  EXPECT_TRUE(Lit(4));  // Opstop
  EXPECT_EQ(Panel(5), "100.0000");
  EXPECT_EQ(Panel(7), "1       ");
  plot_->butNextBlock->click();
  EXPECT_FALSE(Lit(4));
  EXPECT_EQ(Panel(6), "500.0");

  for (int i = 0; i < 3; ++i) plot_->butNextBlock->click();  // step 9: G41
  EXPECT_EQ(plot_->PlotLine, 9);
  EXPECT_FALSE(Lit(2));
  EXPECT_TRUE(Lit(3));
  EXPECT_EQ(Panel(3), "< Radius Comp");
  EXPECT_EQ(Panel(7), "2       ");

  // Back shows the block no longer drawn: step 8 drawn, block 10 shown.
  Key(Qt::Key_Backspace);
  EXPECT_EQ(plot_->ReplayPos, 8);
  EXPECT_EQ(plot_->PlotLine, 9);
  plot_->butPrevBlock->click();
  EXPECT_EQ(plot_->ReplayPos, 7);
  EXPECT_TRUE(Lit(2));  // the G91 block shown
  // Backspace is swallowed even when the button is disabled.
  plot_->butPrevBlock->setEnabled(false);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(plot_->ReplayPos, 7);
  plot_->butPrevBlock->setEnabled(true);
  // Typing into an edit stays typing.
  plot_->barLow[0]->setEnabled(true);
  plot_->barLow[0]->setText("12");
  Key(Qt::Key_Backspace, Qt::NoModifier, plot_->barLow[0]);
  EXPECT_EQ(plot_->barLow[0]->text(), "1");
  EXPECT_EQ(plot_->ReplayPos, 7);

  // At the end the replay ends and further steps change nothing.
  plot_->ReplayRunning = true;
  for (int i = 0; i < 6; ++i) plot_->butNextBlock->click();
  EXPECT_FALSE(plot_->ReplayRunning);
  EXPECT_EQ(plot_->ReplayPos, 12);
  EXPECT_EQ(plot_->DrawnStep, 12);

  Key(Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TBPlot::BPlot, nullptr);
  plot_ = nullptr;
}

TEST_F(BPlotReplay, TimerSpeedsPauseAndResume) {
  // 40 %: 30 ms ticks run to the end of the program.
  plot_->spinReplaySpeed->setValue(40);
  EXPECT_EQ(plot_->findChild<QLabel*>("panSpinSpeedText")->text(), "40%");
  plot_->butStartReplay->trigger();
  EXPECT_TRUE(plot_->ReplayRunning);
  EXPECT_TRUE(plot_->BPTimer->isActive());
  EXPECT_EQ(plot_->BPTimer->interval(), 30);
  EXPECT_FALSE(plot_->butClear1->isEnabled());
  EXPECT_EQ(lines_.front(), -1);  // the plotted-line arrow goes first
  EXPECT_TRUE(testwait::UntilEvents([&] { return !plot_->BPTimer->isActive(); }));
  EXPECT_FALSE(plot_->ReplayRunning);
  EXPECT_EQ(plot_->ReplayPos, 11);

  // 60 %: while the timer runs only even blocks move the caret; a manual
  // step follows every block.
  plot_->butRewind->trigger();
  lines_.clear();
  plot_->spinReplaySpeed->setValue(60);
  plot_->butStartReplay->trigger();
  EXPECT_EQ(plot_->BPTimer->interval(), 1);
  EXPECT_TRUE(testwait::UntilEvents([&] { return !plot_->BPTimer->isActive(); }));
  ASSERT_FALSE(lines_.empty());
  for (int line : lines_) {
    if (line >= 0) EXPECT_EQ(line % 2, 1) << line;
  }
  plot_->butRewind->trigger();
  lines_.clear();
  plot_->butNextBlock->click();
  EXPECT_EQ(lines_, (std::vector<int>{2 - 1}));

  // 80 %: panels only, no caret and no lights.
  plot_->butRewind->trigger();
  const bool g91 = Lit(2);
  lines_.clear();
  plot_->statusPanels[7]->clear();
  plot_->spinReplaySpeed->setValue(80);
  plot_->butStartReplay->trigger();
  EXPECT_TRUE(testwait::UntilEvents([&] { return !plot_->BPTimer->isActive(); }));
  EXPECT_EQ(lines_, (std::vector<int>{-1}));
  EXPECT_EQ(Lit(2), g91);
  EXPECT_EQ(Panel(7), "2       ");

  // Pause keeps the replay running, so a new speed resumes it.
  plot_->butRewind->trigger();
  plot_->spinReplaySpeed->setValue(20);
  plot_->butStartReplay->trigger();
  EXPECT_EQ(plot_->BPTimer->interval(), 200);
  plot_->butPause->trigger();
  EXPECT_FALSE(plot_->BPTimer->isActive());
  EXPECT_TRUE(plot_->ReplayRunning);
  EXPECT_TRUE(plot_->butClear1->isEnabled());
  EXPECT_EQ(plot_->ReplayPos, 2);  // where the drawing had got to
  plot_->spinReplaySpeed->setValue(40);
  EXPECT_TRUE(plot_->BPTimer->isActive());
  EXPECT_EQ(plot_->BPTimer->interval(), 30);

  // 100 %: everything at once.
  plot_->spinReplaySpeed->setValue(100);
  EXPECT_FALSE(plot_->BPTimer->isActive());
  EXPECT_FALSE(plot_->ReplayRunning);
  EXPECT_EQ(plot_->ReplayPos, 0);
  EXPECT_EQ(plot_->PlotLine, -1);
}

TEST_F(BPlotReplay, SpeedSpinnerInSightAtTheFirstWidthSetsTheTimer) {
  // The window at its first size shows the whole step bar, the speed
  // included, also while the coordinate display fills the information line.
  ASSERT_EQ(plot_->width(), 900);
  QToolBar* bar = plot_->bars[TBPlot::kBarStep];
  auto* overflow = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
  ASSERT_NE(overflow, nullptr);
  QSpinBox* spin = plot_->spinReplaySpeed;
  auto inSight = [&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect onWindow(spin->mapTo(plot_, QPoint(0, 0)), spin->size());
    return bar->isVisible() && !overflow->isVisible() && spin->isVisible() && plot_->rect().contains(onWindow);
  };
  EXPECT_TRUE(testwait::UntilEvents(inSight));
  plot_->showItems[5]->setChecked(true);
  for (int i = 0; i < 4; ++i) plot_->butNextBlock->click();
  ASSERT_EQ(plot_->staticInfo->text(), "X: 10.0000,  Y: 0.0000  Z: -1.0000");
  EXPECT_TRUE(testwait::UntilEvents(inSight));
  EXPECT_TRUE(spin->isEnabled());

  // Three clicks on its down arrow: 40 %, and Redraw runs the 30 ms timer;
  // one on its up arrow while it runs: 60 % at once.
  plot_->butRewind->trigger();
  const QPoint down(spin->width() - 4, spin->height() - 4), up(spin->width() - 4, 3);
  for (int i = 0; i < 3; ++i) QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, down);
  EXPECT_EQ(spin->value(), 40);
  EXPECT_EQ(plot_->findChild<QLabel*>("panSpinSpeedText")->text(), "40%");
  plot_->butStartReplay->trigger();
  EXPECT_TRUE(plot_->BPTimer->isActive());
  EXPECT_EQ(plot_->BPTimer->interval(), 30);
  QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, up);
  EXPECT_EQ(spin->value(), 60);
  EXPECT_EQ(plot_->BPTimer->interval(), 1);
}

TEST_F(BPlotReplay, JumpsToolListAndCoordinates) {
  // The coordinate display: the start of the first move not drawn.
  plot_->showItems[5]->setChecked(true);
  for (int i = 0; i < 4; ++i) plot_->butNextBlock->click();
  EXPECT_EQ(plot_->staticInfo->text(), "X: 10.0000,  Y: 0.0000  Z: -1.0000");

  // Next tool change: the end of T1's section, named; the panels emptied and
  // the display left alone.
  plot_->butNextTool->trigger();
  EXPECT_EQ(plot_->ReplayPos, 6);
  EXPECT_EQ(plot_->staticInfo->text(), "T1        (block 2)");
  EXPECT_EQ(Panel(5), "");
  EXPECT_EQ(plot_->PlotLine, 6);

  // The optional stop: just before its block.
  ASSERT_TRUE(plot_->butOptStop->isEnabled());
  plot_->butRewind->trigger();
  plot_->butOptStop->trigger();
  EXPECT_EQ(plot_->ReplayPos, 4);
  EXPECT_EQ(plot_->PlotLine, 4);

  // A tool's section: drawn from its first point, the caret on its change,
  // the tool jump unavailable; rewind goes to the section's start.
  plot_->comboTools->setCurrentIndex(2);
  EXPECT_EQ(plot_->SelectedSection, 2);
  EXPECT_EQ(plot_->FirstDrawnPoint, 6);
  EXPECT_EQ(plot_->PlotLine, 7);
  EXPECT_FALSE(plot_->butNextTool->isEnabled());
  plot_->butRewind->trigger();
  EXPECT_EQ(plot_->ReplayPos, 7);
  plot_->butPrevBlock->click();
  EXPECT_EQ(plot_->ReplayPos, 7);
  // A rebuild gives the section up: the list is back at "Show All".
  plot_->butRefreshClick();
  EXPECT_EQ(plot_->SelectedSection, 0);
  EXPECT_EQ(plot_->FirstDrawnPoint, 0);
  EXPECT_EQ(plot_->ReplayPos, 0);
  EXPECT_TRUE(plot_->butNextTool->isEnabled());
  // With "Show All" chosen the position stays.
  plot_->butNextBlock->click();
  plot_->butRefreshClick();
  EXPECT_EQ(plot_->ReplayPos, 1);

  // Breakpoints: each mark in turn, then the whole plot.
  plot_->butRewind->trigger();
  EXPECT_FALSE(plot_->butClear1->isEnabled());
  marks_ = {3, 6};
  plot_->butBreakpoint->trigger();
  EXPECT_TRUE(plot_->butClear1->isEnabled());
  EXPECT_EQ(plot_->ReplayPos, 4);
  EXPECT_EQ(plot_->PlotLine, 3);
  plot_->butBreakpoint->trigger();
  EXPECT_EQ(plot_->ReplayPos, 7);
  EXPECT_EQ(plot_->PlotLine, 7);
  plot_->butBreakpoint->trigger();
  EXPECT_EQ(plot_->ReplayPos, 0);

  // "Clear the display" goes on from the move reached.
  plot_->butRewind->trigger();
  plot_->butNextBlock->click();
  plot_->butNextBlock->click();
  EXPECT_EQ(plot_->LastDrawnPoint, 1);
  plot_->butClear1->trigger();
  EXPECT_EQ(plot_->FirstDrawnPoint, 1);
}

// Ctrl+Alt+A plays the demo from the event loop; pressed again it closes
// the window at the demo's next check.
TEST_F(BPlotReplay, DemoRunsRoundsAndClosesOnTheSecondPress) {
  plot_->demoPace = 0;
  const int userMode = plot_->comboColorChange->currentIndex();
  plot_->settings.colorBG = 0x123456;
  Key(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_TRUE(plot_->DemoRunning);
  EXPECT_TRUE(plot_->DemoPlaying());
  EXPECT_EQ(plot_->staticInfo->text(), "Ctrl-Alt-A to close");
  // Scheme 0 first, then the tumble turns the view.
  testwait::Until([&] { return plot_->view.rot[0] != 0; }, OneRound);
  EXPECT_EQ(plot_->settings.colorBG, 0xFFFFFFu);
  EXPECT_GE(plot_->view.rot[0], 1.0);
  // Until the second round brings scheme 1.
  testwait::Until([&] { return plot_->settings.colorBG == 0x808000u; }, OneRound);
  ASSERT_EQ(plot_->settings.colorBG, 0x808000u);
  EXPECT_EQ(plot_->settings.colorFeed, 0xFFFFFFu);
  EXPECT_EQ(plot_->comboColorChange->currentIndex(), userMode);
  EXPECT_TRUE(plot_->butShowRapids->isChecked());
  // A second start while it plays does not start another one.
  plot_->RunDemo();
  EXPECT_EQ(plot_->settings.colorBG, 0x808000u);

  QPointer<TBPlot> window = plot_;
  Key(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_FALSE(plot_->DemoRunning);
  EXPECT_EQ(plot_->staticInfo->text(), "Closing...");
  testwait::Until([&] { return window.isNull(); }, [] {
    OneRound();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  });
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(TBPlot::BPlot, nullptr);
  plot_ = nullptr;
}

}  // namespace

// A loop draws one hole per pass: every pass is a step of its own, and a
// breakpoint on the loop's line stops at each pass.
class BPlotLoopReplay : public BPlotReplay {
 protected:
  void SetUp() override {
    Open("G0 X0 Y0 Z1.\n#1=0\nWHILE[#1LT3]DO1\nG81 X[#1*10] Y0 Z-1. R.1 F10.\n#1=#1+1\nEND1\nG80\nM30\n");
  }
  double DrawnX() const { return plot_->data.points[static_cast<size_t>(plot_->LastDrawnPoint) + 1].X; }
};

TEST_F(BPlotLoopReplay, EveryPassIsAStepAndStopsAtItsBreakpoint) {
  std::vector<double> holes;
  for (int i = 0; i < 10 && plot_->ReplayPos < plot_->data.lastStepNo; ++i) {
    plot_->butNextBlock->click();
    if (plot_->PlotLine == 3 && (holes.empty() || holes.back() != DrawnX())) holes.push_back(DrawnX());
  }
  EXPECT_EQ(holes, (std::vector<double>{0, 10, 20}));

  plot_->butRewind->trigger();
  marks_ = {3};
  holes.clear();
  for (int i = 0; i < 3; ++i) {
    plot_->butBreakpoint->trigger();
    EXPECT_EQ(plot_->PlotLine, 3);
    holes.push_back(DrawnX());
  }
  EXPECT_EQ(holes, (std::vector<double>{0, 10, 20}));
  plot_->butBreakpoint->trigger();
  EXPECT_EQ(plot_->ReplayPos, 0);  // past the last pass: the whole plot

  // A mark on the loop's head stops where the run first passes it.
  marks_ = {2};
  plot_->butBreakpoint->trigger();
  EXPECT_EQ(plot_->PlotLine, 3);
  EXPECT_EQ(DrawnX(), 0);
}
