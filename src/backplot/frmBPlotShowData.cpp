/*
 * Builds the small move-data window at fixed positions and holds the backplotter's half of the
 * exchange with it. PickMove finds the move under the mouse and passes its end point to
 * ShowMoveData, which fills the window registered in BPlotShowData or makes a new one. Data goes
 * back when Set is pressed: the window sends tool number, diameter and shape to SetToolImage,
 * which rebuilds and redraws the scene. Closing, by button or by timer, deletes the window, and
 * its destructor clears the registration.
 */
#include "backplot/frmBPlotShowData.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "backplot/MovePick.h"
#include "backplot/frmBPlot.h"
#include "backplot/qt/PlotGLView.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "platform/qt/NumberField.h"

using namespace backplot;

TBPlotShowData* TBPlotShowData::BPlotShowData = nullptr;

namespace {

// The parent owns the label and deletes it, so callers may drop the pointer, as they do for the F,
// S and T captions.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromUtf8(name));
  l->setGeometry(x, y, w, h);
  return l;
}

// The picture of a move kind, 24 x 24.
QPixmap MovePicture(int kind) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(kind == 1 ? QColor(200, 0, 0) : QColor(0, 0, 200), 2);
  if (kind == 1) pen.setStyle(Qt::DashLine);
  p.setPen(pen);
  // drawArc counts in sixteenths of a degree, so 180 * 16 is a half turn: the upper half of the 18
  // x 24 ellipse, from y 6 down to y 18.
  if (kind == 2)
    p.drawArc(QRect(3, 6, 18, 24), 0, 180 * 16);
  else
    p.drawLine(3, 20, 21, 4);
  return pm;
}

}  // namespace

