/*
 * Collects the open document windows, runs the compare command on them and keeps its choices in
 * the frame. The start-up path skips all that and hands the second file straight to the given
 * window.
 */
#include "app/CompareCommand.h"

#include "app/ChildDocWindow.h"
#include "app/frmBase.h"
#include "editor/CompareInput.h"
#include "editor/frmChild.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

void mnuACompareClick(TMainForm& frame)
{
    std::vector<TMDIChild*> windows;
    // Subwindows holding another kind of widget are skipped; the active document window stays in
    // the list.
    for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList())
        if (auto* child = qobject_cast<TMDIChild*>(sub->widget()))
            windows.push_back(child);
    TMDIChild* active = frame.CurrentChild();
    CompareCommandState state;
    state.dialogPos[0] = frame.dialogPos[0];
    state.dialogPos[1] = frame.dialogPos[1];
    RunCompareCommand(active, windows, state, &frame);
    frame.compareWindow = state.compareWindow;
    frame.compareFromFile = state.compareFromFile;
    frame.compareWindowIndex = state.compareWindowIndex;
}

void InstallCompareCommand(TMainForm& frame)
{
    // With the frame as context object, Qt drops the connection when the frame goes, so the
    // captured reference cannot outlive it.
    if (QAction* item = frame.Action("mnuACompare"))
        QObject::connect(item, &QAction::triggered, &frame, [&frame] { mnuACompareClick(frame); });
}

void ShowStartupCompare(DocWindow& window, const std::string& second)
{
    if (auto* child = dynamic_cast<ChildDocWindow*>(&window))
        child->Child().EnterCompareWithFile(second);
}
