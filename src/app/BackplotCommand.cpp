#include "app/BackplotCommand.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include "app/frmBase.h"
#include "backplot/frmBPlot.h"
#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "platform/TraceCodes.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"

TBPlot* OpenBackplot(TMainForm& frame, TMDIChild* child) {
  SetTraceCode(10103);
  if (!child || !child->text1Doc || child->text1Doc->LineCount() < 2) return nullptr;
  if (TBPlot::BPlot) {
    TBPlot::BPlot->raise();
    TBPlot::BPlot->activateWindow();
    return nullptr;
  }
  RegData& reg = child->host().regData();
  backplot::BackplotStore store;
  store.registry = &reg.GetRegistry();
  store.keyPath = reg.GetKeyPath() + "\\Backplot";
  QPointer<TMDIChild> doc(child);
  auto source = [doc](backplot::PlotDocument& d, interp::TextLineSource& lines) {
    if (!doc || !doc->text1Doc) return false;
    lines.SetText(doc->text1Doc->Text());
    d.docType = doc->docType;
    return true;
  };
  auto* plot = new TBPlot(source, store, &frame);
  plot->breakpointSource = [doc]() -> std::vector<int> {
    if (!doc || !doc->text1Doc) return {};
    return doc->text1Doc->BreakpointLines();
  };
  plot->toolSource = [doc](double tool, double& diameter, int& type) {
    if (!doc) return false;
    const int n = doc->FindTool(tool);
    if (n < 0) return false;
    const ToolInfoBlock& t = doc->toolList()[static_cast<size_t>(n)];
    diameter = t.diameter;
    type = static_cast<int>(t.shape);
    return true;
  };
  plot->setWindowTitle(QStringLiteral("Backplot - ") + child->windowTitle());
  plot->ApplyPlacement(reg.GetPlotPos());
  RegData* settings = &reg;
  plot->storePlacement = [settings](const std::array<int32_t, 4>& pos) { settings->SetPlotPos(pos); };
  plot->FormShow();
  plot->show();
  return plot;
}

void InstallBackplotCommand(TMainForm& frame) {
  if (!frame.mnuAnalysis) return;
  QMdiArea* area = frame.mdiArea();
  QAction* item = frame.mnuAnalysis->addAction(QStringLiteral("&Backplot..."), &frame, [&frame, area] {
    QMdiSubWindow* sub = area ? area->currentSubWindow() : nullptr;
    OpenBackplot(frame, sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr);
  });
  item->setObjectName(QStringLiteral("mnuABPlot"));
}
