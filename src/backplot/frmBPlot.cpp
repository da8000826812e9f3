#include "backplot/frmBPlot.h"

#include <QAction>

#include <algorithm>
#include <cmath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QCheckBox>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "backplot/PlotScene.h"
#include "backplot/SetupValues.h"
#include "backplot/frmBPlotSetup.h"
#include "backplot/qt/PlotGLView.h"
#include "platform/CommandLine.h"
#include "platform/LangText.h"
#include "platform/LargeMemory.h"
#include "syntaxedit/ViewHelpers.h"
#include "platform/Prompter.h"
#include "platform/qt/WindowPlacement.h"
#include "platform/TraceCodes.h"

using namespace backplot;

TBPlot* TBPlot::BPlot = nullptr;

namespace {

QString Lang(int n, const char* english) { return QString::fromStdString(LangTextOr(n, english)); }

}  // namespace

TBPlot::TBPlot(DocumentSource source, BackplotStore store, QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags | Qt::Window), source_(std::move(source)), store_(std::move(store)) {
  SetTraceCode(11004);
  setObjectName(QStringLiteral("BPlot"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Backplot"));
  setMinimumSize(646, 323);
  BPlot = this;

  CreateToolbars();
  auto* central = new QWidget(this);
  auto* layout = new QHBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (PlotGLView::CanCreateGLView()) {
    glView = new PlotGLView(view, central);
    glView->onReadout = [this](const std::string& t) { staticInfo1->setText(QString::fromStdString(t)); };
    // The first real size of the panel fits the plot again.
    glView->onResized = [this] {
      if (fittedToPanel_) return;
      fittedToPanel_ = true;
      butZoom100Click();
    };
    layout->addWidget(glView, 1);
  } else {
    noViewLabel = new QLabel(QStringLiteral("The plot view needs a display."), central);
    noViewLabel->setObjectName(QStringLiteral("Panel1"));
    noViewLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(noViewLabel, 1);
  }
  panErrors = new QWidget(central);
  panErrors->setObjectName(QStringLiteral("panErrors"));
  auto* errorsLayout = new QVBoxLayout(panErrors);
  errorsLayout->setContentsMargins(0, 0, 0, 0);
  memoErrors = new QPlainTextEdit(panErrors);
  memoErrors->setObjectName(QStringLiteral("memoErrors"));
  memoErrors->setReadOnly(true);
  memoErrors->setLineWrapMode(QPlainTextEdit::NoWrap);
  errorsLayout->addWidget(memoErrors);
  panErrors->setFixedWidth(260);
  panErrors->setVisible(false);
  layout->addWidget(panErrors);
  setCentralWidget(central);
  // Toolbars take their places at once: an animated move would resize the
  // picture after its first frame and draw a million moves again.
  setAnimated(false);
  CreateStatusBar();
  CreateReplay();

  LoadToolbarLayout();
  if (LangLoaded()) ApplyLanguageTexts();
  debugSwitch = HasCmdSwitch("-dbgp");

  connect(cBoxMachType, &QComboBox::currentIndexChanged, this, &TBPlot::cBoxMachTypeChange);
  connect(comboColorChange, &QComboBox::currentIndexChanged, this, &TBPlot::comboColorChangexChange);
  resize(900, 600);
}

TBPlot::~TBPlot() {
  SetTraceCode(11006);
  StoreLayoutAndPlacement();
  if (BPlot == this) BPlot = nullptr;
  if (clearPlotHighlight) clearPlotHighlight();
}

void TBPlot::StoreLayoutAndPlacement() {
  if (layoutStored_) return;
  layoutStored_ = true;
  SaveToolbarLayout();
  if (storePlacement) storePlacement(CurrentPlacement());
}

void TBPlot::FormShow() {
  SetTraceCode(11025);
  {
    QSignalBlocker block(comboColorChange);
    comboColorChange->clear();
    comboColorChange->addItems({Lang(801, "Tool"), Lang(802, "Feedrate"), Lang(803, "Speed"), Lang(620, "G91 Mode"),
                                Lang(786, "Radius Comp"), Lang(787, "G2/G3"), Lang(1617, "A/B-Axis Angle Change"),
                                Lang(798, "Defined Box"), Lang(804, "None")});
  }
  LoadBackplotSettings(settings, Store());
  ApplyToolbarOptions();
  showFlags = BackplotSettings::ShowFlagsFromStored(settings.hideStartCond);
  {
    QSignalBlocker block(comboColorChange);
    comboColorChange->setCurrentIndex(settings.mainCC >= 0 && settings.mainCC <= 8 ? settings.mainCC : kColorNone);
  }
  for (int i = 0; i < 9; ++i) {
    QSignalBlocker block(showItems[i]);
    showItems[i]->setChecked(showFlags & (1 << i));
  }
  boxBar->setVisible(comboColorChange->currentIndex() == kColorBox);
  if (comboColorChange->currentIndex() == kColorBox) ReadBoxLimits();
  if (glView) {
    glView->SetColors(settings.colorBG, settings.colorHighlight);
    glView->SetReverseZoom(settings.reverseZoom);
  }
  if (ShowBeforeBuild) ShowLaidOut();
  if (glView) {
    view.width = glView->width() > 0 ? glView->width() : 800;
    view.height = glView->height() > 0 ? glView->height() : 500;
  }
  const bool built = BuildPlot();
  if (BuildCancelled) return;
  // A plot whose feed moves span nothing (rapids only, or one feed point)
  // has no size when rapids are left out: take them in.
  if (built && !data.extents.haveSize && settings.ignoreRapidsZoom) {
    settings.ignoreRapidsZoom = false;
    BuildPlot();
    settings.ignoreRapidsZoom = true;
    if (BuildCancelled) return;
  }
  const int type = AutomaticMachineType(built, machine.multiaxis, data.yWordSeen, data.uvWordsSeen,
                                        settings.forceLatheMode, settings.forceEDMMode, cBoxMachType->currentIndex());
  if (type != cBoxMachType->currentIndex()) {
    settingMachineType_ = true;  // the automatic choice needs no rebuild of its own
    cBoxMachType->setCurrentIndex(type);
    settingMachineType_ = false;
    ApplyMachineType(type);
    if (built) BuildPlot();
    if (BuildCancelled) return;
  }
  const UserView& uv = settings.userViews[std::clamp(cBoxMachType->currentIndex(), 0, 3)];
  if (uv.useAtOpen)
    for (int i = 0; i < 3; ++i) view.rot[i] = uv.rot[i];
  // Values without a decimal point: said once per run, when the setup asks for it.
  static bool processDecimalWarningShown = false;
  bool& warned = decimalWarningShown ? *decimalWarningShown : processDecimalWarningShown;
  if (data.missingDecimalSeen && !warned && (settings.startCond & 0x40)) {
    platform::prompter().message({msgCaption,
                                  LangTextOr(24,
                                             "Some XYZIJK values were missing decimal points. If the plot appears "
                                             "incorrect, be sure the number of assumed decimals in the setup dialog "
                                             "is correct."),
                                  platform::Icon::Information, platform::Buttons::Ok, 0});
    warned = true;
  }
  if (havePlotPos_) ApplyPlacement(plotPos_);
  staticInfo->clear();
  staticInfo1->clear();
  staticInfo->setVisible(true);
  ApplyShowFlags();
  butZoom100Click();
}

void TBPlot::ShowLaidOut() {
  if (glView) glView->setUpdatesEnabled(false);
  // The bars take their heights before the window shows: the view is sized,
  // and its framebuffer made, once instead of again after the first layout.
  for (QToolBar* bar : bars)
    if (bar->layout()) bar->layout()->activate();
  show();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  if (glView) {
    glView->setUpdatesEnabled(true);
    glView->update();
  }
}

bool TBPlot::BuildPlot() {
  SetTraceCode(11015);
  PlotDocument doc;
  if (!source_ || !source_(doc, lines_)) return false;
  doc.source = &lines_;
  if (!doc.variables) doc.variables = &variables_;
  const PlotSettings ps = settings.ToPlotSettings(showFlags & show::OpskipOn);
  PlotDocument second;
  const PlotDocument* overplot = OverplotDocument(second);
  // The readers' and the builder's messages in the language of the program's texts.
  const interp::ReaderTexts texts([](int n, const char* english) { return LangTextOr(n, english); });
  doc.reader.texts = texts;
  second.reader.texts = texts;
  // The scene refers to the point list the build makes anew: none is drawn
  // until the next one is made.
  if (glView) glView->SetScene(SceneArrays{});
  // A build that reports its progress lets events through: the window's
  // controls take none meanwhile, but its Stop button and close. Each
  // report repaints both windows, so one goes through at most every 200 ms
  // unless the bar moved a quarter since the last; between them no event
  // runs, so nothing can have asked to stop.
  class WindowProgress : public platform::ProgressSink {
   public:
    explicit WindowProgress(TBPlot& w) : w_(w) {}
    bool Report(int percent) override {
      if (shown_ >= 0 && percent < shown_ + 25 && !sinceShown_.hasExpired(200)) return go_ && !w_.stopRequested_;
      shown_ = percent;
      sinceShown_.start();
      w_.buildBar->setValue(percent);
      w_.buildBar->show();
      w_.butStopBuild->show();
      go_ = w_.progress->Report(percent);
      return go_ && !w_.stopRequested_;
    }

   private:
    TBPlot& w_;
    bool go_ = true;
    int shown_ = -1;
    QElapsedTimer sinceShown_;
  } windowProgress(*this);
  std::vector<QWidget*> held;
  if (progress) {
    doc.progress = &windowProgress;
    building_ = true;
    stopRequested_ = false;
    std::vector<QWidget*> parts{centralWidget()};
    for (QToolBar* bar : bars) parts.push_back(bar);
    for (QWidget* w : parts)
      if (w && w->isEnabled()) w->setEnabled(false), held.push_back(w);
  }
  BuildResult r;
  {
    WaitCursorScope wait;
    r = backplot::BuildPlot(&doc, overplot, ps, machine, texts, data);
  }
  if (progress) {
    for (QWidget* w : held) w->setEnabled(true);
    buildBar->hide();
    butStopBuild->hide();
    building_ = false;
  }
  if (progressDone) progressDone();
  // The document's lent text served the read and the walk: giving it back
  // lets the document take edits again; the next build borrows it afresh.
  lines_.Clear();
  overplotLines_.Clear();
  BuildCancelled = r == BuildResult::Cancelled;
  if (BuildCancelled) {
    // What the stopped build took goes back to the system, also the pieces
    // of it that lie between memory still in use.
    platform::TrimFreedMemory();
    return false;
  }
  FillMessages();
  staticInfoBlkskip->setEnabled(data.blockSkipInfo);
  {
    QSignalBlocker block(comboTools);
    comboTools->clear();
    for (const ToolListEntry& e : data.tools.Entries()) comboTools->addItem(QString::fromStdString(e.Caption));
  }
  ReplayAfterBuild();
  return r == BuildResult::Built;
}

bool TBPlot::RebuildOrClose() {
  BuildPlot();
  if (!BuildCancelled) return true;
  close();
  return false;
}

void TBPlot::FillMessages() {
  QStringList lines;
  for (const std::string& m : data.messages) lines.append(QString::fromStdString(m));
  memoErrors->setPlainText(lines.join(QLatin1Char('\n')));
  panErrors->setVisible(data.showMessages && !data.messages.empty());
}

SceneOptions TBPlot::CurrentSceneOptions() const {
  SceneOptions o;
  o.colorMode = comboColorChange->currentIndex();
  o.background = settings.colorBG;
  o.feed = settings.colorFeed;
  o.rapid = settings.colorRapid;
  o.highlight = settings.colorHighlight;
  o.cycle = settings.colorCycle;
  o.multiaxis = machine.multiaxis;
  o.wireEdm = machine.wireEdm;
  for (int i = 0; i < 3; ++i) o.boxLow[i] = box.low[i], o.boxHigh[i] = box.high[i];
  o.aAxis = settings.aAxisYN, o.aAxisY = settings.aAxisY, o.aAxisZ = settings.aAxisZ;
  o.bAxis = settings.bAxisYN, o.bAxisX = settings.bAxisX, o.bAxisZ = settings.bAxisZ;
  const int type = cBoxMachType->currentIndex();
  if (toolSource && type != kLathe && type != kWireEdm) o.toolLookup = toolSource;
  o.firstPoint = FirstDrawnPoint;
  o.overplotLoaded = OverplotLoaded;
  o.overplotShown = OverplotShown;
  o.overlay = 0;
  for (int k = 0; k < 3; ++k)
    o.overlay |= static_cast<uint32_t>(std::lround(std::clamp(OverlayColor[k], 0.0f, 1.0f) * 255)) << (8 * k);
  return o;
}

void TBPlot::UpdateScene() {
  const SceneOptions o = CurrentSceneOptions();
  sceneShowFlags = showFlags;
  if (!glView) return;
  glView->breakpointSource = [this] { return breakpointSource ? breakpointSource() : std::vector<int>{}; };
  glView->SetShowFlags(showFlags);
  glView->SetScene(BuildSceneArrays(data, o));
}

void TBPlot::Redraw() {
  if (glView) glView->update();
}

void TBPlot::ZoomBy(double f) {
  view.ZoomBy(f);
  Redraw();
}

void TBPlot::butZoomInClick() {
  SetTraceCode(11072);
  ZoomBy(0.9);
}

void TBPlot::butZoomOutClick() {
  SetTraceCode(11073);
  ZoomBy(1.1);
}

void TBPlot::butXYClick() {
  SetTraceCode(11074);
  StandardView(0);
}

void TBPlot::butZXClick() {
  SetTraceCode(11075);
  StandardView(1);
}

void TBPlot::butYZClick() {
  SetTraceCode(11076);
  StandardView(2);
}

void TBPlot::wheelEvent(QWheelEvent* e) {
  SetTraceCode(11066);
  int d = e->angleDelta().y();
  if (settings.reverseZoom) d = -d;
  // One step per event, whatever the size of its delta.
  if (d != 0) ZoomBy(d > 0 ? 0.9 : 1.1);
  e->accept();
}

void TBPlot::butZoom100Click() {
  SetTraceCode(11071);
  if (glView && glView->width() > 0) {
    view.width = glView->width();
    view.height = glView->height();
  }
  view.ShowAll(data.extents);
  Redraw();
}

void TBPlot::StandardView(int which) {
  view.SetStandardView(which);
  staticInfo->clear();
  butZoom100Click();
}

void TBPlot::butXYZClick() {
  SetTraceCode(11077);
  const int t = std::clamp(cBoxMachType->currentIndex(), 0, 3);
  for (int i = 0; i < 3; ++i) view.rot[i] = settings.userViews[t].rot[i];
  staticInfo->clear();
  butZoom100Click();
}

void TBPlot::butRefreshClick() {
  SetTraceCode(11035);
  // The helper program reports its own failures; the build reads what it left.
  if (FromPost && runPostConfig) runPostConfig(PostConfig);
  BuildPlot();
  // A stopped refresh leaves the last plot and its window as they were.
  if (!BuildCancelled) staticInfo->setVisible(true);
  UpdateScene();
}

void TBPlot::ApplyMachineType(int index) {
  machine = PlotMachine{};
  // A mill or wire EDM chosen after a lathe type no longer starts in G18.
  settings.startCond &= ~(0x400 | 4);
  switch (index) {
    case kLathe:
      view.rot[0] = 90, view.rot[1] = 90, view.rot[2] = 0;
      machine.lathe = true;
      settings.startCond |= 4;
      break;
    case kMultiaxisLathe:
      view.rot[0] = 30, view.rot[1] = 60, view.rot[2] = 0;
      machine.multiaxis = true;
      settings.startCond |= 4;
      break;
    case kWireEdm:
      machine.wireEdm = true;
      break;
    default:
      view.SetStandardView(0);
      break;
  }
}

void TBPlot::cBoxMachTypeChange(int index) {
  if (settingMachineType_) return;
  ApplyMachineType(index);
  if (index == kMill) staticInfo->clear();  // as the XY view does
  if (!RebuildOrClose()) return;
  ReadBoxLimits();  // the machine type decides which box axes apply
  butZoom100Click();
}

void TBPlot::comboColorChangexChange(int index) {
  SetTraceCode(11048);
  boxBar->setVisible(index == kColorBox);
  if (index == kColorBox) {
    ReadBoxLimits();
    return;
  }
  UpdateScene();
}

void TBPlot::ReadBoxLimits() {
  SetTraceCode(11090);
  butBox[1]->setEnabled(!machine.lathe);
  butBox[2]->setEnabled(!machine.wireEdm);
  BoxAxisEntry axes[3];
  for (int i = 0; i < 3; ++i) {
    if (!butBox[i]->isEnabled() && butBox[i]->isChecked()) {
      QSignalBlocker block(butBox[i]);
      butBox[i]->setChecked(false);  // a disabled axis is released; its edits stay as they are
    }
    axes[i].down = butBox[i]->isChecked();
    axes[i].low = barLow[i]->text().toStdString();
    axes[i].high = barHigh[i]->text().toStdString();
  }
  box = backplot::ReadBoxLimits(axes, machine.lathe, machine.wireEdm);
  UpdateScene();
}

void TBPlot::RotateBy(int axis, double degrees) {
  view.rot[axis] += degrees;
  Redraw();
}

void TBPlot::ApplyShowFlags() {
  // The scene's arrays do not depend on the show/hide word (each frame reads
  // it), so only the first call and a change of the opskip switch make them.
  const bool rebuild = sceneShowFlags < 0 || ((sceneShowFlags ^ showFlags) & show::OpskipOn);
  if (rebuild) UpdateScene();
  sceneShowFlags = showFlags;
  if (glView) glView->SetShowFlags(showFlags);
}

void TBPlot::ApplyPlacement(const std::array<int32_t, 4>& plotPos) {
  plotPos_ = plotPos;
  havePlotPos_ = true;
  Placement p = DecodePlotPos(plotPos);
  if (p.kind == PlacementKind::Maximised) {
    setWindowState(windowState() | Qt::WindowMaximized);
  } else if (p.kind == PlacementKind::Normal) {
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      p = FitPlacementToScreen(p, screen->size().width(), screen->size().height());
    resize(std::max(p.width, minimumWidth()), std::max(p.height, minimumHeight()));
    // The place is the frame's, title bar included, and the window comes
    // wholly on a screen (also when placed again after it showed).
    platform::placeWindow(*this, QPoint(p.left, p.top));
  }
}

std::array<int32_t, 4> TBPlot::CurrentPlacement() const {
  Placement p;
  if (isMaximized()) {
    p.kind = PlacementKind::Maximised;
  } else {
    const QPoint at = platform::framePosition(*this);
    p = {PlacementKind::Normal, at.x(), at.y(), width(), height()};
  }
  return EncodePlotPos(p);
}

void TBPlot::closeEvent(QCloseEvent* e) {
  SetTraceCode(11005);
  // Closed while a build runs: the build stops, and the window then closes
  // with nothing half made.
  if (building_) {
    stopRequested_ = true;
    e->ignore();
    return;
  }
  // "Defined Box" is never stored: the window closes in "None".
  if (comboColorChange->currentIndex() == kColorBox) comboColorChange->setCurrentIndex(kColorNone);
  int flags = 0;
  for (int i = 0; i < 9; ++i)
    if (showItems[i]->isChecked()) flags |= 1 << i;
  showFlags = flags;
  if (settings.toolImageDisplay && ToolImagesChanged && documentWritable && documentWritable()) {
    const platform::Answer a = platform::prompter().message(
        {msgCaption, LangTextOr(1629, "Tool information was entered. Do you want to save in the CNC program?"),
         platform::Icon::Question, platform::Buttons::YesNoCancel, 2});
    if (a == platform::Answer::Yes) {
      if (writeToolImageBlock) writeToolImageBlock();
      ToolImagesChanged = false;
    } else if (a != platform::Answer::No) {
      e->ignore();  // the window stays open; nothing is stored
      return;
    }
  }
  settings.mainCC = comboColorChange->currentIndex();
  settings.hideStartCond = BackplotSettings::StoredFromShowFlags(showFlags);
  settings.forceLatheMode = machine.lathe && !machine.multiaxis;
  settings.forceEDMMode = machine.wireEdm;
  SaveBackplotCloseState(settings, Store());
  // The window goes now: what its destruction stores is stored while the
  // stores surely exist.
  StoreLayoutAndPlacement();
  e->accept();
}

void TBPlot::cmdSetupClick() {
  SetTraceCode(11026);
  auto* dlg = new TBPlotSetup(*this);
  int docType = -1;
  NcWordContext words;
  if (activeDocument && activeDocument(docType, words)) {
    dlg->docType = docType;
    dlg->words = words;
    dlg->toolImageCheck = docType == 0;
  }
  const bool ok = dlg->exec() == QDialog::Accepted;
  if (ok) {
    BackplotSettings& s = settings;
    s.colorBG = TBPlotSetup::SelectedColor(dlg->colBG);
    s.colorFeed = TBPlotSetup::SelectedColor(dlg->colFeed);
    s.colorCycle = TBPlotSetup::SelectedColor(dlg->colCycle);
    s.colorRapid = TBPlotSetup::SelectedColor(dlg->colRapid);
    s.colorHighlight = TBPlotSetup::SelectedColor(dlg->colHighlight);
    if (glView) glView->SetColors(s.colorBG, s.colorHighlight);
    StartCondTicks ticks;
    ticks.startUpG91 = dlg->cbStartUpG91->isChecked();
    ticks.ijkNotModal = dlg->cbIJKNotModal->isChecked();
    ticks.latheDiaProgramming = dlg->cbLatheDiaProgramming->isChecked();
    ticks.latheHonorG90G91 = dlg->cbLatheHonorG90G91->isChecked();
    ticks.showDecMsg = dlg->cbShowDecMsg->isChecked();
    ticks.ignoreMacroErrors = dlg->cbIgnoreMacroErrors->isChecked();
    s.startCond = ApplyStartCondTicks(s.startCond, ticks);
    auto text = [](const QLineEdit* e) { return e->text().toStdString(); };
    auto number = [](const QLineEdit* e) { return TBPlotSetup::NumberText(e->text()); };
    s.edmZ = SetupNumberOr(number(dlg->txtFixedZ), 0);
    s.numDec = SetupIntegerOr(text(dlg->txtNumDecimals), 4);
    s.arcOverride = std::max(dlg->listArcOverride->currentIndex(), 0);
    s.plotFName = dlg->cbIncludeFilename->isChecked();
    s.plotDate = dlg->cbPlotDateTime->isChecked();
    s.landscape = dlg->cbLandscape->isChecked();
    s.toolbarSwB = ToolbarWordFromSetup(dlg->optTBLarge->isChecked(), dlg->optAllowToolbarUpdate->isChecked());
    ApplyToolbarOptions();
    s.bAxisYN = dlg->cbBAxisUsed->isChecked();
    s.bAxisZ = SetupNumberOr(number(dlg->txtBAxisLocZ), 0);
    s.bAxisX = SetupNumberOr(number(dlg->txtBAxisLocX), 0);
    s.aAxisYN = dlg->cbAAxisUsed->isChecked();
    s.aAxisZ = SetupNumberOr(number(dlg->txtAAxisLocZ), 0);
    s.aAxisY = SetupNumberOr(number(dlg->txtAAxisLocY), 0);
    s.userViews[static_cast<size_t>(std::clamp(cBoxMachType->currentIndex(), 0, 3))].useAtOpen =
        dlg->cbOpenAngles->isChecked();
    auto takeRow = [](const QTableWidget* grid, int row) {
      auto cell = [&](int col) {
        const QTableWidgetItem* item = grid->item(row, col);
        return SetupNumberOr(item ? TBPlotSetup::NumberText(item->text()) : std::string(), 0);
      };
      return Offset3{cell(1), cell(2), cell(3)};
    };
    for (int r = 0; r < 6; ++r) s.fixtures[static_cast<size_t>(300 + r)] = takeRow(dlg->OffsetGrid, r);
    for (int r = 0; r < 300; ++r) s.fixtures[static_cast<size_t>(r)] = takeRow(dlg->OffsetExtGrid, r);
    BuildPlot();
    staticInfo->setVisible(true);
    // These act from the next build on.
    s.ignoreRapidsZoom = dlg->cbIgnoreRapids->isChecked();
    s.reverseZoom = dlg->cbReverseZoom->isChecked();
    s.toolImageDisplay = dlg->optSaveToolImageYN->isChecked();
    s.toolImageStart = text(dlg->txtToolListStart);
    s.toolImageEnd = text(dlg->txtToolListEnd);
    s.toolImageSkeleton = text(dlg->txtToolListSkeleton);
    if (glView) glView->SetReverseZoom(s.reverseZoom);
    if (!dlg->cbTempSetup->isChecked()) SaveBackplotSettings(s, Store());
    UpdateScene();
  }
  delete dlg;
  if (BuildCancelled) {
    close();  // the reader was stopped in the rebuild
    return;
  }
  Redraw();
}
