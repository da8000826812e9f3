/*
 * Opens the Resequence window for the active document and ties the command to its menu item. Reseq
 * doubles as the test for an open window: while it is set, a further call just brings that window
 * forward.
 */
#include "app/ReseqCommand.h"

#include "app/FrameCommands.h"
#include "app/FrameToolHost.h"
#include "app/frmBase.h"
#include "editor/frmChild.h"
#include "syntaxedit/EditDocument.h"
#include "platform/qt/WindowPlacement.h"
#include "textops/qt/frmReseq.h"

void mnuGReseqClick(TMainForm& frame)
{
    FrameToolHost* host = &FrameToolHost::Of(frame);
    if (Reseq) {
        Reseq->raise();
        Reseq->activateWindow();
        return;
    }
    TMDIChild* child = host->ActiveChild();
    if (!child || child->text1Doc->LineCount() < 2 || (child->docType != 0 && child->docType != 3))
        return;
    Reseq = new TReseq(*host, child);
    platform::showActive(*Reseq);
}

void InstallReseqCommand(TMainForm& frame)
{
    // Without frameCommands no handler is set. The handler holds frame by reference, so frame must
    // outlive it.
    if (frameCommands)
        frameCommands->RouteTo("mnuGReseq", [&frame] { mnuGReseqClick(frame); });
}
