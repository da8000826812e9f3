// The frame's file commands: New, Open, Close, recent files, Save, Save As.
#include "app/ChildDocWindow.h"
#include "app/FrameDocumentHost.h"
#include "app/EditingLocks.h"
#include "platform/FileTextReader.h"
#include "app/SaveAsName.h"
#include "app/SaveEngine.h"
#include "app/PathParts.h"
#include "app/FrameCommands.h"
#include "app/frmBase.h"
#include "editor/DocumentCommands.h"
#include "editor/SaveLeftovers.h"
#include "platform/Cp1252.h"
#include "platform/FileFilter.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"
#include "editor/frmChild.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder buttons below the open or save dialog and its side-bar folders.
void addDialogFolders(platform::FileRequest& req, const RegData& reg, bool save)
{
    platform::FolderButton home;
    home.caption = LangTextOr(797, save ? "Default Save Folder" : "Default Open Folder");
    home.folder = save ? reg.GetDefaultSaveDir() : reg.GetStartDir();
    platform::FolderButton macros;
    macros.caption = LangTextOr(1520, "Sub Program Folder");
    macros.folder = reg.GetMacroDir();
    // Bit 0 of the open/save options shows the sub program button, and the same bit lets its
    // folder into the side bar further down. The button is greyed while the folder is shorter than
    // two characters, so an unset folder still shows its button but cannot be pressed.
    macros.visible = (reg.GetOpenSaveOpts() & 1) != 0;
    macros.enabled = macros.folder.size() >= 2;
    req.folderButtons = {home, macros};
    // The list is rebuilt from nothing, so the default folder comes first and the sub program
    // folder second; an empty folder name is left out.
    req.favourites.clear();
    if (!home.folder.empty())
        req.favourites.push_back(home.folder);
    if (macros.visible && !macros.folder.empty())
        req.favourites.push_back(macros.folder);
}
} // namespace

// ---------------------------------------------------------------- windows

DocWindow* TMainForm::CreateDocWindow()
{
    // The MDI sub-window is the child's parent widget. The window list entry made here still shows
    // the state before any naming, so callers that set a caption afterwards call
    // UpdateWindowListEntry again.
    TMDIChild* child = docHost_->CreateChild();
    docHost_->ApplyEditorSettings(*child);
    auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    UpdateWindowListEntry(sub);
    return ChildDocWindow::Of(*child);
}

// The two numbers come from different sources. The caption takes untitledCount, which goes up with
// each call, while the internal name takes the number of windows open at that moment. The third
// untitled window, made while two windows are open, is therefore captioned "Untitled:3" but named
// "^~^2".
void TMainForm::UntitledNaming(DocWindow& w)
{
    ++untitledCount;
    w.SetCaption(LangTextOr(131, "Untitled:") + std::to_string(untitledCount));
    w.SetFileName("^~^" + std::to_string(DocWindows().size()));
}

// Outside text mode the window gets type 0 and the type list is moved to match; in text mode both
// are left as they are.
void TMainForm::UntitledFirstWindow(DocWindow& w)
{
    UntitledNaming(w);
    if (!textMode) {
        w.SetDocType(0);
        ListFiletypes->setCurrentIndex(0);
    }
}

void TMainForm::mnuFNewClick()
{
    SetTraceCode(10003);
    // The type is settled before the new window is made, because after that the active window may
    // be the new one. An active window's type wins over the one chosen in the list.
    int type = ListFiletypes->currentIndex();
    if (DocWindow* active = ActiveDocWindow())
        type = active->DocType();
    DocWindow* w = CreateDocWindow();
    UntitledNaming(*w);
    w->SetDocType(type);
    // Second update of the list entry: CreateDocWindow made it before the caption was set.
    UpdateWindowListEntry(w->Window());
    w->Document().SetModified(false);
    ListFiletypes->setCurrentIndex(type);
}

