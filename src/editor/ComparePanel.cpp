/*
 * Builds the panel's check boxes, buttons, tolerance field and progress bar, and converts six of
 * the boxes to and from one integer. The constructor creates each control as a child of the panel,
 * so Qt deletes them with it, and then places them in a three-row grid. One table pairs boxes with
 * bits and both directions of the conversion walk it, so they cannot drift apart. The English
 * captions set at construction stand until Translate is called, and an event filter screens what
 * is typed into the tolerance field.
 */
#include "editor/ComparePanel.h"

#include "platform/LangText.h"
#include "platform/qt/NumberField.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

namespace {

QCheckBox* Box(QWidget* parent, const char* name, const char* caption)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // hint is dereferenced, so it must not be null; an empty string means no tooltip.
    if (*hint)
        button->setToolTip(QString::fromUtf8(hint));
    // With auto-default on, Enter inside a QDialog could press one of these buttons.
    button->setAutoDefault(false);
    return button;
}

// Holds a pointer to member rather than to a widget, so one constant table serves every panel
// instance.
struct OptionBit {
    QCheckBox* ComparePanel::*box;
    int bit;
};

// The first four bits have the same values as the kCompare flags in CompareText.h and must stay in
// step with them. 0x80 is taken there by kCompareConversational, so no box may use it.
// cbToleranceYN has no entry, so neither conversion reads or changes it.
constexpr OptionBit kOptionBits[] = {
    {&ComparePanel::cbIgnoreComments, 0x1}, {&ComparePanel::cbIgnoreBlanks, 0x2},
    {&ComparePanel::cbIgnoreSeq, 0x4},      {&ComparePanel::cbNumericComp, 0x8},
    {&ComparePanel::cbLockBars, 0x10},      {&ComparePanel::cbShowCompLineNumbers, 0x20},
};

} // namespace

ComparePanel::ComparePanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panCControls"));
    cbIgnoreSeq = Box(this, "cbIgnoreSeq", "Ignore sequence numbers");
    cbIgnoreBlanks = Box(this, "cbIgnoreBlanks", "Ignore blanks");
    cbIgnoreComments = Box(this, "cbIgnoreComments", "Ignore comments");
    cbNumericComp = Box(this, "cbNumericComp", "Ignore numeric format differences");
    cbToleranceYN = Box(this, "cbToleranceYN", "Consider equal if within");
    cbLockBars = Box(this, "cbLockBars", "Lock scrollbars");
    cbShowCompLineNumbers = Box(this, "cbShowCompLineNumbers", "Show line numbers");
    // With these two checked, a new panel's OptionBits returns 0x10 | 0x20 = 0x30.
    cbLockBars->setChecked(true);
    cbShowCompLineNumbers->setChecked(true);
    // The starting text uses the locale's separator, for example "0,0" where that is a comma.
    txtToler = new QLineEdit(QStringLiteral("0") + LocaleDecimalPoint() + QStringLiteral("0"), this);
    txtToler->setObjectName(QStringLiteral("txtToler"));
    txtToler->setMaximumWidth(80);
    // Routes the field's events through eventFilter below before the field sees them.
    txtToler->installEventFilter(this);
    TakeDecimalPointKey(*txtToler);

    cmdCompare = Button(this, "cmdCompare", "Compare", "");
    cmdFindNext = Button(this, "cmdFindNext", "\u25BC", "Next difference");
    cmdFindPrev = Button(this, "cmdFindPrev", "\u25B2", "Previous difference");
    cmdAllowEdit = Button(this, "cmdAllowEdit", "Editing", "");
    cmdAllowEdit->setCheckable(true);
    cmdFontLarger = Button(this, "cmdFontLarger", "A+", "Larger font");
    cmdFontSmaller = Button(this, "cmdFontSmaller", "A-", "Smaller font");
    cmdClose = Button(this, "cmdClose", "Return", "");
    for (QPushButton* small : {cmdFindNext, cmdFindPrev, cmdFontLarger, cmdFontSmaller})
        small->setMaximumWidth(36);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setRange(0, 100);
    progress->setTextVisible(false);
    progress->setMaximumWidth(120);
    progress->hide();

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    grid->addWidget(cbIgnoreSeq, 0, 0);
    grid->addWidget(cbIgnoreBlanks, 0, 1);
    grid->addWidget(cbIgnoreComments, 0, 2);
    grid->addWidget(cbLockBars, 0, 3);
    grid->addWidget(cbNumericComp, 1, 0);
    auto* tolerance = new QHBoxLayout;
    tolerance->addWidget(cbToleranceYN);
    tolerance->addWidget(txtToler);
    tolerance->addStretch();
    // Row 1, column 1, spanning two columns: check box and field share the cell so that the number
    // follows its caption directly.
    grid->addLayout(tolerance, 1, 1, 1, 2);
    grid->addWidget(cbShowCompLineNumbers, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdCompare);
    buttons->addWidget(cmdFindNext);
    buttons->addWidget(cmdFindPrev);
    buttons->addWidget(cmdAllowEdit);
    buttons->addWidget(cmdFontLarger);
    buttons->addWidget(cmdFontSmaller);
    buttons->addWidget(progress);
    // The stretch takes up the spare width and so pushes cmdClose to the right edge.
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    grid->addLayout(buttons, 2, 0, 1, 4);
}

// Ors together the bits of the checked boxes: with only cbIgnoreSeq and cbNumericComp checked, the
// result is 0x4 | 0x8 = 0xC.
int ComparePanel::OptionBits() const
{
    int bits = 0;
    for (const OptionBit& o : kOptionBits)
        if ((this->*o.box)->isChecked())
            bits |= o.bit;
    return bits;
}

// Clears boxes as well as setting them, and ignores bits that have no table entry. Each box that
// changes emits its toggled signal at once, so a connected slot can run while later boxes still
// hold their old state.
void ComparePanel::SetOptionBits(int bits)
{
    for (const OptionBit& o : kOptionBits)
        (this->*o.box)->setChecked((bits & o.bit) != 0);
}

void ComparePanel::Translate()
{
    // The parameter is generic because both check boxes and push buttons are passed. The fallback
    // texts repeat the constructor's captions, so change both together.
    const auto set = [](auto* control, int number, const char* english) {
        control->setText(QString::fromStdString(LangTextOr(number, english)));
    };
    set(cbIgnoreSeq, 579, "Ignore sequence numbers");
    set(cbIgnoreBlanks, 580, "Ignore blanks");
    set(cbIgnoreComments, 581, "Ignore comments");
    set(cbLockBars, 592, "Lock scrollbars");
    set(cbNumericComp, 583, "Ignore numeric format differences");
    set(cbToleranceYN, 186, "Consider equal if within");
    set(cmdAllowEdit, 347, "Editing");
    set(cmdCompare, 185, "Compare");
    set(cmdClose, 346, "Return");
}

bool ComparePanel::eventFilter(QObject* watched, QEvent* event)
{
    // The tolerance box takes digits, the backspace and the decimal separator only.
    if (watched == txtToler && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys with empty or unprintable text, such as the arrows and backspace, skip the test and
        // reach the field.
        if (text.size() == 1 && text[0].isPrint()) {
            const QChar c = text[0];
            // An explicit range, because QChar::isDigit would also accept the digits of other
            // scripts.
            const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
            // Returning true swallows the key. With a decimal comma, '5' and ',' pass while '.'
            // and '-' are dropped.
            if (!digit && c != QLocale().decimalPoint().front())
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
