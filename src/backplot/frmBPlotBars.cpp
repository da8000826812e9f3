// The backplotter's controls: the six toolbars, the show/hide drop-down, the
// status bar with its lights, the language texts, the toolbar layout and
// options, and the handlers of the rotate, pan, clear and overlay controls.
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QProgressBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <map>
#include <tuple>

#include "backplot/frmBPlot.h"
#include "backplot/qt/ToolbarIcons.h"
#include "platform/LangText.h"
#include "platform/TraceCodes.h"

using namespace backplot;

namespace {

// One entry of the show/hide drop-down. The name becomes the action's object name, by which
// ApplyLanguageTexts finds it later; the caption is the built-in text that stays when no language
// text exists. An entry's index in kShowItems is also its index in showItems and in kShowHints, so
// the three must keep the same order.
struct ShowItem {
  int bit;
  const char* name;
  const char* caption;
};
// In bit order (backplot::show).
constexpr ShowItem kShowItems[9] = {
    {show::Rapids, "butShowRapids", "Show rapid moves"},
    {show::CycleSymbols, "butShowCycleSymbols", "Show cycle symbols"},
    {show::OpskipOn, "butHonorOpskips", "Opskip switch = ON"},
    {show::Axis, "butShowAxis", "Show XYZ axis arrows"},
    {show::ToolSymbol, "butShowToolSymbol", "Show tool symbol"},
    {show::Coordinates, "butShowCoordinates", "Show coordinate display"},
    {show::RefReturn, "butShowRPR", "Show reference point return symbol"},
    {show::RotaryBlocks, "butShowSecAxis", "Show rotary axis blocks"},
    {show::ToolAxis, "butShowRotaryTAV", "Show tool axis if rotary"},
};

// Hints of the show/hide items as the form has them.
constexpr const char* kShowHints[9] = {
    "Show rapid moves", "Show cycle symbols", "Opskip control", "Show axis", "Used for single-step and low speed backplots",
    "Display coordinate position", "Reference Point Return shown as arrow", "Axis block on rotary axis",
    "Show tool axis if rotary"};

// The designed places of the six bars: dock side, order on the line, line.
// "Step Controls" has the third line to itself: beside "Controls" its
// replay speed went into the bar's overflow at the window's first width,
// and the information statics of "Controls" need their room too.
constexpr ToolbarPlacement kDesigned[TBPlot::kBarCount] = {
    {kBarTop, 0, 0, 0, 0, 0, false},    {kBarTop, 1, 0, 0, 0, 0, false},
    {kBarTop, 0, 0, 0, 0, 2, true},     {kBarRight, 0, 0, 0, 0, 0, false},
    {kBarTop, 2, 0, 0, 0, 1, false},    {kBarBottom, 0, 0, 0, 0, 0, true},
};

// Values other than left, right and bottom fall to the top side, kBarFloating included, so a
// caller has to sort out floating bars before it asks for an area.
Qt::ToolBarArea AreaOf(int dock) {
  switch (dock) {
    case kBarLeft: return Qt::LeftToolBarArea;
    case kBarRight: return Qt::RightToolBarArea;
    case kBarBottom: return Qt::BottomToolBarArea;
    default: return Qt::TopToolBarArea;
  }
}

// The inverse of AreaOf for the four sides. It cannot answer kBarFloating: Qt's "no area" value
// also comes out as kBarTop, which is why SaveToolbarLayout asks isFloating() first.
int DockOf(Qt::ToolBarArea a) {
  switch (a) {
    case Qt::LeftToolBarArea: return kBarLeft;
    case Qt::RightToolBarArea: return kBarRight;
    case Qt::BottomToolBarArea: return kBarBottom;
    default: return kBarTop;
  }
}

// The item links of a bar: its actions without the separators.
QList<QAction*> ItemLinks(QToolBar* bar) {
  // The position in this list is the bit number in the saved hide masks. Hidden actions stay in
  // the list, so hiding one item does not shift the numbers of the others; adding or reordering
  // items of a bar changes what an already saved mask refers to.
  QList<QAction*> out;
  for (QAction* a : bar->actions())
    if (!a->isSeparator()) out.append(a);
  return out;
}

}  // namespace

