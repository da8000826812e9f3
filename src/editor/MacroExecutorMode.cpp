// The macro executor's side of the document window: view mode 4 with the
// executor panel, the toggle between modes 0 and 4, and the window's entry
// points to the executor and its searches.
#include "editor/DocumentLines.h"
#include "editor/MacroExecutorPanel.h"
#include "editor/frmChild.h"
#include "platform/LangText.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <algorithm>

void TMDIChild::ToggleMacroExecutor()
{
    if (viewMode == 0)
        viewMode = 4;
    else if (viewMode == 4)
        viewMode = 0;
    else
        return;
    SetViewMode(true);
    // Moving the editor between layouts drops its focus: the keys go back to
    // the document when the executor closes.
    if (viewMode == 0)
        text1View->setFocus(Qt::OtherFocusReason);
}

MacroExecutorPanel& TMDIChild::ExecutorPanel()
{
    // Built on first use, so the entry points below also work before mode 4 has been entered; the
    // panel then stays hidden.
    if (!panFanucVars) {
        panFanucVars = new MacroExecutorPanel(*this, this);
        panFanucVars->hide();
        // Created as a child of this window, not of the panel, so hiding the panel does not hide
        // it.
        panFanucVars->panMECoordDisp->hide();
        if (LangLoaded())
            TranslateExecutorPanel();
    }
    return *panFanucVars;
}

interp::BlockMessageSink& TMDIChild::MessageMemo() { return ExecutorPanel().Messages(); }

int TMDIChild::ExecuteBlock() { return ExecutorPanel().ExecuteBlock(); }

void TMDIChild::ShowVariables() { ExecutorPanel().ShowVariables(); }

void TMDIChild::FindProgramBounds(int line, int& first, int& last)
{
    // The panel's word context reads the document as G-code whatever its type.
    interp::FindProgramBounds(DocumentLines(*text1Doc), ExecutorPanel().WordContext(), line, first, last);
}

int TMDIChild::FindJumpTarget(int line, int number, char kind)
{
    MacroExecutorPanel& p = ExecutorPanel();
    return interp::FindJumpTarget(DocumentLines(*text1Doc), p.WordContext(), line, number, kind, &p.Messages(),
                                  p.Executor().Texts());
}

void TMDIChild::LayoutExecutorMode(bool entering)
{
    MacroExecutorPanel& p = ExecutorPanel();
    if (!executorArea_) {
        executorArea_ = new QWidget(this);
        auto* grid = new QGridLayout(executorArea_);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        grid->setColumnStretch(0, 1);
        grid->setRowStretch(0, 1);
    }
    auto* main = static_cast<QBoxLayout*>(layout());
    auto* grid = static_cast<QGridLayout*>(executorArea_->layout());
    // A negative index means the editor is still in the normal layout and has to move. Its place
    // is read before addWidget takes it out of main, so the area can go in at the same spot.
    if (grid->indexOf(text1View) < 0) {
        const int at = std::max(0, main->indexOf(text1View));
        grid->addWidget(text1View, 0, 0);
        grid->addWidget(&p, 0, 1);
        grid->addWidget(p.panMECoordDisp, 1, 0, 1, 2);
        main->insertWidget(at, executorArea_, 1);
        // Saved only on the move: a later call in mode 4 would store the true set below instead of
        // the earlier state.
        savedCustomBar_ = text1View->GutterBarVisible(EditView::CustomBar);
    }
    executorArea_->show();
    text1View->show();
    p.show();
    p.panMECoordDisp->show();
    text1View->SetGutterBarVisible(EditView::BreakpointBar, true);
    text1View->SetGutterBarVisible(EditView::CustomBar, true); // the arrow's bar
    p.PlacePositionLabels();
    if (entering)
        ShowVariables();
    p.ShowArrow();
}

void TMDIChild::LeaveExecutorLayout()
{
    // Nothing to undo when the area was never built or the editor has already moved back.
    if (!executorArea_ || executorArea_->layout()->indexOf(text1View) < 0)
        return;
    auto* main = static_cast<QBoxLayout*>(layout());
    const int at = std::max(0, main->indexOf(executorArea_));
    main->insertWidget(at, text1View, 1);
    text1View->show();
    // The panel and the position bar sit in this area and vanish with it.
    executorArea_->hide();
    text1View->SetGutterBarVisible(EditView::CustomBar, savedCustomBar_);
    // The panel exists here, because LayoutExecutorMode calls ExecutorPanel before it builds the
    // area.
    panFanucVars->ShowArrow(); // gone outside mode 4
}
