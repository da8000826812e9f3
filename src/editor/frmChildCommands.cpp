// The document window's edit and search commands: plain edits, the NC searches
// for tool, feed and spindle-speed changes, Select Tool Range, marks 0-9 and
// their keys, the status text, gutter pictures and clicks, word separators,
// upper-case typing and the editor's context menu.
#include "editor/frmChild.h"

#include "editor/DocumentHost.h"
#include "editor/frmHexS.h"
#include "ncwords/WordTests.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "platform/qt/LangTextQt.h"
#include "settings/RegData.h"
#include "syntaxedit/ViewHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <cstring>

namespace {

// Separators while the character left of the caret belongs to a number, and
// while it does not.
constexpr const char* kNumberSeparators = " XYZABCDEFGHIJKLMNOPQRSTUVWxyzabcdefghijklmnopqrstuvw%#()";
// While the character left of the caret is not part of a number, digits and signs end a word; the
// other set leaves digits, point, minus and plus as word characters. In "X-12.5" the word is "X"
// with the caret after the X, and "-12.5" with the caret after the 5.
constexpr const char* kWordSeparators = "0123456789[]()<>{};.,'#@&*!^:-+=/~`%|";

// The editor's word characters: every printable byte that is no separator.
std::string WordCharsWithout(const char* separators)
{
    std::string chars;
    // Starting at 33 keeps blanks and control characters out, and 127 is DEL. The bytes from 128
    // up match no separator, so they all count as word characters.
    for (int c = 33; c < 256; ++c)
        if (c != 127 && !std::strchr(separators, c))
            chars.push_back(static_cast<char>(c));
    return chars;
}

void NotFoundBox()
{
    platform::prompter().message(
        {"", LangTextOr(57, "Not found"), platform::Icon::Information, platform::Buttons::Ok, 0});
}

QImage ArrowPicture()
{
    QImage img(12, 12, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 128, 0));
    p.setPen(Qt::NoPen);
    // A shaft four pixels high from x 1 to 6, then a head whose tip is at (11, 6), the right end
    // of the middle row.
    const QPointF arrow[] = {{1, 4}, {6, 4}, {6, 0}, {11, 6}, {6, 12}, {6, 8}, {1, 8}};
    p.drawPolygon(arrow, 7);
    return img;
}

QImage ToolChangePicture()
{
    QImage img(12, 12, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setBrush(QColor(176, 48, 48));
    p.setPen(QColor(120, 20, 20));
    p.drawRect(3, 0, 5, 5);
    p.drawRect(4, 5, 3, 6);
    return img;
}

constexpr int kArrowPicture = 0;
constexpr int kToolPicture = 1;

// Holds the view's repainting back for a scope.
class RepaintHold {
public:
    // The destructor resumes repainting on every way out of the scope. Only a reference is kept,
    // so the view must outlive the object.
    explicit RepaintHold(EditView& view) : view_(view) { view_.SuspendRepaint(); }
    ~RepaintHold() { view_.ResumeRepaint(); }

private:
    EditView& view_;
};

} // namespace

void DocumentHost::PasteCommand(TMDIChild& child)
{
    // Paste goes through the host so that both read-only flags, the window's and the document's,
    // are tested in one place. The clipboard may return no data object at all, hence the null
    // test.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasText() && !child.readOnly && !child.text1Doc->ReadOnly())
        child.text1View->Paste();
}

void DocumentHost::ToggleBreakpoint(TMDIChild& child)
{
    child.text1Doc->ToggleBreakpoint(child.text1View->CaretLine());
}

NcWordContext TMDIChild::WordContext() const
{
    // A snapshot for the word tests: the caret column is the one at the moment of the call. A
    // search that moves the caret must therefore set the column again for each hit, as
    // FindConversationalWord does.
    const RegData& reg = host_.regData();
    NcWordContext c;
    c.kind = static_cast<ProgramKind>(docType);
    c.comments = reg.GetComments(this);
    c.toolLetter = static_cast<char>(reg.GetChangeLetter(0, this));
    c.toolNumber = reg.GetChangeNumber(0, this);
    c.nulSubstitute = static_cast<unsigned char>(reg.GetNullSubstitute());
    int column = 0;
    GetCaretPos(*text1View, &column);
    c.caretColumn = column;
    return c;
}