// Creates each bar, fills it item by item, then sets the icons, and docks the bars in their
// designed lines last. The object names given here are keys: the icon search, ApplyLanguageTexts,
// ApplyToolbarOptions and the quick-customizing menu look items up or label them by name, so a
// renamed item silently drops out of those.
void TBPlot::CreateToolbars() {
  const char* titles[kBarCount] = {"Pan and Zoom", "Misc", "Step Controls", "Overplot Slider", "Controls", "Box Limits"};
  for (int i = 0; i < kBarCount; ++i) {
    bars[i] = new QToolBar(QString::fromUtf8(titles[i]), this);
    bars[i]->setObjectName(QString::fromUtf8(titles[i]));
    // A provisional docking without line breaks. PlaceBars at the end of the method takes the bars
    // out again and adds them back in order.
    addToolBar(AreaOf(kDesigned[i].dock), bars[i]);
  }
  boxBar = bars[kBarBox];
  // Makes a plain bar item. The text doubles as the item's label in the customizing menu, even
  // where the button itself shows an icon.
  auto action = [this](int bar, const char* name, const char* text, const char* hint) {
    QAction* a = bars[bar]->addAction(QString::fromUtf8(text));
    a->setObjectName(QString::fromUtf8(name));
    a->setToolTip(QString::fromUtf8(hint));
    return a;
  };
  // A button that repeats while held and knows where it was pressed.
  auto held = [this](int bar, const char* name, const char* text, const char* hint) {
    // These are real tool buttons rather than actions because they need auto-repeat and the
    // position of the press, neither of which an action gives.
    auto* b = new QToolButton(bars[bar]);
    b->setObjectName(QString::fromUtf8(name));
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoRepeat(true);
    // The filter sees the press before the button does, so ButtonClickPos is already set when the
    // first clicked signal arrives. Repeats while the button is held reuse that one position.
    b->installEventFilter(this);
    // addWidget returns the action that wraps the button. It gets a name of its own, such as
    // "butXrotLink", so that a search for "butXrot" finds the button and not the wrapper. Other
    // widgets put on the bars follow the same pattern.
    bars[bar]->addWidget(b)->setObjectName(QString::fromUtf8(name) + QStringLiteral("Link"));
    return b;
  };

  // 0 "Pan and Zoom".
  connect(action(kBarPanZoom, "butZoom100", "Fit", "Show all"), &QAction::triggered, this, &TBPlot::butZoom100Click);
  connect(action(kBarPanZoom, "butZoomIn", "+", "Zoom in"), &QAction::triggered, this, &TBPlot::butZoomInClick);
  connect(action(kBarPanZoom, "butZoomOut", "-", "Zoom out"), &QAction::triggered, this, &TBPlot::butZoomOutClick);
  connect(action(kBarPanZoom, "butXY", "XY", "XY plane view"), &QAction::triggered, this, &TBPlot::butXYClick);
  connect(action(kBarPanZoom, "butZX", "ZX", "ZX plane view"), &QAction::triggered, this, &TBPlot::butZXClick);
  connect(action(kBarPanZoom, "butYZ", "YZ", "YZ plane view"), &QAction::triggered, this, &TBPlot::butYZClick);
  connect(action(kBarPanZoom, "butXYZ", "XYZ", "XYZ view"), &QAction::triggered, this, &TBPlot::butXYZClick);
  butXrot = held(kBarPanZoom, "butXrot", "Rx", "Rotate about horizontal");
  butYrot = held(kBarPanZoom, "butYrot", "Ry", "Rotate about vertical");
  butZrot = held(kBarPanZoom, "butZrot", "Rz", "Rotate about Z");
  butXYMove = held(kBarPanZoom, "butXYMove", "Pan", "Pan the view");
  connect(butXrot, &QToolButton::clicked, this, &TBPlot::butXrotClick);
  connect(butYrot, &QToolButton::clicked, this, &TBPlot::butYrotClick);
  connect(butZrot, &QToolButton::clicked, this, &TBPlot::butZrotClick);
  connect(butXYMove, &QToolButton::clicked, this, &TBPlot::butXYMoveClick);

  // 1 "Misc".
  cBoxMachType = new QComboBox(bars[kBarMisc]);
  cBoxMachType->setObjectName(QStringLiteral("cBoxMachType"));
  cBoxMachType->addItems({QStringLiteral("Mill"), QStringLiteral("Lathe"), QStringLiteral("Multiaxis Lathe"),
                          QStringLiteral("Wire EDM")});
  bars[kBarMisc]->addWidget(cBoxMachType)->setObjectName(QStringLiteral("cBoxMachTypeLink"));
  connect(action(kBarMisc, "butRefresh", "Refresh", "Refresh (Reload the CNC data)"), &QAction::triggered, this,
          &TBPlot::butRefreshClick);
  butClear1 = action(kBarMisc, "butClear1", "Clear", "Clear the display");
  butClear1->setEnabled(false);  // enabled by a paused replay
  connect(butClear1, &QAction::triggered, this, &TBPlot::butClear1Click);
  butNoShow = new QToolButton(bars[kBarMisc]);
  butNoShow->setObjectName(QStringLiteral("butNoShow"));
  butNoShow->setText(QStringLiteral("Show"));
  butNoShow->setToolTip(QStringLiteral("Show or hide elements"));
  // A click opens the menu at once; the button has no action of its own to trigger.
  butNoShow->setPopupMode(QToolButton::InstantPopup);
  auto* showMenu = new QMenu(butNoShow);
  showMenu->setToolTipsVisible(true);
  for (int i = 0; i < 9; ++i) {
    QAction* a = showMenu->addAction(QString::fromUtf8(kShowItems[i].caption));
    a->setObjectName(QString::fromUtf8(kShowItems[i].name));
    a->setToolTip(QString::fromUtf8(kShowHints[i]));
    a->setCheckable(true);
    const int bit = kShowItems[i].bit;
    // toggled also fires when code calls setChecked, so a state set from the program takes the
    // same path as a click. The handler reads all nine items, so none may be checked before this
    // loop has filled showItems.
    connect(a, &QAction::toggled, this, [this, bit] { ShowItemToggled(bit); });
    showItems[i] = a;
  }
  // Indexes into kShowItems: 0 is "butShowRapids" and 3 is "butShowAxis". Both lines must follow
  // if the table is reordered.
  butShowRapids = showItems[0];
  butShowAxis = showItems[3];
  butNoShow->setMenu(showMenu);
  bars[kBarMisc]->addWidget(butNoShow)->setObjectName(QStringLiteral("butNoShowLink"));
  butOverPlot = action(kBarMisc, "butOverPlot", "Overplot", "Plot another program over this one");
  butOverPlot->setCheckable(true);
  // triggered fires on a user's click but not on setChecked, so code can correct the button's
  // state without starting btnOverPlotClick again.
  connect(butOverPlot, &QAction::triggered, this, &TBPlot::btnOverPlotClick);
  butPrintPlot = action(kBarMisc, "butPrintPlot", "Print", "Print");
  connect(butPrintPlot, &QAction::triggered, this, &TBPlot::butPrintPlotClick);
  connect(action(kBarMisc, "butSetup", "Setup", "Backplotter setup"), &QAction::triggered, this,
          &TBPlot::cmdSetupClick);

  // 2 "Step Controls" (connected and enabled by CreateReplay).
  action(kBarStep, "butRewind", "|<", "Go to start of program")->setEnabled(false);
  for (auto [name, text, hint] : {std::tuple{"butPrevBlock", "<", "Back one block"},
                                  std::tuple{"butNextBlock", ">", "Forward one block"}}) {
    QToolButton* b = held(kBarStep, name, text, hint);
    // Milliseconds between repeats while the button is held, shorter than Qt's default of 100, so
    // holding it steps through blocks faster.
    b->setAutoRepeatInterval(60);
    b->setEnabled(false);
  }
  action(kBarStep, "butPause", "||", "Pause")->setEnabled(false);
  action(kBarStep, "butStartReplay", "Redraw", "Redraw")->setEnabled(false);
  action(kBarStep, "butNextTool", "T>", "Stop at next tool change")->setEnabled(false);
  action(kBarStep, "butOptStop", "M01>", "Stop on OpStops")->setEnabled(false);
  action(kBarStep, "butBreakpoint", "B>", "Forward to next breakpoint")->setEnabled(false);
  auto* speedPanel = new QWidget(bars[kBarStep]);
  speedPanel->setObjectName(QStringLiteral("panSpinSpeedRear"));
  speedPanel->setToolTip(QStringLiteral("Backplot speed"));
  auto* speedLayout = new QHBoxLayout(speedPanel);
  speedLayout->setContentsMargins(2, 0, 2, 0);
  spinReplaySpeed = new QSpinBox(speedPanel);
  spinReplaySpeed->setObjectName(QStringLiteral("spinReplaySpeed"));
  // With the step of 20 the arrows give five speeds: 20, 40, 60, 80 and 100.
  spinReplaySpeed->setRange(20, 100);
  spinReplaySpeed->setSingleStep(20);
  spinReplaySpeed->setValue(100);
  auto* speedText = new QLabel(QStringLiteral("100%"), speedPanel);
  speedText->setObjectName(QStringLiteral("panSpinSpeedText"));
  speedLayout->addWidget(spinReplaySpeed);
  speedLayout->addWidget(speedText);
  // Disabling the panel disables the spin box and its label with it, so enabling the replay speed
  // takes one call on the panel.
  speedPanel->setEnabled(false);
  bars[kBarStep]->addWidget(speedPanel)->setObjectName(QStringLiteral("panSpinSpeedRearLink"));

  // 3 "Overplot Slider": shown while a second program is overplotted.
  trackColor = new QSlider(Qt::Vertical, bars[kBarOverplot]);
  trackColor->setObjectName(QStringLiteral("trackColor"));
  // The position is the factor that trackColorChange multiplies with the colour step; 0 gives the
  // start colour unchanged.
  trackColor->setRange(0, 255);
  trackColor->setEnabled(false);
  connect(trackColor, &QSlider::valueChanged, this, &TBPlot::trackColorChange);
  bars[kBarOverplot]->addWidget(trackColor)->setObjectName(QStringLiteral("Overlay Color"));
  // PlaceBars reads this hidden state and puts it back, so the bar stays hidden when the layout is
  // built below.
  bars[kBarOverplot]->setVisible(false);

  // 4 "Controls".
  comboTools = new QComboBox(bars[kBarControls]);
  comboTools->setObjectName(QStringLiteral("comboTools"));
  comboTools->setToolTip(QStringLiteral("Limit display"));
  bars[kBarControls]->addWidget(comboTools)->setObjectName(QStringLiteral("comboToolsLink"));
  // The colour-mode list with its caption is one item of the bar.
  auto* colorPanel = new QWidget(bars[kBarControls]);
  auto* colorLayout = new QHBoxLayout(colorPanel);
  colorLayout->setContentsMargins(0, 0, 0, 0);
  comboColorChangeCaption = new QLabel(QStringLiteral("Color Change: "), colorPanel);
  comboColorChangeCaption->setObjectName(QStringLiteral("comboColorChangeCaption"));
  comboColorChange = new QComboBox(colorPanel);
  comboColorChange->setObjectName(QStringLiteral("comboColorChange"));
  comboColorChange->setToolTip(QStringLiteral("Color changes based on tools or geometry"));
  colorLayout->addWidget(comboColorChangeCaption);
  colorLayout->addWidget(comboColorChange);
  bars[kBarControls]->addWidget(colorPanel)->setObjectName(QStringLiteral("comboColorChangeLink"));
  // A choice made, the keys go back to the plot.
  for (QComboBox* list : {comboColorChange, comboTools})
    connect(list, &QComboBox::activated, this, [this] {
      // activated reports a choice by the user, not an index set from code, so filling the lists
      // does not move the focus. The panel is looked up at the time of the choice, so it need not
      // exist yet when the bars are created; without it the focus stays where it is.
      SetTraceCode(11032);
      if (QWidget* panel = centralWidget() ? centralWidget()->findChild<QWidget*>(QStringLiteral("Panel1")) : nullptr)
        panel->setFocus();
    });
  staticInfoBlkskip = new QLabel(QStringLiteral(" Block skip "), bars[kBarControls]);
  staticInfoBlkskip->setObjectName(QStringLiteral("staticInfoBlkskip"));
  staticInfoBlkskip->setEnabled(false);
  bars[kBarControls]->addWidget(staticInfoBlkskip)->setObjectName(QStringLiteral("staticInfoBlkskipLink"));
  staticInfo1 = new QLabel(bars[kBarControls]);
  staticInfo1->setObjectName(QStringLiteral("staticInfo1"));
  staticInfo1->setMinimumWidth(200);
  bars[kBarControls]->addWidget(staticInfo1)->setObjectName(QStringLiteral("staticInfo1Link"));
  staticInfo = new QLabel(bars[kBarControls]);
  staticInfo->setObjectName(QStringLiteral("staticInfo"));
  bars[kBarControls]->addWidget(staticInfo)->setObjectName(QStringLiteral("staticInfoLink"));

  // 5 "Box Limits": one group per axis, shown in the Defined Box mode.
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
      // The fields open up when their axis button is pressed down; see the toggled handler below.
      e->setEnabled(false);
      e->setValidator(boxValidator);
      // textChanged fires for typing and for setText from code alike, so the limits are read again
      // after each single change, half-typed numbers included.
      connect(e, &QLineEdit::textChanged, this, [this] {
        SetTraceCode(11091);
        ReadBoxLimits();
      });
    }
    // The index is captured by value because the loop variable is gone when the button is used.
    // The trace code follows the axis: X gives 11087, Y 11088 and Z 11089.
    connect(butBox[i], &QToolButton::toggled, this, [this, i](bool down) {
      SetTraceCode(11087 + i);
      // The fields are switched before ReadBoxLimits runs, so it finds them already in the state
      // that matches the button.
      barLow[i]->setEnabled(down);
      barHigh[i]->setEnabled(down);
      ReadBoxLimits();
    });
    boxBar->addWidget(butBox[i]);
    boxBar->addWidget(barLow[i]);
    auto* arrow = new QLabel(QStringLiteral(" -> "), boxBar);
    arrow->setObjectName(QStringLiteral("boxStatic%1").arg(i + 1));
    boxBar->addWidget(arrow);
    boxBar->addWidget(barHigh[i]);
  }
  barHigh[0]->setMaxLength(10);
  boxBar->setVisible(false);

  // Pictures on the view and replay buttons; their texts stay the items'
  // names and the hints say what they do.
  for (QAction* a : findChildren<QAction*>()) {
    // The icon is chosen by object name, so this loop has to come after the last item is created.
    // An action without a picture gets a null icon back and keeps showing its text.
    const QIcon icon = ToolbarIcon(a->objectName(), *style());
    if (!icon.isNull()) a->setIcon(icon);
  }
  for (const char* name : {"butXrot", "butYrot", "butZrot", "butXYMove", "butPrevBlock", "butNextBlock"})
    if (auto* b = findChild<QToolButton*>(QString::fromUtf8(name))) {
      b->setIcon(ToolbarIcon(b->objectName(), *style()));
      b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }

  // The designed lines: a break wherever the line changes.
  std::array<ToolbarPlacement, kBarCount> designed;
  std::copy(std::begin(kDesigned), std::end(kDesigned), designed.begin());
  PlaceBars(designed);
}

