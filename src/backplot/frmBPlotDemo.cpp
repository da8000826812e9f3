// The backplotter's demonstration: plays the steps of DemoScript.h from a
// timer, so the window (and Ctrl+Alt+A) stays responsive throughout.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "backplot/frmBPlot.h"
#include "backplot/qt/PlotGLView.h"
#include "platform/TraceCodes.h"

using namespace backplot;

// The timer object is kept after a show ends, so the step list decides: DemoTick empties it on
// stopping, and RunDemo may then start afresh.
bool TBPlot::DemoPlaying() const { return demoTimer_ && !demoSteps_.empty(); }

void TBPlot::RunDemo() {
  SetTraceCode(11060);
  // Switching the demo off and on again before the next StopCheck gets here with steps still
  // queued; the show under way just carries on.
  if (DemoPlaying()) return;
  staticInfo->setText(QStringLiteral("Ctrl-Alt-A to close"));
  staticInfo->setVisible(true);
  if (!demoTimer_) {
    demoTimer_ = new QTimer(this);
    demoTimer_->setObjectName(QStringLiteral("demoTimer"));
    demoTimer_->setSingleShot(true);
    connect(demoTimer_, &QTimer::timeout, this, &TBPlot::DemoTick);
  }
  demoScheme_ = 0;
  demoSteps_ = DemoRound(demoScheme_, [this] { return static_cast<unsigned>(demoRandom_()); });
  demoNext_ = 0;
  demoTimer_->start(0);
}

void TBPlot::DemoTick() {
  if (demoNext_ >= demoSteps_.size()) {
    demoScheme_ = (demoScheme_ + 1) % 4;
    demoSteps_ = DemoRound(demoScheme_, [this] { return static_cast<unsigned>(demoRandom_()); });
    demoNext_ = 0;
  }
  // Copied, so the step stays valid when the list is cleared below.
  const DemoStep step = demoSteps_[demoNext_++];
  // Once DemoRunning is false the show still plays on to its next StopCheck. The timer is
  // single-shot, so returning without restarting it ends the ticks.
  if (step.op == DemoOp::StopCheck && !DemoRunning) {
    demoSteps_.clear();
    close();
    return;
  }
  DemoStepDo(step);
  // NaN passes through clamp unchanged, hence the isfinite test below; infinity is already cut to
  // 60000. A waitMs of 500 at pace 2 gives 1000 ms.
  const double pause = std::clamp(step.waitMs * demoPace, 0.0, 60000.0);
  demoTimer_->start(std::isfinite(pause) ? static_cast<int>(pause) : 0);
}

void TBPlot::DemoStepDo(const DemoStep& step) {
  // Truncated toward zero for indexes and on/off values; Turn and Zoom use the untruncated step.a.
  const int a = static_cast<int>(step.a);
  switch (step.op) {
    case DemoOp::Colors: {
      const DemoColors c = DemoScheme(a);
      settings.colorBG = c.background;
      settings.colorFeed = c.feed;
      settings.colorRapid = c.rapid;
      settings.colorHighlight = c.highlight;
      UpdateScene();
      if (glView) glView->SetColors(c.background, c.highlight);
      break;
    }
    case DemoOp::Turn:
      view.rot[0] += step.a, view.rot[1] += step.b, view.rot[2] += step.c;
      Redraw();
      break;
    case DemoOp::Zoom:
      ZoomBy(step.a);
      break;
    case DemoOp::View:
      if (a == 0) butXYClick();
      else if (a == 1) butZXClick();
      else if (a == 2) butYZClick();
      else butXYZClick();
      break;
    case DemoOp::RememberColorMode:
      demoColorMode_ = comboColorChange->currentIndex();
      break;
    case DemoOp::ColorMode:
      comboColorChange->setCurrentIndex(a);
      break;
    case DemoOp::RestoreColorMode:
      comboColorChange->setCurrentIndex(demoColorMode_);
      break;
    case DemoOp::ShowRapids:
      butShowRapids->setChecked(a != 0);
      break;
    case DemoOp::ShowAxis:
      butShowAxis->setChecked(a != 0);
      break;
    case DemoOp::ShowCycleSymbols:
      showItems[1]->setChecked(a != 0);
      break;
    case DemoOp::NextBlock:
      butNextBlockClick();
      break;
    case DemoOp::PrevBlock:
      butPrevBlockClick();
      break;
    case DemoOp::ReplaySpeed:
      // A changed value also restarts a running replay, through spinReplaySpeedClick. StartReplay
      // reads this box divided by 20 (60 gives level 3), so the speed has to be set before it.
      spinReplaySpeed->setValue(a);
      break;
    case DemoOp::StartReplay:
      butStartReplayClick();
      break;
    case DemoOp::ReplayFromStart:
      SyncEditorCaret(0);
      staticInfo->clear();
      staticInfo->setVisible(true);
      butClear1->setEnabled(false);
      ReplayPos = 0;
      ReplayChanged(FirstDrawnPoint);
      break;
    case DemoOp::Pan:
      PanStep(a, step.b != 0);
      break;
    // Nothing to do here: DemoTick still waits out the step's waitMs, and a StopCheck arrives only
    // while DemoRunning is true.
    case DemoOp::Wait:
    case DemoOp::StopCheck:
      break;
  }
}
