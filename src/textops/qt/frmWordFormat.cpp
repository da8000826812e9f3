/*
 * Collects address letters and a number format from the user, previews that format on one typed
 * number, and rewrites the matching words of the active document. The constructor loads the stored
 * format of the owner window, and a successful Start stores it again under the same slot numbers.
 * Options() is the one reading of the boxes and fields, so the preview and the real run format
 * alike. While a run is going, running_ keeps Start disabled, turns a second Start away and stops
 * done() from closing the dialog.
 */
#include "textops/qt/frmWordFormat.h"

#include "textops/ReaderLimits.h"
#include "textops/qt/TextToolRun.h"

#include "editor/DocumentCommands.h"
#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/qt/NumberField.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"
#include "platform/qt/WindowPlacement.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TWordFormat* WordFormat = nullptr;

namespace {

// A single bit of the warning setting, tested with &: a setting of 5 (4 + 1) has it, a setting of
// 3 does not.
constexpr int32_t kWarnSaveFirst = 4;

// The digit of a one-digit field; fallback when it holds none.
int FieldDigit(const QLineEdit* e, int fallback)
{
    // The validator of the digit fields lets an empty text through; toInt then fails and the
    // fallback is returned, while "7" gives 7.
    bool ok = false;
    const int v = e->text().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

// Builds all widgets first and fills in the stored format last. Without an owner the boxes stay
// clear and the digit fields empty, which Options() reads as 3, 4 and 0.
TWordFormat::TWordFormat(TextToolHost& host, TMDIChild* owner) : QDialog(owner), host_(host)
{
    setObjectName(QStringLiteral("WordFormat"));
    setWindowFlag(Qt::Tool);
    setModal(true);
    const bool lang = host_.LangLoaded();
    auto text = [lang](int n, const char* english) {
        return lang ? QString::fromStdString(LangTextOr(n, english)) : QString::fromUtf8(english);
    };
    setWindowTitle(text(113, "Word Format"));
    resize(560, 311);

    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    cmdTry = static_cast<QPushButton*>(named(new QPushButton(text(311, "Try -->"), this), "cmdTry"));
    cmdTry->setAutoDefault(false);
    txtTry = static_cast<QLineEdit*>(named(new QLineEdit(this), "txtTry"));
    // Escaped because a decimal point of "." would otherwise match any character in the pattern
    // below.
    const QString sep = QRegularExpression::escape(QString(LocaleDecimalPoint()));
    txtTry->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]*(") + sep + QStringLiteral(")?[0-9]*")), txtTry));
    lblEqual = static_cast<QLabel*>(named(new QLabel(QStringLiteral("="), this), "lblEqual"));
    lblTry = static_cast<QLabel*>(named(new QLabel(QStringLiteral("1.2340"), this), "lblTry"));
    lblLetters = static_cast<QLabel*>(named(new QLabel(text(176, "Address Letters Affected:"), this), "lblLetters"));

    auto* letters = new QHBoxLayout;
    letters->setSpacing(0);
    // The buttons are stored in alphabetical order because cmdOKClick turns an index back into its
    // letter: index 23 gives 'A' + 23, which is 'X'.
    for (char c = 'A'; c <= 'Z'; ++c) {
        auto* b = new QPushButton(QString(QChar(c)), this);
        b->setObjectName(QStringLiteral("butLetter") + QChar(c));
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setFixedSize(20, 20);
        b->setStyleSheet(QStringLiteral("QPushButton { color: blue; font-weight: bold; }"));
        // The slot writes to cmdOK, which is created further down, so no letter may be checked
        // before that button exists.
        connect(b, &QPushButton::toggled, this, &TWordFormat::butLettersClick);
        letters->addWidget(b);
        letterButtons.push_back(b);
    }
    letters->addStretch();

    auto box = [&](const char* name, int n, const char* caption) {
        return static_cast<QCheckBox*>(named(new QCheckBox(text(n, caption), this), name));
    };
    ckDLead = box("ckDLead", 168, "Suppress Leading Zeros");
    ckDyn = box("ckDyn", 180, "Include Decimal Point");
    ckDTrail = box("ckDTrail", 181, "Suppress Trailing Zeros");
    ckOneAfter = box("ckOneAfter", 182, "At Least 1 Zero After Decimal");
    ckOneBefore = box("ckOneBefore", 183, "At Least 1 Zero Before Decimal");
    ckNoDecIfZero = box("ckNoDecIfZero", 849, "No Decimal on Zero Values (e.g. X1.33 Z0)");
    ckPlus = box("ckPlus", 184, "Include + Sign if Positive");

    auto* fields = new QGridLayout;
    auto digit = [&](const char* name, const char* labelName, int n, const char* caption, QLabel*& label) {
        auto* e = static_cast<QLineEdit*>(named(new QLineEdit(this), name));
        e->setMaxLength(1);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), e));
        e->installEventFilter(this);
        label = static_cast<QLabel*>(named(new QLabel(text(n, caption), this), labelName));
        label->setBuddy(e);
        // The row count grows with each field added, so every call gets a row of its own.
        const int row = fields->rowCount();
        fields->addWidget(label, row, 0);
        fields->addWidget(e, row, 1);
        return e;
    };
    txtIPart = digit("txtIPart", "lblIPart", 177, "Digits Before Decimal:", lblIPart);
    txtDPart = digit("txtDPart", "lblDPart", 178, "Digits After Decimal:", lblDPart);
    txtDAss = digit("txtDAss", "lblDAss", 179, "Decimals Assumed:", lblDAss);

    cmdOK = static_cast<QPushButton*>(named(new QPushButton(text(310, "Start"), this), "cmdOK"));
    cmdOK->setEnabled(false);
    cmdOK->setAutoDefault(false);
    cmdClose = static_cast<QPushButton*>(named(new QPushButton(text(300, "Close"), this), "cmdClose"));
    // Enter presses Close, not Start or Try, since the other buttons have auto-default switched
    // off.
    cmdClose->setDefault(true);

    auto* tryRow = new QHBoxLayout;
    tryRow->addWidget(cmdTry);
    tryRow->addWidget(txtTry);
    tryRow->addWidget(lblEqual);
    tryRow->addWidget(lblTry);
    tryRow->addStretch();
    auto* boxes = new QVBoxLayout;
    for (QCheckBox* b : {ckDLead, ckDyn, ckDTrail, ckOneAfter, ckOneBefore, ckNoDecIfZero, ckPlus})
        boxes->addWidget(b);
    auto* middle = new QHBoxLayout;
    middle->addLayout(boxes);
    middle->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tryRow);
    layout->addWidget(lblLetters);
    layout->addLayout(letters);
    layout->addLayout(middle);
    layout->addLayout(buttons);

    connect(cmdTry, &QPushButton::clicked, this, &TWordFormat::cmdTryClick);
    connect(cmdOK, &QPushButton::clicked, this, &TWordFormat::cmdOKClick);
    connect(cmdClose, &QPushButton::clicked, this, &TWordFormat::cmdCloseClick);

    if (owner) {
        const RegData& reg = owner->host().regData();
        // The position in this array is the slot number in the settings (0 to 5); 6 to 8 are the
        // digit fields and 9 is ckNoDecIfZero. cmdOKClick writes with the same order, so the two
        // must change together, or stored formats come back in the wrong boxes.
        QCheckBox* order[] = {ckDyn, ckDTrail, ckDLead, ckOneBefore, ckOneAfter, ckPlus};
        for (int n = 0; n < 6; ++n)
            order[n]->setChecked(reg.GetFormatInfo(n, owner) != 0);
        ckNoDecIfZero->setChecked(reg.GetFormatInfo(9, owner) != 0);
        txtIPart->setText(QString::number(reg.GetFormatInfo(6, owner)));
        txtDPart->setText(QString::number(reg.GetFormatInfo(7, owner)));
        txtDAss->setText(QString::number(reg.GetFormatInfo(8, owner)));
    }
}