// Fills statusPanels with nine labels: 0 to 4 are the lights, 5 to 7 the text panels and 8 the
// close field. SetLight and eventFilter use these indexes directly, so the order here must not
// change without them.
void TBPlot::CreateStatusBar() {
  statbarPlot = statusBar();
  statbarPlot->setObjectName(QStringLiteral("statbarPlot"));
  statbarPlot->setSizeGripEnabled(false);
  // The bar's own background colour stands for "off". SetLight fetches the same colour and
  // compares with it, so the lights must start with exactly this value.
  const QColor barColour = statbarPlot->palette().color(QPalette::Window);
  const char* lights[5][2] = {{"panLightsSub", "Macro/Sub"}, {"panLightsCycle", "Cycle"}, {"panLightsInc", "G91 Mode"},
                              {"panLightsRComp", "Radius Comp"}, {"panLightsOpstop", "Opstop"}};
  for (int i = 0; i < 9; ++i) {
    auto* panel = new QLabel(statbarPlot);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    if (i < 5) {
      panel->setObjectName(QString::fromUtf8(lights[i][0]));
      panel->setText(QString::fromUtf8(lights[i][1]));
      // A label inside the bar does not paint its window colour by itself; without this the
      // palette change in SetLight would not be visible.
      panel->setAutoFillBackground(true);
      QPalette pal = panel->palette();
      pal.setColor(QPalette::Window, barColour);
      panel->setPalette(pal);
      panel->setMinimumWidth(70);
    } else if (i < 8) {
      panel->setObjectName(QStringLiteral("statusPanel%1").arg(i));
      panel->setText(QStringLiteral("None"));
      panel->setMinimumWidth(90);
    } else {
      panel->setObjectName(QStringLiteral("cmdClose"));
      panel->setText(QStringLiteral(" X "));
      panel->setToolTip(QStringLiteral("Close"));
      // A label has no clicked signal; eventFilter turns a mouse press on it into the close
      // command.
      panel->installEventFilter(this);
    }
    statusPanels[i] = panel;
    if (i < 8)
      statbarPlot->addWidget(panel);
    else
      statbarPlot->addPermanentWidget(panel);
  }
  // A build's progress, and its Stop button.
  buildBar = new QProgressBar(statbarPlot);
  buildBar->setObjectName(QStringLiteral("buildBar"));
  buildBar->setRange(0, 100);
  buildBar->setTextVisible(false);
  buildBar->setMaximumWidth(200);
  buildBar->hide();
  butStopBuild = new QToolButton(statbarPlot);
  butStopBuild->setObjectName(QStringLiteral("butStopBuild"));
  butStopBuild->setText(QStringLiteral("Stop"));
  butStopBuild->setToolTip(QStringLiteral("Stop building the plot (Esc)"));
  // Pressing Stop leaves the keyboard focus where it was, so the keys keep going to the same
  // widget.
  butStopBuild->setFocusPolicy(Qt::NoFocus);
  butStopBuild->hide();
  statbarPlot->addWidget(buildBar);
  statbarPlot->addWidget(butStopBuild);
  // The click does no more than raise a flag. The running build has to look at it, and the click
  // can arrive only if events are processed in the meantime.
  connect(butStopBuild, &QToolButton::clicked, this, [this] { stopRequested_ = true; });
}

