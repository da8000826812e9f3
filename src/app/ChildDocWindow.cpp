/*
 * Adapts a TMDIChild to the DocWindow interface by forwarding to it. The adapter holds only a
 * reference: file name, flags, document type and file time stay in the child, so both sides see
 * the same values. Of attaches the adapter on the first call and returns that same object later;
 * as a QObject child of the window it is deleted along with it.
 */
#include "app/ChildDocWindow.h"

#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "platform/Cp1252.h"
#include "platform/Prompter.h"
#include "settings/RegData.h"

#include <QMdiSubWindow>

#include <algorithm>
#include <fstream>


ChildDocWindow::ChildDocWindow(TMDIChild& child) : QObject(&child), child_(child)
{
    // Of looks the adapter up by this name; without it every call would attach another one.
    setObjectName(QStringLiteral("docWindow"));
}

ChildDocWindow* ChildDocWindow::Of(TMDIChild& child)
{
    if (auto* w = child.findChild<ChildDocWindow*>(QStringLiteral("docWindow"), Qt::FindDirectChildrenOnly))
        return w;
    return new ChildDocWindow(child);
}

// Null while the child does not sit directly in an MDI subwindow, since qobject_cast gives null
// for another parent or none.
QMdiSubWindow* ChildDocWindow::Window() { return qobject_cast<QMdiSubWindow*>(child_.parentWidget()); }
EditDocument& ChildDocWindow::Document() { return *child_.text1Doc; }
EditView& ChildDocWindow::View() { return *child_.text1View; }
std::string ChildDocWindow::FileName() const { return child_.fileName; }
void ChildDocWindow::SetFileName(const std::string& name) { child_.fileName = name; }
std::string ChildDocWindow::Caption() const { return child_.Caption(); }
void ChildDocWindow::SetCaption(const std::string& caption) { child_.SetCaption(caption); }
std::string ChildDocWindow::FileExt() const { return child_.extension; }
void ChildDocWindow::SetFileExt(const std::string& ext) { child_.extension = ext; }
bool ChildDocWindow::LoadedWithNuls() const { return child_.loadedWithNuls; }
platform::FileIdentity ChildDocWindow::DiskFile() const { return child_.diskFile; }
void ChildDocWindow::SetDiskFile(const platform::FileIdentity& file) { child_.diskFile = file; }
bool ChildDocWindow::OpenedAsBinary() const { return child_.openedAsBinary; }
void ChildDocWindow::SetOpenedAsBinary(bool binary) { child_.openedAsBinary = binary; }
void ChildDocWindow::ApplyFileSettings()
{
    child_.host().ApplyEditorSettings(child_);
    // Uses the document type the window has at this point; the new extension itself is not
    // examined here.
    child_.ApplySyntaxScheme(*child_.text1Doc, child_.docType);
    child_.UpdatePathHint();
}

bool ChildDocWindow::IsRelated() const { return child_.related; }
bool ChildDocWindow::IsRelatedTo(const DocWindow& opener) const
{
    auto* o = dynamic_cast<const ChildDocWindow*>(&opener);
    // An opener of another DocWindow class casts to null and counts as unrelated. Otherwise the
    // parent is matched by address, not by file name.
    return child_.related && o && child_.relatedParent == &o->child_;
}
bool ChildDocWindow::IsReadOnly() const { return child_.readOnly; }
int ChildDocWindow::DocType() const { return child_.docType; }
void ChildDocWindow::SetDocType(int type) { child_.SetDocType(type); }
int ChildDocWindow::ViewMode() const { return child_.viewMode; }
bool ChildDocWindow::HoldsCompareFillers() const { return child_.viewMode == 1 && !child_.compareEditing; }
int64_t ChildDocWindow::LastWriteTime() const { return static_cast<int64_t>(child_.lastWriteTime); }
void ChildDocWindow::SetLastWriteTime(int64_t time) { child_.lastWriteTime = static_cast<uint64_t>(time); }

void ChildDocWindow::SetReadOnly(bool readOnly)
{
    child_.readOnly = readOnly;
    child_.text1Doc->SetReadOnly(readOnly);
    // The host is told last, when the window's flag and the document already agree.
    child_.host().DocumentStateChanged(child_);
}

bool ChildDocWindow::LoadFile(const std::string& name, bool readOnly)
{
    return child_.LoadFile(name, readOnly);
}

bool ChildDocWindow::CloseQuery()
{
    return child_.FormCloseQuery();
}

void ChildDocWindow::CloseWithoutQuestion()
{
    // The shutdown asked already: the window's own question has nothing left to ask.
    child_.text1Doc->SetModified(false);
    child_.CloseByProgram();
}
