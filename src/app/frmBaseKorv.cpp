// The Analysis menu's item states and the second road to the backplotter:
// the document goes through the post-processor Korv with a post
// configuration, and the backplotter plots Korv's result.
#include "app/BackplotCommand.h"
#include "app/ChildDocWindow.h"
#include "app/FrameCommands.h"
#include "app/KorvRun.h"
#include "app/frmBase.h"
#include "backplot/frmBPlot.h"
#include "editor/frmChild.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "platform/WorkFile.h"
#include "platform/qt/QtText.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressDialog>

namespace {
// A null window passes through the cast as null, so callers can hand in ActiveDocWindow()
// unchecked and test only the result.
TMDIChild* childOf(DocWindow* w)
{
    auto* c = dynamic_cast<ChildDocWindow*>(w);
    return c ? &c->Child() : nullptr;
}
} // namespace

void TMainForm::InstallAnalysisMenu()
{
    korvFolder = platform::joinPath(platform::programDir(), "Korv");
    mnuABPlotX = mnuAnalysis->addMenu(QStringLiteral("&Backplot"));
    mnuABPlotX->setObjectName(QStringLiteral("mnuABPlotX"));
    mnuABPlotX->menuAction()->setObjectName(QStringLiteral("mnuABPlotX"));
    mnuABPlotX->menuAction()->setVisible(false);
    // This item must stay first in the submenu: mnuAnalysisClick keeps index 0 and replaces
    // everything after it.
    QAction* standard = mnuABPlotX->addAction(QStringLiteral("Standard..."));
    standard->setObjectName(QStringLiteral("mnuABPlotS"));
    connect(standard, &QAction::triggered, this, [this] {
        if (QAction* plot = Action("mnuABPlot"))
            plot->trigger();
    });
    // The states are worked out each time the menu is about to open, so changes of window or type
    // need no update of their own.
    connect(mnuAnalysis, &QMenu::aboutToShow, this, &TMainForm::mnuAnalysisClick);
}

void TMainForm::UpdateAnalysisItems()
{
    DocWindow* w = ActiveDocWindow();
    QAction* compare = Action("mnuACompare");
    QAction* general = Action("mnuAGeneral");
    QAction* plot = Action("mnuABPlot");
    QAction* vars = Action("mnuAVarToggle");
    if (!compare || !general || !plot || !vars)
        return;
    compare->setEnabled(!DocWindows().empty() && !compareRunning);
    // A related file turns General off whatever its type; otherwise types 0 and 3 allow it.
    bool generalOn = !(frameCommands && frameCommands->ActiveIsRelatedFile());
    if (generalOn && w) {
        generalOn = w->DocType() == 0 || w->DocType() == 3;
        vars->setEnabled(w->DocType() == 0);
    }
    general->setEnabled(generalOn && FrameCommands::Routable("mnuAGeneral"));
    // Types 2 and 3 can be plotted even from a related file, where generalOn is false; type 0
    // cannot. A related window of type 2 thus has Backplot on and General off.
    plot->setEnabled(generalOn || (w && (w->DocType() == 2 || w->DocType() == 3)));
    if (compare->isEnabled() && w) {
        const TMDIChild* child = childOf(w);
        // The child's own view mode is preferred, with the window interface as fallback. Modes 1
        // and 3 rule out starting a compare, and mode 4 is the one that puts the tick on the
        // variables item.
        const int mode = child ? child->viewMode : w->ViewMode();
        if (mode == 1 || mode == 3)
            compare->setEnabled(false);
        if (vars->isCheckable())
            vars->setChecked(mode == 4);
    }
    if (mnuABPlotX)
        mnuABPlotX->setEnabled(plot->isEnabled());
}

void TMainForm::mnuAnalysisClick()
{
    UpdateAnalysisItems();
    // Cleared whenever the menu opens; BackplotPostClick sets it again once a plot of Korv's
    // result has opened.
    plotFromKorv = false;
    if (!korvMenuOn) {
        mnuABPlotX->menuAction()->setVisible(false);
        return;
    }
    // The loop walks a copy of the action list, so removing items does not shift the indexes. The
    // configurations are read from the folder afresh, so files added or deleted there show up the
    // next time the menu opens.
    const QList<QAction*> items = mnuABPlotX->actions();
    for (int i = 1; i < items.size(); ++i) {
        mnuABPlotX->removeAction(items[i]);
        delete items[i];
    }
    for (const std::string& config : Korv::PostConfigs(korvFolder)) {
        auto* item = new QAction(platform::fromUtf8(Korv::ItemCaption(config)), this);
        item->setObjectName(QStringLiteral("mnuABPlotPost"));
        item->setData(platform::fromUtf8(config));
        connect(item, &QAction::triggered, this, [this, config] { BackplotPostClick(config); });
        mnuABPlotX->addAction(item);
    }
    mnuABPlotX->menuAction()->setVisible(true);
    // The plain item gives way to the submenu, whose Standard entry triggers the same action.
    Action("mnuABPlot")->setVisible(false);
}