// Rebuilds the docking from scratch. Qt appends a bar at the end of its side, so all bars come out
// first and go back sorted by line and place on the line; floating ones are then turned into
// windows. Which bars are shown is kept. Both the designed layout and a loaded one pass through
// here.
void TBPlot::PlaceBars(const std::array<ToolbarPlacement, kBarCount>& at) {
  std::array<bool, kBarCount> hidden;
  for (int i = 0; i < kBarCount; ++i) {
    // Must be read before removeToolBar, which hides the bar; read afterwards, each bar would look
    // hidden and stay so.
    hidden[i] = bars[i]->isHidden();
    // A floating bar is a window of its own and has to become a plain child again before it can be
    // docked.
    if (bars[i]->isWindow()) bars[i]->setWindowFlags(Qt::Widget);
    removeToolBar(bars[i]);
  }
  // Runs over the dock numbers themselves, so the four sides must lie between kBarLeft and
  // kBarBottom, with kBarFloating outside that range. A bar whose dock matches none of these would
  // not be added back.
  for (int dock = kBarLeft; dock <= kBarBottom; ++dock) {
    std::vector<std::tuple<int, int, int>> line;  // row, left, bar
    for (int i = 0; i < kBarCount; ++i)
      if (at[i].dock == dock) line.emplace_back(at[i].row, at[i].left, i);
    // Sorts by line first, then by position on the line; with both equal the bar number decides,
    // so the result does not depend on chance.
    std::sort(line.begin(), line.end());
    const Qt::ToolBarArea area = AreaOf(dock);
    for (size_t k = 0; k < line.size(); ++k) {
      const int i = std::get<2>(line[k]);
      if (k > 0) {
        const int prev = std::get<2>(line[k - 1]);
        // A break comes before a bar on a new line, and also on either side of a bar that had its
        // line to itself, even if the row numbers happen to be equal.
        if (at[i].row != at[prev].row || at[i].oneOnRow || at[prev].oneOnRow) addToolBarBreak(area);
      }
      addToolBar(area, bars[i]);
    }
    // A floating bar belongs to the side it was designed for.
    for (int i = 0; i < kBarCount; ++i)
      if (at[i].dock == kBarFloating && kDesigned[i].dock == dock) addToolBar(area, bars[i]);
  }
  for (int i = 0; i < kBarCount; ++i) {
    if (at[i].dock == kBarFloating) {
      // Changing the window flags hides the widget, which is one more reason why the visibility is
      // restored last.
      bars[i]->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
      const QSize hint = bars[i]->sizeHint();
      // A stored width or height of 0 or less means none is known, and the bar's own size hint is
      // used instead.
      bars[i]->setGeometry(at[i].left, at[i].top, at[i].floatWidth > 0 ? at[i].floatWidth : hint.width(),
                           at[i].floatHeight > 0 ? at[i].floatHeight : hint.height());
    }
    bars[i]->setVisible(!hidden[i]);
  }
}