TBPlotShowData::TBPlotShowData(TBPlot* owner, bool narrow)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), owner_(owner) {
  setObjectName(QStringLiteral("BPlotShowData"));
  // Closing deletes the window, so a pointer to it must not be kept past that; ShowMoveData asks
  // BPlotShowData each time.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(760, 119);
  BPlotShowData = this;

  imgMoveType = MakeLabel(this, "imgMoveType", QString(), 10, 10, 24, 24);
  lblBlock = MakeLabel(this, "lblBlock", QString(), 42, 10, 413, 20);
  // A label paints no background by default; without this the palette colour set below would not
  // show.
  lblBlock->setAutoFillBackground(true);
  QPalette pal = lblBlock->palette();
  pal.setColor(QPalette::Window, QColor(0xF0, 0xCA, 0xA6));  // 0x00A6CAF0
  lblBlock->setPalette(pal);
  QFont blockFont = lblBlock->font();
  blockFont.setPixelSize(12);
  lblBlock->setFont(blockFont);
  lblCoords = MakeLabel(this, "lblCoords", QString(), 42, 36, 413, 18);
  lightG91 = MakeLabel(this, "lightG91", QString(), 10, 62, 14, 14);
  lblG91Desc = MakeLabel(this, "lblG91Desc", QStringLiteral("G91"), 28, 60, 60, 18);
  lightCycle = MakeLabel(this, "lightCycle", QString(), 10, 84, 14, 14);
  lblCycleDesc = MakeLabel(this, "lblCycleDesc", QStringLiteral("Cycle"), 28, 82, 60, 18);
  for (QLabel* lamp : {lightG91, lightCycle}) {
    lamp->setAutoFillBackground(true);
    lamp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SetLamp(lamp, false);
  }
  MakeLabel(this, "imgFRate", QStringLiteral("F"), 110, 60, 14, 18);
  lblFRate = MakeLabel(this, "lblFRate", QStringLiteral("--"), 128, 60, 90, 18);
  MakeLabel(this, "imgSSpd", QStringLiteral("S"), 226, 60, 14, 18);
  lblSSpd = MakeLabel(this, "lblSSpd", QStringLiteral("--"), 244, 60, 90, 18);
  MakeLabel(this, "imgToolNo", QStringLiteral("T"), 342, 60, 14, 18);
  lblToolNo = MakeLabel(this, "lblToolNo", QStringLiteral("--"), 360, 60, 90, 18);
  lblCodes = MakeLabel(this, "lblCodes", QString(), 110, 84, 80, 18);
  lblCodes1 = MakeLabel(this, "lblCodes1", QString(), 200, 84, 80, 18);
  lblCoordrecno = MakeLabel(this, "lblCoordrecno", QString(), 290, 84, 80, 18);
  // Shown by ShowMoveData while debugSwitch is on, with the picked point's flags, marks and step
  // number in hexadecimal.
  for (QLabel* l : {lblCodes, lblCodes1, lblCoordrecno}) l->setVisible(false);

  panTool = new QFrame(this);
  panTool->setObjectName(QStringLiteral("panTool"));
  panTool->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panTool->setGeometry(464, 4, 290, 80);
  rbEM = new QRadioButton(QStringLiteral("End mill"), panTool);
  rbEM->setObjectName(QStringLiteral("rbEM"));
  rbEM->setGeometry(6, 4, 90, 20);
  rbEM->setChecked(true);
  rbBallEM = new QRadioButton(QStringLiteral("Ball end"), panTool);
  rbBallEM->setObjectName(QStringLiteral("rbBallEM"));
  rbBallEM->setGeometry(100, 4, 90, 20);
  rbDrill = new QRadioButton(QStringLiteral("Drill"), panTool);
  rbDrill->setObjectName(QStringLiteral("rbDrill"));
  rbDrill->setGeometry(194, 4, 90, 20);
  tntLblToolDiameter = MakeLabel(panTool, "tntLblToolDiameter", QStringLiteral("Tool Diameter:"), 6, 40, 100, 20);
  txtToolDia = new QLineEdit(panTool);
  txtToolDia->setObjectName(QStringLiteral("txtToolDia"));
  txtToolDia->setGeometry(110, 40, 90, 22);
  // Digits and the decimal separator; Backspace edits as usual.
  const QString sep = QRegularExpression::escape(QLocale().decimalPoint());
  // The pattern also accepts an empty text and repeated separators, such as 1.2.3 where the point
  // is the separator, so cmdSetToolSizeClick still has to check that the text is a number.
  txtToolDia->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9%1]*").arg(sep)), txtToolDia));
  TakeDecimalPointKey(*txtToolDia);
  cmdSetToolSize = new QPushButton(QStringLiteral("Set"), panTool);
  cmdSetToolSize->setObjectName(QStringLiteral("cmdSetToolSize"));
  cmdSetToolSize->setGeometry(206, 38, 70, 26);
  cmdSetToolSize->setDefault(true);
  // Stays disabled until ShowMoveData meets a move with a tool; before that toolNumber is just its
  // initial 0.
  cmdSetToolSize->setEnabled(false);
  connect(cmdSetToolSize, &QPushButton::clicked, this, &TBPlotShowData::cmdSetToolSizeClick);
  // A default button answers Enter only inside a QDialog, which this window is not, so Enter is
  // connected here and obeys the button's enabled state.
  connect(txtToolDia, &QLineEdit::returnPressed, this, [this] {
    if (cmdSetToolSize->isEnabled()) cmdSetToolSizeClick();
  });

  cmdClose = new QPushButton(QStringLiteral("Close"), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  cmdClose->setGeometry(680, 88, 70, 26);
  connect(cmdClose, &QPushButton::clicked, this, &TBPlotShowData::cmdCloseClick);

  // Without the tool panel the window ends where the panel began, 464 wide instead of 760. Close
  // then moves to x = 464 - 70 - 10 = 384; the resize has to come first because the move reads the
  // new width.
  if (narrow) {
    panTool->setVisible(false);
    setFixedSize(panTool->x(), height());
    cmdClose->move(width() - cmdClose->width() - 10, cmdClose->y());
  }

  BPDataTimer1 = new QTimer(this);
  BPDataTimer1->setObjectName(QStringLiteral("BPDataTimer1"));
  BPDataTimer1->setSingleShot(true);
  BPDataTimer1->setInterval(90000);
  connect(BPDataTimer1, &QTimer::timeout, this, &QWidget::close);
  BPDataTimer1->start();
}