void TMainForm::BackplotPostClick(const std::string& config)
{
    TMDIChild* child = childOf(ActiveDocWindow());
    if (!child || !child->text1Doc || child->text1Doc->LineCount() <= 1)
        return;
    // Korv's result must be in place before the plotter opens. Nothing is opened after a failed or
    // cancelled run, nor while a backplotter already exists.
    if (RunKorvBackplot(child, config) != 0 || TBPlot::BPlot)
        return;
    if (OpenBackplot(*this, child, true, &config))
        plotFromKorv = true;
}

int TMainForm::RunKorvBackplot(const std::string& config)
{
    return RunKorvBackplot(childOf(ActiveDocWindow()), config);
}

// Returns 0 once KorvDoc holds the text to plot, and -1 otherwise. KorvDoc is filled as the last
// step, so a failure or cancel leaves its earlier text untouched.
int TMainForm::RunKorvBackplot(TMDIChild* child, const std::string& config)
{
    if (!child || !child->text1Doc || !child->text1View || child->text1Doc->LineCount() <= 1)
        return -1;
    EditDocument& doc = *child->text1Doc;
    // A debug configuration does not start Korv: the document's own text is passed on unchanged as
    // the result.
    if (Korv::IsDebugConfig(config)) {
        child->KorvDoc->SetText(doc.Text());
        return 0;
    }
    Korv::Marks marks;
    marks.caretLine = GetCaretPos(*child->text1View);
    int first = -1, last = -1;
    // The selection lines are filled in only if there is a selection; otherwise the marks keep
    // their defaults.
    if (GetSelectionRange(*child->text1View, first, nullptr, last, nullptr)) {
        marks.selFirst = first;
        marks.selLast = last;
    }
    marks.breakpoints = doc.BreakpointLines();
    const std::string work =
        Korv::WorkFileText(doc.LineCount(), [&doc](int line) { return doc.Line(line); }, marks);

    Korv::RunFolder run;
    std::string error;
    if (!run.WriteWork(work, &error)) {
        platform::prompter().error(msgCaption, "Can not open workfile.\n" + error);
        return -1;
    }
    const std::string result = run.resultPath();
    platform::ProcessSpec spec{Korv::ProgramIn(korvFolder), Korv::Arguments(run.workPath(), config, result), {}};

    // The frame keeps painting while Korv runs; Cancel or the time limit ends it.
    QProgressDialog wait(QStringLiteral("Post-processing with %1...").arg(platform::fromUtf8(config)),
                         QStringLiteral("Cancel"), 0, 0, this);
    wait.setObjectName(QStringLiteral("korvProgress"));
    wait.setWindowTitle(platform::fromUtf8(msgCaption));
    // Events are processed while Korv runs, with child and doc still in use further down. The
    // modal dialog keeps the user from closing or editing the document in the meantime.
    wait.setWindowModality(Qt::ApplicationModal);
    // With a range of 0 to 0 the bar shows activity rather than progress. It appears at once, and
    // closing and resetting by itself are turned off so that it stays until hidden here.
    wait.setMinimumDuration(0);
    wait.setAutoClose(false);
    wait.setAutoReset(false);
    wait.show();
    // Called repeatedly during the wait: each call handles pending events for up to 20 ms, and
    // returning false ends the run as cancelled.
    const platform::RunResult ran = platform::runAndWait(spec, korvTimeoutMs, [&wait] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !wait.wasCanceled();
    });
    wait.hide();
    switch (ran.status) {
    case platform::RunResult::Status::NotStarted:
        platform::prompter().error("Windows error message:", ran.error.empty() ? "Error attempting to execute" : ran.error.substr(0, 200));
        return -1;
    case platform::RunResult::Status::TimedOut:
        // The limit is held in milliseconds and shown in whole seconds, so 60000 reads as 60.
        platform::prompter().error(msgCaption, "Korv did not finish within " + std::to_string(korvTimeoutMs / 1000) +
                                                   " seconds and was stopped.");
        return -1;
    case platform::RunResult::Status::Cancelled:
        return -1;
    default:
        break;
    }
    std::string bytes;
    // A finished run counts only if its result file can be read; the exit itself is not taken as
    // success.
    if (!platform::readWorkFile(result, bytes))
        return -1;
    child->KorvDoc->SetText(bytes);
    return 0;
}