TWordFormat::~TWordFormat()
{
    // Cleared only if it still points here, so that destroying one dialog does not wipe the
    // pointer to another.
    if (WordFormat == this)
        WordFormat = nullptr;
}

textops::WordFormatOptions TWordFormat::Options() const
{
    textops::WordFormatOptions o;
    o.withPoint = ckDyn->isChecked();
    o.suppressTrailing = ckDTrail->isChecked();
    o.suppressLeading = ckDLead->isChecked();
    o.oneBefore = ckOneBefore->isChecked();
    o.oneAfter = ckOneAfter->isChecked();
    o.plus = ckPlus->isChecked();
    o.noDecimalOnZero = ckNoDecIfZero->isChecked();
    o.digitsBefore = FieldDigit(txtIPart, 3);
    o.digitsAfter = FieldDigit(txtDPart, 4);
    o.decimalsAssumed = FieldDigit(txtDAss, 0);
    return o;
}

void TWordFormat::showEvent(QShowEvent* e)
{
    const auto& pos = host_.DialogPos();
    // Only the first coordinate is compared; with this value in it the dialog is not moved. done()
    // writes the position that is read here.
    if (pos[0] != -12345678)
        platform::placeWindow(*this, QPoint(pos[0], pos[1]));
    butLettersClick();
    txtTry->setText(QStringLiteral("1") + LocaleDecimalPoint() + QStringLiteral("234"));
    QDialog::showEvent(e);
    platform::focusFirstField(*this);
}

// Close, Escape and the title bar's close button all end up here, so this one check keeps the
// dialog open during a run, and the position is saved whichever way it closes.
void TWordFormat::done(int result)
{
    if (running_)
        return;
    host_.DialogPos() = platform::framePositionXY(*this);
    QDialog::done(result);
}

