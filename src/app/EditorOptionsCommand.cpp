/*
 * Runs the options dialog on the main frame through an adapter. The click handler finds the active
 * document window, builds the adapter on the stack and runs the dialog modally, so the adapter's
 * references have to hold just for that call. The dialog reads settings and state through the
 * adapter and pushes changes back the same way, reaching menus, toolbars, the outside-change timer
 * and the frame's own copies of some settings.
 */
#include "app/EditorOptionsCommand.h"

#include "app/FrameCommands.h"
#include "app/FrameDocumentHost.h"
#include "app/frmBase.h"
#include "editor/DocumentCommands.h"
#include "editor/frmChild.h"
#include "platform/FileTextReader.h"
#include "platform/Folders.h"
#include "platform/TraceCodes.h"
#include "settings/RegData.h"
#include "settings/forms/EditorOptionsHost.h"
#include "settings/forms/frmEOptions.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTimer>

namespace {

class FrameOptionsHost : public EditorOptionsHost {
public:
    FrameOptionsHost(TMainForm& frame, TMDIChild* child) : frame_(frame), child_(child) {}
    RegData& regData() override { return *frame_.regData; }
    const SettingsWindow* window() const override { return child_; }
    // Without an open document window child_ is null; the type is then 0 and window() returns
    // null.
    int documentType() const override { return child_ ? child_->docType : 0; }
    bool viewMode() const override { return frame_.viewMode; }
    bool limitedOptions() const override { return frame_.limitedOptions; }
    std::string msgCaption() const override { return frame_.msgCaption; }
    std::string nulChoices() const override
    {
        return frame_.nulChoices.empty() ? EditorOptionsHost::nulChoices() : frame_.nulChoices;
    }
    std::array<int32_t, 2>& dialogPos() override { return frame_.dialogPos; }
    std::string distributedReferenceFile() const override
    {
        return platform::joinPath(platform::programDir(), "tessik Dist Reference File.rtf");
    }
    std::string userReferenceFile() const override
    {
        const std::string roaming = platform::roamingAppDataDir();
        // An unknown roaming folder gives an empty name; joining anyway would yield a path
        // relative to the current directory.
        return roaming.empty() ? std::string() : platform::joinPath(roaming, "tessik/tessik Reference File.rtf");
    }
    void WatchOutsideChanges(bool on) override
    {
        if (!on) {
            frame_.FileChangedOutsideEditorTimer->stop();
            return;
        }
        // Files opened while the watch was off are watched from the state
        // they were read or saved in, so a change made before is seen too.
        if (frameCommands)
            for (TMDIChild* child : frameCommands->Children())
                if (child->lastWriteTime == 0 && !child->IsUntitled() && child->diskFile.exists)
                    child->lastWriteTime = FileTimeFromUnixNs(child->diskFile.modifiedNs);
        // Started after the loop, so the missing write times are filled in before the first tick.
        frame_.FileChangedOutsideEditorTimer->start();
    }
    void ApplyToolbars() override { frame_.ApplyToolbarSettings(); }
    void RebuildSendTo() override
    {
        frame_.BuildSendToMenu(frame_.regData->GetLocalMenu());
        frame_.BuildSendToButtons();
        // The hook is empty until somebody assigns it, and calling an empty std::function throws.
        if (SendToRebuildHook())
            SendToRebuildHook()(frame_);
    }
    void ShowRelatedCommands(bool visible) override
    {
        frame_.Action("mnuFOpenRelated")->setVisible(visible);
        frame_.Action("mnuFCloseRelated")->setVisible(visible);
    }
    void ShowWindowTabs(bool visible) override { frame_.tabsWList->setVisible(visible); }
    void ApplyEditorSettingsToAll() override { frame_.ApplyEditorSettingsToAll(); }
    void OptionSetsChanged() override
    {
        // The frame holds copies of these three settings; without reloading them here it would go
        // on using the old values after a change.
        frame_.eboOn = frame_.regData->Ebo().On();
        frame_.eboExtensions = frame_.regData->Ebo().ActiveList();
        frame_.upperCaseTyping = frame_.regData->GetUpperCaseTyping();
    }
    void ReferenceRestored() override { frame_.Action("mnuHelpReference")->setVisible(true); }

private:
    TMainForm& frame_;
    TMDIChild* child_;
};

} // namespace

// Returned by reference so that a caller can assign the hook. As a local static it is built on
// first use, whatever the start-up order of other files.
std::function<void(TMainForm&)>& SendToRebuildHook()
{
    static std::function<void(TMainForm&)> hook;
    return hook;
}

void mnuOEditorClick(TMainForm& frame)
{
    SetTraceCode(10013);
    TMDIChild* child = frameCommands ? frameCommands->ActiveChild() : nullptr;
    FrameOptionsHost host(frame, child);
    TeditOptions dialog(host, &frame);
    dialog.exec();
}

void InstallEditorOptionsCommand(TMainForm& frame)
{
    // The handler captures the frame by reference, so the frame has to outlive the route.
    if (frameCommands)
        frameCommands->RouteTo("mnuOEditor", [&frame] { mnuOEditorClick(frame); });
}

void TMainForm::ApplyEditorSettingsToAll()
{
    SetTraceCode(10016);
    // The leading :: is needed: inside this member the plain name finds the member itself and
    // hides the free function.
    if (frameCommands)
        ::ApplyEditorSettingsToAll(frameCommands->Children(), *docHost_);
}
