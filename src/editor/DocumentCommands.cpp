/*
 * Carries out commands on one document window or on a list of them: offering to save before an
 * operation, inserting a file, renewing locks, noticing files changed on disk and applying editor
 * settings. Each window stores its file's last known write time. CheckOutsideChanges compares that
 * stamp with the file's present one, and ConfirmSaveBeforeChange renews it after saving, so that
 * the program's own write is not taken for an outside change. One setting switches the stamps on
 * and off.
 */
#include "editor/DocumentCommands.h"

#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "platform/FileTextReader.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "settings/RegData.h"

#include <QCoreApplication>

namespace {
// True while a reload question is being asked. It is a plain shared flag, so the check must stay
// on one thread.
bool reloadQuestionOpen = false;
}

// Returns true when the operation may go on: the text was unmodified, the user answered No, or the
// save succeeded. Any answer other than Yes or No stops it.
bool ConfirmSaveBeforeChange(TMDIChild& child)
{
    EditView& view = *child.text1View;
    // Anchor and caret are kept separately so that the restored selection keeps its direction.
    long anchor = view.SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    long caret = view.CaretPosition();
    const bool selected = view.HasSelection();
    bool result = true;
    if (child.text1Doc->Modified()) {
        const platform::Answer a = platform::prompter().message(
            {"",
             LangTextOr(98, "File has been modified and should be saved before this operation. Do you want to save "
                            "it before processing?"),
             platform::Icon::Question, platform::Buttons::YesNoCancel, 2});
        if (a == platform::Answer::Yes) {
            // A failed save or a cancelled Save As stops the operation.
            if (child.readOnly || child.IsUntitled())
                result = child.host().SaveAsDialog(child);
            else
                result = child.host().SaveDocument(child);
            if (result)
                child.lastWriteTime = GetFileWriteTime(child.fileName, child.host().regData());
            // Pending events run here, so other handlers may act before the caller continues.
            QCoreApplication::processEvents();
        } else if (a != platform::Answer::No) {
            result = false;
        }
    }
    if (selected)
        view.SetSelectionPositions(anchor, caret);
    return result;
}

// Returns 0 without looking at the file when change checking is off; CheckOutsideChanges treats 0
// as unknown.
uint64_t GetFileWriteTime(const std::string& path, const RegData& settings)
{
    SetTraceCode(12038);
    const uint64_t t = settings.GetFileChangeSw() ? FileWriteTimeOf(path) : 0;
    SetTraceCode(12039);
    return t;
}

void FileInsertCommand(TMDIChild* active, const std::string& startFolder, const std::string& openFolder)
{
    if (!active)
        return;
    platform::FileRequest req;
    req.title = LangTextOr(103, "Insert a File");
    req.filter = active->host().regData().GetFilter();
    req.initialDir = openFolder.empty() ? startFolder : openFolder;
    const platform::FileResult chosen = platform::prompter().openFile(req);
    if (!chosen.accepted || chosen.files.empty())
        return;
    EditView& view = *active->text1View;
    // Both early returns come before this call, so neither leaves repainting suspended.
    view.SuspendRepaint();
    // Scroll position and caret are read before the insertion and put back after it, so the view
    // stays where it was.
    const int top = view.TopLine();
    int line = 0, column = 0;
    view.GetCaret(line, column);
    active->InsertFile(chosen.file());
    view.SetTopLine(top);
    view.SetCaret(line, column);
    view.ResumeRepaint();
}

// Calls refresh for every window, even after one has succeeded and even when fileLockSw is off.
// With the switch off the result is false whatever was renewed.
bool RefreshDocumentLocks(const std::vector<TMDIChild*>& children, bool fileLockSw,
                          const std::function<bool(const std::string&)>& refresh)
{
    bool renewed = false;
    for (TMDIChild* child : children)
        if (refresh(child->fileName))
            renewed = true;
    return renewed && fileLockSw;
}

// The result tells whether change checking is switched on, not whether a change was found.
bool CheckOutsideChanges(const std::vector<TMDIChild*>& children, const RegData& settings, bool frameMinimised)
{
    SetTraceCode(10177);
    if (!settings.GetFileChangeSw())
        return false;
    // No stamp is touched here, so a change made meanwhile is still found by a later call.
    if (frameMinimised || reloadQuestionOpen)
        return true;
    for (TMDIChild* child : children) {
        // A window in a running compare, or whose text a backplot build
        // reads, is asked by a later tick, once that has ended: its new time
        // is not taken before that.
        if (child->IsUntitled() || child->compareState == 2 || (child->text1Doc && child->text1Doc->Lent()))
            continue;
        const uint64_t stored = child->lastWriteTime;
        const uint64_t current = GetFileWriteTime(child->fileName, settings);
        // Both 32-bit halves of both stamps must be non-zero. A stored 0 against a real time
        // therefore raises no question, and the stored value stays 0.
        const bool known = (stored >> 32) && (stored & 0xFFFFFFFFu) && (current >> 32) && (current & 0xFFFFFFFFu);
        if (known && stored != current) {
            // Taken before asking, so declining the reload does not bring the same question back
            // at the next check.
            child->lastWriteTime = current;
            // If the question lets events run, a nested call returns early instead of asking a
            // second time.
            reloadQuestionOpen = true;
            child->AskReload();
            reloadQuestionOpen = false;
        }
    }
    SetTraceCode(10178);
    return true;
}

void ApplyEditorSettingsToAll(const std::vector<TMDIChild*>& children, DocumentHost& host)
{
    SetTraceCode(10016);
    for (TMDIChild* child : children)
        host.ApplyEditorSettings(*child);
}
