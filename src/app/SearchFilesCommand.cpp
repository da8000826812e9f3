/*
 * Keeps one search window through the shared pointer searchInFiles1, and does nothing while that
 * is set; the routed command holds frame by reference, so the frame must outlive it.
 */
#include "app/SearchFilesCommand.h"

#include "app/FrameCommands.h"
#include "app/frmBase.h"
#include "app/qt/frmSearchInFiles.h"
#include "platform/qt/WindowPlacement.h"

void mnuFSearchInFilesClick(TMainForm& frame)
{
    if (searchInFiles1)
        return;
    searchInFiles1 = new TsearchInFiles1(frame);
    platform::showActive(*searchInFiles1);
}

void InstallSearchFilesCommand(TMainForm& frame)
{
    if (frameCommands)
        frameCommands->RouteTo("mnuFSearchInFiles", [&frame] { mnuFSearchInFilesClick(frame); });
}
