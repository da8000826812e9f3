#include "app/BackplotCommand.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "app/BackplotOverplot.h"
#include "app/FrameProgress.h"
#include "app/frmBase.h"
#include "backplot/BackplotSettings.h"
#include "backplot/PlotPoint.h"
#include "backplot/ToolImageBlock.h"
#include "backplot/frmBPlot.h"
#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "interp/PrompterPrompts.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "platform/qt/WindowGroup.h"
#include "platform/qt/WindowPlacement.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"

backplot::BackplotStore BackplotStoreFor(RegData& reg, const TMDIChild* doc) {
  backplot::BackplotStore store;
  store.registry = &reg.GetRegistry();
  store.keyPath = reg.GetKeyPath() + "\\Backplot";
  if (auto section = reg.Ebo().SectionFor(doc)) {
    store.ebo = &reg.Ebo().Ini();
    store.section = *section;
  }
  return store;
}

namespace {

// The caret's line and the selection's first and last lines of an editor
// view, -1 for the selection's when nothing is selected.
void EditorCursorLines(const EditView& view, int& caret, int& first, int& last) {
  caret = GetCaretPos(view);
  int column = 0;
  if (!GetSelectionRange(view, first, nullptr, last, &column)) {
    first = last = -1;
    return;
  }
  // A selection that ends at the start of a line does not take that line.
  if (column == 0 && last > first) --last;
}

}  // namespace