// ---- plain commands

void TMDIChild::mnuPopupCutClick() { text1View->Cut(); }
void TMDIChild::mnuECopyClick() { text1View->Copy(); }
void TMDIChild::mnuPopupPasteClick() { host_.PasteCommand(*this); }
void TMDIChild::mnuESelectAllClick() { text1View->SelectAll(); }

void TMDIChild::mnuEUndoClick()
{
    if (text1Doc->CanUndo())
        text1Doc->Undo();
}

void TMDIChild::mnuSJTopClick() { text1View->MoveToStart(); }
void TMDIChild::mnuSJBotClick() { text1View->MoveToEnd(); }

// ---- NC searches

int TMDIChild::FindAddressWord(int kind, bool backward, bool noWrap)
{
    // Builds a regular expression from the configured letter and number, then steps from hit to
    // hit until one passes the tests. An accepted hit stays selected, and its line is returned.
    // With no letter configured for the kind there is nothing to search, so only the focus goes
    // back to the editor.
    const RegData& reg = host_.regData();
    const unsigned char letter = reg.GetChangeLetter(kind, this);
    if (letter == 0) {
        text1View->setFocus();
        return -1;
    }
    const int number = reg.GetChangeNumber(kind, this);
    std::string pattern(1, static_cast<char>(letter));
    // The letter is a setting and may be a character with a meaning in regular expressions; the
    // backslash makes it literal, so "*" becomes "\*".
    if (letter == '.' || letter == '\\' || letter == '[' || letter == '(' || letter == '*' || letter == '+' ||
        letter == '?' || letter == '^' || letter == '$' || letter == '|' || letter == '{' || letter == ')')
        pattern.insert(pattern.begin(), '\\');
    // A number of 0 or more is searched with up to nine leading zeros: letter M and number 6 give
    // "M0{0,9}6", which finds M6 and M06. It also matches the start of M60, as the pattern has no
    // end condition. A negative number means that a run of digits and points may follow the
    // letter.
    if (number >= 0)
        pattern += "0{0,9}" + std::to_string(static_cast<int>(number + 0.5));
    else
        pattern += "[.\\d]+";
    const std::string starters = reg.GetComments(this);
    // The context comes filled with the tool letter and number; they are replaced with those of
    // the kind being searched.
    NcWordContext context = WordContext();
    context.toolLetter = static_cast<char>(letter);
    context.toolNumber = number;
    FindOptions options;
    options.regex = true;
    options.backward = backward;
    const int passes = noWrap ? 1 : 2;
    // The first pass runs from the caret to the end of the text in the search direction. The
    // second starts at the opposite end and covers the whole text, so a single change in the file
    // is found again even when the caret is already on it.
    for (int pass = 0; pass < passes; ++pass) {
        while (text1View->Find(pattern, options)) {
            long start = 0, end = 0;
            text1View->GetSelectionPositions(start, end);
            const int line = text1Doc->LineFromPosition(start);
            const std::string text = text1Doc->Line(line);
            int caretColumn = 0;
            GetCaretPos(*text1View, &caretColumn);
            const int position = caretColumn + (backward ? 1 : 0);
            if (IsPosInComment(starters, text, position, context.kind))
                continue;
            // The column passed on is 1-based, while positions are 0-based: in "N10 M6" the M is
            // at offset 4, so 5 is passed.
            const int letterColumn = static_cast<int>(start - text1Doc->LineStart(line)) + 1;
            // Only a tool search with a fixed number needs this further test. With a free number,
            // or for feed and speed, a hit outside a comment is accepted as it is.
            if (kind == 0 && number >= 0 && !IsToolChangeWordAt(text, letterColumn, context))
                continue;
            return line;
        }
        // This also runs after the last pass, so a failed search leaves the caret at one end of
        // the text. Callers have to place the caret or selection themselves afterwards.
        if (backward)
            text1View->MoveToEnd();
        else
            text1View->MoveToStart();
    }
    return -1;
}

