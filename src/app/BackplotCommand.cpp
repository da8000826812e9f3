#include "app/BackplotCommand.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "app/frmBase.h"
#include "backplot/frmBPlot.h"
#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "platform/LangText.h"
#include "platform/TraceCodes.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"

TBPlot* OpenBackplot(TMainForm& frame, TMDIChild* child, bool lineTest) {
  SetTraceCode(10103);
  if (!child || !child->text1Doc || (lineTest && child->text1Doc->LineCount() < 2)) return nullptr;
  if (TBPlot::BPlot) {
    TBPlot::BPlot->raise();
    TBPlot::BPlot->activateWindow();
    return nullptr;
  }
  RegData& reg = child->host().regData();
  // The registry key, and the EBO section of the document when one applies.
  auto storeFor = [&reg](const TMDIChild* doc) {
    backplot::BackplotStore store;
    store.registry = &reg.GetRegistry();
    store.keyPath = reg.GetKeyPath() + "\\Backplot";
    if (auto section = reg.Ebo().SectionFor(doc)) {
      store.ebo = &reg.Ebo().Ini();
      store.section = *section;
    }
    return store;
  };
  const backplot::BackplotStore store = storeFor(child);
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
  plot->decimalWarningShown = &frame.decimalWarningShown;
  plot->msgCaption = frame.msgCaption;
  plot->documentWritable = [doc] { return doc && !doc->readOnly; };
  plot->toolSource = [doc](double tool, double& diameter, int& type) {
    if (!doc) return false;
    const int n = doc->FindTool(tool);
    if (n < 0) return false;
    const ToolInfoBlock& t = doc->toolList()[static_cast<size_t>(n)];
    diameter = t.diameter;
    type = static_cast<int>(t.shape);
    return true;
  };
  // Each later load and save goes by the document active at that moment.
  QMdiArea* area = frame.mdiArea();
  plot->activeStore = [storeFor, area = QPointer<QMdiArea>(area)] {
    QMdiSubWindow* sub = area ? area->currentSubWindow() : nullptr;
    return storeFor(sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr);
  };
  plot->PlotCaption = child->IsUntitled() ? LangTextOr(132, "Untitled") : child->fileName;
  plot->setWindowTitle(QString::fromStdString(plot->PlotCaption));
  plot->ApplyPlacement(reg.GetPlotPos());
  RegData* settings = &reg;
  plot->storePlacement = [settings](const std::array<int32_t, 4>& pos) { settings->SetPlotPos(pos); };
  // The window goes with the program in backplot-only mode; queued, so a
  // frame that is closing already is not closed twice from inside its close.
  QObject::connect(plot, &QObject::destroyed, &frame, [&frame] {
    if (frame.backplotOnly) QTimer::singleShot(0, &frame, [&frame] { frame.mnuFExitClick(); });
  });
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