TBPlot* OpenBackplot(TMainForm& frame, TMDIChild* child, bool lineTest, const std::string* postConfig) {
  SetTraceCode(10103);
  if (!child || !child->text1Doc || (lineTest && child->text1Doc->LineCount() < 2)) return nullptr;
  if (TBPlot::BPlot) {
    if (TBPlot::BPlot->isMinimized()) TBPlot::BPlot->showNormal();
    TBPlot::BPlot->raise();
    TBPlot::BPlot->activateWindow();
    return nullptr;
  }
  RegData& reg = child->host().regData();
  auto storeFor = [&reg](const TMDIChild* doc) { return BackplotStoreFor(reg, doc); };
  const backplot::BackplotStore store = storeFor(child);
  QPointer<TMDIChild> doc(child);
  // The reader's questions (loop and limit questions, alarms) go to the user.
  auto prompts = std::make_shared<interp::PrompterPrompts>(frame.msgCaption);
  // A document window's text and settings, read afresh at each build.
  // A plot from a post configuration reads Korv's result of the window.
  // The plotted program (not a second one laid over it) also gives the
  // caret and selection of its editor, as they are at the build: they make
  // the tool list's cursor entries.
  auto sourceFor = [regp = &reg, prompts](TMDIChild* window, bool korv = false,
                                          bool cursor = false) -> TBPlot::DocumentSource {
    return [doc = QPointer<TMDIChild>(window), regp, prompts, korv, cursor](backplot::PlotDocument& d,
                                                                            interp::TextLineSource& lines) {
      if (!doc || !doc->text1Doc || (korv && !doc->KorvDoc)) return false;
      // The build reads the document's own text; it cannot change until
      // the build lets go of it.
      std::string_view text;
      std::shared_ptr<const void> loan = (korv ? doc->KorvDoc : doc->text1Doc)->LendText(text);
      lines.SetBorrowedText(text, std::move(loan));
      int caret = -1, first = -1, last = -1;
      if (cursor && !korv && doc->text1View) EditorCursorLines(*doc->text1View, caret, first, last);
      lines.SetCaretLine(caret);
      lines.SetSelection(first, last);
      d.reader.korvMode = korv;
      d.docType = doc->docType;
      // The document's own word settings, macro options and macro variables.
      d.reader.words = doc->WordContext();
      d.macroOpts = regp->GetMacroOpts(doc);
      d.variables = &doc->macroVars;
      d.prompts = prompts.get();
      // Tool images read from the program's tool-image block.
      d.storeToolImage = [doc](const backplot::ToolImage& t) {
        if (doc) doc->SetToolInfo(t.tool, t.diameter, t.type);
      };
      return true;
    };
  };
  // A tool window: it stays above the frame when the editor is clicked (the
  // plot follows the caret there), keeps its maximise button, and minimises
  // alone.
  const Qt::WindowFlags flags = frame.backplotOnly ? Qt::WindowFlags(Qt::Window)
                                                   : Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
  auto* plot = new TBPlot(sourceFor(child, postConfig != nullptr, true), store, &frame, flags);
  if (postConfig) {
    plot->FromPost = true;
    plot->PostConfig = *postConfig;
    plot->runPostConfig = [&frame, doc](const std::string& config) {
      if (doc) frame.RunKorvBackplot(doc, config);
    };
  }
  InstallOverplotChooser(frame, *plot, child, sourceFor);
  plot->breakpointSource = [doc]() -> std::vector<int> {
    if (!doc || !doc->text1Doc) return {};
    return doc->text1Doc->BreakpointLines();
  };
  // The editor follows the block being plotted: caret and gutter arrow.
  plot->gotoDocumentLine = [doc](int line) {
    if (!doc || !doc->text1Doc || !doc->text1View) return false;
    if (line < 0) {
      doc->replayTracking = false;
    } else {
      EditView& view = *doc->text1View;
      const int top = backplot::CaretScrollTop(line + 1, view.TopLine(), view.VisibleLineCount());
      if (top >= 0) view.SetTopLine(top);
      doc->replayLine = line;
      doc->replayTracking = true;
      SetCaretPos(view, line, 0);
    }
    doc->UpdateGutterPictures();
    doc->text1View->update();
    return true;
  };
  plot->clearPlotHighlight = [doc] {
    if (!doc || !doc->text1Doc || !doc->text1View) return;
    doc->replayTracking = false;
    doc->UpdateGutterPictures();
  };
  // The move-data window: the block's text and the tool images.
  plot->documentLineCount = [doc] { return doc && doc->text1Doc ? doc->text1Doc->LineCount() : 0; };
  plot->documentLineText = [doc](int line) -> std::string {
    if (!doc || !doc->text1Doc || line < 0 || line >= doc->text1Doc->LineCount()) return {};
    return GetLineText(*doc->text1Doc, line);
  };
  plot->setToolImage = [doc](double tool, double diameter, double type) {
    if (doc) doc->SetToolInfo(tool, diameter, type);
  };
  // The builds report to the frame's progress bar; Escape or Stop ends one.
  plot->progress = &frame.progressSink();
  plot->progressDone = [&frame] { frame.SetProgress(-1); };
  plot->ShowBeforeBuild = true;
  plot->decimalWarningShown = &frame.decimalWarningShown;
  plot->msgCaption = frame.msgCaption;
  plot->documentWritable = [doc] { return doc && !doc->readOnly; };
  // The block goes into the plotted document, whose tool images they are and
  // whose build recorded where the block belongs.
  plot->writeToolImageBlock = [plot, doc] {
    if (!doc || !doc->text1Doc || !doc->text1View) return;
    const backplot::BackplotSettings& s = plot->settings;
    WriteToolImageBlock(*doc, s.toolImageStart, s.toolImageSkeleton, s.toolImageEnd, plot->data.toolImageInsertLine,
                        plot->msgCaption);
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
  // Each later load and save goes by the document active at that moment.
  plot->activeStore = [storeFor, f = QPointer<TMainForm>(&frame)] {
    return storeFor(f ? f->CurrentChild() : nullptr);
  };
  plot->activeDocument = [f = QPointer<TMainForm>(&frame)](int& docType, NcWordContext& words) {
    const TMDIChild* active = f ? f->CurrentChild() : nullptr;
    if (!active) return false;
    docType = active->docType;
    words = active->WordContext();
    return true;
  };
  plot->PlotCaption = child->IsUntitled() ? LangTextOr(132, "Untitled") : child->fileName;
  plot->setWindowTitle(QString::fromStdString(plot->PlotCaption));
  // Where it was (its frame wholly on a screen); a first opening centred over the frame.
  plot->ApplyPlacement(reg.GetPlotPos());
  if (backplot::DecodePlotPos(reg.GetPlotPos()).kind == backplot::PlacementKind::None && !frame.backplotOnly)
    platform::centreOver(*plot, frame);
  RegData* settings = &reg;
  plot->storePlacement = [settings](const std::array<int32_t, 4>& pos) { settings->SetPlotPos(pos); };
  if (!frame.backplotOnly) platform::keepAboveProgramWindows(*plot);
  plot->FormShow();
  if (plot->BuildCancelled) {
    // The user stopped the reader at its loop question: no window.
    delete plot;
    return nullptr;
  }
  // The window goes with the program in backplot-only mode; queued, so a
  // frame that is closing already is not closed twice from inside its close.
  QObject::connect(plot, &QObject::destroyed, &frame, [&frame] {
    if (frame.backplotOnly) QTimer::singleShot(0, &frame, [&frame] { frame.mnuFExitClick(); });
  });
  plot->ShowLaidOut();
  // Opened from the menu, the window is in front with the keys: typing no
  // longer goes into the program behind it.
  plot->raise();
  plot->activateWindow();
  return plot;
}

void InstallBackplotCommand(TMainForm& frame) {
  if (!frame.mnuAnalysis) return;
  QAction* item = frame.mnuAnalysis->addAction(QStringLiteral("&Backplot..."), &frame,
                                                [&frame] { OpenBackplot(frame, frame.CurrentChild()); });
  item->setObjectName(QStringLiteral("mnuABPlot"));
}

bool WriteToolImageBlock(TMDIChild& doc, const std::string& start, const std::string& skeleton,
                         const std::string& end, int& insertLine, const std::string& msgCaption) {
  doc.SortToolImages();
  std::vector<backplot::ToolImage> images;
  for (const ToolInfoBlock& t : doc.toolList()) images.push_back({t.toolNumber, t.diameter, t.shape});
  const std::optional<std::string> block = backplot::BuildToolImageBlock(start, skeleton, end, images);
  if (!block) {
    platform::prompter().message(
        {msgCaption, LangTextOr(1630, "Tool information was not saved due to error in skeleton statement"),
         platform::Icon::Warning, platform::Buttons::Ok, 0});
    return false;
  }
  if (insertLine == backplot::kNoInt) return false;
  EditDocument& text = *doc.text1Doc;
  text.BeginUndoAction();
  const int oldLine = doc.FindToolImageBlock(true, start, end);
  const int target = backplot::ToolImageBlockTarget(oldLine, insertLine, text.LineCount());
  insertLine = target;
  const int top = doc.text1View->TopLine();
  text.InsertLine(target, *block);
  text.EndUndoAction();
  SelectRange(*doc.text1View, top, 0, top, 0, false);
  return true;
}