// Callers settle readOnly through ReadOnlyDecision first, which may already have locked the file.
// True means the file is loaded in a window. The questions and checks that need no window come
// first, so a refusal there leaves nothing on screen.
bool TMainForm::OpenFileInWindow(const std::string& name, bool readOnly)
{
    SetTraceCode(10004);
    // A folder, a device or a file that vanished or cannot be read opens no
    // window; the message names the file and the reason.
    const std::string why = WhyNotReadable(name);
    if (!why.empty()) {
        platform::prompter().error(msgCaption, LangTextOr(90, "Unable to read file") + " " + name + "\n" + why);
        // The lock taken for this attempt is given back, unless a window already has the file
        // open: the lock then belongs to that window's editing and must stay.
        if (!IsFileOpen(name))
            ::ReleaseFileLock(name);
        return false;
    }
    // Asked before the window is made: no empty window behind the question.
    OfferSaveLeftovers(msgCaption, name, LeftoverMode());
    const bool binary = LooksBinary(name);
    if (binary && !AcceptAsText(msgCaption, name)) {
        if (!IsFileOpen(name))
            ::ReleaseFileLock(name);
        return false;
    }
    DocWindow* w = nullptr;
    bool created = true;
    // While firstOpenReuses is set, the file may go into the active window instead of a new one,
    // provided that window has no unsaved changes. The flag is cleared either way, so when two
    // files are chosen in one dialog, the first may take over the active window and the second
    // gets its own.
    if (firstOpenReuses) {
        w = ActiveDocWindow();
        created = !w || w->Document().Modified();
        if (created)
            w = CreateDocWindow();
        firstOpenReuses = false;
    } else {
        w = CreateDocWindow();
    }
    const std::string suffix = LangTextOr(127, " (Read Only)");
    if (!w->LoadFile(name, readOnly)) {
        // Only a window made for this file is closed again; a reused one was there before and
        // stays.
        if (created)
            w->CloseWithoutQuestion();
        return false;
    }
    if (binary) {
        // Remembered so that SaveDocument asks before writing the text back over a file that did
        // not look like a program.
        w->SetOpenedAsBinary(true);
        w->SetDocType(1); // text, as the question said
    }
    w->SetCaption(NamePart(name) + (readOnly ? suffix : std::string()));
    w->Document().SetModified(false);
    UpdateWindowListEntry(w->Window());
    // Loading must not count as an edit: the modified mark is cleared and the undo steps dropped,
    // so Undo cannot step back to what the window held before the file.
    w->Document().EmptyUndoBuffer();
    MakeCurrent(w->Window());
    UpdateDocumentCommands();
    return true;
}

// Letter case is ignored, so "PART.NC" counts as open when a window holds "part.nc". Both the
// read-only decision and the release of locks rest on this answer.
bool TMainForm::IsFileOpen(const std::string& name) const
{
    SetTraceCode(10025);
    for (DocWindow* w : DocWindows())
        if (::strcasecmp(w->FileName().c_str(), name.c_str()) == 0)
            return true;
    return false;
}

// Two separate answers come back. "held" says a lock was obtained that must be kept fresh, which
// starts the timer; the return value, when true, tells callers the file must not be edited or
// overwritten here.
bool TMainForm::LockFileForEdit(const std::string& name)
{
    bool held = false;
    bool others = ::LockFileForEdit(name, regData->GetFileLockSw(), held, msgCaption);
    if (held)
        filelocktimer->start();
    return others;
}

void TMainForm::filelocktimerTimer()
{
    // The timer runs only as long as there are locks to refresh. LockFileForEdit starts it again
    // with the next lock obtained.
    const bool keep = RefreshDocumentLocks(frameCommands->Children(), regData->GetFileLockSw(),
                                           [](const std::string& path) { return RefreshFileLock(path); });
    if (!keep)
        filelocktimer->stop();
}

void TMainForm::FileChangedOutsideEditorTimerTimer()
{
    if (!CheckOutsideChanges(frameCommands->Children(), *regData, isMinimized()))
        FileChangedOutsideEditorTimer->stop();
}