// Finds a candidate by its plain text, narrows the selection to the word itself and lets the line
// test for the kind decide. The blank in front of F and S keeps letters inside a longer word from
// being candidates.
int TMDIChild::FindConversationalWord(int kind, bool backward, bool noWrap)
{
    static const char* const kWhat[] = {"TOOL ", " F", " S"};
    // The kind indexes the table above, so other values must be turned away before the first Find.
    if (kind < 0 || kind > 2)
        return -1;
    FindOptions options;
    options.backward = backward;
    const NcWordContext context = WordContext();
    const int passes = noWrap ? 1 : 2;
    for (int pass = 0; pass < passes; ++pass) {
        while (text1View->Find(kWhat[kind], options)) {
            long start = 0, end = 0;
            text1View->GetSelectionPositions(start, end);
            const int line = text1Doc->LineFromPosition(start);
            // The word itself: TOOL, or the letter after the blank.
            if (kind == 0)
                text1View->SetSelectionPositions(start, start + 4);
            else
                text1View->SetSelectionPositions(start + 1, start + 2);
            if (backward) {
                // Searching on backward starts before the hit.
                text1View->SetSelectionPositions(kind == 0 ? start + 4 : start + 2, kind == 0 ? start : start + 1);
            }
            const std::string text = text1Doc->Line(line);
            // The column of the context is stale by now, so each hit gets a copy with the column
            // just behind its word. For " F" with the blank at column 10 that is 12; for "TOOL "
            // at column 0 it is 4.
            NcWordContext here = context;
            here.caretColumn = static_cast<int>(start - text1Doc->LineStart(line)) + (kind == 0 ? 4 : 2);
            const bool hit = kind == 0   ? IsToolChangeLine(here, text)
                             : kind == 1 ? BlockHasFeedWord(here, text)
                                         : BlockHasSpeedWord(here, text);
            if (hit)
                return line;
            // A rejected candidate must be left behind, or the next Find could return it again.
            // Forward, the caret goes past the searched text, five characters for "TOOL " and two
            // for the others; backward, it goes to the start of the hit.
            if (!backward)
                text1View->SetCaretPosition(start + static_cast<long>(std::strlen(kWhat[kind])));
            else
                text1View->SetCaretPosition(start);
        }
        if (backward)
            text1View->MoveToEnd();
        else
            text1View->MoveToStart();
    }
    return -1;
}

void TMDIChild::FindNextChange(int kind, bool backward)
{
    // The message is set before the tests below, so it is also replaced when the document is empty
    // or its type has no such search.
    messageText = LangTextOr(57, "Not found");
    if (text1Doc->Length() == 0 || (docType != 0 && docType != 3))
        return;
    // A failed search moves the caret to one end of the text. The top line is remembered so that
    // the caret can return to what the user was looking at, though at column 0 and not at its old
    // place.
    const int top = text1View->TopLine();
    int line = -1;
    {
        // The block ends before the message box opens, so the view repaints again while the box is
        // showing.
        RepaintHold hold(*text1View);
        line = docType == 0 ? FindAddressWord(kind, backward, false) : FindConversationalWord(kind, backward, false);
        if (line < 0)
            text1View->SetCaret(top, 0);
    }
    if (line < 0)
        NotFoundBox();
}

