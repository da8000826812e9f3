// The backplotter's replay: the "Step Controls" bar (rewind, back and forward
// one block, pause, replay at five speeds, the jumps to the next tool change,
// optional stop and breakpoint), the tool list that limits the display, the
// window's keys, the status lights and panels of the block reached, the
// coordinate display and the editor's caret following the block. The
// arithmetic is ReplayStepper's; this file shows its results.
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "backplot/frmBPlot.h"
#include "backplot/qt/PlotGLView.h"
#include "platform/LangText.h"
#include "platform/TraceCodes.h"

using namespace backplot;

namespace {

QString Lang(int n, const char* english) { return QString::fromStdString(LangTextOr(n, english)); }

// Sees the keys of every control of one backplotter before the control does.
class ReplayKeyFilter : public QObject {
 public:
  explicit ReplayKeyFilter(TBPlot* plot) : QObject(plot), plot_(plot) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    // Its own controls, also on a floating bar; an open drop-down list or
    // menu takes its keys itself (Escape closes only it).
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->window()->windowType() == Qt::Popup) return false;
    while (w && w != plot_) w = w->parentWidget();
    if (!w) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    return plot_->FormKeyDown(k->key(), k->modifiers(), watched);
  }

 private:
  TBPlot* plot_;
};

}  // namespace

void TBPlot::CreateReplay() {
  BPTimer = new QTimer(this);
  BPTimer->setObjectName(QStringLiteral("BPTimer"));
  BPTimer->setTimerType(Qt::PreciseTimer);
  connect(BPTimer, &QTimer::timeout, this, &TBPlot::BPTimerTimer);

  auto act = [this](const char* name) { return findChild<QAction*>(QString::fromUtf8(name)); };
  butRewind = act("butRewind");
  butPause = act("butPause");
  butStartReplay = act("butStartReplay");
  butNextTool = act("butNextTool");
  butOptStop = act("butOptStop");
  butBreakpoint = act("butBreakpoint");
  butNextBlock = findChild<QToolButton*>(QStringLiteral("butNextBlock"));
  butPrevBlock = findChild<QToolButton*>(QStringLiteral("butPrevBlock"));
  panSpinSpeedText = findChild<QLabel*>(QStringLiteral("panSpinSpeedText"));
  for (QAction* a : {butRewind, butPause, butStartReplay, butNextTool, butBreakpoint}) a->setEnabled(true);
  butOptStop->setEnabled(false);  // enabled by a plot with an optional stop
  butNextBlock->setEnabled(true);
  butPrevBlock->setEnabled(true);
  if (QWidget* speed = findChild<QWidget*>(QStringLiteral("panSpinSpeedRear"))) speed->setEnabled(true);
  comboTools->setEnabled(true);

  connect(butRewind, &QAction::triggered, this, &TBPlot::butRewindClick);
  connect(butPause, &QAction::triggered, this, &TBPlot::butPauseClick);
  connect(butStartReplay, &QAction::triggered, this, &TBPlot::butStartReplayClick);
  connect(butNextTool, &QAction::triggered, this, &TBPlot::butNextToolClick);
  connect(butOptStop, &QAction::triggered, this, &TBPlot::butOptStopClick);
  connect(butBreakpoint, &QAction::triggered, this, &TBPlot::butBreakpointClick);
  connect(butNextBlock, &QToolButton::clicked, this, &TBPlot::butNextBlockClick);
  connect(butPrevBlock, &QToolButton::clicked, this, &TBPlot::butPrevBlockClick);
  connect(spinReplaySpeed, &QSpinBox::valueChanged, this, &TBPlot::spinReplaySpeedClick);
  connect(comboTools, &QComboBox::currentIndexChanged, this, &TBPlot::comboToolsxChange);
  qApp->installEventFilter(new ReplayKeyFilter(this));
  if (glView) glView->onPick = [this](int x, int y) { PickMove(x, y); };
}

ReplayState TBPlot::TakeReplayState() const {
  ReplayState s;
  s.replayPos = ReplayPos;
  s.firstDrawnPoint = FirstDrawnPoint;
  s.selectedSection = SelectedSection;
  s.markIndex = MarkIndex;
  return s;
}