// Besides answering, this may take the file's lock, so it should be called only when the file is
// about to be opened. The order matters: a file that is missing, not writable or already open in a
// window is settled as read-only before any lock is asked for.
bool TMainForm::ReadOnlyDecision(const std::string& name)
{
    if (::access(name.c_str(), F_OK) != 0 || ::access(name.c_str(), W_OK) != 0)
        return true;
    if (IsFileOpen(name))
        return true;
    return LockFileForEdit(name);
}

// ---------------------------------------------------------------- open

LeftoverQuestion TMainForm::LeftoverMode() const
{
    // A viewer only says what is there; printing from the command line asks nothing.
    return printMode ? LeftoverQuestion::None : viewMode ? LeftoverQuestion::Tell : LeftoverQuestion::Ask;
}

platform::FileRequest TMainForm::OpenDialogRequest(const std::string& title) const
{
    platform::FileRequest req;
    req.filter = regData->GetFilter();
    req.title = title;
    // A set openFolder takes precedence; startFolder, which follows the files opened, is used only
    // when it is empty.
    req.initialDir = openFolder.empty() ? startFolder : openFolder;
    req.filterIndex = openFilterIndex;
    addDialogFolders(req, *regData, false);
    return req;
}

void TMainForm::mnuFOpenClick()
{
    SetTraceCode(10005);
    msgText = LangTextOr(100, "Open a File");
    platform::FileRequest req = OpenDialogRequest(msgText);
    req.multiSelect = true;
    platform::FileResult res = platform::prompter().openFile(req);
    if (!res.accepted || res.files.empty())
        return;
    openFilterIndex = res.filterIndex;
    // The folder of the first chosen file becomes the new start folder. A name without a folder
    // part falls back to the configured start folder.
    startFolder = FolderPart(res.files.front());
    if (startFolder.empty())
        startFolder = regData->GetStartDir();
    // The decision must come before the file's own window exists. Asked afterwards, IsFileOpen
    // would find that very window and make the file read-only. A file chosen while another window
    // already has it open does get a read-only second window.
    for (const auto& f : res.files) {
        bool readOnly = ReadOnlyDecision(f);
        if (OpenFileInWindow(f, readOnly))
            AddToMRU(f);
    }
}

void TMainForm::mnuFInsertClick()
{
    // The item's state is otherwise refreshed when the File menu opens, so it is brought up to
    // date here before being trusted for the current window.
    UpdateFileCommands();
    if (!Action("mnuFInsert")->isEnabled())
        return;
    FileInsertCommand(frameCommands->ActiveChild(), startFolder, openFolder);
}

void TMainForm::mnuFCloseClick()
{
    SetTraceCode(10006);
    // Closing goes through the sub-window's close event, which gives the window its chance to
    // refuse.
    if (DocWindow* w = ActiveDocWindow())
        w->Window()->close();
}

void TMainForm::AddToMRU(const std::string& name)
{
    SetTraceCode(10018);
    // In viewer or restricted mode nothing is recorded and the recent-files menu is hidden
    // altogether.
    if (viewMode || restrictedMode) {
        mnuFmru->menuAction()->setVisible(false);
        return;
    }
    mru_.Add(name);
    RebuildMruMenu();
}

void TMainForm::RebuildMruMenu()
{
    mnuFmru->clear();
    int n = 0;
    for (const auto& name : mru_.Items()) {
        const QString readable = platform::fromUtf8(platform::readableUtf8(name));
        // The number in base 36 doubles as the access key: the ninth file gets 9, the tenth gets
        // a. The readable form of the name is for display only; the action keeps its own copy of
        // the real name and opens that, so it does not depend on the list after it changes.
        QAction* a = mnuFmru->addAction(QStringLiteral("&%1 %2").arg(++n, 0, 36).arg(readable));
        a->setStatusTip(readable);
        connect(a, &QAction::triggered, this, [this, name] { OpenFromMRU(name); });
    }
    mnuFmru->setEnabled(n > 0);
}