// Applies the stored layout over the designed one: first the hidden items of each bar, then the
// positions. A bar whose position text cannot be parsed keeps its designed place, and if none can
// be parsed the bars are not touched at all.
void TBPlot::LoadToolbarLayout() {
  SetTraceCode(11084);
  if (toolbarLayoutLoaded_) return;
  // Set before loading, so a failed load is not tried again and a later call cannot undo what the
  // user has changed since.
  toolbarLayoutLoaded_ = true;
  ToolbarLayoutValues v;
  if (!LoadToolbarLayoutValues(Store(), v)) return;
  std::array<ToolbarPlacement, kBarCount> at;
  std::copy(std::begin(kDesigned), std::end(kDesigned), at.begin());
  bool moved = false;
  for (int bar = 0; bar < kLayoutReadBars; ++bar) {
    // A mask of 0 hides nothing, so the items keep the visibility they have.
    if (v.hide[bar] != 0) {
      const QList<QAction*> links = ItemLinks(bars[bar]);
      // Bit i set hides item i: a mask of 5 hides items 0 and 2 and shows the rest. The unsigned
      // cast keeps a mask with its top bit set from shifting in sign bits, and the limit of 32
      // avoids a shift wider than the type.
      for (int i = 0; i < links.size() && i < 32; ++i) links[i]->setVisible(!((static_cast<unsigned>(v.hide[bar]) >> i) & 1u));
    }
    ToolbarPlacement p;
    if (ParseBarPos(v.pos[bar], p)) at[bar] = p, moved = true;
  }
  if (moved) PlaceBars(at);
}