TBPlotShowData::~TBPlotShowData() {
  BPDataTimer1->stop();
  // The test keeps the end of one window from clearing the registration of another.
  if (BPlotShowData == this) BPlotShowData = nullptr;
}

void TBPlotShowData::SetLamp(QLabel* lamp, bool lit) {
  QPalette pal = lamp->palette();
  pal.setColor(QPalette::Window, lit ? QColor(255, 255, 0) : QColor(192, 192, 192));
  lamp->setPalette(pal);
}

void TBPlotShowData::SetPicture(int kind) {
  picture = kind;
  // Removes the picture of the move before, so that kind -1 leaves the label empty.
  imgMoveType->clear();
  if (kind >= 0) imgMoveType->setPixmap(MovePicture(kind));
}

// Starting a running QTimer begins its interval anew, so no stop is needed first.
void TBPlotShowData::RestartTimer() { BPDataTimer1->start(); }

void TBPlotShowData::cmdCloseClick() { close(); }

void TBPlotShowData::cmdSetToolSizeClick() {
  // The numbers are the ones ShowMoveData gets back from toolSource: 0 end mill, 1 ball end, 2
  // drill.
  const int type = rbEM->isChecked() ? 0 : rbBallEM->isChecked() ? 1 : 2;
  bool ok = false;
  double d = QLocale().toDouble(txtToolDia->text(), &ok);
  // Text the user's locale cannot read gets a second try with '.' as the decimal point.
  if (!ok) d = QLocale::c().toDouble(txtToolDia->text(), &ok);
  if (!ok || !std::isfinite(d)) {
    txtToolDia->clear();
    d = 0;
  }
  if (d >= 0 && owner_) owner_->SetToolImage(toolNumber, d, type);
}

void TBPlotShowData::mousePressEvent(QMouseEvent* e) {
  // Keeps the distance from the window's corner to the mouse. With the window at (100, 50) and a
  // press at (130, 60) it is (30, 10); dragging to (150, 80) then puts the corner at (120, 70).
  if (e->button() == Qt::LeftButton) dragFrom_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TBPlotShowData::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) move(e->globalPosition().toPoint() - dragFrom_);
}

void TBPlotShowData::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The 2 pixel pen is centred on the rectangle's edge, so the rectangle lies 1 pixel inside to
  // keep the whole border visible.
  p.setPen(QPen(Qt::black, 2));
  p.drawRect(rect().adjusted(1, 1, -1, -1));
}

// ---- the backplotter's side

void TBPlot::PickMove(int x, int y) {
  SetTraceCode(11094);
  SetTraceCode(11001);
  if (!glView) return;
  // Limits the pick to what is drawn. With 500 points and no walk end the cut is 500; a replay
  // that stopped at 120 lowers it to 120, and a replay that did not stop leaves it alone.
  long long cut = glView->Scene().walkEnd >= 0 ? glView->Scene().walkEnd : static_cast<long long>(data.points.size());
  if (ReplayPos > 0) {
    const ReplayReach r = ReplayReachOf(data.points, FirstDrawnPoint, ReplayPos);
    if (r.stopped) cut = std::min(cut, r.cut);
  }
  const long long move = backplot::PickMove(glView->Scene(), view, cut, (showFlags & show::Rapids) != 0, x, y);
  if (debugSwitch)
    platform::prompter().message({msgCaption, "Hits=" + std::to_string(move >= 0 ? 1 : 0), platform::Icon::Information,
                                  platform::Buttons::Ok, 0});
  // PickMove answers with a move's index, -1 for none, while ShowMoveData wants the index of its
  // end point: move 7 is shown through point 8.
  if (move >= 0) ShowMoveData(move + 1);
}

