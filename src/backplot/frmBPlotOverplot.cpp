// The backplotter's overplot: a second program drawn over the plotted one in
// an overlay colour that the "Overplot Slider" moves between the feed colour
// and the background colour.
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QToolBar>

#include "backplot/PlotScene.h"
#include "backplot/frmBPlot.h"
#include "backplot/qt/PlotGLView.h"
#include "platform/TraceCodes.h"

#include <algorithm>

using namespace backplot;

const PlotDocument* TBPlot::OverplotDocument(PlotDocument& doc) {
  // A second program whose window has gone is left out; DropOverplot follows.
  if (!OverplotLoaded || !OverplotDoc || !OverplotDoc(doc, overplotLines_)) return nullptr;
  doc.source = &overplotLines_;
  if (!doc.variables) doc.variables = &variables_;
  return &doc;
}

void TBPlot::btnOverPlotClick() {
  SetTraceCode(11064);
  QPointer<TBPlot> self(this);  // a modal choice or pending events may close the window
  double savedVolume[4];
  double savedPan[3];
  std::copy(view.volume, view.volume + 4, savedVolume);
  std::copy(view.pan, view.pan + 3, savedPan);
  // No mouse work on the plot while the second program is chosen and built.
  QWidget* panel = glView ? static_cast<QWidget*>(glView) : noViewLabel;
  if (panel) panel->setEnabled(false);

  if (OverplotLoaded) {
    OverplotShown = !OverplotShown;
    if (!RebuildOrClose()) return;
    staticInfo->setVisible(true);
  } else {
    std::optional<OverplotChoice> choice;
    if (chooseOverplot) choice = chooseOverplot();
    if (!self) return;
    if (choice && choice->source) {
      OverplotDoc = std::move(choice->source);
      OverplotName = choice->name;
      OverplotLoaded = OverplotShown = true;
      update();
    }
    // Cancel leaves the plot of one program; it is built again all the same.
    if (!RebuildOrClose()) return;
    staticInfo->setVisible(true);
    // The overlay colour runs from the feed colour (slider at its minimum)
    // to the background colour (at its maximum); it starts half-way.
    const Rgb feed = ColorFromWin(settings.colorFeed);
    const Rgb background = ColorFromWin(settings.colorBG);
    const int range = trackColor->maximum() - trackColor->minimum();
    const float f[3] = {feed.r, feed.g, feed.b};
    const float bg[3] = {background.r, background.g, background.b};
    for (int k = 0; k < 3; ++k) {
      OverlayColorStart[k] = f[k];
      OverlayColorStep[k] = range > 0 ? (bg[k] - f[k]) / static_cast<float>(range) : 0.0f;
    }
    QSignalBlocker block(trackColor);
    trackColor->setValue(range / 2);
  }
  // The button follows the state (a Cancel releases it).
  butOverPlot->setChecked(OverplotLoaded && OverplotShown);
  trackColorChange(trackColor->value());  // the scene with the overlay colour
  ShowOverplotState();

  QCoreApplication::processEvents();
  if (!self) return;
  if (panel) panel->setEnabled(true);
  std::copy(savedVolume, savedVolume + 4, view.volume);
  std::copy(savedPan, savedPan + 3, view.pan);
  Redraw();
}

void TBPlot::ShowOverplotState() {
  const std::string caption = OverplotShown ? PlotCaption + " + " + OverplotName : PlotCaption;
  setWindowTitle(QString::fromStdString(caption));
  const bool down = butOverPlot->isChecked();
  bars[kBarOverplot]->setVisible(down);
  trackColor->setEnabled(down);
}

void TBPlot::DropOverplot() {
  if (!OverplotLoaded) return;
  OverplotLoaded = OverplotShown = false;
  OverplotDoc = nullptr;
  OverplotName.clear();
  butOverPlot->setChecked(false);
  ShowOverplotState();
  if (!RebuildOrClose()) return;
  UpdateScene();
  Redraw();
}
