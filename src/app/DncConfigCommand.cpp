#include "app/DncConfigCommand.h"

#include "app/FrameCommands.h"
#include "app/frmBase.h"
#include "app/qt/frmDNCParms.h"
#include "app/qt/frmDNCTerm.h"
#include "app/qt/frmMachListMaint.h"
#include "platform/TraceCodes.h"
#include "platform/qt/QtText.h"

#include <QAction>
#include <QMenu>

void InstallDncConfigCommands(TMainForm& frame)
{
    frame.openPortExplorer = [&frame] { RunPortExplorer(frame); };
    if (!frameCommands)
        return;
    frameCommands->RouteTo("mnuODNCMlist", [&frame] { frame.mnuODNCMlistClick(); });
}

void RefreshSendReceiveMenus(TMainForm& frame)
{
    const int menus = frame.BuildSendReceiveMenus(static_cast<int>(frame.machines.size()));
    if (QAction* send = frame.Action("mnuDNCDown"))
        send->setEnabled(menus == 1 || menus == 3);
    if (QAction* receive = frame.Action("mnuDNCUp"))
        receive->setEnabled(menus == 2 || menus == 3);
}

int TMainForm::BuildMachineConfigMenu(int count)
{
    SetTraceCode(10057);
    if (!dncMode)
        return 0;
    auto* menu = findChild<QMenu*>(QStringLiteral("mnuODNCMCfg"));
    if (!menu)
        return 0;
    for (QAction* a : menu->actions()) {
        menu->removeAction(a);
        a->deleteLater();
    }
    int made = 0;
    for (int i = 0; i < count && i < static_cast<int>(machines.size()); ++i) {
        QAction* item = menu->addAction(platform::fromCp1252(machines[static_cast<size_t>(i)].name));
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, item] { MachineConfigItemClick(item); });
        ++made;
    }
    return made;
}

void TMainForm::MachineConfigItemClick(QAction* sender)
{
    SetTraceCode(10058);
    if (!sender)
        return;
    const int index = sender->data().toInt();
    if (index < 0 || index >= static_cast<int>(machines.size()))
        return;
    curMachine = index;
    TDNCParmsForm dialog(*this);
    DNCParmsForm = &dialog;
    dialog.setWindowTitle(platform::fromCp1252(machines[static_cast<size_t>(curMachine)].name));
    const int result = dialog.exec();
    DNCParmsForm = nullptr;
    if (result == QDialog::Accepted)
        RefreshSendReceiveMenus(*this);
}

void TMainForm::mnuODNCMlistClick()
{
    SetTraceCode(10054);
    if (!dncMode)
        return;
    TMachListMaint dialog(*this);
    MachListMaint = &dialog;
    dialog.exec();
    MachListMaint = nullptr;
}
