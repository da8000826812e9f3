/*
 * Connects the extract and merge dialogs to the main frame. The dialogs work with TMDIChild
 * objects and the frame with DocWindow objects, so the adapter converts between the two through
 * ChildDocWindow, by a cast in one direction and by ChildDocWindow::Of in the other. Each command
 * builds the adapter for one modal run of its dialog and does nothing unless the active document
 * has at least two lines.
 */
#include "app/ExtractCommand.h"

#include "app/ChildDocWindow.h"
#include "app/FrameCommands.h"
#include "app/FrameToolHost.h"
#include "app/PathParts.h"
#include "app/frmBase.h"
#include "editor/frmChild.h"
#include "syntaxedit/EditDocument.h"
#include "textops/qt/frmExtractSubs.h"
#include "textops/qt/frmMergeSubs.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class FrameExtractHost : public ExtractHost {
public:
    explicit FrameExtractHost(TMainForm& frame) : frame_(frame), tools_(FrameToolHost::Of(frame)) {}
    TMDIChild* ActiveChild() override { return tools_.ActiveChild(); }
    std::array<int32_t, 2>& DialogPos() override { return tools_.DialogPos(); }
    bool LangLoaded() const override { return tools_.LangLoaded(); }
    std::string MsgCaption() const override { return tools_.MsgCaption(); }
    std::vector<TMDIChild*> Children() override
    {
        std::vector<TMDIChild*> out;
        // Windows of another kind fail the cast and are left out, so the list can be shorter than
        // the frame's own.
        for (DocWindow* w : frame_.DocWindows())
            if (auto* c = dynamic_cast<ChildDocWindow*>(w))
                out.push_back(&c->Child());
        return out;
    }
    TMDIChild* NewChild(const std::string& caption, const std::string& path) override
    {
        DocWindow* w = frame_.CreateDocWindow();
        // Name, extension and type are in place before the file settings are applied; the window
        // list entry is refreshed last, once the caption is set.
        w->SetFileName(path);
        w->SetFileExt(ExtensionPart(path));
        w->SetDocType(0);
        w->ApplyFileSettings();
        w->SetCaption(caption);
        frame_.UpdateWindowListEntry(w->Window());
        auto* c = dynamic_cast<ChildDocWindow*>(w);
        // Null when the frame made a window of another kind. That window exists all the same, so a
        // null result does not mean that nothing was created.
        return c ? &c->Child() : nullptr;
    }
    bool IsFileOpen(const std::string& path) override { return frame_.IsFileOpen(path); }
    // The frame's call answers whether another user holds the file.
    bool LockFileForEdit(const std::string& path) override { return !frame_.LockFileForEdit(path); }
    bool SaveAs(TMDIChild& child, const std::string& path) override
    {
        DocWindow& w = *ChildDocWindow::Of(child);
        // A failed save returns before anything is renamed, so the window keeps its old name,
        // extension and caption.
        if (!frame_.SaveDocument(w, path, true))
            return false;
        w.SetFileName(path);
        w.SetFileExt(ExtensionPart(path));
        w.ApplyFileSettings();
        w.SetCaption(NamePart(path));
        // The reference time has to belong to the file just written; the old value describes the
        // previous path.
        w.SetLastWriteTime(frame_.GetFileWriteTime(path));
        frame_.UpdateWindowListEntry(w.Window());
        frame_.mdiArea()->setActiveSubWindow(w.Window());
        return true;
    }
    bool CloseWithQuestion(TMDIChild& child) override
    {
        QMdiSubWindow* sub = ChildDocWindow::Of(child)->Window();
        // QWidget::close returns false when the close event is refused, so true means the window
        // accepted it. A missing subwindow also gives false.
        return sub && sub->close();
    }
    void CloseWithoutQuestion(TMDIChild& child) override { ChildDocWindow::Of(child)->CloseWithoutQuestion(); }
    // Windows shown as tabs or maximised stay so: only free windows are cascaded.
    void Cascade() override
    {
        QMdiArea* area = frame_.mdiArea();
        const QMdiSubWindow* active = area->activeSubWindow();
        if (area->viewMode() == QMdiArea::TabbedView || (active && active->isMaximized()))
            return;
        if (QAction* a = frame_.Action("mnuWCascade"))
            a->trigger();
    }
    void MakeActive(TMDIChild& child) override { frame_.MakeCurrent(ChildDocWindow::Of(child)->Window()); }
    RegData& Settings() override { return *frame_.regData; }
    std::string LastOpenDir() const override
    {
        // The start folder has precedence; the open folder serves when that is empty.
        return frame_.startFolder.empty() ? frame_.openFolder : frame_.startFolder;
    }

private:
    TMainForm& frame_;
    FrameToolHost& tools_;
};

} // namespace

void mnuFExtractSubsClick(TMainForm& frame)
{
    FrameExtractHost host(frame);
    TMDIChild* child = host.ActiveChild();
    // The null test comes first because the line count is read through the child. A document with
    // 0 or 1 lines ends the command without a message.
    if (!child || child->text1Doc->LineCount() < 2)
        return;
    TExtractSubs dialog(host, &frame);
    dialog.exec();
}

void mnuFMergeSubsClick(TMainForm& frame)
{
    FrameExtractHost host(frame);
    TMDIChild* child = host.ActiveChild();
    if (!child || child->text1Doc->LineCount() < 2)
        return;
    TMergeSubs dialog(host, &frame);
    dialog.exec();
}

void InstallExtractCommands(TMainForm& frame)
{
    // Without the command table there is nothing to route to, and the menu items get no handler
    // here.
    if (!frameCommands)
        return;
    frameCommands->RouteTo("mnuFExtractSubs", [&frame] { mnuFExtractSubsClick(frame); });
    frameCommands->RouteTo("mnuFMergeSubs", [&frame] { mnuFMergeSubsClick(frame); });
}
