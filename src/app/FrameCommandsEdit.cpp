// The frame's Edit menu: its commands on the active document window and
// the items' states when the menu opens.
#include "app/FrameCommands.h"

#include "app/BlockEdit.h"
#include "app/FrameCommandsParts.h"
#include "app/frmBase.h"
#include "editor/MDIFindHost.h"
#include "editor/frmChild.h"
#include "editor/frmColDelete.h"
#include "editor/frmHexS.h"
#include "editor/frmIAscii.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"
#include "syntaxedit/ViewHelpers.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

using namespace framecommands;

void FrameCommands::UndoBtnClick()
{
    // ActiveChild() gives null when no document window is active, and the command then does
    // nothing. The other commands here that act on the active window rely on the same test.
    if (TMDIChild* c = ActiveChild())
        c->mnuEUndoClick();
}

void FrameCommands::CutBtnClick()
{
    if (TMDIChild* c = ActiveChild())
        c->text1View->Cut();
}

void FrameCommands::CopyBtnClick()
{
    if (TMDIChild* c = ActiveChild())
        c->text1View->Copy();
}

void FrameCommands::PasteBtnClick()
{
    // The trace code is set before the window is looked up, so it is recorded even when no window
    // is open.
    SetTraceCode(10114);
    TMDIChild* c = ActiveChild();
    // This return has to stay ahead of BeginWaitCursor(), because every path after that call must
    // reach EndWaitCursor().
    if (!c)
        return;
    BeginWaitCursor();
    // The window's own readOnly flag and the document's ReadOnly() are separate states, and either
    // one blocks the paste.
    if (ClipboardHasText() && !c->readOnly && !c->text1Doc->ReadOnly()) {
        // Repainting is held off for the whole paste. Nothing may return between the two calls, or
        // the view would stay suspended.
        c->text1View->SuspendRepaint();
        c->text1View->Paste();
        c->text1View->ResumeRepaint();
    }
    EndWaitCursor();
}

void FrameCommands::mnuEDeleteClick()
{
    if (TMDIChild* c = ActiveChild(); c && !c->text1Doc->ReadOnly())
        c->text1View->DeleteSelection();
}

void FrameCommands::mnuESelectAllClick()
{
    if (TMDIChild* c = ActiveChild())
        c->mnuESelectAllClick();
}

void FrameCommands::mnuESelectToolClick()
{
    if (TMDIChild* c = ActiveChild())
        c->mnuESelectToolClick();
}

void FrameCommands::mnuESelectToMarkClick(int mark)
{
    if (TMDIChild* c = ActiveChild())
        c->mnuESelectToMarkClick(mark);
}

void FrameCommands::mnuESetMarkClick(int mark)
{
    if (TMDIChild* c = ActiveChild())
        c->mnuESetMarkClick(mark);
}

void FrameCommands::mnuEClearMarkClick(int mark)
{
    if (TMDIChild* c = ActiveChild())
        c->mnuEClearMarkClick(mark);
}

void FrameCommands::mnuEColumnsClick()
{
    TMDIChild* c = ActiveChild();
    // The check is repeated here because FrameDocumentHost::DeleteColumns calls this method
    // directly, without the menu item's state. The limits differ: the menu wants more than 3
    // lines, this test only 2.
    if (!c || c->text1Doc->LineCount() < 2)
        return;
    // The dialog lives on the stack, which works because exec() returns only after it has closed.
    // findHost_ is dereferenced here, so it must already exist.
    Tdelcolumn dialog(*findHost_, &frame_);
    dialog.exec();
}

void FrameCommands::mnuEAsciiClick()
{
    TASCIIForm::Open(*findHost_, TASCIIForm::kEditor, &frame_);
}

void FrameCommands::mnuEShowHexClick()
{
    THexSingle::Open(&frame_);
}

QString FrameCommands::DateTimeText(const QDateTime& when, const QLocale& locale)
{
    // The locale's short time without its seconds (and their fraction).
    static const QRegularExpression seconds(QStringLiteral("[^HhmAaPp\\s]*\\s*s+(\\W*z+)?"));
    // Example: "h:mm:ss AP" loses ":ss" and becomes "h:mm AP", and "HH:mm:ss.zzz" becomes "HH:mm".
    // The pattern's first class leaves out the hour, minute and AM/PM letters, so only the
    // separator goes with the seconds. A format without seconds stays as it is.
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    timeFormat.remove(seconds);
    // The trim drops a blank that the removal may leave at either end of the format.
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), timeFormat.trimmed());
}

void FrameCommands::mnuEDateTimeClick()
{
    TMDIChild* c = ActiveChild();
    if (!c || c->text1Doc->ReadOnly())
        return;
    InsertAsDocumentText(*c, DateTimeText(QDateTime::currentDateTime(), QLocale()));
}

// The document holds Windows-1252 bytes: text goes in converted, and a
// character the code page cannot hold is reported instead of mangled.
void FrameCommands::InsertAsDocumentText(TMDIChild& c, const QString& text)
{
    std::string bytes;
    QString missing;
    // The conversion is all or nothing: on failure the method leaves before touching the view, so
    // the document and its selection stay as they were.
    if (!platform::toCp1252Exact(text, bytes, &missing)) {
        platform::prompter().error(frame_.msgCaption, "The character \"" + platform::toUtf8(missing) +
                                                          "\" cannot be written in this document's character set "
                                                          "(Windows-1252); nothing was inserted.");
        return;
    }
    c.text1View->ReplaceSelection(bytes);
}