void TBPlot::PutReplayState(const ReplayState& s) {
  ReplayPos = s.replayPos;
  FirstDrawnPoint = s.firstDrawnPoint;
  SelectedSection = s.selectedSection;
  MarkIndex = s.markIndex;
}

void TBPlot::ReplayAfterBuild() {
  butOptStop->setEnabled(data.tools.OpStopButtonEnabled());
  // The refilled list shows "Show All": another entry chosen before is
  // given up, as if "Show All" had been chosen; otherwise the position stays
  // (within the new plot).
  if (comboToolsIndex_ != 0) {
    comboToolsIndex_ = 0;
    ReplayState s = TakeReplayState();
    ReplayStepper(data, s).ChooseEntry(0);
    PutReplayState(s);
    butNextTool->setEnabled(true);
  } else {
    ReplayState s = TakeReplayState();
    ReplayStepper(data, s).Limit();
    PutReplayState(s);
  }
  if (glView) glView->SetReplay(&data, ReplayPos);
}

void TBPlot::ReplayChanged(int oldFirstPoint) {
  ReplayState s = TakeReplayState();
  ReplayStepper(data, s).Limit();
  PutReplayState(s);
  if (FirstDrawnPoint != oldFirstPoint) UpdateScene();
  // How far the scene gets: what it draws up to and where the coordinate
  // display stands, with or without a view to draw in.
  if (ReplayPos > 0) {
    const ReplayReach r = ReplayReachOf(data.points, FirstDrawnPoint, ReplayPos);
    if (r.drawnStep > 0) {
      DrawnStep = r.drawnStep;
      LastDrawnPoint = std::max(FirstDrawnPoint, r.lastDrawnPoint);
    }
    if (r.stopped && (showFlags & show::Coordinates) && r.cut >= 0 &&
        r.cut < static_cast<long long>(data.points.size()))
      ShowCoordinates(data.points[static_cast<size_t>(r.cut)], 1);
  }
  if (glView) glView->SetReplay(&data, ReplayPos);
  Redraw();
}

void TBPlot::ShowCoordinates(const PlotPoint& p, int mode) {
  SetTraceCode(11046);
  if (CoordsFrozen) return;
  if (p.X == ShownCoords[0] && p.Y == ShownCoords[1] && p.Z == ShownCoords[2]) return;
  ShownCoords[0] = p.X, ShownCoords[1] = p.Y, ShownCoords[2] = p.Z;
  if (mode != 1) return;
  staticInfo->setText(QString::fromStdString(CoordinatesText(p.X, p.Y, p.Z)));
  staticInfo->setVisible(true);
}

void TBPlot::SetInfoPanels(const PlotPoint& p) {
  if (p.Feed != kNone) statusPanels[5]->setText(QString::fromStdString(LeftFixed(p.Feed, 4, 5)));
  if (p.Speed != kNone) statusPanels[6]->setText(QString::fromStdString(LeftFixed(p.Speed, 1, 5)));
  if (p.Tool != kNone) statusPanels[7]->setText(QString::fromStdString(LeftFixed(p.Tool, 0, 8)));
}

void TBPlot::ClearInfoPanels() {
  for (int i : {7, 6, 5}) statusPanels[i]->clear();
}

void TBPlot::ShowPointData(const PlotPoint& p) {
  if (p.Flags != pf::PenUp) {
    SetInfoPanels(p);
    for (const auto& [light, on] : LightsOf(p.Flags)) SetLight(light, on);
    // The light's caption tells the side; without compensation it keeps its text.
    if (p.Flags & pf::CompLeft)
      statusPanels[3]->setText(QStringLiteral("< ") + Lang(786, "Radius Comp"));
    else if (p.Flags & pf::CompRight)
      statusPanels[3]->setText(Lang(786, "Radius Comp") + QStringLiteral(" >"));
  }
  SyncEditorCaret(p.BlockNo);
}

void TBPlot::SyncEditorCaret(int n) {
  SetTraceCode(11045);
  if (!gotoDocumentLine) return;
  if (n <= 0) {
    if (gotoDocumentLine(-1)) PlotLine = -1;
    return;
  }
  // At the fast speed only even blocks are followed while the replay runs.
  if (BPTimer->isActive() && ReplaySpeedLevel == 3 && (n % 2) != 0) return;
  if (gotoDocumentLine(n - 1)) PlotLine = n - 1;
}

