#include "app/AbsIncCommand.h"

#include "analysis/qt/frmAbsIncL.h"
#include "app/FrameCommands.h"
#include "app/FrameProgress.h"
#include "app/frmBase.h"
#include "editor/frmChild.h"
#include "syntaxedit/EditDocument.h"

void mnuELAbsIncClick(TMainForm& frame)
{
    TMDIChild* child = frameCommands ? frameCommands->ActiveChild() : nullptr;
    if (!child || child->text1Doc->LineCount() < 2 || child->docType != 0)
        return;
    TAbsIncL dialog(child, &frame.dialogPos, &frame.progressSink(), &frame);
    dialog.endProgress = [&frame] { frame.SetProgress(-1); };
    frame.SetProgress(-1); // the proposal ran in the constructor
    dialog.exec();
}

void InstallAbsIncCommand(TMainForm& frame)
{
    if (frameCommands)
        frameCommands->RouteTo("mnuELAbsInc", [&frame] { mnuELAbsIncClick(frame); });
}