// A negative point in the description means there is nothing to show; the editor's caret and an
// open window then stay as they are.
void TBPlot::ShowMoveData(long long endPoint) {
  const MoveData d = DescribeMove(data.points, endPoint);
  if (d.point < 0) return;
  const int lines = documentLineCount ? documentLineCount() : 0;
  // In a document of 100 lines the caret follows for blocks 1 to 98.
  if (documentLineCount && d.block > 0 && d.block < lines - 1) SyncEditorCaret(d.block);
  TBPlotShowData* w = TBPlotShowData::BPlotShowData;
  if (w) {
    w->RestartTimer();
  } else {
    const int type = cBoxMachType->currentIndex();
    // The constructor registers the new window in BPlotShowData, so the next pick finds it there.
    w = new TBPlotShowData(this, type == kLathe || type == kWireEdm);
    w->move(geometry().topLeft() + QPoint(10, 10));
  }
  w->show();
  w->lblG91Desc->setText(QString::fromStdString(LangTextOr(620, "G91")));
  if (HasLangText(621)) w->lblCycleDesc->setText(QString::fromStdString(GetLangText(621)));
  if (HasLangText(1628)) w->tntLblToolDiameter->setText(QString::fromStdString(GetLangText(1628)));
  if (HasLangText(1650)) w->cmdSetToolSize->setText(QString::fromStdString(GetLangText(1650)));
  if (HasLangText(300)) w->cmdClose->setText(QString::fromStdString(GetLangText(300)));
  std::string block;
  if (!d.penUp && documentLineText && d.block > 0) block = documentLineText(d.block - 1);
  w->lblBlock->setText(QString::fromStdString(block));
  if (debugSwitch) {
    const PlotPoint p = data.points[static_cast<size_t>(endPoint)];
    auto hex = [](uint32_t v) { return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper(); };
    w->lblCodes->setText(hex(p.Flags));
    w->lblCodes1->setText(hex(p.Marks));
    w->lblCoordrecno->setText(hex(static_cast<uint32_t>(p.StepNo)));
    for (QLabel* l : {w->lblCodes, w->lblCodes1, w->lblCoordrecno}) l->setVisible(true);
  }
  w->lblFRate->setText(QString::fromStdString(d.feed));
  w->lblSSpd->setText(QString::fromStdString(d.speed));
  w->lblToolNo->setText(QString::fromStdString(d.tool));
  // A move without a tool leaves the earlier number standing; Set is disabled for such a move, so
  // that number is not sent.
  if (d.hasTool) w->toolNumber = d.toolNumber;
  TBPlotShowData::SetLamp(w->lightG91, d.g91);
  TBPlotShowData::SetLamp(w->lightCycle, d.cycle);
  w->txtToolDia->clear();
  w->cmdSetToolSize->setEnabled(d.hasTool);
  w->rbDrill->setChecked(d.drill);
  // Qt does not let the checked button of an exclusive group be unchecked directly, so
  // setChecked(false) leaves Drill on; checking another button is what releases it.
  if (!d.drill && w->rbDrill->isChecked()) w->rbEM->setChecked(true);
  double diameter = 0;
  int toolType = 0;
  // A stored image overrides the shape derived from the move; a type other than 1 or 2 shows as
  // end mill.
  if (d.hasTool && toolSource && toolSource(d.toolNumber, diameter, toolType)) {
    w->txtToolDia->setText(QString::fromStdString((diameter >= 0 ? " " : "") + LeftFixed(diameter, 4, 1)));
    (toolType == 1 ? w->rbBallEM : toolType == 2 ? w->rbDrill : w->rbEM)->setChecked(true);
  }
  w->SetPicture(d.picture);
  w->lblCoords->setText(QString::fromStdString(d.coords));
  w->RestartTimer();
}

// The image is stored before UpdateScene runs, because the rebuilt scene has to find the new
// values.
void TBPlot::SetToolImage(double tool, double diameter, double type) {
  if (setToolImage) setToolImage(tool, diameter, type);
  ToolImagesChanged = true;
  UpdateScene();  // the scene looks the tool up again
  Redraw();
}
