/*
 * Builds and runs the dialog that rewrites the X, Y and Z words of the selected lines between
 * absolute and incremental values. The constructor lays out the controls and ends in Setup, which
 * widens the selection to whole lines, turns down blocks that already hold a G90 or G91, and
 * proposes a start position from the text above them. Convert is enabled only when all of that
 * succeeds. cmdOkClick then reads the fields, takes the selection afresh, hands its text to
 * ConvertAbsInc and puts the result back as one undo step. The window position lives in an array
 * of the caller's, read at the first show and written back in done.
 */
#include "analysis/qt/frmAbsIncL.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "analysis/AbsIncWorker.h"
#include "analysis/AdjustCommon.h"
#include "editor/DocumentCommands.h"
#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "ncwords/WordTests.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/qt/LangTextQt.h"
#include "platform/qt/NumberField.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"
#include "platform/qt/WindowPlacement.h"

namespace {

// In the first element of the shared position this means that no place has been stored yet, so the
// dialog stays where Qt puts it.
constexpr int kNotPlaced = -12345678;
// Bits of the warning setting, each tested by itself: a setting of 12 both asks about saving
// before the change and shows the notes after it.
constexpr int32_t kWarnSaveFirst = 4;
constexpr int32_t kWarnShowResult = 8;

// Position fields take digits, signs and the decimal point.
class PositionKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key, returning false lets the field have it.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(e);
        const QString text = key->text();
        // Keys without text, such as the arrows, and control characters, such as those of Ctrl+C
        // and Ctrl+V, must pass, or the field could not be edited or left by keyboard.
        if (text.isEmpty() || text.at(0) < QChar(' ') || key->key() == Qt::Key_Backspace)
            return false;
        const QChar c = text.at(0);
        // Each character is judged alone, so "1-2" can still be typed; FieldNumber decides at
        // Convert whether the whole text is a number.
        return !(c.isDigit() || c == '+' || c == '-' || c == '.' || c == LocaleDecimalPoint());
    }
};

// The selection as whole lines: (first, 0) to the end of the last line.
void SelectWholeLines(EditView& view, const EditDocument& doc, int first, int last)
{
    SelectRange(view, first, 0, last, doc.LineLength(last), false);
}

}  // namespace