static bool ShiftHeld()
{
    // Asks for the state of the keyboard at this moment, not the one stored with the last event
    // handled, so it also works for a click on a menu or button.
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

void TMDIChild::mnuSFToolClick() { FindNextChange(0, ShiftHeld()); }
void TMDIChild::mnuSFFeedClick() { FindNextChange(1, ShiftHeld()); }
void TMDIChild::mnuSFSpeedClick() { FindNextChange(2, ShiftHeld()); }

void TMDIChild::mnuESelectToolClick()
{
    if ((docType != 0 && docType != 3) || text1Doc->LineCount() < 3)
        return;
    messageText = LangTextOr(57, "Not found");
    auto search = [this](bool backward) {
        return docType == 0 ? FindAddressWord(0, backward, true) : FindConversationalWord(0, backward, true);
    };
    const int start = search(true);
    int first = 1;
    if (start > 0) {
        first = start + 1;
        // The forward search starts from the caret, which must leave the line just found or that
        // same change could be the next hit.
        text1View->SetCaret(first, 0);
    }
    const int end = search(false);
    // Without a later tool change the range runs to the last line of the document.
    int last = text1Doc->LineCount() - 1;
    bool found = start >= 0;
    if (end > 0 && end > first) {
        last = end - 1;
        found = true;
    }
    if (!found) {
        text1View->SetCaret(0, 0);
        NotFoundBox();
        return;
    }
    text1View->SetSelection(first, 0, last, text1Doc->LineLength(last));
}

// ---- marks

bool TMDIChild::HasAnyMark(int from) const
{
    return text1Doc->DigitMarkLine(from) >= 0;
}

void TMDIChild::UpdateMarkButtons()
{
    // Runs on every caret move: one pass over the lines, however many there are.
    const int first = text1Doc->DigitMarkLine(0);
    // The second lookup gets the line already found and is skipped when there is no mark, which
    // keeps the work small on each caret move.
    host_.MarkButtonsChanged(*this, first >= 0, first >= 0 && text1Doc->DigitMarkLine(1, first) >= 0);
}

void TMDIChild::SetMark(int mark)
{
    if (mark < 0 || mark > 9)
        return;
    const QString name = QString::number(mark);
    // A digit marks one line at a time, so setting it again moves the mark instead of adding a
    // second one.
    text1Doc->RemoveMark(name);
    text1Doc->SetMark(name, text1View->CaretLine());
    // This bit enables Go to Mark and Select to Mark in the menu and lets their handlers run.
    // Clearing marks here does not reset it, so the handlers still check that the mark has a line.
    tag |= 1;
    UpdateMarkButtons();
}

void TMDIChild::mnuESetMarkClick(int mark)
{
    if (mark < 0 || mark > 9)
        return;
    SetMark(mark);
    dncChanged = true;
}

void TMDIChild::mnuEClearMarkClick(int mark)
{
    // The value 10 stands for all ten marks. A value outside 0 to 10 removes nothing, but the
    // buttons are still updated and the change flag is still set.
    if (mark == 10) {
        for (int n = 0; n <= 9; ++n)
            text1Doc->RemoveMark(QString::number(n));
    } else if (mark >= 0 && mark <= 9) {
        text1Doc->RemoveMark(QString::number(mark));
    }
    UpdateMarkButtons();
    dncChanged = true;
}

void TMDIChild::mnuSJMarkClick(int mark)
{
    if (!(tag & 1) || mark < 0 || mark > 9)
        return;
    const int line = text1Doc->MarkLine(QString::number(mark));
    if (line >= 0)
        text1View->SetCaret(line, 0);
}

void TMDIChild::mnuESelectToMarkClick(int mark)
{
    if (!(tag & 1) || mark < 0 || mark > 9)
        return;
    const int line = text1Doc->MarkLine(QString::number(mark));
    if (line < 0)
        return;
    int column = 0;
    const int caretLine = GetCaretPos(*text1View, &column);
    const bool before = text1Doc->LineStart(line) < text1View->CaretPosition();
    text1View->SetSelection(caretLine, column, line, before ? 0 : text1Doc->LineLength(line));
}

void TMDIChild::mnuEColumnsClick()
{
    if (text1Doc->LineCount() >= 2)
        host_.DeleteColumns(*this);
}

// ---- status, gutter, word separators

void TMDIChild::text1ViewStatusChanged()
{
    int column = 0;
    const int line = GetCaretPos(*text1View, &column);
    const std::string status = std::to_string(line + 1) + "/" + std::to_string(text1Doc->LineCount()) + "  : " +
                               std::to_string(column + 1);
    // The host is told only when the text differs. Mark buttons and pictures are updated
    // regardless, because they can change while the caret stays where it is.
    if (status != statusText) {
        statusText = status;
        host_.ShowStatus(*this, statusText);
    }
    UpdateMarkButtons();
    UpdateGutterPictures();
}

void TMDIChild::UpdateGutterPictures()
{
    SetTraceCode(16031);
    // The two images are drawn once and shared by all windows, while each view has to be given
    // them once, which gutterPicturesDefined_ records.
    static const QImage arrow = ArrowPicture();
    static const QImage tool = ToolChangePicture();
    if (!gutterPicturesDefined_) {
        text1View->SetLinePicture(kArrowPicture, arrow);
        text1View->SetLinePicture(kToolPicture, tool);
        gutterPicturesDefined_ = true;
    }
    // The line for the arrow, -1 for none. In edit mode replay goes before DNC tracking; mode 4
    // follows the executor; compare mode follows the caret, and the results mode does so only
    // while a jump from the results is in force.
    int current = -1;
    if (viewMode == 0)
        current = replayTracking ? replayLine : dncTracking ? dncTrackLine : -1;
    else if (viewMode == 4)
        current = executorLine;
    else if (viewMode == 1 || (viewMode == 3 && resultsJump))
        current = text1View->CaretLine();
    if (current != arrowLine_) {
        text1Doc->MoveLinePicture(kArrowPicture, arrowLine_, current);
        arrowLine_ = current;
    }
    // Tool changes of the lines on screen (a screen more each way, so that
    // scrolling shows them at once).
    const bool tools = (viewMode == 0 || viewMode == 4) && (host_.regData().GetEditOpts(this) & 0x10);
    const int visible = std::max(1, text1View->VisibleLineCount());
    const int from = std::max(0, text1View->TopLine() - visible);
    const int to = std::min(text1Doc->LineCount(), text1View->TopLine() + 2 * visible);
    if (!tools) {
        if (toolPicturesFrom_ >= 0)
            text1Doc->ClearLinePictures(kToolPicture);
        // No real range starts at -1, so switching the pictures on again is certain to rebuild
        // them.
        toolPicturesFrom_ = -1;
    } else if (from != toolPicturesFrom_ || to != toolPicturesTo_ || text1Doc->Modified() != toolPicturesModified_ ||
               text1Doc->Length() != toolPicturesLength_) {
        // This method runs on every status change, so the lines are tested again only when the
        // range, the modified flag or the text length differs from the last time.
        text1Doc->ClearLinePictures(kToolPicture);
        const NcWordContext context = WordContext();
        for (int l = from; l < to; ++l)
            if (IsToolChangeBlock(text1Doc->Line(l), context))
                text1Doc->AddLinePicture(l, kToolPicture);
        toolPicturesFrom_ = from;
        toolPicturesTo_ = to;
        toolPicturesModified_ = text1Doc->Modified();
        toolPicturesLength_ = text1Doc->Length();
    }
    SetTraceCode(16033);
}

void TMDIChild::text1ViewGutterClick(int bar, int line)
{
    // Breakpoints can be toggled in edit and executor mode only. In other modes a click on this
    // bar falls through to the test below, which excludes it too.
    if (bar == EditView::BreakpointBar && (viewMode == 0 || viewMode == 4)) {
        text1Doc->ToggleBreakpoint(line);
        return;
    }
    if (viewMode == 0 && bar != EditView::BreakpointBar && bar != EditView::LineNumberBar)
        SelectRange(*text1View, line, 0, line, text1Doc->LineLength(line), false);
}

void TMDIChild::UpdateWordSeparators()
{
    // Both sets are built on the first call and kept, as the separators are constants.
    static const std::string numberChars = WordCharsWithout(kNumberSeparators);
    static const std::string wordChars = WordCharsWithout(kWordSeparators);
    const long caret = text1View->CaretPosition();
    int line = 0, column = 0;
    text1Doc->LineColumn(caret, line, column);
    char left = 0;
    if (column > 0)
        left = text1Doc->TextRange(caret - 1, caret)[0];
    // At column 0 there is no character on the left and left stays 0. It has to be excluded first,
    // because strchr finds 0 at the string's terminator and would report a number.
    const bool number = left != 0 && std::strchr("0123456789.-+", left);
    text1View->SetWordChars(number ? numberChars : wordChars);
}

void TMDIChild::text1ViewMouseMove(const QPoint& at)
{
    if (!HexSingle)
        return;
    // Scintilla returns -1 when the point is not close to any text; the character window is then
    // given an empty line.
    const long position = text1View->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
                                                   static_cast<unsigned long>(at.x()), static_cast<long>(at.y()));
    std::string line;
    if (position >= 0)
        line = text1Doc->Line(text1Doc->LineFromPosition(position));
    HexSingle->ShowLine(windowTitle(), line);
}

