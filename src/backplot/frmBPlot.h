#pragma once
// TBPlot: the backplotter window. Plots the program of one document with the
// plot engine, draws it in an OpenGL panel (or, where the platform cannot show
// OpenGL, says the view needs a display) and offers the view commands on six
// toolbars ("Pan and Zoom", "Misc", "Step Controls", "Overplot Slider",
// "Controls", "Box Limits"), the show/hide switches, the status lights and
// the builder's messages. At most one exists at a time (BPlot).
//
// Life cycle: the constructor builds the controls, restores the toolbar
// layout and applies the language texts; FormShow loads the settings, builds
// the plot and chooses the machine type; closing stores the colour mode and
// the show/hide word; the destructor stores the toolbar layout and the
// placement.

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "backplot/BackplotSettings.h"
#include "backplot/BoxLimits.h"
#include "backplot/BuildPlot.h"
#include "backplot/DemoScript.h"
#include "backplot/PlotData.h"
#include "backplot/PlotScene.h"
#include "backplot/PlotView.h"
#include "backplot/ReplayStepper.h"
#include "backplot/ToolbarLayout.h"
#include "interp/MacroVariables.h"
#include "interp/TextLineSource.h"
#include "ncwords/NcWordContext.h"
#include "platform/Progress.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QSlider;
class QSpinBox;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class QWheelEvent;
class PlotGLView;

class TBPlot : public QMainWindow {
  Q_OBJECT
 public:
  // Fills the document to plot (its lines go into `lines`, which the build
  // reads); false when there is none.
  using DocumentSource = std::function<bool(backplot::PlotDocument& doc, interp::TextLineSource& lines)>;

  // `flags` are the window's from the start: a window given new flags once
  // its OpenGL view exists would make its parent draw through OpenGL too.
  TBPlot(DocumentSource source, backplot::BackplotStore store, QWidget* parent = nullptr,
         Qt::WindowFlags flags = Qt::Window);
  // Stores the toolbar layout and the placement (unless an accepted close
  // already did), clears the plotted-line highlight and BPlot. The stores
  // handed in (registry, EBO ini, storePlacement) must outlive the window:
  // an owner that goes while the window is open deletes it first.
  ~TBPlot() override;

  // Loads the settings, builds the plot, chooses the machine type and fits
  // the plot into the view. Called once, before the first show.
  void FormShow();
  // Shows the window with its picture drawn once, after the toolbars have
  // taken their sizes (drawn before, a million moves would be drawn twice).
  void ShowLaidOut();
  bool BuildPlot();
  // The user stopped the reader at its loop question, or stopped the last
  // build: the caller closes the window once the build has returned.
  bool BuildCancelled = false;
  // Told how far a build got (the frame's progress bar, which lets events
  // through); a false answer (the user pressed Escape) ends the build as
  // cancelled. The window shows the progress in its status bar too, with a
  // Stop button; closing the window stops the build. Meanwhile the window's
  // controls take no input. progressDone is called after each build. None:
  // builds run to their end without a word.
  platform::ProgressSink* progress = nullptr;
  std::function<void()> progressDone;
  // The window shows (laid out, without a picture) before FormShow's first
  // build, so that its progress is seen (set by the frame's command).
  bool ShowBeforeBuild = false;
  QProgressBar* buildBar = nullptr;
  QToolButton* butStopBuild = nullptr;
  // A rebuild from inside the open window: false when the user stopped it,
  // and the window closes then (the handler that asked returns at once).
  bool RebuildOrClose();
  void Redraw();
  // Rebuilds the drawable arrays from the plot data and the colour settings.
  void UpdateScene();
  // The options the scene is built with: colours, colour mode, machine,
  // box, rotary axes, tool images, first point, overplot.
  backplot::SceneOptions CurrentSceneOptions() const;

  void butZoom100Click();
  void butZoomInClick();
  void butZoomOutClick();
  void butXYClick();
  void butZXClick();
  void butYZClick();
  void butXYZClick();
  void butRefreshClick();
  void cBoxMachTypeChange(int index);
  void comboColorChangexChange(int index);
  void ZoomBy(double f);
  void RotateBy(int axis, double degrees);
  // The rotate and pan buttons: the part of the button pressed last
  // (ButtonClickPos) chooses the direction.
  void butXrotClick();
  void butYrotClick();
  void butZrotClick();
  void butXYMoveClick();
  void PanStep(int axis, bool plus);
  // "Clear the display": the scene goes on from the point it had reached.
  void butClear1Click();
  // The overplot colour from the slider position.
  void trackColorChange(int position);
  // Status light 1 "G91 Mode", 2 "Cycle", 5 "Opstop", 6 "Radius Comp",
  // 7 "Macro/Sub": lit is yellow; a panel in another colour is left alone.
  void SetLight(int light, bool on);
  // Reads the box of the "Defined Box" mode from the "Box Limits" toolbar.
  void ReadBoxLimits();
  // A show/hide item changed: the word is rebuilt from the items; the opskip
  // switch also rebuilds the plot.
  void btnHideRapidsClick();
  void btnHideAxisClick();
  void btnHideOpskipsClick();
  // Hands the show/hide word (`showFlags`) to the scene; called after every
  // change of it.
  void ApplyShowFlags();
  void cmdCloseClick() { close(); }
  // "Backplotter setup": the setup dialog; after Set its fields become the
  // settings, the plot is rebuilt and, unless the changes are for this
  // session only, the settings are saved.
  void cmdSetupClick();

