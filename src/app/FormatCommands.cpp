/*
 * Opens the two formatting windows on the active document. One is a modeless window kept in the
 * global CNCFormat and brought forward if it already exists; the other is a modal dialog whose
 * address sits in WordFormat while it runs. A new window needs at least two lines and document
 * type 0 or 3. InstallFormatCommands registers the clicks with frameCommands and does nothing
 * while that is null.
 */
#include "app/FormatCommands.h"

#include "app/FrameCommands.h"
#include "app/FrameToolHost.h"
#include "app/frmBase.h"
#include "editor/frmChild.h"
#include "platform/qt/WindowPlacement.h"
#include "syntaxedit/EditDocument.h"
#include "textops/qt/frmCNCFormat.h"
#include "textops/qt/frmWordFormat.h"

namespace {

bool IsNcProgram(const TMDIChild& child) { return child.docType == 0 || child.docType == 3; }

} // namespace

void ShowCNCFormat(TMainForm& frame, TMDIChild& child)
{
    if (CNCFormat) {
        CNCFormat->raise();
        CNCFormat->activateWindow();
        return;
    }
    if (child.text1Doc->LineCount() < 2 || !IsNcProgram(child))
        return;
    CNCFormat = new TCNCFormat(FrameToolHost::Of(frame), &child);
    platform::showActive(*CNCFormat);
}

void mnuGCNCFormatClick(TMainForm& frame)
{
    if (TMDIChild* child = FrameToolHost::Of(frame).ActiveChild())
        ShowCNCFormat(frame, *child);
}

void mnuGFormatClick(TMainForm& frame)
{
    TMDIChild* child = FrameToolHost::Of(frame).ActiveChild();
    if (!child || WordFormat || child->text1Doc->LineCount() < 2 || !IsNcProgram(*child))
        return;
    TWordFormat dialog(FrameToolHost::Of(frame), child);
    // The dialog is a local object, so the global must be null again before the function returns;
    // while exec runs, it keeps another click from opening a second dialog.
    WordFormat = &dialog;
    dialog.exec();
    WordFormat = nullptr;
}

void InstallFormatCommands(TMainForm& frame)
{
    if (!frameCommands)
        return;
    frameCommands->RouteTo("mnuGCNCFormat", [&frame] { mnuGCNCFormatClick(frame); });
    frameCommands->RouteTo("mnuGFormat", [&frame] { mnuGFormatClick(frame); });
}