// ---- keys

bool TMDIChild::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (ctrl && !alt && !shift && key == Qt::Key_W) {
        // When the window sits in a frame, the frame is closed, so that no empty frame stays
        // behind.
        if (QWidget* w = parentWidget())
            w->close();
        else
            close();
        return true; // refused in view and restricted mode (closeEvent)
    }
    // Digits by their key; with Shift some layouts report the shifted symbol.
    static const int kShiftedDigits[] = {Qt::Key_ParenRight, Qt::Key_Exclam,     Qt::Key_At,       Qt::Key_NumberSign,
                                         Qt::Key_Dollar,     Qt::Key_Percent,    Qt::Key_AsciiCircum, Qt::Key_Ampersand,
                                         Qt::Key_Asterisk,   Qt::Key_ParenLeft};
    // The table is indexed by digit: where Shift+2 is reported as the at sign, the match is at
    // index 2. Without it Ctrl+Shift+digit would work only on layouts that report the plain digit.
    int digit = -1;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        digit = key - Qt::Key_0;
    else if (shift)
        for (int d = 0; d < 10; ++d)
            if (key == kShiftedDigits[d])
                digit = d;
    if (ctrl && !alt && digit >= 0) {
        if (shift) {
            SetMark(digit);
        } else {
            const int line = text1Doc->MarkLine(QString::number(digit));
            if (line >= 0)
                text1View->SetCaret(line, 0);
        }
        // The key is consumed even when the mark does not exist, so the editor does not act on it.
        return true;
    }
    // Shift is not tested for F2 and F3, so they act the same with it held.
    if (key == Qt::Key_F2 && !ctrl && !alt) {
        host_.ImmediateSend();
        return true;
    }
    if (key == Qt::Key_F3 && !ctrl && !alt) {
        host_.FindNext();
        return true;
    }
    return false;
}