// Works in two passes: the first collects the line coordinates of the visible docked bars on each
// side, the second turns each bar of kLayoutBars into a position text and a hide mask. Row numbers
// come from the order of the coordinates, not from Qt, which gives no line number.
void TBPlot::SaveToolbarLayout() {
  SetTraceCode(11029);
  // Lines of a dock side, counted from the window's edge inwards for the top
  // and left sides, from the plot outwards for the bottom and right ones: the
  // order in which they are added back.
  std::map<int, std::vector<int>> lines;  // dock -> line coordinates
  auto lineOf = [](QToolBar* bar, int dock) { return (dock == kBarTop || dock == kBarBottom) ? bar->y() : bar->x(); };
  for (int i = 0; i < kBarCount; ++i) {
    // Floating and hidden bars take up no line, so their coordinates must not create one.
    if (bars[i]->isFloating() || bars[i]->isHidden()) continue;
    const int dock = DockOf(toolBarArea(bars[i]));
    lines[dock].push_back(lineOf(bars[i], dock));
  }
  for (auto& [dock, coords] : lines) {
    std::sort(coords.begin(), coords.end());
    // Bars on the same line share a coordinate and must count as one line: top bars at y 0, 0 and
    // 28 leave 0 and 28, which gives rows 0, 0 and 1.
    coords.erase(std::unique(coords.begin(), coords.end()), coords.end());
    // On the bottom and right sides the largest coordinate becomes row 0: bottom lines at y 500
    // and 528 are numbered 1 and 0.
    if (dock == kBarBottom || dock == kBarRight) std::reverse(coords.begin(), coords.end());
  }
  ToolbarLayoutValues v;
  for (int bar : kLayoutBars) {
    QToolBar* b = bars[bar];
    ToolbarPlacement p;
    if (b->isFloating()) {
      p.dock = kBarFloating;
      const QRect g = b->geometry();
      p.left = g.left(), p.top = g.top(), p.floatHeight = g.height(), p.floatWidth = g.width();
    } else {
      p.dock = DockOf(toolBarArea(b));
      p.left = b->x(), p.top = b->y();
      const std::vector<int>& coords = lines[p.dock];
      const auto at = std::find(coords.begin(), coords.end(), lineOf(b, p.dock));
      // A hidden bar may have a coordinate that was not collected above; it is then stored with
      // row 0.
      p.row = at == coords.end() ? 0 : static_cast<int>(at - coords.begin());
      int onLine = 0;
      for (int i = 0; i < kBarCount; ++i)
        if (!bars[i]->isFloating() && !bars[i]->isHidden() && DockOf(toolBarArea(bars[i])) == p.dock &&
            lineOf(bars[i], p.dock) == lineOf(b, p.dock))
          ++onLine;
      // The count includes the bar itself when it is visible, so 1 means that it is alone.
      // PlaceBars later puts a break around such a bar.
      p.oneOnRow = onLine <= 1;
    }
    v.pos[bar] = FormatBarPos(p);
    const QList<QAction*> links = ItemLinks(b);
    int hide = 0;
    for (int i = 0; i < links.size() && i < 31; ++i)
      if (!links[i]->isVisible()) hide |= 1 << i;
    v.hide[bar] = hide;
  }
  SaveToolbarLayoutValues(Store(), settings.toolbarSwB, v);
}

// Reads two bits of toolbarSwB: 8 allows customizing and 1 selects large icons, so 9 means both.
// It can run again after the options change, since each property is set in both cases.
void TBPlot::ApplyToolbarOptions() {
  SetTraceCode(11084);
  const bool customize = (settings.toolbarSwB & 8) != 0;
  const bool large = (settings.toolbarSwB & 1) != 0;
  for (int bar : kLayoutBars) {
    QToolBar* b = bars[bar];
    const bool floating = b->isFloating();
    if (customize) {
      // "Controls", with its lists and texts side by side, may dock at the top or bottom only.
      b->setAllowedAreas(bar == kBarControls ? (Qt::TopToolBarArea | Qt::BottomToolBarArea) : Qt::AllToolBarAreas);
      b->setFloatable(true);
      b->setMovable(true);
    } else {
      b->setAllowedAreas(Qt::NoToolBarArea);
      // With customizing off a docked bar is locked in place, while one that already floats can
      // still be moved; with no allowed area it cannot be dropped on a side.
      b->setFloatable(floating);
      b->setMovable(floating);
    }
    if (bar != kBarControls) b->setIconSize(large ? QSize(24, 24) : QSize(16, 16));
    // Only bars that are showing go through hide and show, so a bar hidden on purpose does not
    // appear here.
    if (!b->isHidden()) {
      b->hide();
      b->show();
    }
  }
  const QSize buttonSize = large ? QSize(32, 25) : QSize(25, 20);
  // Buttons put on a bar as widgets do not follow the bar's icon size, so they are sized one by
  // one. The size also matters for the rotate and pan buttons, whose click handlers relate the
  // pressed point to the button's width and height.
  for (const char* name : {"butZrot", "butXYMove", "butYrot", "butXrot", "butPrevBlock", "butNextBlock"})
    if (auto* b = findChild<QToolButton*>(QString::fromUtf8(name))) {
      b->setFixedSize(buttonSize);
      b->setIconSize(large ? QSize(20, 20) : QSize(16, 16));
    }
  cBoxMachType->setIconSize(large ? QSize(24, 24) : QSize(16, 16));
}

