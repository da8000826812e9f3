/*
 * Tool window that edits the active document in bulk: spacing, blank lines, comments, end-of-block
 * characters, special bytes and capitals. Its editing buttons hand a worker and a Range to Run,
 * which picks the bytes, runs the worker on a copy and puts a changed result back through
 * ReplaceThroughWorkFile. showEvent loads the document's settings into the fields, and closeEvent
 * stores the end-of-block character and the option bits again. running_ is the shared guard: while
 * it is set, Run starts nothing, those buttons are disabled and closing is refused.
 */
#include "textops/qt/frmCNCFormat.h"

#include "textops/CncFormat.h"
#include "textops/qt/TextToolRun.h"

#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "platform/Cp1252.h"
#include "platform/LangText.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"
#include "platform/qt/WindowPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <climits>

// Null when no window is in use. closeEvent and the destructor clear it, each only while it still
// points at that very window.
TCNCFormat* CNCFormat = nullptr;

namespace {

// "LRougeOpts" bits of the option boxes.
constexpr int32_t kOptNoRemoveImbedded = 1;
// closeEvent writes these bits and showEvent reads them back, so changing a value would make
// settings stored earlier tick the wrong boxes.
constexpr int32_t kOptNulls = 2;
constexpr int32_t kOptBelow32 = 4;
constexpr int32_t kOptAbove127 = 8;
constexpr int32_t kOptRemoveTabs = 16;

// Fields hold UTF-16 while settings and workers take Windows-1252 bytes: Bytes goes one way, Text
// the other.
std::string Bytes(const QString& s) { return platform::utf16ToCp1252(s.toStdU16String()); }
QString Text(std::string_view bytes) { return QString::fromStdU16String(platform::cp1252ToUtf16(bytes)); }

} // namespace

