/*
 * Opens the DNC dialogs and builds the submenu with one item per machine. FrameDncHost is a thin
 * adapter that gives the dialogs the frame's own machine list, port and settings by reference, so
 * their changes land in the frame directly. Each command creates a host on the stack before its
 * dialog, so the host outlives it.
 */
#include "app/DncConfigCommand.h"

#include "app/FrameCommands.h"
#include "app/frmBase.h"
#include "dnc/qt/DncHost.h"
#include "dnc/qt/frmDNCParms.h"
#include "dnc/qt/frmDNCTerm.h"
#include "dnc/qt/frmMachListMaint.h"
#include "platform/TraceCodes.h"
#include "platform/qt/QtText.h"

#include <QAction>
#include <QMenu>

namespace {

// The frame as the DNC dialogs see it.
class FrameDncHost : public DncHost {
public:
    explicit FrameDncHost(TMainForm& frame) : frame_(frame) {}

    QWidget* window() override { return &frame_; }
    RegData* regData() override { return frame_.regData.get(); }
    std::string msgCaption() const override { return frame_.msgCaption; }
    bool langLoaded() const override { return frame_.langLoaded; }
    std::array<int32_t, 2>& dialogPos() override { return frame_.dialogPos; }

    std::vector<dnc::MEntry>& machines() override { return frame_.machines; }
    int& curMachine() override { return frame_.curMachine; }
    int& triggerFormat() override { return frame_.triggerFormat; }
    bool updateDncIni(const std::function<void(platform::IniFile&)>& change) override
    {
        return frame_.UpdateDncIni(change);
    }
    bool writeMachineList(const std::vector<dnc::MEntry>& list) override { return frame_.WriteMachineList(list); }

    bool openPort() override { return frame_.OpenDNCPort(); }
    dnc::DncPortControl& port() override { return frame_.DncPort(); }
    SerialBridge* portEvents() override { return frame_.PortEvents(); }
    void portExplorerShown(QWidget* explorer, QLabel* status) override
    {
        frame_.DNCTerm = explorer;
        frame_.dncTermStatus = status;
    }
    void openTextFile(const std::string& path) override
    {
        // OpenFileInWindow reads the frame's mode, so text mode is forced for this one call and
        // the user's setting is put back afterwards.
        const bool textMode = frame_.textMode;
        frame_.textMode = true;
        frame_.OpenFileInWindow(path, true);
        frame_.textMode = textMode;
    }

private:
    TMainForm& frame_;
};

} // namespace

void InstallDncConfigCommands(TMainForm& frame)
{
    // Set before the check below, so the port explorer can be opened even when no command router
    // exists.
    frame.openPortExplorer = [&frame] {
        FrameDncHost host(frame);
        RunPortExplorer(host);
    };
    if (!frameCommands)
        return;
    frameCommands->RouteTo("mnuODNCMlist", [&frame] { frame.mnuODNCMlistClick(); });
}

int TMainForm::BuildMachineConfigMenu(int count)
{
    SetTraceCode(10057);
    if (!dncMode)
        return 0;
    auto* menu = findChild<QMenu*>(QStringLiteral("mnuODNCMCfg"));
    if (!menu)
        return 0;
    // actions() returns a copy of the list, so items can be taken out of the menu during the loop.
    for (QAction* a : menu->actions()) {
        menu->removeAction(a);
        // Deletion waits for the event loop, because an item must not be destroyed while its own
        // triggered signal is still being delivered.
        a->deleteLater();
    }
    int made = 0;
    // The smaller of count and the list size wins: a count of 5 with 3 machines makes 3 items and
    // returns 3.
    for (int i = 0; i < count && i < static_cast<int>(machines.size()); ++i) {
        QAction* item = menu->addAction(platform::fromCp1252(machines[static_cast<size_t>(i)].name));
        // MachineConfigItemClick reads this index back, so it must be the position in machines.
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
    // The list may have become shorter since the menu was built, so the stored index is checked
    // again.
    if (index < 0 || index >= static_cast<int>(machines.size()))
        return;
    // Set before the dialog is built, because the dialog finds its machine through the host's
    // curMachine. It stays set even if the dialog is cancelled.
    curMachine = index;
    FrameDncHost host(*this);
    TDNCParmsForm dialog(host);
    DNCParmsForm = &dialog;
    dialog.setWindowTitle(platform::fromCp1252(machines[static_cast<size_t>(curMachine)].name));
    const int result = dialog.exec();
    // The dialog lives on the stack, so the pointer must be cleared before this method returns.
    DNCParmsForm = nullptr;
    if (result == QDialog::Accepted)
        RefreshDncMenus();
}

void TMainForm::mnuODNCMlistClick()
{
    SetTraceCode(10054);
    if (!dncMode)
        return;
    FrameDncHost host(*this);
    TMachListMaint dialog(host);
    MachListMaint = &dialog;
    dialog.exec();
    MachListMaint = nullptr;
}
