/*
 * Opens the Adjust dialog on the active document window, lending it the frame's page choice,
 * dialog position and progress display through an AdjustFrame.
 */
#include "app/AdjustCommand.h"

#include "analysis/qt/frmAdjust.h"
#include "app/FrameCommands.h"
#include "app/FrameProgress.h"
#include "app/frmBase.h"
#include "editor/frmChild.h"

void mnuGTransformClick(TMainForm& frame)
{
    TMDIChild* child = frameCommands ? frameCommands->ActiveChild() : nullptr;
    if (!child) {
        // Reset here as well as after the dialog, so that a page chosen by a button does not carry
        // over to the next opening.
        frame.adjustTab = 0;
        return;
    }
    AdjustFrame host;
    host.adjustTab = &frame.adjustTab;
    host.dialogPos = &frame.dialogPos;
    host.progress = &frame.progressSink();
    host.endProgress = [&frame] { frame.SetProgress(-1); };
    host.busy = [](bool busy) {
        if (frameCommands)
            frameCommands->SetBusy(busy);
    };
    ShowAdjustDialog(*child, std::move(host), &frame);
    frame.adjustTab = 0;
}

void InstallAdjustCommand(TMainForm& frame)
{
    if (frameCommands)
        frameCommands->RouteTo("mnuGTransform", [&frame] { mnuGTransformClick(frame); });
}
