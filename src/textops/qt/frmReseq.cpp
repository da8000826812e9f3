/*
 * Renumbers the blocks of a document, or removes their numbers, through a tool window that holds
 * the options. A button click goes to Run, which stores the fields in the settings, reads the
 * options back from there, adds the line range and calls ResequenceProgram. That function works on
 * a copy of the text and replaces the document's text last, so an early exit leaves the document
 * as it was. Progress reporting lets events through during a run, so running_ and an event filter
 * keep the buttons, this window and the document window from acting meanwhile.
 */
#include "textops/qt/frmReseq.h"

#include "textops/ReaderLimits.h"
#include "textops/ReseqSettings.h"

#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/WorkFile.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"
#include "platform/qt/WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <charconv>
#include <cstdio>

// The destructor and closeEvent clear this only when it points to the window going away, so a
// pointer to another instance survives.
TReseq* Reseq = nullptr;

namespace {

QString Lang(int n, const char* english)
{
    return QString::fromStdString(LangTextOr(n, english));
}

// The number in an edit; -1 when it holds none.
long long FieldNumber(const QLineEdit* e)
{
    const std::string s = e->text().toStdString();
    long long v = -1;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text has to be a number: "0010" gives 10, while an empty field or "12a" gives -1.
    // Callers test for <= 0, which treats empty, unreadable and zero alike.
    return (ec == std::errc() && p == s.data() + s.size()) ? v : -1;
}

void WorkFileFailed(ReseqHost& host, const std::string& reason)
{
    std::string text = LangTextOr(904, "Can not open workfile.");
    if (!reason.empty())
        text += "\n" + reason;
    platform::prompter().message({host.MsgCaption(), text, platform::Icon::Error, platform::Buttons::Ok, 0});
}

} // namespace

// Returns false when the text is too short, the run is stopped, the window is gone or the work
// file fails. True means the run got through, not that the text changed: it is also returned when
// the user declines at the question about references.
bool ResequenceProgram(TMDIChild& child, const textops::ReseqOptions& options, ReseqHost& host)
{
    const std::string text = child.text1Doc->Text();
    if (text.size() < 2)
        return false;
    // Events handled during the run may destroy the window; the QPointer then turns null, whereas
    // the reference would dangle.
    QPointer<TMDIChild> alive(&child);
    NcWordContext words = child.WordContext();
    textops::ReseqResult result = textops::ResequenceText(text, options, words, host.Progress());
    // Comes before the checks so that the progress display is ended on a stopped run too.
    host.EndProgress();
    if (result.stopped || !alive) // Escape, or the window closed while the run let events through
        return false;

    std::string reason;
    // The new text goes through a work file, and what is read back is what enters the document. A
    // failure in either direction is reported and nothing is replaced.
    const std::string path = platform::writeWorkFile(result.text, &reason);
    if (path.empty()) {
        WorkFileFailed(host, reason);
        return false;
    }
    std::string newText;
    const bool read = platform::readWorkFile(path, newText, &reason);
    // Removed before the result of reading is tested, so a failed read does not leave the file
    // behind.
    std::remove(path.c_str());
    if (!read) {
        WorkFileFailed(host, reason);
        return false;
    }

    // Some references could not be kept, so the user decides while the document still holds its
    // old text. An answer other than Yes leaves it that way.
    if (!result.unkept.empty()) {
        platform::MessageRequest ask;
        ask.caption = host.MsgCaption();
        ask.text = LangTextOr(1620, "One or more commands in this program reference sequence numbers.") +
                   LangTextOr(1621, "\nResequence operation should be restarted using different options.") +
                   "\n\n" + textops::UnkeptBlockList(result.unkept) +
                   LangTextOr(1622, "\n\nContinue anyway? Click NO to avoid any changes.") +
                   LangTextOr(1623, "\nClicking YES will require manually repairing GOTO, G71 or similar targets.");
        ask.icon = platform::Icon::Warning;
        ask.buttons = platform::Buttons::YesNo;
        ask.defaultButton = 1;
        if (platform::prompter().message(ask) != platform::Answer::Yes)
            return true;
    }
    // When the numbers already fit, the text is not set again and the document is left alone.
    if (newText != text)
        child.text1Doc->SetText(newText);
    // Comes after the text is in place, as a notice without a choice; it appears even if the text
    // did not change.
    if (!result.pastLimit.empty())
        platform::prompter().message({host.MsgCaption(), textops::PastReaderLimitMessage(result.pastLimit),
                                      platform::Icon::Warning});
    return true;
}