void TBPlot::StepBlock(int direction) {
  SetTraceCode(11078);
  if (direction != 1 && direction != 2) return;
  const int oldFirst = FirstDrawnPoint;
  ReplayState s = TakeReplayState();
  ReplayStepper stepper(data, s);
  if (direction == 1) CoordsFrozen = false;
  const ReplayMove m = direction == 1 ? stepper.Forward() : stepper.Back();
  PutReplayState(s);
  if (!m.done) return;
  staticInfo->clear();
  staticInfo->setVisible(true);
  if (m.endReached) {
    BPTimer->stop();
    ReplayRunning = false;
  } else if (m.point >= 0) {
    ShowPointData(data.points[static_cast<size_t>(m.point)]);
  }
  ReplayChanged(oldFirst);
}

void TBPlot::butNextBlockClick() {
  SetTraceCode(11082);
  butClear1->setEnabled(true);
  StepBlock(1);
}

void TBPlot::butPrevBlockClick() {
  SetTraceCode(11083);
  StepBlock(2);
}

void TBPlot::ReplayStep() {
  SetTraceCode(11085);
  try {
    const int oldFirst = FirstDrawnPoint;
    ReplayState s = TakeReplayState();
    const ReplayMove m = ReplayStepper(data, s).Forward();
    PutReplayState(s);
    if (!m.done) return;
    if (m.endReached) {
      BPTimer->stop();
      ReplayRunning = false;
    } else if (m.point >= 0) {
      const PlotPoint p = data.points[static_cast<size_t>(m.point)];
      if (p.Flags != pf::PenUp) SetInfoPanels(p);
    }
    ReplayChanged(oldFirst);
  } catch (...) {
    // A tick that fails ends quietly; the next one tries again.
  }
}

void TBPlot::BPTimerTimer() {
  SetTraceCode(11041);
  if (ReplaySpeedLevel > 3)
    ReplayStep();
  else
    butNextBlockClick();
}

void TBPlot::butStartReplayClick() {
  SetTraceCode(11042);
  ReplaySpeedLevel = spinReplaySpeed->value() / 20;
  CoordsFrozen = false;
  if (QWidget* panel = centralWidget()->findChild<QWidget*>(QStringLiteral("Panel1"))) panel->setFocus();
  staticInfo->clear();
  staticInfo->setVisible(true);
  butClear1->setEnabled(false);
  ReplayRunning = true;
  if (gotoDocumentLine && gotoDocumentLine(-1)) PlotLine = -1;
  switch (ReplaySpeedLevel) {
    case 1:
      BPTimer->start(200);
      break;
    case 2:
      BPTimer->start(30);
      break;
    case 3:
    case 4:
      BPTimer->start(1);
      break;
    case 5: {
      SyncEditorCaret(0);
      staticInfo->clear();
      butClear1->setEnabled(false);
      const int oldFirst = FirstDrawnPoint;
      ReplayState s = TakeReplayState();
      ReplayStepper stepper(data, s);
      stepper.Limit();
      ReplayPos = 0;
      if (stepper.SectionSelected()) {
        const ToolListEntry& e = data.tools.Entries()[static_cast<size_t>(SelectedSection)];
        ReplayPos = e.LastPoint > 0 ? stepper.StepOf(e.LastPoint) : 0;
      }
      BPTimer->stop();
      ReplayRunning = false;
      ReplayChanged(oldFirst);
      break;
    }
    default:
      break;
  }
}

void TBPlot::spinReplaySpeedClick() {
  SetTraceCode(11093);
  if (ReplayRunning) butStartReplayClick();
  panSpinSpeedText->setText(QString::number(spinReplaySpeed->value()) + QLatin1Char('%'));
}

void TBPlot::butPauseClick() {
  SetTraceCode(11043);
  staticInfo->clear();
  staticInfo->setVisible(true);
  // The whole plot (position 0) has no step reached to stay at.
  if (ReplayPos > 0) ReplayPos = DrawnStep;
  BPTimer->stop();
  butClear1->setEnabled(true);
  ReplayChanged(FirstDrawnPoint);
}

