#include "backplot/frmBPlot.h"

#include <QAction>

#include <algorithm>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "backplot/PlotScene.h"
#include "backplot/qt/PlotGLView.h"
#include "platform/LangText.h"

using namespace backplot;

TBPlot* TBPlot::BPlot = nullptr;

namespace {

QString Lang(int n, const char* english) { return QString::fromStdString(LangTextOr(n, english)); }

}  // namespace

TBPlot::TBPlot(DocumentSource source, BackplotStore store, QWidget* parent)
    : QWidget(parent, Qt::Window), source_(std::move(source)), store_(std::move(store)) {
  setObjectName(QStringLiteral("BPlot"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Backplot"));
  setMinimumSize(646, 323);
  BPlot = this;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  toolBar = new QToolBar(this);
  toolBar->setObjectName(QStringLiteral("Pan and Zoom"));
  auto button = [this](const char* name, const char* text, const char* hint, auto slot) {
    QAction* a = toolBar->addAction(QString::fromUtf8(text));
    a->setObjectName(QString::fromUtf8(name));
    a->setToolTip(QString::fromUtf8(hint));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  button("butZoom100", "Fit", "Show all", &TBPlot::butZoom100Click);
  button("butZoomIn", "+", "Zoom in", &TBPlot::butZoomInClick);
  button("butZoomOut", "-", "Zoom out", &TBPlot::butZoomOutClick);
  button("butXY", "XY", "XY plane view", &TBPlot::butXYClick);
  button("butZX", "ZX", "ZX plane view", &TBPlot::butZXClick);
  button("butYZ", "YZ", "YZ plane view", &TBPlot::butYZClick);
  button("butXYZ", "XYZ", "XYZ view", &TBPlot::butXYZClick);
  button("butXrot", "Rx", "Rotate about horizontal", [this] { RotateBy(0, 2); });
  button("butYrot", "Ry", "Rotate about vertical", [this] { RotateBy(1, 2); });
  button("butZrot", "Rz", "Rotate about Z", [this] { RotateBy(2, 2); });
  butShowRapids = button("butShowRapids", "Rapids", "Show rapid moves", &TBPlot::btnHideRapidsClick);
  butShowAxis = button("butShowAxis", "Axes", "Show XYZ axis arrows", &TBPlot::btnHideAxisClick);
  butShowRapids->setCheckable(true);
  butShowAxis->setCheckable(true);
  toolBar->addSeparator();
  cBoxMachType = new QComboBox(toolBar);
  cBoxMachType->setObjectName(QStringLiteral("cBoxMachType"));
  cBoxMachType->addItems({QStringLiteral("Mill"), QStringLiteral("Lathe"), QStringLiteral("Multiaxis Lathe"),
                          QStringLiteral("Wire EDM")});
  toolBar->addWidget(cBoxMachType);
  button("butRefresh", "Refresh", "Refresh", &TBPlot::butRefreshClick);
  toolBar->addSeparator();
  toolBar->addWidget(new QLabel(Lang(805, "Color Change:") + QLatin1Char(' '), toolBar));
  comboColorChange = new QComboBox(toolBar);
  comboColorChange->setObjectName(QStringLiteral("comboColorChange"));
  comboColorChange->addItems({Lang(801, "Tool"), Lang(802, "Feedrate"), Lang(803, "Speed"), Lang(620, "G91 Mode"),
                              Lang(786, "Radius Comp"), Lang(787, "G2/G3"), Lang(1617, "A/B-Axis Angle Change"),
                              Lang(798, "Defined Box"), Lang(804, "None")});
  comboColorChange->setCurrentIndex(kColorNone);
  toolBar->addWidget(comboColorChange);
  layout->addWidget(toolBar);

  boxBar = new QToolBar(this);
  boxBar->setObjectName(QStringLiteral("Box Limits"));
  auto* boxValidator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.,]*")), this);
  const char* axisNames[3] = {"X", "Y", "Z"};
  for (int i = 0; i < 3; ++i) {
    butBox[i] = new QToolButton(boxBar);
    butBox[i]->setObjectName(QStringLiteral("butBox") + QLatin1String(axisNames[i]));
    butBox[i]->setText(QLatin1String(axisNames[i]));
    butBox[i]->setCheckable(true);
    barLow[i] = new QLineEdit(boxBar);
    barLow[i]->setObjectName(QStringLiteral("bar%1Low").arg(QLatin1String(axisNames[i])));
    barHigh[i] = new QLineEdit(boxBar);
    barHigh[i]->setObjectName(QStringLiteral("bar%1High").arg(QLatin1String(axisNames[i])));
    for (QLineEdit* e : {barLow[i], barHigh[i]}) {
      e->setFixedWidth(80);
      e->setEnabled(false);
      e->setValidator(boxValidator);
      connect(e, &QLineEdit::textChanged, this, [this] { ReadBoxLimits(); });
    }
    connect(butBox[i], &QToolButton::toggled, this, [this, i](bool down) {
      barLow[i]->setEnabled(down);
      barHigh[i]->setEnabled(down);
      ReadBoxLimits();
    });
    boxBar->addWidget(butBox[i]);
    boxBar->addWidget(barLow[i]);
    boxBar->addWidget(new QLabel(QStringLiteral(" -> "), boxBar));
    boxBar->addWidget(barHigh[i]);
  }
  barHigh[0]->setMaxLength(10);
  boxBar->setVisible(false);

  if (PlotGLView::CanCreateGLView()) {
    glView = new PlotGLView(view, this);
    glView->onReadout = [this](const std::string& t) { staticInfo1->setText(QString::fromStdString(t)); };
    // The first real size of the panel fits the plot again.
    glView->onResized = [this] {
      if (fittedToPanel_) return;
      fittedToPanel_ = true;
      butZoom100Click();
    };
    layout->addWidget(glView, 1);
  } else {
    noViewLabel = new QLabel(QStringLiteral("The plot view needs a display."), this);
    noViewLabel->setObjectName(QStringLiteral("Panel1"));
    noViewLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(noViewLabel, 1);
  }
  auto* status = new QStatusBar(this);
  staticInfo = new QLabel(status);
  staticInfo->setObjectName(QStringLiteral("staticInfo"));
  staticInfo1 = new QLabel(status);
  staticInfo1->setObjectName(QStringLiteral("staticInfo1"));
  status->addWidget(staticInfo, 1);
  status->addPermanentWidget(staticInfo1);
  layout->addWidget(boxBar);
  layout->addWidget(status);

  connect(cBoxMachType, &QComboBox::currentIndexChanged, this, &TBPlot::cBoxMachTypeChange);
  connect(comboColorChange, &QComboBox::currentIndexChanged, this, &TBPlot::comboColorChangexChange);
  resize(900, 600);
}

TBPlot::~TBPlot() {
  if (BPlot == this) BPlot = nullptr;
}

void TBPlot::FormShow() {
  LoadBackplotSettings(settings, store_);
  showFlags = BackplotSettings::ShowFlagsFromStored(settings.hideStartCond);
  {
    QSignalBlocker block(comboColorChange);
    comboColorChange->setCurrentIndex(settings.mainCC >= 0 && settings.mainCC <= 8 ? settings.mainCC : kColorNone);
  }
  butShowRapids->setChecked(showFlags & show::Rapids);
  butShowAxis->setChecked(showFlags & show::Axis);
  if (glView) {
    glView->SetColors(settings.colorBG, settings.colorHighlight);
    glView->SetReverseZoom(settings.reverseZoom);
    view.width = glView->width() > 0 ? glView->width() : 800;
    view.height = glView->height() > 0 ? glView->height() : 500;
  }
  const bool built = BuildPlot();
  // A plot of rapids only has no extents when rapids are left out: take them.
  if (built && !data.extents.Known() && settings.ignoreRapidsZoom) {
    settings.ignoreRapidsZoom = false;
    BuildPlot();
  }
  const int type = AutomaticMachineType(built, machine.multiaxis, data.yWordSeen, data.uvWordsSeen,
                                        settings.forceLatheMode, settings.forceEDMMode, cBoxMachType->currentIndex());
  if (type != cBoxMachType->currentIndex()) {
    settingMachineType_ = true;  // the automatic choice needs no rebuild of its own
    cBoxMachType->setCurrentIndex(type);
    settingMachineType_ = false;
    ApplyMachineType(type);
    if (type != kMill) BuildPlot();
  }
  const UserView& uv = settings.userViews[cBoxMachType->currentIndex()];
  if (uv.useAtOpen)
    for (int i = 0; i < 3; ++i) view.rot[i] = uv.rot[i];
  ApplyShowFlags();
  butZoom100Click();
}

bool TBPlot::BuildPlot() {
  PlotDocument doc;
  if (!source_ || !source_(doc, lines_)) return false;
  doc.source = &lines_;
  if (!doc.variables) doc.variables = &variables_;
  const PlotSettings ps = settings.ToPlotSettings(showFlags & show::OpskipOn);
  const BuildResult r = backplot::BuildPlot(&doc, nullptr, ps, machine, interp::ReaderTexts(), data);
  if (r == BuildResult::Cancelled) {
    close();
    return false;
  }
  staticInfo->setText(data.blockSkipInfo ? QStringLiteral("Block skip active") : QString());
  return r == BuildResult::Built;
}

void TBPlot::UpdateScene() {
  SceneOptions o;
  o.colorMode = comboColorChange->currentIndex();
  o.feed = settings.colorFeed;
  o.rapid = settings.colorRapid;
  o.highlight = settings.colorHighlight;
  o.cycle = settings.colorCycle;
  o.multiaxis = machine.multiaxis;
  for (int i = 0; i < 3; ++i) o.boxLow[i] = box.low[i], o.boxHigh[i] = box.high[i];
  SceneArrays scene = BuildSceneArrays(data, o);
  if (!(showFlags & show::Rapids)) {
    scene.rapids.clear();
    scene.rapidColors.clear();
  }
  if (glView) glView->SetScene(std::move(scene));
}

void TBPlot::Redraw() {
  if (glView) glView->update();
}

void TBPlot::ZoomBy(double f) {
  view.ZoomBy(f);
  Redraw();
}

void TBPlot::butZoom100Click() {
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
  const int t = std::clamp(cBoxMachType->currentIndex(), 0, 3);
  for (int i = 0; i < 3; ++i) view.rot[i] = settings.userViews[t].rot[i];
  staticInfo->clear();
  butZoom100Click();
}

void TBPlot::butRefreshClick() {
  BuildPlot();
  UpdateScene();
}

void TBPlot::ApplyMachineType(int index) {
  machine = PlotMachine{};
  settings.startCond &= ~4;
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
  BuildPlot();
  ReadBoxLimits();  // the machine type decides which box axes apply
  butZoom100Click();
}

void TBPlot::comboColorChangexChange(int index) {
  boxBar->setVisible(index == kColorBox);
  if (index == kColorBox) {
    ReadBoxLimits();
    return;
  }
  UpdateScene();
}

void TBPlot::ReadBoxLimits() {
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

void TBPlot::btnHideRapidsClick() {
  showFlags = butShowRapids->isChecked() ? (showFlags | show::Rapids) : (showFlags & ~show::Rapids);
  ApplyShowFlags();
}

void TBPlot::btnHideAxisClick() {
  showFlags = butShowAxis->isChecked() ? (showFlags | show::Axis) : (showFlags & ~show::Axis);
  ApplyShowFlags();
}

void TBPlot::ApplyShowFlags() {
  if (glView) glView->SetShowAxes(showFlags & show::Axis);
  UpdateScene();
}

void TBPlot::ApplyPlacement(const std::array<int32_t, 4>& plotPos) {
  const Placement p = DecodePlotPos(plotPos);
  if (p.kind == PlacementKind::Maximised)
    setWindowState(windowState() | Qt::WindowMaximized);
  else if (p.kind == PlacementKind::Normal)
    setGeometry(p.left, p.top, std::max(p.width, minimumWidth()), std::max(p.height, minimumHeight()));
}

std::array<int32_t, 4> TBPlot::CurrentPlacement() const {
  Placement p;
  if (isMaximized()) {
    p.kind = PlacementKind::Maximised;
  } else {
    const QRect g = geometry();
    p = {PlacementKind::Normal, g.left(), g.top(), g.width(), g.height()};
  }
  return EncodePlotPos(p);
}

void TBPlot::closeEvent(QCloseEvent* e) {
  settings.mainCC = comboColorChange->currentIndex();
  settings.hideStartCond = BackplotSettings::StoredFromShowFlags(showFlags);
  settings.forceLatheMode = machine.lathe && !machine.multiaxis;
  settings.forceEDMMode = machine.wireEdm;
  SaveBackplotCloseState(settings, store_);
  if (storePlacement) storePlacement(CurrentPlacement());
  e->accept();
}