// child and dialogPos may be null and are tested before use; progress is only handed on to the
// workers. Layouts make the controls children of the dialog, which deletes them.
TAbsIncL::TAbsIncL(TMDIChild* child, std::array<int32_t, 2>* dialogPos, platform::ProgressSink* progress,
                   QWidget* owner)
    : QDialog(owner), child_(child), dialogPos_(dialogPos), progress_(progress)
{
    setObjectName(QStringLiteral("AbsIncL"));
    setWindowTitle(QStringLiteral("Absolute <-> Incremental"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto* outer = new QVBoxLayout(this);
    boxOp = new QGroupBox(QStringLiteral("1. Operation"));
    boxOp->setObjectName(QStringLiteral("boxOp"));
    auto* op = new QVBoxLayout(boxOp);
    optAbsToInc = new QRadioButton(QStringLiteral("Absolute to Incremental"));
    optAbsToInc->setObjectName(QStringLiteral("optAbsToInc"));
    optIncToAbs = new QRadioButton(QStringLiteral("Incremental to Absolute "));
    optIncToAbs->setObjectName(QStringLiteral("optIncToAbs"));
    // Set before the signal is connected, so optAbsToIncClick does not run here; the check box
    // captions below are written to match this choice.
    optAbsToInc->setChecked(true);
    op->addWidget(optAbsToInc);
    op->addWidget(optIncToAbs);
    boxOpts = new QGroupBox(QStringLiteral("2. Options"));
    boxOpts->setObjectName(QStringLiteral("boxOpts"));
    auto* opts = new QGridLayout(boxOpts);
    cbG9091start = new QCheckBox(QStringLiteral("Insert G91 at start"));
    cbG9091start->setObjectName(QStringLiteral("cbG9091start"));
    cbG9091end = new QCheckBox(QStringLiteral("Insert G90 at end"));
    cbG9091end->setObjectName(QStringLiteral("cbG9091end"));
    lblDass = new QLabel(QStringLiteral("Decimal positions to assume if no decimal point:"));
    txtDass = new QSpinBox;
    txtDass->setObjectName(QStringLiteral("txtDass"));
    txtDass->setRange(0, 9);
    // Setup reads this value before the user can reach the box, so the proposed position is worked
    // out with 4. A later change counts for Convert alone.
    txtDass->setValue(4);
    if (auto* edit = txtDass->findChild<QLineEdit*>())
        edit->setReadOnly(true); // only the up-down control changes it
    opts->addWidget(cbG9091start, 0, 0, 1, 2);
    opts->addWidget(cbG9091end, 1, 0, 1, 2);
    opts->addWidget(lblDass, 2, 0);
    opts->addWidget(txtDass, 2, 1);
    boxCurrPos = new QGroupBox(QStringLiteral("3. Specify Current Tool Position (Decimal Point Required)"));
    boxCurrPos->setObjectName(QStringLiteral("boxCurrPos"));
    auto* pos = new QGridLayout(boxCurrPos);
    auto* keys = new PositionKeys(this);
    // Addresses of the members, so that the loop can store each new field in the member itself.
    QLineEdit** fields[] = {&txtCurrX, &txtCurrY, &txtCurrZ};
    const char* names[] = {"X", "Y", "Z"};
    for (int k = 0; k < 3; ++k) {
        *fields[k] = new QLineEdit;
        (*fields[k])->setObjectName(QStringLiteral("txtCurr") + QString::fromLatin1(names[k]));
        (*fields[k])->installEventFilter(keys);
        // Label and field sit side by side in one row: X takes columns 0 and 1, Y takes 2 and 3, Z
        // takes 4 and 5.
        pos->addWidget(new QLabel(QString::fromLatin1(names[k])), 0, 2 * k);
        pos->addWidget(*fields[k], 0, 2 * k + 1);
    }
    cmdOk = new QPushButton(QStringLiteral("Convert"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setEnabled(false);
    // With auto-default off on both buttons, Enter in a position field presses neither of them.
    cmdOk->setAutoDefault(false);
    cmdClose = new QPushButton(QStringLiteral("Close"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdClose);
    outer->addWidget(boxOp);
    outer->addWidget(boxOpts);
    outer->addWidget(boxCurrPos);
    // Shown only when there is nothing to convert: Convert stays disabled.
    lblNoSelection = new QLabel(QStringLiteral("Select the blocks to convert in the document, then open this dialog."));
    lblNoSelection->setObjectName(QStringLiteral("lblNoSelection"));
    lblNoSelection->setWordWrap(true);
    lblNoSelection->hide();
    outer->addWidget(lblNoSelection);
    outer->addLayout(buttons);
    connect(optAbsToInc, &QRadioButton::toggled, this, &TAbsIncL::optAbsToIncClick);
    connect(cmdOk, &QPushButton::clicked, this, &TAbsIncL::cmdOkClick);
    connect(cmdClose, &QPushButton::clicked, this, &TAbsIncL::cmdCloseClick);
    // Must come last: it reads txtDass, fills the position fields and enables cmdOk.
    Setup();
}

// Each early return leaves Convert disabled, so the dialog opens but cannot change the document.
void TAbsIncL::Setup()
{
    if (!child_ || !child_->text1View->HasSelection()) {
        lblNoSelection->show();
        return;
    }
    EditView& view = *child_->text1View;
    const EditDocument& doc = *child_->text1Doc;
    int first = 0, last = 0;
    GetSelectionRange(view, first, nullptr, last, nullptr);
    SelectWholeLines(view, doc, first, last);
    const std::string text = GetDocumentText(doc);
    // These offsets come from the document but index the copy in text, so the document must not
    // change between the two.
    const std::size_t from = static_cast<std::size_t>(doc.LineStart(first));
    const std::size_t to = static_cast<std::size_t>(doc.LineEnd(last));
    // Only the selected lines are searched; a G90 or G91 further up does not stop the dialog.
    if (HasAbsIncSwitch(std::string_view(text).substr(from, to - from))) {
        platform::prompter().message({child_->host().msgCaption(),
                                      LangTextOr(905, "This function will not process selected blocks because a "
                                                      "G90 or G91 is present."),
                                      platform::Icon::Error});
        return;
    }
    AxisPosition p;
    // The text above the selection, its last line end left out.
    const std::string_view above = adjust::FinishedText(std::string_view(text).substr(0, from));
    const bool proposed =
        ProposeAbsIncPosition(first > 0 ? above : std::string_view(), txtDass->value(), child_->WordContext(), p,
                              progress_);
    if (endProgress)
        endProgress();
    // Without a proposal the fields stay empty and Convert stays off.
    if (!proposed)
        return;
    // Each axis is written with its own number of decimals, then the point becomes the locale's
    // sign: 1.250 shows as 1,250 where the comma is used.
    QLineEdit* fields[] = {txtCurrX, txtCurrY, txtCurrZ};
    for (int k = 0; k < 3; ++k)
        fields[k]->setText(QString::fromStdString(ProposalText(p.value[k], p.decimals[k])).replace('.', LocaleDecimalPoint()));
    cmdOk->setEnabled(true);
}

void TAbsIncL::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt sends a show event each time the window reappears; the flag keeps the placing to the
    // first one.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TAbsIncL::FormShow()
{
    if (dialogPos_ && (*dialogPos_)[0] != kNotPlaced) {
        platform::placeWindow(*this, QPoint((*dialogPos_)[0], (*dialogPos_)[1]));
        if (LangLoaded())
            Translate();
    }
}

void TAbsIncL::Translate()
{
    TranslateControlText(this, 783);
    TranslateControlText(cmdOk, 337);
    TranslateControlText(cmdClose, 300);
    TranslateControlText(optIncToAbs, 637);
    TranslateControlText(optAbsToInc, 636);
    // These two captions belong to Absolute to Incremental, the choice that stands when the dialog
    // opens; optAbsToIncClick swaps in 640 and 641 for the other direction.
    TranslateControlText(cbG9091start, 638);
    TranslateControlText(cbG9091end, 639);
    TranslateControlText(lblDass, 154);
    TranslateControlText(boxOp, 633);
    TranslateControlText(boxOpts, 634);
    TranslateControlText(boxCurrPos, 635);
}

// Close, Escape and the window's own close button all end here, which makes it the one place to
// store the position. It is read before the base class hides the window.
void TAbsIncL::done(int result)
{
    if (dialogPos_)
        *dialogPos_ = platform::framePositionXY(*this);
    QDialog::done(result);
}

void TAbsIncL::cmdCloseClick() { reject(); }

// Listening to one button of the exclusive pair is enough, as it toggles on a change in either
// direction. Only the captions change: the ticks stay, and the same tick then asks for the other G
// code.
void TAbsIncL::optAbsToIncClick()
{
    if (optAbsToInc->isChecked()) {
        cbG9091start->setText(LangTextOrQ(638, QStringLiteral("Insert G91 at start")));
        cbG9091end->setText(LangTextOrQ(639, QStringLiteral("Insert G90 at end")));
    } else {
        cbG9091start->setText(LangTextOrQ(640, QStringLiteral("Insert G90 at start")));
        cbG9091end->setText(LangTextOrQ(641, QStringLiteral("Insert G91 at end")));
    }
}

// All that can turn the request down comes before the first change to the document: a bad number,
// a lost selection, an expression on an axis, a declined save or a stopped run.
void TAbsIncL::cmdOkClick()
{
    if (!child_)
        return;
    AbsIncRequest request;
    request.incrementalToAbsolute = optIncToAbs->isChecked();
    request.insertAtStart = cbG9091start->isChecked();
    request.insertAtEnd = cbG9091end->isChecked();
    const char sep = LocaleDecimalPoint().toLatin1();
    QLineEdit* fields[] = {txtCurrX, txtCurrY, txtCurrZ};
    const char* axes[] = {"X", "Y", "Z"};
    for (int k = 0; k < 3; ++k) {
        const QString text = fields[k]->text().trimmed();
        double v = 0.0;
        // An empty field counts as position 0 and leaves its typedDecimals entry as it was.
        if (!text.isEmpty()) {
            // A number written without a point is taken as it stands.
            const std::optional<double> typed = FieldNumber(text);
            if (!typed) {
                RefuseNumberField(fields[k], child_->host().msgCaption(),
                                  std::string("Current tool position ") + axes[k]);
                return;
            }
            v = *typed;
            const std::string bytes = text.toStdString();
            // The user may have typed the locale's sign or a plain point, so both are counted and
            // the larger wins: 12,50 gives 2 where the comma is the sign.
            request.typedDecimals[k] = std::max(CountDecimals(bytes, sep), CountDecimals(bytes, '.'));
        }
        request.start[k] = v;
    }
    request.assumedDecimals = txtDass->value();
    EditView& view = *child_->text1View;
    EditDocument& doc = *child_->text1Doc;
    int first = 0, last = 0;
    // Read again rather than kept from Setup, because an earlier Convert leaves its new lines
    // selected, and these may be more than before.
    if (!GetSelectionRange(view, first, nullptr, last, nullptr))
        return;
    const std::string lines = doc.TextRange(doc.LineStart(first), doc.LineEnd(last));
    // A variable or an expression on an axis leaves no number to convert
    // from: nothing changes, and the box says where they are.
    if (const std::vector<int> refused = AxisExpressionLines(lines, child_->WordContext()); !refused.empty()) {
        std::string where;
        for (std::size_t k = 0; k < refused.size() && k < 20; ++k)
            where += (k ? ", " : " ") + std::to_string(first + refused[k] + 1);
        if (refused.size() > 20)
            where += ", ...";
        platform::prompter().message({child_->host().msgCaption(),
                                      "These lines hold X, Y or Z words written with a variable or an expression, "
                                      "which cannot be converted; nothing was changed. Line" +
                                          std::string(refused.size() == 1 ? "" : "s") + where + ".",
                                      platform::Icon::Error});
        return;
    }
    RegData& reg = child_->host().regData();
    if ((reg.GetWarnInfo() & kWarnSaveFirst) && !ConfirmSaveBeforeChange(*child_))
        return;
    AbsIncResult result;
    {
        // The inner block ends the wait cursor before any later message box opens.
        WaitCursorScope wait;
        result = ConvertAbsInc(request, lines, child_->WordContext(), progress_);
    }
    if (endProgress)
        endProgress();
    if (result.stopped)
        return;
    // The whole lines, replaced in one undo step, and the new text selected.
    const int top = view.TopLine();
    const long from = doc.LineStart(first);
    doc.BeginUndoAction();
    doc.ReplaceRange(from, doc.LineEnd(last) - from, result.text);
    doc.EndUndoAction();
    int newLast = first;
    for (char c : result.text)
        newLast += c == '\n';
    SelectWholeLines(view, doc, first, newLast);
    // Selecting the new lines may scroll the view; this brings back the line that was on top.
    view.SetTopLine(top);
    if (reg.GetWarnInfo() & kWarnShowResult) {
        std::string message;
        if (result.circle)
            message += LangTextOr(906, "Circle commands were encountered and should be checked.\r\n");
        if (result.dwell)
            message += LangTextOr(907, "G4 commands sometimes use an X word. Verify that G4's are correct.\r\n");
        if (!message.empty())
            platform::prompter().message({child_->host().msgCaption(), message});
    }
}