bool TMDIChild::UpperCaseTyping() const
{
    return host_.regData().GetUpperCase(this);
}

// ---- context menu

void TMDIChild::PopupMenu1Popup(const QPoint& at)
{
    // The menu lives on the stack and takes its actions with it. Code that receives it through the
    // hook may use it only during the call.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [&menu](const char* name, const QString& caption, auto&& fn) {
        QAction* a = menu.addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        QObject::connect(a, &QAction::triggered, &menu, fn);
        return a;
    };
    item("mnuPopupCut", popupCaptions[0], [this] { mnuPopupCutClick(); })->setEnabled(text1View->HasSelection());
    item("mnuPopupCopy", popupCaptions[1], [this] { mnuECopyClick(); })->setEnabled(text1View->HasSelection());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The entry depends on the clipboard alone; whether the text may be changed is decided in
    // PasteCommand when the entry is chosen.
    item("mnuPopupPaste", popupCaptions[2], [this] { mnuPopupPasteClick(); })->setEnabled(data && data->hasText());
    menu.addSeparator();
    const QString markCaption = LangTextOrQ(555, QStringLiteral("Mark &"));
    // Builds one submenu with an entry for each digit, and existingOnly greys out digits without a
    // mark. The handler and digit are captured by value because the entry is triggered after this
    // lambda has returned.
    auto marks = [&](const char* name, const QString& caption, bool enabled, bool existingOnly, auto handler) {
        QMenu* sub = menu.addMenu(caption);
        sub->setObjectName(QString::fromLatin1(name));
        sub->menuAction()->setObjectName(QString::fromLatin1(name));
        sub->setEnabled(enabled);
        for (int n = 0; n <= 9; ++n) {
            QAction* a = sub->addAction(markCaption + QString::number(n));
            a->setEnabled(!existingOnly || text1Doc->HasMark(QString::number(n)));
            connect(a, &QAction::triggered, this, [this, handler, n] { (this->*handler)(n); });
        }
    };
    marks("mnuPopupSetMark", popupCaptions[3], text1Doc->LineCount() > 3, false, &TMDIChild::mnuESetMarkClick);
    marks("mnuPopupGotoMark", popupCaptions[4], tag & 1, true, &TMDIChild::mnuSJMarkClick);
    marks("mnuPopupSelectToMark", popupCaptions[5], tag & 1, true, &TMDIChild::mnuESelectToMarkClick);
    menu.addSeparator();
    item("mnuPopupTop", popupCaptions[6], [this] { mnuSJTopClick(); });
    item("mnuPopupBottom", popupCaptions[7], [this] { mnuSJBotClick(); });
    item("mnuPopupBreakpoint", popupCaptions[8], [this] { host_.ToggleBreakpoint(*this); });
    QAction* sep = menu.addSeparator();
    QAction* plexa = item("mnuPopupAuxfun", popupCaptions[9], [this] { host_.MacroCommand(); });
    // The separator is hidden together with the entry, so the menu does not end in a loose line
    // when the macro library is not loaded.
    sep->setVisible(host_.macroLibLoaded());
    plexa->setVisible(host_.macroLibLoaded());
    if (popupHook_)
        popupHook_(menu);
    else
        menu.exec(text1View->mapToGlobal(at));
}