// Qt calls this for the context menu of the main window; a null result means that no menu appears.
QMenu* TBPlot::createPopupMenu() {
  // Quick customizing: which items of bars 0 to 2 are shown.
  if (!(settings.toolbarSwB & 8)) return nullptr;
  auto* menu = new QMenu(this);
  for (int bar : {kBarPanZoom, kBarMisc, kBarStep}) {
    QMenu* sub = menu->addMenu(bars[bar]->windowTitle());
    for (QAction* link : ItemLinks(bars[bar])) {
      // The label falls back in three steps: the action's text, then the tool tip of the wrapped
      // widget, then the object name. The held rotate button has no action text and so shows
      // "Rotate about horizontal"; the machine list has no tool tip either and shows its link
      // name.
      QString text = link->text();
      if (auto* wa = qobject_cast<QWidgetAction*>(link); wa && text.isEmpty())
        text = wa->defaultWidget() ? wa->defaultWidget()->toolTip() : QString();
      if (text.isEmpty()) text = link->objectName();
      QAction* item = sub->addAction(text);
      item->setCheckable(true);
      // Checked before the connection is made, so building the menu does not trigger a change.
      // Later toggles act on the bar's item directly, and SaveToolbarLayout picks up the result
      // from there.
      item->setChecked(link->isVisible());
      connect(item, &QAction::toggled, link, &QAction::setVisible);
    }
  }
  return menu;
}