  // Texts of the language file for the captions and hints (when one is loaded).
  void ApplyLanguageTexts();
  // Toolbar layout ("<bar>POS", "<bar>HIDE") and options ("ToolbarSwB").
  void LoadToolbarLayout();
  void SaveToolbarLayout();
  void ApplyToolbarOptions();
  // The toolbars' context menu: with customizing allowed, the items of bars
  // 0-2 to show or hide; none otherwise.
  QMenu* createPopupMenu() override;

  // The document lines (from 0) that carry a breakpoint mark, fetched once
  // per frame; none when unset.
  std::function<std::vector<int>()> breakpointSource;
  // Diameter and type (0 end mill, 1 ball end mill, 2 drill) of a tool of the
  // plotted document's tool images; false when the tool has no entry.
  std::function<bool(double tool, double& diameter, int& type)> toolSource;

  // The stores of the document that is active at the moment of each load and
  // save of the settings and the toolbar layout: the registry key and, when
  // one applies, that document's EBO section. When unset, the stores given
  // at construction.
  std::function<backplot::BackplotStore()> activeStore;
  // The caption of the window: the plotted document's file name, or
  // "Untitled" for a document that has none.
  std::string PlotCaption;

  // The placement "PlotPos" (the frame's left and top, title bar included,
  // and the inside's width and height): applied before the first show (and
  // again by FormShow), stored when the window is destroyed.
  void ApplyPlacement(const std::array<int32_t, 4>& plotPos);
  std::array<int32_t, 4> CurrentPlacement() const;
  std::function<void(const std::array<int32_t, 4>&)> storePlacement;
  // The frame's "missing decimal points" flag, shown once per run; when unset
  // the window keeps one for the process.
  bool* decimalWarningShown = nullptr;
  // Caption of the window's message boxes.
  std::string msgCaption = "Zolt Tessik";
  // Clears the plotted-line highlight of the document and repaints it.
  std::function<void()> clearPlotHighlight;
  // Set when the plot came from a post configuration: Refresh runs the
  // helper program again with it (runPostConfig) before the rebuild.
  bool FromPost = false;
  std::string PostConfig;
  std::function<void(const std::string& config)> runPostConfig;
  // Tool images entered in this window and not yet written into the program.
  // Closing offers to write them (writeToolImageBlock) when the setting asks
  // for it and the document can be changed (documentWritable).
  bool ToolImagesChanged = false;
  std::function<bool()> documentWritable;
  std::function<void()> writeToolImageBlock;
  // The type (0 CNC program, 2 APT/CL, 3 conversational) and the word
  // settings of the active document window; false when none is active.
  std::function<bool(int& docType, NcWordContext& words)> activeDocument;

  backplot::PlotView view;
  backplot::BackplotSettings settings;
  backplot::PlotData data;
  backplot::PlotMachine machine;
  int showFlags = 0;  // applied show/hide word (backplot::show bits)

  // Toolbars in their fixed order.
  enum Bar { kBarPanZoom, kBarMisc, kBarStep, kBarOverplot, kBarControls, kBarBox, kBarCount };
  std::array<QToolBar*, kBarCount> bars{};
  QToolBar* boxBar = nullptr;  // bars[kBarBox], shown in the Defined Box mode

