#include "app/BackplotOverplot.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/frmBase.h"
#include "editor/CompareInput.h"
#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "settings/RegData.h"

namespace {

std::vector<TMDIChild*> DocumentWindows(const TMainForm& frame) {
  std::vector<TMDIChild*> windows;
  for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList())
    if (auto* child = qobject_cast<TMDIChild*>(sub->widget())) windows.push_back(child);
  return windows;
}

// Opens the file read-only in a window of its own; the window, or none when
// the file could not be read (the open has said why).
TMDIChild* OpenReadOnly(TMainForm& frame, const TMDIChild* plotted, const std::string& path) {
  // The plotted document's window is never reused for the second program.
  frame.firstOpenReuses = false;
  frame.OpenFileInWindow(path, true);
  TMDIChild* opened = frame.CurrentChild();
  if (!opened || opened == plotted || opened->fileName != path) return nullptr;
  frame.AddToMRU(path);
  return opened;
}

}  // namespace

void InstallOverplotChooser(TMainForm& frame, TBPlot& plot, TMDIChild* plotted,
                            std::function<TBPlot::DocumentSource(TMDIChild*)> sourceFor) {
  plot.chooseOverplot = [&frame, base = QPointer<TMDIChild>(plotted), window = QPointer<TBPlot>(&plot),
                         sourceFor]() -> std::optional<TBPlot::OverplotChoice> {
    if (!base || !window) return std::nullopt;
    const std::vector<TMDIChild*> windows = DocumentWindows(frame);
    const RegData& reg = base->host().regData();
    QPointer<TMDIChild> second;
    std::string name;
    if (windows.size() <= 1) {
      const platform::FileResult r =
          platform::prompter().openFile(frame.OpenDialogRequest(LangTextOr(74, "Select File to Compare Against")));
      if (!r.accepted || r.file().empty()) return std::nullopt;
      name = r.file();
      second = OpenReadOnly(frame, base, name);
    } else {
      const std::string folder = base->IsUntitled()
                                     ? reg.GetStartDir()
                                     : base->fileName.substr(0, base->fileName.find_last_of('/') + 1);
      TCompareSelect select(CompareCandidates(windows, base), reg.GetFilter(), folder, true, window);
      if (select.exec() != QDialog::Accepted || !base || !window) return std::nullopt;
      frame.compareFromFile = select.compareFromFile;
      frame.compareWindowIndex = select.compareWindowIndex;
      if (select.compareFromFile) {
        name = select.chosenName;
        second = OpenReadOnly(frame, base, name);
      } else {
        // The list was made from these windows; one closed meanwhile is gone from it.
        const std::vector<TMDIChild*> now = DocumentWindows(frame);
        const int i = select.compareWindowIndex;
        if (i >= 0 && static_cast<size_t>(i) < windows.size() &&
            std::find(now.begin(), now.end(), windows[static_cast<size_t>(i)]) != now.end())
          second = windows[static_cast<size_t>(i)];
        if (second) name = second->IsUntitled() ? LangTextOr(132, "Untitled") : second->fileName;
      }
    }
    // The plotted document's window is the active one again.
    if (base)
      for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList())
        if (sub->widget() == base) frame.mdiArea()->setActiveSubWindow(sub);
    if (!second || !window) return std::nullopt;
    // The second program goes with its window; the backplotter is told once
    // the window's close has finished.
    QObject::connect(second, &QObject::destroyed, window, [w = window.data()] {
      QTimer::singleShot(0, w, [w] { w->DropOverplot(); });
    });
    return TBPlot::OverplotChoice{sourceFor(second), name};
  };
}