// Builds the controls and fills them from the owner's settings. The window is a child of the
// document window, so it is destroyed with it, and it also deletes itself on closing.
TReseq::TReseq(ReseqHost& host, TMDIChild* owner) : QWidget(owner, Qt::Tool), host_(host)
{
    setObjectName(QStringLiteral("Reseq"));
    setAttribute(Qt::WA_DeleteOnClose);
    const bool lang = host_.LangLoaded();
    // With no language loaded the English captions are used directly, without a lookup.
    auto text = [lang](int n, const char* english) {
        return lang ? Lang(n, english) : QString::fromUtf8(english);
    };
    setWindowTitle(text(110, "Resequence"));
    resize(345, 325);

    auto* grid = new QGridLayout;
    // Makes one labelled row and returns its edit, while the label comes back through the
    // reference argument. The validator accepts digits or nothing, so there is no sign to handle
    // but an empty field must be expected. The width limits the digits: 1 for txtNumDigits allows
    // 0 to 9.
    auto numberEdit = [&](const char* name, const char* labelName, int n, const char* caption, int width,
                          QLabel*& label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(width);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        label = new QLabel(text(n, caption), this);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(e);
        // rowCount() lies past the rows in use, so each call adds its row below the earlier ones.
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(e, row, 1);
        return e;
    };
    txtIncrement = numberEdit("txtIncrement", "lblIncrement", 162, "Increment:", 6, lblIncrement);
    txtStartNum = numberEdit("txtStartNum", "lblStartNum", 163, "Starting Number:", 6, lblStartNum);
    txtStartBlockNum = numberEdit("txtStartBlockNum", "lblStartBlockNum", 164, "Start at Block:", 6, lblStartBlockNum);
    txtNumDigits = numberEdit("txtNumDigits", "lblNumDigits", 165, "Number of Digits:", 1, lblNumDigits);
    txtSkipNum = numberEdit("txtSkipNum", "lblSkipNum", 166, "Sequence Every:", 6, lblSkipNum);

    auto box = [&](const char* name, int n, const char* caption) {
        auto* b = new QCheckBox(text(n, caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    ckNoSeqChars = box("ckNoSeqChars", 661, "  Do Not Sequence Blocks Starting With:");
    txtNoSeqChars = new QLineEdit(this);
    txtNoSeqChars->setObjectName(QStringLiteral("txtNoSeqChars"));
    // Any character but a space may be entered.
    txtNoSeqChars->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^ ]*")), txtNoSeqChars));
    ckStartCursor = box("ckStartCursor", 167, "Start at Cursor");
    ckSelected = box("ckSelected", 155, "Selected Blocks Only");
    ckSuppressLeading = box("ckSuppressLeading", 168, "Suppress Leading Zeros");
    ckTCOnly = box("ckTCOnly", 662, "Sequence Tool Changes Only");
    ckNoComments = box("ckNoComments", 169, "Do Not Sequence Comments");
    ckNoBlanks = box("ckNoBlanks", 195, "Do Not Sequence Empty Blocks");
    ckBlankAfter = box("ckBlankAfter", 194, "Insert Blank Space After Seqno");
    ckSerialize = box("ckSerialize", 199, "Number Blocks (No \"N\" in Seqno)");
    ckReseqCurrentOnly = box("ckReseqCurrentOnly", 147, "Reseq only currently numbered blocks");

    auto button = [&](const char* name, int n, const char* caption) {
        auto* b = new QPushButton(text(n, caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdReseq = button("cmdReseq", 305, "Add / Change");
    // A plain QWidget does not act on a default button as QDialog does; keyPressEvent supplies
    // that behaviour.
    cmdReseq->setDefault(true);
    cmdRemove = button("cmdRemove", 304, "Remove Only");
    cmdClose = button("cmdClose", 300, "Close");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    auto* chars = new QHBoxLayout;
    chars->addWidget(ckNoSeqChars);
    chars->addWidget(txtNoSeqChars);
    layout->addLayout(chars);
    for (QCheckBox* b : {ckStartCursor, ckSelected, ckSuppressLeading, ckTCOnly, ckNoComments, ckNoBlanks, ckBlankAfter,
                         ckSerialize, ckReseqCurrentOnly})
        layout->addWidget(b);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdReseq);
    buttons->addWidget(cmdRemove);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);

    connect(cmdReseq, &QPushButton::clicked, this, &TReseq::cmdReseqClick);
    connect(cmdRemove, &QPushButton::clicked, this, &TReseq::cmdRemoveClick);
    connect(cmdClose, &QPushButton::clicked, this, &TReseq::cmdCloseClick);

    if (owner)
        FillFields(*owner);
}

TReseq::~TReseq()
{
    if (Reseq == this)
        Reseq = nullptr;
}

// Loads the stored options for this document window. For docType 3 the boxes ckBlankAfter and
// ckSerialize are checked whatever the settings say. ckStartCursor is not stored, and ckSelected
// is set by showEvent.
void TReseq::FillFields(TMDIChild& child)
{
    const RegData& reg = child.host().regData();
    txtIncrement->setText(QString::number(reg.GetReseqInfo0(&child)));
    txtStartNum->setText(QString::number(reg.GetReseqInfo1(&child)));
    txtStartBlockNum->setText(QString::number(reg.GetReseqInfo2(&child)));
    txtNumDigits->setText(QString::number(reg.GetReseqInfo3(&child)));
    txtSkipNum->setText(QString::number(reg.GetReseqInfo4(&child)));
    txtNoSeqChars->setText(QString::fromStdString(reg.GetReseqCharList(&child)));
    const bool conversational = child.docType == 3;
    ckSuppressLeading->setChecked(reg.GetReseqInfo5(&child));
    ckNoComments->setChecked(reg.GetReseqInfo6(&child));
    ckBlankAfter->setChecked(reg.GetReseqInfo7(&child) || conversational);
    ckNoBlanks->setChecked(reg.GetReseqInfo8(&child));
    ckTCOnly->setChecked(reg.GetReseqInfo9(&child));
    ckNoSeqChars->setChecked(reg.GetReseqInfo10(&child));
    ckReseqCurrentOnly->setChecked(reg.GetReseqInfo11(&child));
    ckSerialize->setChecked(host_.ReseqWithoutN() || conversational);
}

void TReseq::showEvent(QShowEvent* e)
{
    const auto& pos = host_.DialogPos();
    // An x of -12345678 marks that no position has been stored yet.
    if (pos[0] != -12345678)
        platform::placeWindow(*this, QPoint(pos[0], pos[1]));
    TMDIChild* child = host_.ActiveChild();
    // Set on each showing from the current selection, so the box starts checked exactly when there
    // is something selected.
    ckSelected->setChecked(child && child->text1View->HasSelection());
    QWidget::showEvent(e);
}

void TReseq::keyPressEvent(QKeyEvent* e)
{
    // During a run Escape must not close the window; it passes to the base class instead.
    if (e->key() == Qt::Key_Escape && !running_) {
        cmdCloseClick();
        return;
    }
    // Enter presses the focused button, else the default one, as in a dialog.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !running_) {
        // A button of this window that has the focus is pressed; with the focus in an edit such as
        // txtIncrement, or in another window, cmdReseq is taken.
        auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (!button || button->window() != this)
            button = cmdReseq;
        // A disabled button still uses up the key, which goes no further.
        if (button->isEnabled())
            button->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Run installs this on the document window and its parent for the length of a run. Ignoring the
// event makes Qt refuse the close, and returning true keeps it from the watched window's own
// handler.
bool TReseq::eventFilter(QObject* watched, QEvent* e)
{
    if (running_ && e->type() == QEvent::Close) {
        e->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void TReseq::closeEvent(QCloseEvent* e)
{
    // The filter does not watch this window, so its own closing has to be refused here.
    if (running_) {
        e->ignore();
        return;
    }
    if (TMDIChild* child = host_.ActiveChild()) {
        EditView& view = *child->text1View;
        if (view.HasSelection() && view.CaretLine() != 0)
            view.SetCaret(view.CaretLine(), 0);
    }
    host_.DialogPos() = platform::framePositionXY(*this);
    // Deletion on close happens later, from the event loop, so the pointer is cleared now rather
    // than left to the destructor.
    if (Reseq == this)
        Reseq = nullptr;
    QWidget::closeEvent(e);
}

// Puts usable values into the fields, then stores them for the document window. Empty or zero
// becomes 0 for the start number, 4 for the digits, 0 for the skip count and 1 for the start
// block; txtIncrement is stored as typed. The fields are corrected even when there is no window to
// store for. ckSerialize is not stored here but by cmdCloseClick.
void TReseq::SaveFields(TMDIChild* child)
{
    auto zeroOrEmpty = [](const QLineEdit* e) { return FieldNumber(e) <= 0; };
    if (zeroOrEmpty(txtStartNum))
        txtStartNum->setText(QStringLiteral("0"));
    if (zeroOrEmpty(txtNumDigits))
        txtNumDigits->setText(QStringLiteral("4"));
    if (zeroOrEmpty(txtSkipNum))
        txtSkipNum->setText(QStringLiteral("0"));
    if (zeroOrEmpty(txtStartBlockNum))
        txtStartBlockNum->setText(QStringLiteral("1"));
    if (!child)
        return;
    RegData& reg = child->host().regData();
    reg.SetReseqInfo0(txtIncrement->text().toStdString(), child);
    reg.SetReseqInfo1(txtStartNum->text().toStdString(), child);
    reg.SetReseqInfo2(txtStartBlockNum->text().toStdString(), child);
    reg.SetReseqInfo3(txtNumDigits->text().toStdString(), child);
    reg.SetReseqInfo4(txtSkipNum->text().toStdString(), child);
    reg.SetReseqInfo5(ckSuppressLeading->isChecked(), child);
    reg.SetReseqInfo6(ckNoComments->isChecked(), child);
    reg.SetReseqInfo7(ckBlankAfter->isChecked(), child);
    reg.SetReseqInfo8(ckNoBlanks->isChecked(), child);
    reg.SetReseqInfo9(ckTCOnly->isChecked(), child);
    reg.SetReseqInfo10(ckNoSeqChars->isChecked(), child);
    reg.SetReseqInfo11(ckReseqCurrentOnly->isChecked(), child);
    reg.SetReseqCharList(txtNoSeqChars->text().toStdString(), child);
}

void TReseq::cmdReseqClick()
{
    if (running_)
        return;
    if (FieldNumber(txtStartNum) <= 0)
        txtStartNum->setText(QStringLiteral("0"));
    // Tested before Run, because SaveFields would turn an empty or zero digit count into 4 and the
    // run would go ahead with it.
    if (FieldNumber(txtNumDigits) <= 0)
        return;
    Run(false);
}

void TReseq::cmdRemoveClick()
{
    if (!running_)
        Run(true);
}

// Stores the fields before closing; closeEvent by itself stores just the window position.
void TReseq::cmdCloseClick()
{
    if (running_)
        return;
    TMDIChild* child = host_.ActiveChild();
    SaveFields(child);
    // FillFields checks ckSerialize by force for docType 3, so storing it from there would
    // overwrite the choice made for other documents.
    if (!child || child->docType != 3)
        host_.ReseqWithoutN() = ckSerialize->isChecked();
    close();
}

// Runs one renumbering or removal on the active document and puts the view back afterwards. The
// fields are saved first because the options are then read from the settings, not from the
// controls.
void TReseq::Run(bool removeOnly)
{
    TMDIChild* child = host_.ActiveChild();
    WaitCursorScope wait;
    SaveFields(child);
    if (!child || child->text1Doc->ReadOnly())
        return;
    EditView& view = *child->text1View;

    int line = 0, column = 0, line2 = 0, column2 = 0;
    const bool selected = ckSelected->isChecked();
    // The positions are kept for the whole run: they set the line range and later restore the
    // selection.
    if (selected && !GetSelectionRange(view, line, &column, line2, &column2)) {
        platform::prompter().message({host_.MsgCaption(), "No blocks are selected.", platform::Icon::Information,
                                      platform::Buttons::Ok, 0});
        return;
    }

    textops::ReseqOptions o = textops::ReseqOptionsFromSettings(child->host().regData(), child);
    // These options are set here from the box, the button pressed and the document type, over
    // whatever the settings gave.
    o.withoutN = ckSerialize->isChecked();
    o.removeOnly = removeOnly;
    o.checkReferences = child->docType == 0;
    if (ckStartCursor->isChecked())
        o.firstLine = view.CaretLine();
    // Comes after the cursor option, so with both boxes checked the selection decides the first
    // line.
    if (selected) {
        o.firstLine = line;
        o.lastLine = (column2 == 0 && line2 > line) ? line2 - 1 : line2;
    }

    // Replacing the text can scroll the view, so the top line is noted here and set again at the
    // end.
    const int top = view.TopLine();
    // Set before any event can be handled, so a second click or a close request during the run is
    // turned away.
    running_ = true;
    for (QPushButton* b : {cmdReseq, cmdRemove, cmdClose})
        b->setEnabled(false);
    // The progress bar lets events through: the document window (and with it
    // this window) must not close under the run.
    QWidget* sub = child->parentWidget();
    child->installEventFilter(this);
    if (sub)
        sub->installEventFilter(this);
    ResequenceProgram(*child, o, host_);
    // The filters and disabled buttons last just for the run; running_ is cleared after both are
    // undone.
    child->removeEventFilter(this);
    if (sub)
        sub->removeEventFilter(this);
    for (QPushButton* b : {cmdReseq, cmdRemove, cmdClose})
        b->setEnabled(true);
    running_ = false;
    // Selects the same lines and columns as before the run, so another run can use the same range.
    if (selected)
        SelectRange(view, line, column, line2, column2, false);
    view.SetTopLine(top);
}