  QComboBox* cBoxMachType = nullptr;
  QComboBox* comboColorChange = nullptr;
  QLabel* comboColorChangeCaption = nullptr;
  QComboBox* comboTools = nullptr;
  QLabel* staticInfoBlkskip = nullptr;
  QLabel* staticInfo = nullptr;   // information line
  QLabel* staticInfo1 = nullptr;  // cursor read-out
  QToolButton* butXrot = nullptr;
  QToolButton* butYrot = nullptr;
  QToolButton* butZrot = nullptr;
  QToolButton* butXYMove = nullptr;
  QAction* butClear1 = nullptr;
  QToolButton* butNoShow = nullptr;
  // The nine show/hide items, by bit (backplot::show): rapids, cycle symbols,
  // opskip, axis, tool symbol, coordinates, reference return, rotary blocks,
  // tool axis.
  std::array<QAction*, 9> showItems{};
  QAction* butShowRapids = nullptr;
  QAction* butShowAxis = nullptr;
  QSlider* trackColor = nullptr;
  QSpinBox* spinReplaySpeed = nullptr;
  PlotGLView* glView = nullptr;   // none where OpenGL cannot be shown
  QLabel* noViewLabel = nullptr;
  QWidget* panErrors = nullptr;   // the builder's messages, on the right
  QPlainTextEdit* memoErrors = nullptr;
  QStatusBar* statbarPlot = nullptr;
  // Status panels 0-4 the lights "Macro/Sub", "Cycle", "G91 Mode",
  // "Radius Comp", "Opstop"; 5-7 text panels; 8 closes the window.
  std::array<QLabel*, 9> statusPanels{};
  QToolButton* butBox[3] = {nullptr, nullptr, nullptr};
  QLineEdit* barLow[3] = {nullptr, nullptr, nullptr};
  QLineEdit* barHigh[3] = {nullptr, nullptr, nullptr};
  backplot::BoxLimits box{{0, 0, 0}, {0, 0, 0}};

  // Where the mouse went down on a rotate or pan button, relative to it.
  int ButtonClickPos[2] = {0, 0};
  // First point the scene draws; the point it reached last.
  int FirstDrawnPoint = 0;
  int LastDrawnPoint = 0;
  // Colour of the overplotted program: start + slider position * step.
  float OverlayColor[3] = {0, 0, 0};
  float OverlayColorStart[3] = {0, 0, 0};
  float OverlayColorStep[3] = {0, 0, 0};

  // ---- printing (frmBPlotPrint.cpp)
  // "Print": the plot as the panel shows it, on one page of a printer the
  // user chooses (job "Backplotter Output"), with the header line the
  // settings ask for; landscape when they say so. The whole program is
  // printed, even in the middle of a replay; breakpoints are not marked.
  void butPrintPlotClick();
  // The header line of a print: the caption and/or the date and time, as
  // the settings ask.
  std::string PrintHeader() const;
  QAction* butPrintPlot = nullptr;

  // ---- overplot of a second program (frmBPlotOverplot.cpp)
  // The second program chosen by the user: its document and the name the
  // caption shows after " + ".
  struct OverplotChoice {
    DocumentSource source;
    std::string name;
  };
  // Asks the user for the second program: an open document window other
  // than the plotted one, or a file then opened read-only in a window of its
  // own; nothing on Cancel. The choice stays with the window until it closes
  // or the second program's window goes (DropOverplot).
  std::function<std::optional<OverplotChoice>()> chooseOverplot;
  bool OverplotLoaded = false;  // a second program was chosen
  bool OverplotShown = false;   // and is drawn
  std::string OverplotName;
  DocumentSource OverplotDoc;
  QAction* butOverPlot = nullptr;
  // "Plot another program over this one": the first click chooses the second
  // program, later clicks show or hide it; the view stays as it was.
  void btnOverPlotClick();
  // The second program's window has gone: back to a plot of one program.
  void DropOverplot();

  // ---- replay and block stepping (frmBPlotReplay.cpp)
  // The replay position (highest step drawn, 0 = the whole plot), the step
  // the scene reached for it, the tool-list entry limiting the display, the
  // breakpoint reached last (kNoInt none).
  int ReplayPos = 0;
  int DrawnStep = 0;
  int SelectedSection = 0;
  int MarkIndex = backplot::kNoInt;
  bool ReplayRunning = false;
  int ReplaySpeedLevel = 0;  // 1-5: 200 ms, 30 ms, 1 ms, 1 ms panels only, all at once
  bool CoordsFrozen = false;  // the coordinate display is left alone
  double ShownCoords[3] = {0, 0, 0};
  bool DemoRunning = false;
  QTimer* BPTimer = nullptr;
  QAction* butRewind = nullptr;
  QAction* butPause = nullptr;
  QAction* butStartReplay = nullptr;
  QAction* butNextTool = nullptr;
  QAction* butOptStop = nullptr;
  QAction* butBreakpoint = nullptr;
  QToolButton* butNextBlock = nullptr;
  QToolButton* butPrevBlock = nullptr;
  QLabel* panSpinSpeedText = nullptr;
  // Puts the editor's caret on a line (from 0) of the plotted document, with
  // the plotted-line arrow; -1 switches the arrow off. False without a document.
  std::function<bool(int line)> gotoDocumentLine;
  int PlotLine = -1;  // the line given to the editor last; -1 none