void TBPlot::butRewindClick() {
  SetTraceCode(11040);
  CoordsFrozen = false;
  BPTimer->stop();
  butClear1->setEnabled(false);
  const int oldFirst = FirstDrawnPoint;
  ReplayState s = TakeReplayState();
  ReplayStepper stepper(data, s);
  const bool section = stepper.SectionSelected();
  const ReplayMove m = stepper.Rewind();
  PutReplayState(s);
  if (!section) {
    // The forward step to the first block, with what it shows.
    staticInfo->clear();
    staticInfo->setVisible(true);
    if (m.endReached)
      ReplayRunning = false;
    else if (m.point >= 0)
      ShowPointData(data.points[static_cast<size_t>(m.point)]);
  } else if (m.caretBlock >= 0) {
    SyncEditorCaret(m.caretBlock);
  }
  ReplayChanged(oldFirst);
}

void TBPlot::butNextToolClick() {
  SetTraceCode(11052);
  BPTimer->stop();
  CoordsFrozen = true;
  ReplayState s = TakeReplayState();
  const ReplayMove m = ReplayStepper(data, s).NextToolChange();
  PutReplayState(s);
  if (!m.done) return;
  ClearInfoPanels();
  staticInfo->setText(QString::fromStdString(data.tools.Entries()[static_cast<size_t>(m.captionEntry)].Caption));
  staticInfo->setVisible(true);
  SyncEditorCaret(m.caretBlock);
  ReplayChanged(FirstDrawnPoint);
}

void TBPlot::butOptStopClick() {
  SetTraceCode(11053);
  CoordsFrozen = true;
  ReplayState s = TakeReplayState();
  const ReplayMove m = ReplayStepper(data, s).NextOptionalStop();
  PutReplayState(s);
  if (m.clearPanels) {
    ClearInfoPanels();
    staticInfo->clear();
    staticInfo->setVisible(true);
    SyncEditorCaret(m.caretBlock);
  }
  ReplayChanged(FirstDrawnPoint);
}

void TBPlot::butBreakpointClick() {
  if (!breakpointSource) return;  // no document
  const int oldFirst = FirstDrawnPoint;
  ReplayState s = TakeReplayState();
  const ReplayMove m = ReplayStepper(data, s).NextBreakpoint(breakpointSource());
  PutReplayState(s);
  butClear1->setEnabled(true);
  if (m.caretBlock >= 0) SyncEditorCaret(m.caretBlock);
  ReplayChanged(oldFirst);
}

void TBPlot::comboToolsxChange(int index) {
  SetTraceCode(11051);
  if (index < 0) return;  // the list emptied for a refill
  comboToolsIndex_ = index;
  const int oldFirst = FirstDrawnPoint;
  ReplayState s = TakeReplayState();
  const ReplayMove m = ReplayStepper(data, s).ChooseEntry(index);
  PutReplayState(s);
  if (m.caretBlock >= 0) SyncEditorCaret(m.caretBlock);
  butNextTool->setEnabled(SelectedSection == 0);
  ReplayChanged(oldFirst);
}

bool TBPlot::FormKeyDown(int key, Qt::KeyboardModifiers modifiers, QObject* receiver) {
  // While a build runs the keys do nothing to the plot being made; Escape
  // stops the build.
  if (building_) {
    if (key != Qt::Key_Escape) return false;
    stopRequested_ = true;
    return true;
  }
  // Typing into an edit (box limits, speed) is not a replay command.
  const bool typing = receiver && (qobject_cast<QLineEdit*>(receiver) || qobject_cast<QAbstractSpinBox*>(receiver));
  switch (key) {
    case Qt::Key_Space:
      if (typing || (modifiers & Qt::AltModifier)) return false;
      SetTraceCode(11044);
      butNextBlockClick();
      return true;
    case Qt::Key_Backspace:
      if (typing) return false;
      SetTraceCode(11044);
      if (butPrevBlock->isEnabled()) butPrevBlockClick();
      return true;
    case Qt::Key_A:
      if ((modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier)) {
        SetTraceCode(11044);
        DemoRunning = !DemoRunning;
        if (!DemoRunning) {
          staticInfo->setText(QStringLiteral("Closing..."));
          staticInfo->setVisible(true);
        } else {
          RunDemo();
        }
        return true;
      }
      return false;
    case Qt::Key_Escape:
      SetTraceCode(11044);
      close();
      return true;
    default:
      return false;
  }
}