void TMainForm::OpenFromMRU(const std::string& name)
{
    SetTraceCode(10019);
    // A file that has gone is taken out of the list at once, so it is not offered again.
    if (!PathExists(name)) {
        platform::prompter().warning(msgCaption, LangTextOr(53, "File not found: ") + name);
        mru_.Remove(name);
        RebuildMruMenu();
        return;
    }
    bool readOnly = ReadOnlyDecision(name);
    if (OpenFileInWindow(name, readOnly))
        AddToMRU(name);
    // The start folder follows the chosen entry even if the file was then refused or could not be
    // loaded.
    startFolder = FolderPart(name);
    if (startFolder.empty())
        startFolder = regData->GetStartDir();
}

// ---------------------------------------------------------------- save

int64_t TMainForm::GetFileWriteTime(const std::string& name) const
{
    SetTraceCode(12038);
    // Zero stands for "not watched" and is returned when the change watch is switched off or there
    // are no settings.
    int64_t t = regData && regData->GetFileChangeSw() ? static_cast<int64_t>(FileWriteTimeOf(name)) : 0;
    SetTraceCode(12039);
    return t;
}

// Returns true only when the file has been written; a refusal, a "No" and each failure return
// false and leave the window's modified mark and undo steps alone. The name may differ from the
// window's own, as in Save As, where the window is renamed only after this succeeds.
bool TMainForm::SaveDocument(DocWindow& w, const std::string& fileName, bool clearModified)
{
    SetTraceCode(10020);
    // The last guard for every road to a save (keys, buttons, questions): a
    // compare view holds filler lines, and a read-only window's file may be
    // another user's.
    if (w.HoldsCompareFillers()) {
        platform::prompter().error(msgCaption, "A window in compare view is not saved: close the compare first.");
        return false;
    }
    // Only the window's own name is refused: a read-only text may still be saved under another
    // name.
    if (w.IsReadOnly() && fileName == w.FileName()) {
        platform::prompter().error(msgCaption, fileName + " is open read-only and was not saved.");
        return false;
    }
    // Saving under the window's own name is what brings in the binary question and the check for
    // changes on disk. Under a new name there is no earlier state of that file to compare with.
    const bool ownFile = fileName == w.FileName();
    if (ownFile && w.OpenedAsBinary() &&
        platform::prompter().message({msgCaption, fileName + "\n\n" + kNotAProgramSaveNote + " Save it anyway?",
                                      platform::Icon::Warning, platform::Buttons::YesNo, 1}) != platform::Answer::Yes)
        return false;
    EditDocument& doc = w.Document();
    const std::string bytes = doc.Text();
    SaveEngine::Request req;
    req.fileName = fileName;
    req.bytes = bytes;
    // For a text loaded with nuls, the engine turns the substitute character back into nuls as it
    // writes; the number restored comes back in nulsRestored for the notice at the end.
    req.restoreNuls = w.LoadedWithNuls();
    req.nulSubstitute = regData->GetNullSubstitute();
    req.backup = regData->GetAutoBackUpSw();
    req.lineEnds = &doc.FileLineEnds();
    // Whatever the watch setting says: a file another program wrote since it
    // was read or saved here is replaced only when the user says so.
    if (ownFile && w.DiskFile().exists)
        req.expected = w.DiskFile();
    SaveEngine::Outcome out = SaveEngine::Save(req);
    // Nothing has been replaced at this point: the engine found the file on disk different from
    // what the window last read or wrote, and the user decides.
    if (out.status == SaveEngine::Status::ChangedOnDisk || out.status == SaveEngine::Status::GoneFromDisk) {
        const std::string question =
            out.status == SaveEngine::Status::GoneFromDisk
                ? "This file has been deleted or moved away since it was opened or last saved. Save the text in "
                  "the editor under this name again?"
                : "Another program has changed or replaced this file since it was opened or last saved. Replace "
                  "it with the text in the editor?";
        if (platform::prompter().message({msgCaption, fileName + "\n\n" + question, platform::Icon::Warning,
                                          platform::Buttons::YesNo, 1}) != platform::Answer::Yes)
            return false;
        // Without the expected state the second attempt skips the comparison; left in place, it
        // would stop the save for the same reason again. This attempt can still fail in other
        // ways, so its outcome goes through the switch below.
        req.expected.reset();
        out = SaveEngine::Save(req);
    }
    // Every status except Written returns from here, so the steps after the switch may rely on the
    // bytes being on disk.
    switch (out.status) {
    case SaveEngine::Status::Written:
        break;
    case SaveEngine::Status::NotWritable:
        platform::prompter().error(msgCaption, "Unable to save " + fileName + "\n" + out.error);
        return false;
    case SaveEngine::Status::ChangedOnDisk:
    case SaveEngine::Status::GoneFromDisk:
        return false; // asked above
    case SaveEngine::Status::NoSpace:
        platform::prompter().error(msgCaption, LangTextOr(81, "Not enough space to save file"));
        return false;
    case SaveEngine::Status::FolderNotWritable:
        platform::prompter().error(msgCaption, "Unable to save " + fileName + "\nA file cannot be made in its folder "
                                                   + FolderPart(fileName) + ": " + out.error);
        return false;
    case SaveEngine::Status::BackupFailed:
        platform::prompter().error(msgCaption, "Unable to make the backup file " + SaveEngine::BackupName(fileName) +
                                                   ": " + out.error + "\nThe file was not saved.");
        return false;
    case SaveEngine::Status::OverSizeLimit:
        platform::prompter().error(msgCaption, "Unable to save " + fileName + "\nIt would be " +
                                                   std::to_string(out.size) + " bytes, more than the file-size limit of " +
                                                   std::to_string(out.sizeLimit) + " bytes set for this program.");
        return false;
    case SaveEngine::Status::WriteFailed:
        platform::prompter().error(msgCaption,
                                   LangTextOr(852, "Unable to save file. Confirm that the folder exists.") + "\n" + out.error);
        return false;
    }
    if (clearModified) {
        // Undo steps are dropped with the save, except for a text loaded with nuls, which keeps
        // them.
        if (!req.restoreNuls)
            doc.EmptyUndoBuffer();
        doc.SetModified(false);
        doc.SetFileLineEnds(*req.lineEnds);
        // The window's file is now the one just written.
        w.SetDiskFile(out.written);
        // The user has agreed once to write this text over the file, so later saves no longer ask.
        w.SetOpenedAsBinary(false);
    }
    // Bit 1 (value 2) of the warning settings turns this notice on. The substitute is a single
    // cp1252 byte and has to become UTF-8 before it can be shown.
    if (out.nulsRestored > 0 && (regData->GetWarnInfo() & 2))
        platform::prompter().info(msgCaption, platform::cp1252ToUtf8(std::string(1, static_cast<char>(req.nulSubstitute))) + " " +
                                                  LangTextOr(51, " characters were changed to nulls in saved file"));
    return true;
}