void FrameCommands::mnuEFilenameClick()
{
    TMDIChild* c = ActiveChild();
    // An untitled document has no path to insert. The menu item's state covers only that case, so
    // the read-only test has to be made here.
    if (!c || c->IsUntitled() || c->text1Doc->ReadOnly())
        return;
    // As it is, also when typing goes in capitals: file names on Linux are
    // case-sensitive, and an upper-cased path names a file that is not there.
    InsertAsDocumentText(*c, QFile::decodeName(QByteArray::fromStdString(c->fileName)));
}

bool FrameCommands::LineCommandOk(TMDIChild* child) const
{
    // A null window counts as not editable, so ApplyBlockRule can pass on ActiveChild() unchecked
    // and use the pointer only after this returns true.
    return child && !child->text1Doc->ReadOnly();
}

// The rule travels as an int so that FrameCommands.h need not know BlockEditRule. Callers cast an
// enumerator to int and it is cast back here, so only values of that enum may be passed.
void FrameCommands::ApplyBlockRule(int rule)
{
    TMDIChild* c = ActiveChild();
    if (LineCommandOk(c))
        ApplyBlockEdit(*c->text1View, static_cast<BlockEditRule>(rule), c->docType);
}

void FrameCommands::mnuCommentSelectedClick() { ApplyBlockRule(static_cast<int>(BlockEditRule::Comment)); }
void FrameCommands::mnuEBlkskipInsertClick() { ApplyBlockRule(static_cast<int>(BlockEditRule::InsertSkip)); }
void FrameCommands::mnuEBlkskipRemoveClick() { ApplyBlockRule(static_cast<int>(BlockEditRule::RemoveSkip)); }

void FrameCommands::mnuEBPToggleClick()
{
    // Only the caret's line is toggled, whatever is selected. There is no read-only test, so
    // breakpoints can also be set in a read-only document.
    if (TMDIChild* c = ActiveChild())
        c->text1Doc->ToggleBreakpoint(c->text1View->CaretLine());
}

void FrameCommands::mnuEBPClearAllClick()
{
    if (TMDIChild* c = ActiveChild())
        c->text1Doc->ClearBreakpoints();
}

void FrameCommands::mnuEditClick()
{
    TMDIChild* c = ActiveChild();
    // Names without a menu item are skipped. Routable() is combined with the wanted state, so a
    // command whose tool window does not exist stays disabled whatever the document allows.
    auto enable = [this](const char* name, bool on) {
        if (QAction* a = Item(name))
            a->setEnabled(on && Routable(name));
    };
    // Everything below this block dereferences c, so the case without a window has to return here.
    if (!c) {
        for (const char* n : {"mnuEAscii", "mnuEPaste", "mnuELAbsInc", "mnuEInsert", "mnuOEditor", "mnuEColumns",
                              "mnuESelectAll", "mnuESetMark", "mnuESelectTool", "mnuEShowHex", "mnuEBlkskip",
                              "mnuCommentSelected", "mnuEBPToggle", "mnuEBPClearAll"})
            enable(n, false);
        return;
    }
    const int lines = c->text1Doc->LineCount();
    const bool selection = c->text1View->HasSelection();
    // Block skip and comment need a selection and a document type of 0 or 3. With type 1, for
    // example, both items stay off even when text is selected.
    const bool ncType = c->docType == 0 || c->docType == 3;
    enable("mnuEUndo", c->text1Doc->CanUndo());
    enable("mnuECut", selection);
    enable("mnuECopy", selection);
    enable("mnuEDelete", selection);
    enable("mnuEPaste", ClipboardHasText());
    // A document of 3 lines leaves these items off; the fourth line turns them on.
    for (const char* n : {"mnuESelectAll", "mnuESetMark", "mnuEColumns", "mnuEBPToggle"})
        enable(n, lines > 3);
    RegData* reg = Settings();
    // The test of reg comes first because Settings() may give null. Kind 0 is the tool change, as
    // in mnuSearchClick, and a letter of 0 means there is none to select by.
    enable("mnuESelectTool", reg && reg->GetChangeLetter(0, c) != 0 && lines > 3 && !frame_.textMode);
    // The mark states are the ones last stored through MarkButtonsChanged; the document is not
    // asked again here.
    enable("mnuESelectToMark", markButtonEnabled);
    enable("mnuEClearMark", markButtonEnabled);
    // Indexes 1 and 3 follow the order of markPopups_: go to, select to, set, clear.
    SetMarkItemStyle("mnuESelectToMark", markPopups_[1], markDropDownEnabled);
    SetMarkItemStyle("mnuEClearMark", markPopups_[3], markDropDownEnabled);
    // Without a selection the dialog opens with nothing to convert and says so.
    enable("mnuELAbsInc", lines > 3);
    // These two do not depend on the document, but the branch without a window switched them off,
    // so they must be switched on again.
    enable("mnuEAscii", true);
    enable("mnuEInsert", true);
    enable("mnuEFilename", !c->IsUntitled());
    // HexSingle is set while the hex window exists, which keeps a second one from being opened
    // from the menu.
    enable("mnuEShowHex", !HexSingle && lines > 1);
    // One window in view mode 1 is enough to turn the item off, even if it is not the active one:
    // modes 0, 1, 0 give false.
    bool noCompare = true;
    for (TMDIChild* other : Children())
        noCompare = noCompare && other->viewMode != 1;
    enable("mnuOEditor", noCompare);
    enable("mnuEBlkskip", selection && ncType);
    enable("mnuCommentSelected", selection && ncType);
    enable("mnuEBPClearAll", c->text1Doc->BreakpointCount() > 0);
}
