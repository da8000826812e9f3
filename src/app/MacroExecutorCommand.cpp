/*
 * Connects a menu item to the macro executor view of whichever document window is current at the
 * time of the click.
 */
#include "app/MacroExecutorCommand.h"

#include <QAction>
#include <QMenu>

#include "app/frmBase.h"
#include "editor/frmChild.h"

void mnuAVarToggleClick(TMDIChild* child)
{
    if (child)
        child->ToggleMacroExecutor();
}

void InstallMacroExecutorCommand(TMainForm& frame)
{
    // An item the frame already has is reused, which avoids a second menu entry; found or new, it
    // is connected below.
    QAction* item = frame.findChild<QAction*>(QStringLiteral("mnuAVarToggle"));
    if (!item) {
        if (!frame.mnuAnalysis)
            return;
        item = frame.mnuAnalysis->addAction(QStringLiteral("&Macros && Variables"));
        item->setObjectName(QStringLiteral("mnuAVarToggle"));
        item->setStatusTip(QStringLiteral("Show/Unshow Fanuc variable/macro panel"));
    }
    QObject::connect(item, &QAction::triggered, &frame, [&frame] { mnuAVarToggleClick(frame.CurrentChild()); });
}