void TMainForm::mnuFSaveClick()
{
    SetTraceCode(10007);
    DocWindow* w = ActiveDocWindow();
    if (!w)
        return;
    // The caret is noted before the save and put back at the end, so saving does not move the
    // user's place in the text.
    int line = 0, column = 0;
    w->View().GetCaret(line, column);
    if (!w->IsUntitled()) {
        if (!MayReplaceOnSave(*w))
            return;
        SaveDocument(*w, w->FileName(), true);
        w->SetLastWriteTime(GetFileWriteTime(w->FileName()));
    } else {
        mnuFSaveAsClick();
    }
    // A window just saved is unmodified, which is exactly what OpenFileInWindow looks for when
    // reusing one. Clearing the flag keeps the next opened file from taking over this window.
    firstOpenReuses = false;
    w->View().SetCaret(line, column);
}

void TMainForm::mnuFSaveAsClick()
{
    SetTraceCode(10008);
    DocWindow* w = ActiveDocWindow();
    if (!w)
        return;
    int line = 0, column = 0;
    w->View().GetCaret(line, column);
    SaveAsDialog(*w);
    w->SetLastWriteTime(GetFileWriteTime(w->FileName()));
    firstOpenReuses = false;
    w->View().SetCaret(line, column);
}

// Asks before the first save over an existing file in a window whose askBeforeReplacing is set.
// True means go ahead, which is also the answer when the flag is off, the window has no child, or
// no file of that name exists.
bool TMainForm::MayReplaceOnSave(DocWindow& w)
{
    auto* child = w.Window() ? qobject_cast<TMDIChild*>(w.Window()->widget()) : nullptr;
    if (!child || !child->askBeforeReplacing || ::access(w.FileName().c_str(), F_OK) != 0)
        return true;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept. For
    // "/nc/part.nc" the slash is at 3 and the text from 4 on is "part.nc".
    const std::string name = w.FileName().substr(w.FileName().rfind('/') + 1);
    if (platform::prompter().message({msgCaption, name + LangTextOr(99, " exists. Do you want to overwrite it?"),
                                      platform::Icon::Question, platform::Buttons::YesNo, 1}) !=
        platform::Answer::Yes)
        return false;
    // Cleared only after a Yes; after a No the question comes again at the next save.
    child->askBeforeReplacing = false;
    return true;
}

