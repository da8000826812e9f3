#include "app/AbsIncCommand.h"

#include "analysis/qt/frmAbsIncL.h"
#include "app/FrameCommands.h"
#include "app/FrameProgress.h"
#include "app/frmBase.h"
#include "editor/frmChild.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"

#include <QPointer>

void mnuELAbsIncClick(TMainForm& frame)
{
    TMDIChild* child = frameCommands ? frameCommands->ActiveChild() : nullptr;
    if (!child || child->text1Doc->LineCount() < 2 || child->docType != 0)
        return;
    QPointer<TMDIChild> alive(child);
    {
        TAbsIncL dialog(child, &frame.dialogPos, &frame.progressSink(), &frame);
        dialog.endProgress = [&frame] { frame.SetProgress(-1); };
        frame.SetProgress(-1); // the proposal ran in the constructor
        dialog.exec();
    }
    // The conversion's message and the dialog leave the keys with the editor
    // again (the window tabs would take them).
    if (alive)
        alive->text1View->setFocus();
}

void InstallAbsIncCommand(TMainForm& frame)
{
    if (frameCommands)
        frameCommands->RouteTo("mnuELAbsInc", [&frame] { mnuELAbsIncClick(frame); });
}