  void butRewindClick();
  void BPTimerTimer();
  void butStartReplayClick();
  void butPauseClick();
  void comboToolsxChange(int index);
  void butNextToolClick();
  void butOptStopClick();
  void butBreakpointClick();
  void spinReplaySpeedClick();
  void butNextBlockClick();
  void butPrevBlockClick();
  // 1 forward, 2 back; other values do nothing.
  void StepBlock(int direction);
  // One tick at level 4: the position and the feed, speed and tool panels.
  void ReplayStep();
  // The editor to block n (from 1); 0 switches the plotted-line arrow off.
  void SyncEditorCaret(int n);
  // The coordinate display from a point (mode 1 shows it, others only store).
  void ShowCoordinates(const backplot::PlotPoint& p, int mode);
  // The window's keys, whatever control has the focus; true when consumed.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers, QObject* receiver = nullptr);

  // ---- demonstration (frmBPlotDemo.cpp)
  // Starts the demo (Ctrl+Alt+A sets DemoRunning) unless it plays already:
  // round after round, one step at a time from the event loop, until a
  // check finds DemoRunning cleared; then the window closes.
  void RunDemo();
  bool DemoPlaying() const;
  // Multiplies the demo's pauses (tests make it 0).
  double demoPace = 1.0;

  // ---- picking a move (frmBPlotShowData.cpp)
  // Shift+click at pixel (x, y) of the plot panel: the earliest drawn move
  // through the 5 x 5 pixels there is shown in the move-data window.
  void PickMove(int x, int y);
  // The move ending at point `endPoint` in the move-data window (made or
  // refreshed), the editor's caret on its block.
  void ShowMoveData(long long endPoint);
  // Stores a tool image in the document (diameter 0 removes it), marks the
  // images as changed and redraws with them.
  void SetToolImage(double tool, double diameter, double type);
  std::function<int()> documentLineCount;
  std::function<std::string(int line)> documentLineText;
  std::function<void(double tool, double diameter, double type)> setToolImage;

  // OpenGL error reports asked for on the command line ("-dbgp").
  bool debugSwitch = false;

  // The backplotter that exists, or none.
  static TBPlot* BPlot;
  // The show/hide word the scene last took; -1 before the first scene.
  int sceneShowFlags = -1;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  // The wheel over the window (outside the plot panel) zooms as over it.
  void wheelEvent(QWheelEvent* e) override;

 private:
  void CreateToolbars();
  void CreateStatusBar();
  void StandardView(int which);
  void ApplyMachineType(int index);
  void ShowItemToggled(int bit);
  void FillMessages();
  // Puts the bars on their sides and lines, or floats them.
  void PlaceBars(const std::array<backplot::ToolbarPlacement, kBarCount>& at);

  // Replay: controls and their connections; the state after a build; the
  // read-back, the coordinate display and the scene's position after a change.
  void CreateReplay();
  void ReplayAfterBuild();
  void ReplayChanged(int oldFirstPoint);
  void ShowPointData(const backplot::PlotPoint& p);
  void SetInfoPanels(const backplot::PlotPoint& p);
  void ClearInfoPanels();
  backplot::ReplayState TakeReplayState() const;
  void PutReplayState(const backplot::ReplayState& s);
  int comboToolsIndex_ = 0;  // the entry chosen last

  // The demo's steps of this round, the next one, the next round's scheme,
  // the colour mode kept for RestoreColorMode.
  void DemoTick();
  void DemoStepDo(const backplot::DemoStep& step);
  std::vector<backplot::DemoStep> demoSteps_;
  size_t demoNext_ = 0;
  int demoScheme_ = 0;
  int demoColorMode_ = 0;
  QTimer* demoTimer_ = nullptr;
  std::minstd_rand demoRandom_;

  DocumentSource source_;
  // The second program's document for a build, or none.
  const backplot::PlotDocument* OverplotDocument(backplot::PlotDocument& doc);
  // Slider, its bar, the caption and the button after the overplot changed.
  void ShowOverplotState();
  interp::TextLineSource overplotLines_;
  backplot::BackplotStore store_;
  backplot::BackplotStore Store() const { return activeStore ? activeStore() : store_; }
  interp::TextLineSource lines_;
  interp::MacroVariables variables_;  // when the document brings none
  bool settingMachineType_ = false;
  bool building_ = false, stopRequested_ = false;
  bool fittedToPanel_ = false;
  bool toolbarLayoutLoaded_ = false;
  bool layoutStored_ = false;
  void StoreLayoutAndPlacement();
  bool havePlotPos_ = false;
  std::array<int32_t, 4> plotPos_{};
};
