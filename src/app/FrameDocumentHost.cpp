#include "app/FrameDocumentHost.h"

#include "app/EditingLocks.h"
#include "app/FrameCommands.h"
#include "app/MacroBridge.h"
#include "editor/frmFindRep.h"
#include "app/RelatedFiles.h"
#include "app/frmBase.h"
#include "editor/frmChild.h"
#include "settings/RegData.h"
#include "syntaxedit/ViewHelpers.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUrl>

#include <algorithm>

FrameDocumentHost::FrameDocumentHost(TMainForm& frame, RegData& settings, SaveFlow save, SaveFlow saveAs)
    : frame_(frame), settings_(settings), save_(std::move(save)), saveAs_(std::move(saveAs))
{
}

std::string FrameDocumentHost::msgCaption() const
{
    return frame_.msgCaption.empty() ? DocumentHost::msgCaption() : frame_.msgCaption;
}
bool FrameDocumentHost::textMode() const { return frame_.textMode; }
bool FrameDocumentHost::viewMode() const { return frame_.viewMode; }
bool FrameDocumentHost::compareMode() const { return frame_.compareMode; }
bool FrameDocumentHost::restrictedMode() const { return frame_.restrictedMode; }

void FrameDocumentHost::WindowCaptionChanged(TMDIChild& child, const std::string& tabCaption)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(child.parentWidget()))
        sub->setWindowTitle(QString::fromStdString(tabCaption));
}

TMDIChild* FrameDocumentHost::CreateChild()
{
    auto* child = new TMDIChild(*this);
    QMdiArea* area = frame_.mdiArea();
    QMdiSubWindow* before = area->activeSubWindow();
    QMdiSubWindow* sub = area->addSubWindow(child);
    // A new window takes the document area, unless the user has the windows
    // arranged side by side or cascaded: then it comes as the next cascade
    // step, big enough for its controls.
    if (!before || before->isMaximized()) {
        sub->showMaximized();
    } else {
        const QRect r = area->viewport()->rect();
        const int w = std::max(300, r.width() * 2 / 3), h = std::max(200, r.height() * 2 / 3);
        const QPoint at = before->pos() + QPoint(26, 26);
        const bool fits = at.x() + w <= r.width() && at.y() + h <= r.height();
        sub->setGeometry(QRect(fits ? at : QPoint(0, 0), QSize(std::min(w, r.width()), std::min(h, r.height()))));
        sub->show();
    }
    frame_.MakeCurrent(sub);
    return child;
}

void FrameDocumentHost::SetApplicationTitle(const std::string& title)
{
    // The frame's own title stays "tessik"; a maximised document window adds
    // " - [its caption]" to it (the MDI frame's rule). There is no separate
    // task-bar title here, so the text is only kept.
    frame_.applicationTitle = title;
}

void FrameDocumentHost::ShowStatus(TMDIChild& child, const std::string& text)
{
    if (ActiveChild() == &child && frame_.statusPanels[1])
        frame_.statusPanels[1]->setText(QString::fromStdString(text));
}

bool FrameDocumentHost::LockFileForEdit(const std::string& path)
{
    return frame_.LockFileForEdit(path);
}

void FrameDocumentHost::ReleaseFileLock(const std::string& path)
{
    ::ReleaseFileLock(path);
}

void FrameDocumentHost::SaveMarkPosition(int characters, int line)
{
    ::SaveMarkPosition(characters, line, settings_.GetRegistry());
}

bool FrameDocumentHost::OpenWithDesktop(const std::string& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
}

void FrameDocumentHost::FindRelatedInSubfolders(const std::string& folder, const std::string& pattern,
                                                const std::string& currentName, std::vector<std::string>& list)
{
    ::FindRelatedInSubfolders(folder, pattern, currentName, list);
}

std::string FrameDocumentHost::ShortenPath(const std::string& path, int length)
{
    return ::ShortenPath(path, length);
}

std::vector<TMDIChild*> FrameDocumentHost::Children() const
{
    std::vector<TMDIChild*> children;
    for (QMdiSubWindow* sub : frame_.mdiArea()->subWindowList())
        if (auto* child = qobject_cast<TMDIChild*>(sub->widget()))
            children.push_back(child);
    return children;
}

TMDIChild* FrameDocumentHost::ActiveChild() const
{
    return frame_.CurrentChild();
}

// ---- compare mode

void FrameDocumentHost::CompareRunning(TMDIChild&, bool running)
{
    // One compare at a time: a second run would hold the first inside its
    // message processing until it ended.
    frame_.compareRunning = running;
    if (QAction* compare = frame_.Action("mnuACompare"))
        compare->setEnabled(!running);
}

// ---- edit and search commands of the windows, through the frame's commands

bool FrameDocumentHost::macroLibLoaded() const
{
    return frame_.macroBridge && frame_.macroBridge->Running();
}

void FrameDocumentHost::MarkButtonsChanged(TMDIChild& child, bool anyMark, bool dropDown)
{
    if (frameCommands && frameCommands->ActiveChild() == &child)
        frameCommands->MarkButtonsChanged(anyMark, dropDown);
}

void FrameDocumentHost::FindNext()
{
    if (findReplace)
        findReplace->cmdFindNextClick();
}

void FrameDocumentHost::PasteCommand(TMDIChild& child)
{
    if (frameCommands && frameCommands->ActiveChild() == &child)
        frameCommands->PasteBtnClick();
    else
        DocumentHost::PasteCommand(child);
}

void FrameDocumentHost::MacroCommand()
{
    if (frame_.macroBridge)
        frame_.macroBridge->mnuCPlexaClick();
}

void FrameDocumentHost::DeleteColumns(TMDIChild& child)
{
    if (frameCommands && frameCommands->ActiveChild() == &child)
        frameCommands->mnuEColumnsClick();
}

// ---- view modes: the Save buttons follow the window's mode; a command-line
// compare ends the program when it returns to edit mode.

void FrameDocumentHost::EnableSaveButtons(bool save, bool saveAs)
{
    // The menu items (and so their keys) follow the buttons.
    for (const char* n : {"ButtonSave", "mnuFSave"})
        if (QAction* a = frame_.Action(n))
            a->setEnabled(save);
    for (const char* n : {"ButtonSaveAs", "mnuFSaveAs", "mnuFInsert"})
        if (QAction* a = frame_.Action(n))
            a->setEnabled(saveAs && FrameCommands::Routable(n));
}

void FrameDocumentHost::DocumentStateChanged(TMDIChild& child)
{
    if (ActiveChild() == &child)
        frame_.UpdateDocumentCommands();
}

void FrameDocumentHost::ExitProgram()
{
    QMetaObject::invokeMethod(&frame_, [f = &frame_] { f->mnuFExitClick(); }, Qt::QueuedConnection);
}

void FrameDocumentHost::ImmediateSend()
{
    frame_.ImmediateSend();
}