bool TWordFormat::eventFilter(QObject* watched, QEvent* e)
{
    // A click in a digit field selects its digit, so the next key replaces it.
    if (e->type() == QEvent::MouseButtonRelease)
        if (auto* field = qobject_cast<QLineEdit*>(watched))
            field->selectAll();
    return QDialog::eventFilter(watched, e);
}

void TWordFormat::butLettersClick()
{
    bool any = false;
    for (QPushButton* b : letterButtons)
        any = any || b->isChecked();
    // Start needs at least one letter pressed and no run in progress.
    cmdOK->setEnabled(any && !running_);
}

void TWordFormat::cmdTryClick()
{
    const textops::WordFormatOptions o = Options();
    QString t = txtTry->text().trimmed();
    const bool point = t.contains(LocaleDecimalPoint());
    t.replace(LocaleDecimalPoint(), QChar('.'));
    bool ok = false;
    double value = t.toDouble(&ok);
    // The validator also accepts an empty text, a lone "-" or a lone decimal point, none of which
    // is a number.
    if (!ok) {
        RefuseNumberField(txtTry, host_.MsgCaption(), "The number to try");
        return;
    }
    // Zero compares equal whatever its sign, so the sign is taken from the text: "-0" is formatted
    // as kNegativeZero, "0" as plain zero.
    if (value == 0.0 && t.startsWith(QChar('-')))
        value = textops::kNegativeZero;
    const std::string shown = textops::FormatWordNumber(value, textops::BuildWordFormat(o), point, o);
    lblTry->setText(QString::fromStdString(shown));
}

void TWordFormat::cmdOKClick()
{
    // A QPointer, because the document window may be destroyed while the run is going; it then
    // turns null.
    QPointer<TMDIChild> child = host_.ActiveChild();
    if (!child || running_ || child->text1Doc->ReadOnly())
        return;
    RegData& reg = child->host().regData();
    if ((reg.GetWarnInfo() & kWarnSaveFirst) && !ConfirmSaveBeforeChange(*child))
        return;

    WaitCursorScope wait;
    EditView& view = *child->text1View;
    // Only the top line is remembered. The caret is not: it is moved to the start of that line.
    const int top = view.TopLine();
    std::string letters;
    for (size_t i = 0; i < letterButtons.size(); ++i)
        if (letterButtons[i]->isChecked())
            letters.push_back(static_cast<char>('A' + i));
    const textops::WordFormatOptions o = Options();

    view.SuspendRepaint();
    SetCaretPos(view, top, 0);
    EditDocument& doc = *child->text1Doc;
    const std::string text = doc.Text();
    textops::FormatResult result;
    {
        // Set before the run starts and cleared before butLettersClick() below, which would
        // otherwise leave Start disabled.
        running_ = true;
        cmdOK->setEnabled(false);
        cmdClose->setEnabled(false);
        CloseBlocker blocker(child);
        result = textops::FormatWords(text, child->WordContext(), letters, o, host_.Progress());
        host_.EndProgress();
        running_ = false;
        cmdClose->setEnabled(true);
        butLettersClick();
    }
    // With the window gone, view and doc refer to destroyed objects, so not even the repaint may
    // be resumed.
    if (!child)
        return;
    // A stopped run or a failed replacement leaves the stored format alone. Text that comes out
    // unchanged skips the replacement, and with it an empty undo step, but still counts as success
    // and stores the format.
    if (!result.stopped && (result.text == text || ReplaceThroughWorkFile(doc, 0, doc.Length(), result.text, host_))) {
        view.SetTopLine(top);
        QCheckBox* order[] = {ckDyn, ckDTrail, ckDLead, ckOneBefore, ckOneAfter, ckPlus};
        for (int n = 0; n < 6; ++n)
            reg.SetFormatInfo(n, order[n]->isChecked() ? 1 : 0, child);
        // Taken from the options, not from the fields, so an empty field is stored as the number
        // the run used, for example 4 digits after the point.
        reg.SetFormatInfo(6, o.digitsBefore, child);
        reg.SetFormatInfo(7, o.digitsAfter, child);
        reg.SetFormatInfo(8, o.decimalsAssumed, child);
        reg.SetFormatInfo(9, o.noDecimalOnZero ? 1 : 0, child);
        if (!result.pastLimit.empty())
            platform::prompter().message({host_.MsgCaption(), textops::PastReaderLimitMessage(result.pastLimit),
                                          platform::Icon::Warning});
    }
    // Reached after success, stop and failure alike, so the repaint suspended above is resumed in
    // each case.
    view.SetTopLine(top);
    view.ResumeRepaint();
}

void TWordFormat::cmdCloseClick()
{
    // Goes through done(), which saves the position.
    accept();
}