// ---- wiring

namespace {

// The window sees the editor's keys and mouse presses before the editor does.
class ChildEditorFilter : public QObject {
public:
    // The window is the filter's parent and deletes it, so the filter needs no other owner.
    explicit ChildEditorFilter(TMDIChild& child) : QObject(&child), child_(child) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The replacement key sent below comes through this filter again. The flag lets it pass
        // straight to the editor, so FormKeyDown does not handle the same key press twice.
        if (e->type() == QEvent::KeyPress && !sending_) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (child_.FormKeyDown(k->key(), k->modifiers()))
                return true;
            const QString text = k->text();
            // Only a key that types a single lower-case letter without Ctrl or Alt is replaced;
            // shortcuts and other keys keep their original event.
            if (text.size() == 1 && text[0].isLower() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                child_.UpperCaseTyping()) {
                QKeyEvent upper(QEvent::KeyPress, k->key(), k->modifiers(), text.toUpper(), k->isAutoRepeat(),
                                static_cast<ushort>(k->count()));
                sending_ = true;
                QCoreApplication::sendEvent(watched, &upper);
                sending_ = false;
                // The original event is dropped here, otherwise the letter would be typed in both
                // cases.
                return true;
            }
        } else if (e->type() == QEvent::MouseMove && HexSingle) {
            child_.text1ViewMouseMove(static_cast<QMouseEvent*>(e)->position().toPoint());
        } else if (e->type() == QEvent::MouseButtonPress) {
            // After the press has moved the caret.
            QMetaObject::invokeMethod(&child_, [c = &child_] { c->UpdateWordSeparators(); }, Qt::QueuedConnection);
            // A click in the editor ends the results panel's jump: its arrow goes.
            if (child_.viewMode == 3 && child_.resultsJump) {
                child_.resultsJump = false;
                child_.UpdateGutterPictures();
                child_.text1View->viewport()->update();
            }
        }
        return false;
    }

private:
    TMDIChild& child_;
    bool sending_ = false;
};

} // namespace

void TMDIChild::InstallCommandHandlers()
{
    // The order is fixed: PopupMenu1Popup takes the captions by index, from 0 for Cut to 9 for the
    // last entry. These are the texts used when no language table is loaded.
    popupCaptions = {QStringLiteral("Cu&t"),       QStringLiteral("&Copy"),         QStringLiteral("&Paste"),
                      QStringLiteral("Set &Mark"),  QStringLiteral("&Go to Mark"),   QStringLiteral("&Select to Mark"),
                      QStringLiteral("&Top"),       QStringLiteral("&Bottom"),       QStringLiteral("Toggle Break&point"),
                      QStringLiteral("Bring Plexa to top")};
    auto* filter = new ChildEditorFilter(*this);
    // The filter sits on the view and on its viewport, because keys go to the widget with the
    // focus while mouse events arrive at the viewport.
    text1View->installEventFilter(filter);
    text1View->viewport()->installEventFilter(filter);
    // Without tracking, Qt reports mouse moves only while a button is held, and the character
    // window could not follow the pointer.
    text1View->viewport()->setMouseTracking(true);
    connect(text1View, &EditView::StatusChanged, this, [this] { text1ViewStatusChanged(); });
    connect(text1View, &EditView::GutterClicked, this,
            [this](int bar, int line, Qt::KeyboardModifiers) { text1ViewGutterClick(bar, line); });
    BuildResultsPanel();
    if (LangLoaded())
        Translate();
    // This policy makes Qt emit the signal in place of opening the editor's own menu. The point is
    // in the view's coordinates, which PopupMenu1Popup maps to the screen.
    text1View->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(text1View, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PopupMenu1Popup(at); });
}