// Handles mouse presses on the close label and on the rotate and pan buttons; other events pass
// through unchanged.
bool TBPlot::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    if (watched == statusPanels[8]) {
      cmdCloseClick();
      // The press is used up here and must not reach the label as well.
      return true;
    }
    if (watched == butXrot || watched == butYrot || watched == butZrot || watched == butXYMove) {
      // The point is relative to the button's own corner, as the click handlers expect. The event
      // goes on to the button afterwards, or it would never go down and emit clicked.
      const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
      ButtonClickPos[0] = p.x();
      ButtonClickPos[1] = p.y();
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

// Where the button was pressed decides the angle: RotateButtonDegrees gets the stored point with
// the button's current size. The position is shared by the rotate and pan buttons, and each press
// overwrites it. The Y and Z handlers work the same way with axis 1 and 2.
void TBPlot::butXrotClick() {
  SetTraceCode(11056);
  RotateBy(0, RotateButtonDegrees(0, ButtonClickPos[0], ButtonClickPos[1], butXrot->width(), butXrot->height()));
}

void TBPlot::butYrotClick() {
  SetTraceCode(11057);
  RotateBy(1, RotateButtonDegrees(1, ButtonClickPos[0], ButtonClickPos[1], butYrot->width(), butYrot->height()));
}

void TBPlot::butZrotClick() {
  SetTraceCode(11058);
  RotateBy(2, RotateButtonDegrees(2, ButtonClickPos[0], ButtonClickPos[1], butZrot->width(), butZrot->height()));
}

void TBPlot::butXYMoveClick() {
  SetTraceCode(11069);
  int axis = 0;
  bool plus = false;
  // PanButtonBand fills in axis and direction; when it returns false the press picks no direction
  // and the view stays put.
  if (PanButtonBand(ButtonClickPos[0], ButtonClickPos[1], butXYMove->width(), butXYMove->height(), axis, plus))
    PanStep(axis, plus);
}

// Changes the view alone, so a redraw is enough and the scene does not have to be built again as
// in butClear1Click.
void TBPlot::PanStep(int axis, bool plus) {
  SetTraceCode(11014);
  view.PanStep(axis, plus);
  Redraw();
}

void TBPlot::butClear1Click() {
  SetTraceCode(11070);
  staticInfo->clear();
  staticInfo->setVisible(true);
  // Moves the start of the drawn range up to its end, so what was drawn so far drops out. The
  // scene has to be updated after this and before the redraw, or the old lines would appear again.
  FirstDrawnPoint = LastDrawnPoint;
  UpdateScene();
  Redraw();
}

void TBPlot::trackColorChange(int position) {
  SetTraceCode(11065);
  // Each colour channel runs linearly with the slider: with a start of 0.2 and a step of 0.002,
  // position 100 gives 0.4.
  for (int k = 0; k < 3; ++k) OverlayColor[k] = static_cast<float>(position) * OverlayColorStep[k] + OverlayColorStart[k];
  UpdateScene();  // the scene's arrays hold the colour
}

// Maps a light number to its label and changes the colour only when the state really changes.
// SetLight(7, true) turns label 0 yellow; a second such call finds it yellow and returns without
// touching the palette. Numbers without a label, such as 3 and 4, are ignored.
void TBPlot::SetLight(int light, bool on) {
  SetTraceCode(11031);
  int panel;
  switch (light) {
    case 1: panel = 2; break;  // "G91 Mode"
    case 2: panel = 1; break;  // "Cycle"
    case 5: panel = 4; break;  // "Opstop"
    case 6: panel = 3; break;  // "Radius Comp"
    case 7: panel = 0; break;  // "Macro/Sub"
    default: return;
  }
  QLabel* p = statusPanels[panel];
  const QColor barColour = statbarPlot->palette().color(QPalette::Window);
  const QColor yellow(255, 255, 0);
  // The label's palette is the only record of whether the light is on, so other code must not
  // recolour it.
  const QColor now = p->palette().color(QPalette::Window);
  QColor next;
  if (on && now == barColour)
    next = yellow;
  else if (!on && now == yellow)
    next = barColour;
  else
    return;
  QPalette pal = p->palette();
  pal.setColor(QPalette::Window, next);
  p->setPalette(pal);
}

// Rebuilds the flags from all nine check marks instead of flipping one bit, so they cannot drift
// from the menu. The parameter only selects the trace code and tells whether the program must be
// read again.
void TBPlot::ShowItemToggled(int bit) {
  int flags = 0;
  for (int i = 0; i < 9; ++i)
    if (showItems[i]->isChecked()) flags |= kShowItems[i].bit;
  // Stored before the rebuild, so code that runs from it already sees the new switch.
  showFlags = flags;
  if (bit == show::OpskipOn) {
    SetTraceCode(11050);
    // On failure the method stops here and the flags are not applied to the plot.
    if (!RebuildOrClose()) return;  // the switch changes which blocks are read
  } else if (bit == show::Axis) {
    SetTraceCode(11062);
  } else {
    SetTraceCode(11049);
  }
  ApplyShowFlags();
}

// These three do not flip a check mark; they run the shared handler on the marks as they stand.
void TBPlot::btnHideRapidsClick() { ShowItemToggled(show::Rapids); }
void TBPlot::btnHideAxisClick() { ShowItemToggled(show::Axis); }
void TBPlot::btnHideOpskipsClick() { ShowItemToggled(show::OpskipOn); }

// Replaces built-in texts with those of the chosen language. It has to run after the bars and the
// status bar are created, because a name that is not found is skipped without notice. Running it
// again simply sets the texts anew.
void TBPlot::ApplyLanguageTexts() {
  SetTraceCode(11061);
  enum Prop { kHint, kCaption };
  struct Row {
    const char* name;
    Prop prop;
    int n;
  };
  // A name may appear twice, once for its hint and once for its caption, and a text number may
  // serve several controls, as 626 does for the three text panels. The names must match the object
  // names set at creation.
  static constexpr Row kRows[] = {
      {"butSetup", kHint, 810},           {"butNoShow", kHint, 969},           {"butOverPlot", kHint, 805},
      {"panSpinSpeedRear", kHint, 971},   {"butStartReplay", kHint, 970},      {"comboTools", kHint, 807},
      {"comboColorChange", kHint, 808},   {"comboColorChangeCaption", kCaption, 613},
      {"panLightsInc", kCaption, 620},    {"panLightsCycle", kCaption, 621},   {"panLightsOpstop", kCaption, 623},
      {"panLightsRComp", kCaption, 786},  {"panLightsSub", kCaption, 957},     {"statusPanel7", kCaption, 626},
      {"statusPanel5", kCaption, 626},    {"statusPanel6", kCaption, 626},     {"butShowRapids", kCaption, 614},
      {"butShowCycleSymbols", kCaption, 616}, {"butHonorOpskips", kCaption, 619}, {"butShowAxis", kCaption, 838},
      {"butShowCoordinates", kCaption, 835},  {"butShowSecAxis", kCaption, 1602}, {"butShowRotaryTAV", kCaption, 1618},
      {"butShowRPR", kCaption, 976},      {"butShowToolSymbol", kCaption, 978}, {"butShowRapids", kHint, 979},
      {"butShowCycleSymbols", kHint, 980}, {"butHonorOpskips", kHint, 981},   {"butShowAxis", kHint, 982},
      {"butShowSecAxis", kHint, 1603},    {"butShowRotaryTAV", kHint, 1619},   {"butShowCoordinates", kHint, 983},
      {"butShowRPR", kHint, 984},         {"butShowToolSymbol", kHint, 985},   {"butZoom100", kHint, 763},
      {"butPause", kHint, 767},           {"butZoomIn", kHint, 768},           {"butZoomOut", kHint, 769},
      {"butXY", kHint, 770},              {"butZX", kHint, 771},               {"butYZ", kHint, 772},
      {"butXYZ", kHint, 773},             {"butPrintPlot", kHint, 778},        {"butXrot", kHint, 779},
      {"butYrot", kHint, 780},            {"butZrot", kHint, 781},             {"butClear1", kHint, 314},
      {"butXYMove", kHint, 956},          {"butRefresh", kHint, 955},          {"butNextTool", kHint, 950},
      {"butOptStop", kHint, 951},         {"butNextBlock", kHint, 952},        {"butPrevBlock", kHint, 953},
      {"butRewind", kHint, 954},          {"butBreakpoint", kHint, 1588},
  };
  for (const Row& r : kRows) {
    // Without a language text the built-in English one stays, rather than being replaced by an
    // empty string.
    if (!HasLangText(r.n)) continue;
    QString text = QString::fromStdString(GetLangText(r.n));
    // The first text panel loses its "None" instead of being translated.
    if (r.prop == kCaption && std::string_view(r.name) == "statusPanel5") text.clear();
    QObject* control = findChild<QObject*>(QString::fromUtf8(r.name));
    if (!control) continue;
    // The order of the casts matters: a label is also a widget, so it is tried first for captions,
    // while a hint for a label or another widget falls to the last branch. A caption for a widget
    // that is not a label has no effect.
    if (auto* a = qobject_cast<QAction*>(control)) {
      r.prop == kHint ? a->setToolTip(text) : a->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(control); l && r.prop == kCaption) {
      // Text 613 is the caption in front of the colour list; the added space keeps it apart from
      // the list, as the built-in "Color Change: " does.
      l->setText(r.n == 613 ? text + QLatin1Char(' ') : text);
    } else if (auto* w = qobject_cast<QWidget*>(control); w && r.prop == kHint) {
      w->setToolTip(text);
    }
  }
}