// Builds the widgets and connections only; document-dependent state waits for showEvent. The owner
// is the Qt parent, so the window is destroyed with it.
TCNCFormat::TCNCFormat(TextToolHost& host, TMDIChild* owner) : QWidget(owner, Qt::Tool), host_(host)
{
    setObjectName(QStringLiteral("CNCFormat"));
    setAttribute(Qt::WA_DeleteOnClose);
    const bool lang = host_.LangLoaded();
    // Captions come from the language table by number, with the English text as fallback; without
    // a loaded language the table is not asked at all.
    auto text = [lang](int n, const char* english) {
        return lang ? QString::fromStdString(LangTextOr(n, english)) : QString::fromUtf8(english);
    };
    setWindowTitle(text(36, "CNC Program Formatting"));
    resize(760, 454);

    auto button = [&](const char* name, int n, const char* caption) {
        auto* b = new QPushButton(text(n, caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    auto box = [&](const char* name, int n, const char* caption) {
        auto* b = new QCheckBox(text(n, caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto group = [&](const char* name, int n, const char* caption) {
        auto* g = new QGroupBox(text(n, caption), this);
        g->setObjectName(QString::fromLatin1(name));
        return g;
    };
    auto label = [&](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    grpBlanks = group("grpBlanks", 992, "Insert or Remove Spaces");
    cmdInsert = button("cmdInsert", 307, "Insert Spaces");
    cmdRemove = button("cmdRemove", 308, "Remove Spaces");
    cmdRemoveBlankLines = button("cmdRemoveBlankLines", 336, "Remove Blank Lines");
    // Sample blocks showing the effect of the two buttons; being G-code, they have no language
    // number.
    lblInsert = label("lblInsert", QStringLiteral("N120  X2.2  Z5.0  F50."));
    lblRemove = label("lblRemove", QStringLiteral("N120X2.2Z5.0F50."));
    auto* blanks = new QGridLayout(grpBlanks);
    blanks->addWidget(cmdInsert, 0, 0);
    blanks->addWidget(lblInsert, 0, 1);
    blanks->addWidget(cmdRemove, 1, 0);
    blanks->addWidget(lblRemove, 1, 1);
    blanks->addWidget(cmdRemoveBlankLines, 2, 0);

    grpComments = group("grpComments", 990, "Remove Comments");
    lblComments = label("lblComments", text(142, "Characters that start comments:"));
    txtComments = new QLineEdit(this);
    txtComments->setObjectName(QStringLiteral("txtComments"));
    // Refuses typed white space, since each character here can start a comment: "(;" is accepted,
    // "( ;" is not. A tab has its own box below.
    txtComments->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S*")), txtComments));
    optTabComments = box("optTabComments", 143, "TAB can start comment");
    optTabComments->setText(optTabComments->text().trimmed());
    cmdRemoveCommentBlocks = button("cmdRemoveCommentBlocks", 990, "Remove Comments");
    ckNoRemoveImbedded = box("ckNoRemoveImbedded", 991, "Do not remove imbedded comments e.g. G4 P1.0 (DELAY)");
    auto* comments = new QGridLayout(grpComments);
    comments->addWidget(lblComments, 0, 0);
    comments->addWidget(txtComments, 0, 1);
    comments->addWidget(optTabComments, 1, 0, 1, 2);
    comments->addWidget(ckNoRemoveImbedded, 2, 0, 1, 2);
    comments->addWidget(cmdRemoveCommentBlocks, 3, 0);

    grpEOB = group("grpEOB", 171, "End of Block Characters");
    cmdAddEOB = button("cmdAddEOB", 172, "Add EOB Characters");
    cmdDelEOB = button("cmdDelEOB", 173, "Remove EOB Characters");
    cmdCRLF = button("cmdCRLF", 174, "Add CR/LF After EOB's");
    // Off until EnableEOBButtons finds a character in the field.
    for (QPushButton* b : {cmdAddEOB, cmdDelEOB, cmdCRLF})
        b->setEnabled(false);
    lblEOBChar = label("lblEOBChar", text(175, "End of Block Character:"));
    txtEOBChar = new QLineEdit(this);
    txtEOBChar->setObjectName(QStringLiteral("txtEOBChar"));
    // One character at most, because the setting and the worker both take a single byte.
    txtEOBChar->setMaxLength(1);
    lblEOBNote1 = label("lblEOBNote1", text(993, "Note: Applies to all blocks regardless of selection."));
    auto* eob = new QGridLayout(grpEOB);
    eob->addWidget(lblEOBChar, 0, 0);
    eob->addWidget(txtEOBChar, 0, 1);
    eob->addWidget(cmdAddEOB, 1, 0, 1, 2);
    eob->addWidget(cmdDelEOB, 2, 0, 1, 2);
    eob->addWidget(cmdCRLF, 3, 0, 1, 2);
    eob->addWidget(lblEOBNote1, 4, 0, 1, 2);

    grpSpecialChars = group("grpSpecialChars", 29, "Remove Special Characters");
    ckNulls = box("ckNulls", 30, "Nulls (ASCII 0)");
    ckBelow32 = box("ckBelow32", 31, "Control Characters (Not including TAB, CR, LF)");
    ckAbove127 = box("ckAbove127", 32, "Characters > ASCII 127 (Not commonly used)");
    ckRemoveTabs = box("ckRemoveTabs", 33, "TAB Characters");
    cmdRemoveSpecial = button("cmdRemoveSpecial", 29, "Remove Special Characters");
    auto* special = new QVBoxLayout(grpSpecialChars);
    // The list type is spelled out because check boxes and a push button have no common type the
    // compiler would deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{ckNulls, ckBelow32, ckAbove127, ckRemoveTabs, cmdRemoveSpecial})
        special->addWidget(w);

    grpUpperCase = group("grpUpperCase", 34, "Convert to Upper Case");
    cmdConvertToUpper = button("cmdConvertToUpper", 34, "Convert to Upper Case");
    (new QVBoxLayout(grpUpperCase))->addWidget(cmdConvertToUpper);

    ckSelectedOnly = box("ckSelectedOnly", 155, "Apply changes to selected blocks only");
    cmdUndo = button("cmdUndo", 35, "Undo");
    // Stays off until Run has replaced something and the document reports that it can undo.
    cmdUndo->setEnabled(false);
    cmdClose = button("cmdClose", 300, "Close");

    auto* grid = new QGridLayout;
    grid->addWidget(grpBlanks, 0, 0);
    grid->addWidget(grpComments, 1, 0);
    grid->addWidget(grpEOB, 0, 1);
    grid->addWidget(grpSpecialChars, 1, 1);
    grid->addWidget(grpUpperCase, 2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ckSelectedOnly);
    bottom->addStretch();
    bottom->addWidget(cmdUndo);
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);

    connect(cmdInsert, &QPushButton::clicked, this, &TCNCFormat::cmdInsertClick);
    connect(cmdRemove, &QPushButton::clicked, this, &TCNCFormat::cmdRemoveClick);
    connect(cmdRemoveBlankLines, &QPushButton::clicked, this, &TCNCFormat::cmdRemoveBlankLinesClick);
    connect(cmdAddEOB, &QPushButton::clicked, this, &TCNCFormat::cmdAddEOBClick);
    connect(cmdDelEOB, &QPushButton::clicked, this, &TCNCFormat::cmdDelEOBClick);
    connect(cmdCRLF, &QPushButton::clicked, this, &TCNCFormat::cmdCRLFClick);
    connect(cmdRemoveCommentBlocks, &QPushButton::clicked, this, &TCNCFormat::cmdRemoveCommentBlocksClick);
    connect(cmdRemoveSpecial, &QPushButton::clicked, this, &TCNCFormat::cmdRemoveSpecialClick);
    connect(cmdConvertToUpper, &QPushButton::clicked, this, &TCNCFormat::cmdConvertToUpperClick);
    connect(cmdUndo, &QPushButton::clicked, this, &TCNCFormat::cmdUndoClick);
    connect(cmdClose, &QPushButton::clicked, this, &TCNCFormat::cmdCloseClick);
    connect(txtEOBChar, &QLineEdit::textChanged, this, [this] { EnableEOBButtons(); });
    // The boxes stay usable during a run, so the handler tests running_ too; otherwise ticking one
    // would enable the button under a working worker.
    for (QCheckBox* b : {ckNulls, ckBelow32, ckAbove127, ckRemoveTabs})
        connect(b, &QCheckBox::toggled, this, [this] {
            cmdRemoveSpecial->setEnabled(!running_ && (ckNulls->isChecked() || ckBelow32->isChecked() ||
                                                       ckAbove127->isChecked() || ckRemoveTabs->isChecked()));
        });
}

// Covers destruction without a close event, as when the owner is deleted, so that the global does
// not dangle.
TCNCFormat::~TCNCFormat()
{
    if (CNCFormat == this)
        CNCFormat = nullptr;
}

// Fills the fields from the document that is active now, on each show. Without an active document
// the fields keep what they had, and only the button states are worked out again.
void TCNCFormat::showEvent(QShowEvent* e)
{
    const auto& pos = host_.DialogPos();
    if (pos[0] != -12345678)
        platform::placeWindow(*this, QPoint(pos[0], pos[1]));
    TMDIChild* child = host_.ActiveChild();
    // An existing selection turns on selection-only mode, and no selection turns it off, whatever
    // the box said before.
    ckSelectedOnly->setChecked(child && child->text1View->HasSelection());
    if (child) {
        const RegData& reg = child->host().regData();
        // Zero means no character is set and shows as an empty field; StoreEOBChar turns an empty
        // field back into zero.
        const unsigned char eob = reg.GetEOBChar(child);
        txtEOBChar->setText(eob ? Text(std::string(1, static_cast<char>(eob))) : QString());
        txtComments->setText(Text(reg.GetRemComments(child)));
        optTabComments->setChecked(reg.GetRemTabCmnts(child));
        const int32_t opts = reg.GetLRougeOpts(child);
        ckNoRemoveImbedded->setChecked(opts & kOptNoRemoveImbedded);
        ckNulls->setChecked(opts & kOptNulls);
        ckBelow32->setChecked(opts & kOptBelow32);
        ckAbove127->setChecked(opts & kOptAbove127);
        ckRemoveTabs->setChecked(opts & kOptRemoveTabs);
        // Conversational documents do not use the editable comment starters, so these fields are
        // greyed; cmdRemoveCommentBlocksClick passes a flag of its own for the same type.
        const bool conversational = child->docType == 3;
        for (QWidget* w : std::initializer_list<QWidget*>{lblComments, txtComments, optTabComments})
            w->setEnabled(!conversational);
    }
    // Needed even though textChanged is connected: that signal stays silent when the text is the
    // same, and the remove button also depends on the document's line count.
    EnableEOBButtons();
    // toggled fires only on a change. With four boxes that were clear and stay clear nothing would
    // fire, and the button would keep the enabled state it was created with.
    cmdRemoveSpecial->setEnabled(ckNulls->isChecked() || ckBelow32->isChecked() || ckAbove127->isChecked() ||
                                 ckRemoveTabs->isChecked());
    QWidget::showEvent(e);
}

// Refuses to close while a worker runs, since Run still uses this object after the worker returns.
// Otherwise the settings go to the active document and the position to the host before the window
// goes away.
void TCNCFormat::closeEvent(QCloseEvent* e)
{
    if (running_) {
        e->ignore();
        return;
    }
    if (TMDIChild* child = host_.ActiveChild()) {
        StoreEOBChar(*child);
        // Example: nulls and tabs ticked, the rest clear, gives 2 | 16 = 18.
        const int32_t opts = (ckNoRemoveImbedded->isChecked() ? kOptNoRemoveImbedded : 0) |
                             (ckNulls->isChecked() ? kOptNulls : 0) | (ckBelow32->isChecked() ? kOptBelow32 : 0) |
                             (ckAbove127->isChecked() ? kOptAbove127 : 0) |
                             (ckRemoveTabs->isChecked() ? kOptRemoveTabs : 0);
        child->host().regData().SetLRougeOpts(opts, child);
    }
    host_.DialogPos() = platform::framePositionXY(*this);
    // WA_DeleteOnClose destroys the object later, so the global is cleared here already and nobody
    // picks up a window that is closing.
    if (CNCFormat == this)
        CNCFormat = nullptr;
    QWidget::closeEvent(e);
}

void TCNCFormat::changeEvent(QEvent* e)
{
    // Drawn see-through while another window has the focus.
    if (e->type() == QEvent::ActivationChange && GetWindowsVersionClass() > 1)
        setWindowOpacity(isActiveWindow() ? 1.0 : 200.0 / 255.0);
    QWidget::changeEvent(e);
}

// A plain QWidget does not close on Escape as a dialog does, so it is handled here. During a run
// the key goes to the base class and closes nothing.
void TCNCFormat::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && !running_) {
        cmdCloseClick();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Adding and breaking need a character in the field and no running worker; removing also needs an
// active document of more than two lines. Called on show, when the field changes, and by
// SetRunning.
void TCNCFormat::EnableEOBButtons()
{
    const bool any = !txtEOBChar->text().isEmpty() && !running_;
    cmdAddEOB->setEnabled(any);
    cmdCRLF->setEnabled(any);
    TMDIChild* child = host_.ActiveChild();
    cmdDelEOB->setEnabled(any && child && child->text1Doc->LineCount() > 2);
}

void TCNCFormat::StoreEOBChar(TMDIChild& child)
{
    const std::string eob = Bytes(txtEOBChar->text());
    child.host().regData().SetEOBChar(eob.empty() ? 0 : static_cast<unsigned char>(eob[0]), &child);
}

// running_ must be set first, because EnableEOBButtons reads it. When a run ends, the buttons with
// conditions get their state worked out anew instead of simply being enabled.
void TCNCFormat::SetRunning(bool running)
{
    running_ = running;
    for (QPushButton* b : {cmdInsert, cmdRemove, cmdRemoveBlankLines, cmdRemoveCommentBlocks, cmdConvertToUpper, cmdClose})
        b->setEnabled(!running);
    cmdRemoveSpecial->setEnabled(!running && (ckNulls->isChecked() || ckBelow32->isChecked() ||
                                              ckAbove127->isChecked() || ckRemoveTabs->isChecked()));
    EnableEOBButtons();
}

// Runs one worker over the document or the selection and writes back what changed. Range says how
// a selection is rounded: Document ignores it, WholeLines and CommentLines widen it to full lines,
// Selection widens it unless it ends at column 0, and Exact takes its bytes as they are. The
// rounding applies only while the selected-only box is ticked. Nothing happens without a document,
// on a read-only one, or during another run.
void TCNCFormat::Run(Range range, const Worker& worker, bool progress)
{
    // Guarded, because the progress bar lets events through and the document may be gone when the
    // worker returns.
    QPointer<TMDIChild> child = host_.ActiveChild();
    if (!child || running_ || child->text1Doc->ReadOnly())
        return;
    EditDocument& doc = *child->text1Doc;
    EditView& view = *child->text1View;

    long from = 0, to = doc.Length();
    long oldStart = 0, oldEnd = 0;
    view.GetSelectionPositions(oldStart, oldEnd);
    const bool selected = range != Range::Document && ckSelectedOnly->isChecked();
    bool wholeLines = false;
    if (selected) {
        if (oldStart == oldEnd)
            return; // nothing selected: nothing to change
        int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
        doc.LineColumn(oldStart, l1, c1);
        doc.LineColumn(oldEnd, l2, c2);
        if (range == Range::CommentLines && c2 == 0 && l2 > l1)
            --l2;
        wholeLines = range == Range::WholeLines || range == Range::CommentLines ||
                     (range == Range::Selection && c2 > 0);
        if (wholeLines) {
            from = doc.LineStart(l1);
            to = doc.LineEnd(l2);
        } else {
            from = oldStart;
            to = oldEnd;
        }
    }

    WaitCursorScope wait;
    const int top = view.TopLine();
    // The worker gets a copy, so the document does not change until the result is accepted below.
    const std::string text = doc.TextRange(from, to);
    textops::FormatResult result;
    {
        SetRunning(true);
        // Lives to the end of this block, so the document window cannot be closed until the
        // buttons are restored. EndProgress is called only for workers that were given the
        // progress bar.
        CloseBlocker blocker(child);
        result = worker(text);
        if (progress)
            host_.EndProgress();
        SetRunning(false);
    }
    // A stopped worker's partial result is dropped, and an unchanged text leaves no empty undo
    // step. child is tested before doc and view are used again, since both references belong to
    // it.
    if (result.stopped || !child || result.text == text)
        return;

    if (wholeLines) {
        // Whole lines come back without a line end of their own behind the last.
        const bool endedWithBreak = !text.empty() && (text.back() == '\n' || text.back() == '\r');
        // The range stopped before the last line's break, which is still in the document. If
        // "A\r\nB" loses its second line, the worker returns "A\r\n"; kept as it is, that would
        // leave an extra blank line, so it is cut to "A". CR LF counts as one break of two bytes,
        // a lone CR or LF as one byte.
        std::string& out = result.text;
        if (!endedWithBreak && !out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.resize(out.size() - (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0 ? 2 : 1));
        // Every line gone: their line break goes with them.
        if (out.empty() && to < doc.Length())
            to = doc.LineStart(doc.LineFromPosition(to) + 1);
    }
    // Taken first, because the call below reads the work file back into the same string.
    const long length = static_cast<long>(result.text.size());
    if (!ReplaceThroughWorkFile(doc, from, to, result.text, host_))
        return;
    // Selects the replacement, whose length may differ from the old text, so that another command
    // can follow on the same blocks.
    if (selected)
        view.SetSelectionPositions(from, from + length);
    view.SetTopLine(top);
    cmdUndo->setEnabled(doc.CanUndo());
}

// The comment starters come from the document's word context, not from the field in this window.
// The lambda may capture locals by reference because Run calls it before returning.
void TCNCFormat::cmdInsertClick()
{
    TMDIChild* child = host_.ActiveChild();
    const std::string starters = child ? child->WordContext().comments : std::string();
    platform::ProgressSink* sink = host_.Progress();
    Run(Range::WholeLines, [&](const std::string& t) { return textops::FormatSpaces(t, true, starters, sink); }, true);
}

// Differs from inserting in its range too: a selection that ends at column 0 is not widened to
// full lines.
void TCNCFormat::cmdRemoveClick()
{
    TMDIChild* child = host_.ActiveChild();
    const std::string starters = child ? child->WordContext().comments : std::string();
    platform::ProgressSink* sink = host_.Progress();
    Run(Range::Selection, [&](const std::string& t) { return textops::FormatSpaces(t, false, starters, sink); }, true);
}

// Run restores the old top line, but the view is then moved to the top of the document, even when
// nothing was removed.
void TCNCFormat::cmdRemoveBlankLinesClick()
{
    platform::ProgressSink* sink = host_.Progress();
    Run(Range::Selection, [&](const std::string& t) { return textops::RemoveBlankLines(t, sink); }, true);
    if (TMDIChild* child = host_.ActiveChild())
        child->text1View->SetTopLine(0);
}

namespace {

// Common part of the three end-of-block buttons, which pass in Run bound to Range::Document, so
// the selected-only box has no effect here. The character is stored as the document's setting
// before the worker starts, and stays stored if the run is stopped. An empty field does nothing.
void EobCommand(TCNCFormat& w, TextToolHost& host, textops::EobMode mode,
                const std::function<void(const std::function<textops::FormatResult(const std::string&)>&)>& run)
{
    TMDIChild* child = host.ActiveChild();
    const std::string eob = platform::utf16ToCp1252(w.txtEOBChar->text().toStdU16String());
    if (!child || eob.empty())
        return;
    child->host().regData().SetEOBChar(static_cast<unsigned char>(eob[0]), child);
    // The caret goes to the start before the run and again after it, which can scroll the view;
    // the callers save and restore the top line for that reason.
    child->text1View->SetCaret(0, 0);
    platform::ProgressSink* sink = host.Progress();
    const char c = eob[0];
    run([&](const std::string& t) { return textops::FormatEndOfBlock(t, c, mode, sink); });
    child->text1View->SetCaretPosition(0);
}

} // namespace

void TCNCFormat::cmdAddEOBClick()
{
    // Read before EobCommand moves the caret; the top line Run saves is taken after that move and
    // may already be another one.
    const int top = host_.ActiveChild() ? host_.ActiveChild()->text1View->TopLine() : 0;
    EobCommand(*this, host_, textops::EobMode::Add, [&](const Worker& w) { Run(Range::Document, w, true); });
    if (TMDIChild* child = host_.ActiveChild())
        child->text1View->SetTopLine(top);
}

void TCNCFormat::cmdDelEOBClick()
{
    const int top = host_.ActiveChild() ? host_.ActiveChild()->text1View->TopLine() : 0;
    EobCommand(*this, host_, textops::EobMode::Remove, [&](const Worker& w) { Run(Range::Document, w, true); });
    if (TMDIChild* child = host_.ActiveChild())
        child->text1View->SetTopLine(top);
}

void TCNCFormat::cmdCRLFClick()
{
    const int top = host_.ActiveChild() ? host_.ActiveChild()->text1View->TopLine() : 0;
    EobCommand(*this, host_, textops::EobMode::BreakAfter, [&](const Worker& w) { Run(Range::Document, w, true); });
    if (TMDIChild* child = host_.ActiveChild())
        child->text1View->SetTopLine(top);
}

void TCNCFormat::cmdRemoveCommentBlocksClick()
{
    TMDIChild* child = host_.ActiveChild();
    if (!child || child->text1Doc->Length() < 2)
        return;
    // Lines can be dropped in both cases; ticking the box only leaves out the strip flag. The |
    // binds tighter than ?:, so the second branch carries both flags.
    int options = ckNoRemoveImbedded->isChecked() ? textops::kCommentsDropLines
                                                  : textops::kCommentsStrip | textops::kCommentsDropLines;
    if (optTabComments->isChecked())
        options |= textops::kCommentsTab;
    if (child->docType == 3)
        options |= textops::kCommentsConversational;
    const std::string starters = Bytes(txtComments->text());
    platform::ProgressSink* sink = host_.Progress();
    // Run has already cut the text to the wanted lines, so the worker's own line limits are left
    // wide open.
    Run(Range::CommentLines,
        [&](const std::string& t) { return textops::RemoveComments(t, options, starters, 1, INT_MAX, sink); }, true);
}

void TCNCFormat::cmdRemoveSpecialClick()
{
    TMDIChild* child = host_.ActiveChild();
    if (!child)
        return;
    textops::SpecialBytes bytes;
    bytes.nulls = ckNulls->isChecked();
    bytes.control = ckBelow32->isChecked();
    bytes.above127 = ckAbove127->isChecked();
    bytes.tabs = ckRemoveTabs->isChecked();
    // A NUL is held in the document as a substitute byte, so the worker has to know which byte
    // stands for it.
    bytes.nulSubstitute = child->host().regData().GetNullSubstitute();
    if (!bytes.any())
        return;
    // Exact, since single bytes are removed and line borders do not matter. This worker takes no
    // progress sink, hence the false.
    Run(Range::Exact, [&](const std::string& t) { return textops::RemoveSpecialBytes(t, bytes); }, false);
}

void TCNCFormat::cmdConvertToUpperClick()
{
    TMDIChild* child = host_.ActiveChild();
    if (!child)
        return;
    // Saved because Run may replace the whole document, which would lose the user's selection.
    long start = 0, end = 0;
    child->text1View->GetSelectionPositions(start, end);
    Run(Range::Exact, [](const std::string& t) { return textops::FormatResult{textops::UpperCaseLetters(t), 0, false}; },
        false);
    // With the selected-only box ticked Run has set the selection itself; otherwise the old
    // offsets are put back as they were.
    if (start != end && !ckSelectedOnly->isChecked())
        child->text1View->SetSelectionPositions(start, end);
}

// Undoes one step of the document, whether or not it came from this window. Painting is held back
// until the old top line is set again, so the view does not jump.
void TCNCFormat::cmdUndoClick()
{
    TMDIChild* child = host_.ActiveChild();
    if (!child)
        return;
    EditView& view = *child->text1View;
    view.SuspendRepaint();
    const int top = view.TopLine();
    if (child->text1Doc->CanUndo())
        child->text1Doc->Undo();
    cmdUndo->setEnabled(child->text1Doc->CanUndo());
    view.SetTopLine(top);
    view.ResumeRepaint();
}

// Goes through close(), so closeEvent stores the settings for the button and for Escape alike.
void TCNCFormat::cmdCloseClick()
{
    if (!running_)
        close();
}