// Saves without the caller having to know the kind of window. Untitled and read-only windows go to
// the Save As dialog, since SaveDocument would refuse a read-only window's own name. False covers
// a cancelled dialog as well as a failed write.
bool TMainForm::SaveWindow(DocWindow& w)
{
    if (w.IsUntitled() || w.IsReadOnly())
        return SaveAsDialog(w);
    if (!MayReplaceOnSave(w))
        return false;
    bool ok = SaveDocument(w, w.FileName(), true);
    w.SetLastWriteTime(GetFileWriteTime(w.FileName()));
    return ok;
}

bool TMainForm::SaveAsDialog(DocWindow& w)
{
    SetTraceCode(10026);
    const std::string oldName = w.FileName();
    const std::string filter = regData->GetFilter();
    platform::FileRequest req;
    req.filter = filter;
    req.overwritePrompt = false; // asked below, after the name is final
    // Only an editable, named window offers its own name and folder. An untitled or read-only one
    // starts with an empty name in the folder of the last save.
    if (!w.IsUntitled() && !w.IsReadOnly()) {
        saveDialogFolder_ = FolderPart(oldName);
        req.fileName = oldName;
    }
    req.initialDir = saveDialogFolder_;
    // The filter is picked to fit the proposed name; when none fits, the one last used in the open
    // dialog is taken.
    int index = SaveAsName::FilterIndexFor(filter, req.fileName);
    req.filterIndex = index > 0 ? index : openFilterIndex;
    addDialogFolders(req, *regData, true);
    platform::FileResult res = platform::prompter().saveFile(req);
    bool saved = false;
    if (res.accepted && !res.files.empty()) {
        SetTraceCode(10171);
        // The name may still change here to suit the chosen filter, so every check below, the
        // overwrite question included, uses newName and not what the dialog returned.
        const std::string newName = SaveAsName::Finish(res.file(), filter, res.filterIndex);
        bool ok = true;
        const bool exists = PathExists(newName);
        // The lock is asked for only when there is a file to overwrite. True means it may not be
        // edited here, and the save is given up before any question.
        if (exists && LockFileForEdit(newName))
            ok = false;
        if (exists && ok && newName == oldName && w.IsReadOnly()) {
            platform::prompter().error(msgCaption,
                                       NamePart(newName) + LangTextOr(1624, " is read-only and can not be overwritten"));
            ok = false;
        }
        if (exists && ok) {
            auto answer = platform::prompter().ask(msgCaption,
                                                   NamePart(newName) + LangTextOr(99, " exists. Do you want to overwrite it?"),
                                                   platform::Buttons::YesNo, platform::Icon::Question, 1);
            ok = answer == platform::Answer::Yes;
        }
        // The write comes before the renaming. SaveDocument compares the name with the window's
        // own to tell a new file from its own, and a failed write must leave name, caption and
        // read-only state as they were.
        if (ok && SaveDocument(w, newName, true)) {
            saved = true;
            AddToMRU(newName);
            w.SetFileName(newName);
            std::string ext = platform::fileExtension(newName);
            // The extension comes with its dot, so ".nc" is stored as "nc". The empty case has to
            // be caught first, because substr(1) throws on an empty string.
            w.SetFileExt(ext.empty() ? ext : ext.substr(1));
            // The read-only mark belonged to the old file; under a new name the text can be
            // edited.
            if (newName != oldName)
                w.SetReadOnly(false);
            w.SetCaption(NamePart(newName));
            w.ApplyFileSettings();
            UpdateWindowListEntry(w.Window());
            UpdateDocumentCommands();
            saveDialogFolder_ = FolderPart(newName);
        }
    }
    SetTraceCode(10172);
    return saved;
}

