#pragma once
// TBPlot: the backplotter window. Plots the program of one document with the
// plot engine, draws it in an OpenGL panel (or, where the platform cannot show
// OpenGL, says the view needs a display) and offers the view commands: show
// all, zoom in and out, the standard views, machine type and colour mode.
// At most one exists at a time (BPlot).

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backplot/BackplotSettings.h"
#include "backplot/BoxLimits.h"
#include "backplot/BuildPlot.h"
#include "backplot/PlotData.h"
#include "backplot/PlotView.h"
#include "interp/MacroVariables.h"
#include "interp/TextLineSource.h"

class QAction;
class QComboBox;
class QLineEdit;
class QToolButton;
class QLabel;
class QToolBar;
class PlotGLView;

class TBPlot : public QWidget {
  Q_OBJECT
 public:
  // Fills the document to plot (its lines go into `lines`, which the build
  // reads); false when there is none.
  using DocumentSource = std::function<bool(backplot::PlotDocument& doc, interp::TextLineSource& lines)>;

  TBPlot(DocumentSource source, backplot::BackplotStore store, QWidget* parent = nullptr);
  ~TBPlot() override;

  // Loads the settings, builds the plot, chooses the machine type and fits
  // the plot into the view. Called once, before the first show.
  void FormShow();
  bool BuildPlot();
  void Redraw();
  // Rebuilds the drawable arrays from the plot data and the colour settings.
  void UpdateScene();

  void butZoom100Click();
  void butZoomInClick() { ZoomBy(0.9); }
  void butZoomOutClick() { ZoomBy(1.1); }
  void butXYClick() { StandardView(0); }
  void butZXClick() { StandardView(1); }
  void butYZClick() { StandardView(2); }
  void butXYZClick();
  void butRefreshClick();
  void cBoxMachTypeChange(int index);
  void comboColorChangexChange(int index);
  void ZoomBy(double f);
  void RotateBy(int axis, double degrees);
  // Reads the box of the "Defined Box" mode from the "Box Limits" toolbar.
  void ReadBoxLimits();
  void btnHideRapidsClick();
  void btnHideAxisClick();
  // Hands the show/hide word (`showFlags`) to the scene; called after every
  // change of it.
  void ApplyShowFlags();

  // The document lines (from 0) that carry a breakpoint mark, fetched once
  // per frame; none when unset.
  std::function<std::vector<int>()> breakpointSource;
  // Diameter and type (0 end mill, 1 ball end mill, 2 drill) of a tool of the
  // plotted document's tool images; false when the tool has no entry.
  std::function<bool(double tool, double& diameter, int& type)> toolSource;

  // The placement "PlotPos": applied before the first show, stored at close.
  void ApplyPlacement(const std::array<int32_t, 4>& plotPos);
  std::array<int32_t, 4> CurrentPlacement() const;
  std::function<void(const std::array<int32_t, 4>&)> storePlacement;

  backplot::PlotView view;
  backplot::BackplotSettings settings;
  backplot::PlotData data;
  backplot::PlotMachine machine;
  int showFlags = 0;  // applied show/hide word

  QToolBar* toolBar = nullptr;
  QComboBox* cBoxMachType = nullptr;
  QComboBox* comboColorChange = nullptr;
  QLabel* staticInfo = nullptr;   // information line
  QLabel* staticInfo1 = nullptr;  // cursor read-out
  PlotGLView* glView = nullptr;   // none where OpenGL cannot be shown
  QLabel* noViewLabel = nullptr;
  QAction* butShowRapids = nullptr;
  QAction* butShowAxis = nullptr;
  QToolBar* boxBar = nullptr;  // "Box Limits", shown in the Defined Box mode
  QToolButton* butBox[3] = {nullptr, nullptr, nullptr};
  QLineEdit* barLow[3] = {nullptr, nullptr, nullptr};
  QLineEdit* barHigh[3] = {nullptr, nullptr, nullptr};
  backplot::BoxLimits box{{0, 0, 0}, {0, 0, 0}};

  // The backplotter that exists, or none.
  static TBPlot* BPlot;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void StandardView(int which);
  void ApplyMachineType(int index);

  DocumentSource source_;
  backplot::BackplotStore store_;
  interp::TextLineSource lines_;
  interp::MacroVariables variables_;  // when the document brings none
  bool settingMachineType_ = false;
  bool fittedToPanel_ = false;
};