// ---------------------------------------------------------------- File menu state

void TMainForm::mnuFileClick()
{
    SetTraceCode(10024);
    UpdateFileCommands();
}

void TMainForm::UpdateFileCommands()
{
    DocWindow* w = ActiveDocWindow();
    // Commands whose tool window is not built yet stay disabled.
    auto enable = [this](const char* name, bool on) { Action(name)->setEnabled(on && FrameCommands::Routable(name)); };
    if (!w) {
        for (const char* n : {"mnuFSave", "mnuFSaveAs", "mnuFInsert", "mnuFPrint", "mnuFOpenRelated",
                              "mnuFCloseRelated", "mnuFExtractSubs", "mnuFMergeSubs"})
            enable(n, false);
        EnableSaveButtons();
        return;
    }
    enable("mnuFSave", !w->IsReadOnly());
    enable("mnuFSaveAs", !viewMode && !restrictedMode);
    // Extracting and merging need the normal view, type 0 and more than three lines: a three-line
    // program leaves both off, a four-line one turns them on.
    bool extract = !viewMode && !restrictedMode && w->ViewMode() == 0 && w->DocType() == 0 &&
                   w->Document().LineCount() > 3;
    enable("mnuFExtractSubs", extract);
    enable("mnuFMergeSubs", extract);
    // A compare view holds filler lines: never saved. With Editing down the
    // document is saved under its own name (Save As would rename a window
    // whose caption names both texts).
    if (w->ViewMode() == 1) {
        enable("mnuFSaveAs", false);
        if (w->HoldsCompareFillers())
            enable("mnuFSave", false);
    }
    // Insert copies the Save As state, so this has to stay below the compare view's override, as
    // does the copy to the toolbar buttons.
    enable("mnuFInsert", Action("mnuFSaveAs")->isEnabled());
    enable("mnuFPrint", true);
    EnableSaveButtons();
    if (w->IsUntitled()) {
        enable("mnuFOpenRelated", false);
        enable("mnuFCloseRelated", false);
        return;
    }
    // Open Related on a window that was not itself opened as a related file;
    // Close Related while windows opened from this one are open.
    bool relatedOpen = false;
    // One pass over the other windows tells whether any was opened from this one. The result turns
    // Close Related on and Open Related off, so at most one of the two is offered.
    for (DocWindow* other : DocWindows())
        relatedOpen = relatedOpen || (other != w && other->IsRelatedTo(*w));
    enable("mnuFOpenRelated", !w->IsRelated() && !relatedOpen);
    enable("mnuFCloseRelated", relatedOpen);
}

// The buttons have no rules of their own and copy the menu items, so this must run after the Save
// and Save As states are final.
void TMainForm::EnableSaveButtons()
{
    Action("ButtonSave")->setEnabled(Action("mnuFSave")->isEnabled());
    Action("ButtonSaveAs")->setEnabled(Action("mnuFSaveAs")->isEnabled());
}
