/*
 * Lets the user choose how an edit window's text is printed, then prints it or opens a preview.
 * The constructor builds the controls, and the first show event fills them from the settings and
 * the list of printers. Print and Preview both pass through the margin check and then store the
 * choices, so the settings are up to date before either goes on. Properties and Print share one
 * loaded printer object, which is replaced when another list entry is used. The list holds the
 * system's printers first and the PDF entry last, and several methods rely on that order.
 */
#include "app/qt/frmSelPrinter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cmath>

#include "app/PrintPage.h"
#include "app/frmBase.h"
#include "app/qt/frmPPreview.h"
#include "editor/frmChild.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "platform/qt/PrintDialog.h"
#include "platform/qt/Printers.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"
#include "platform/qt/WindowPlacement.h"

// The constructor leaves this pointer alone; the destructor clears it if it points at the dialog
// being destroyed.
TSelPrinter* TSelPrinter::SelPrinter = nullptr;
// List index that devMode was loaded for. It means something only while devMode is set, because a
// failed load leaves the old number here.
int TSelPrinter::devModePrinterIndex = -1;

namespace {

QLineEdit* YellowEdit(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: #ffffe0; }"));
    return e;
}

} // namespace

// child may be null: FormShow then only places the window, and cmdOKClick does nothing.
TSelPrinter::TSelPrinter(TMainForm& frame, TMDIChild* child, RegData& settings)
    : QDialog(&frame), frame_(frame), child_(child), settings_(settings)
{
    SetTraceCode(13001);
    setObjectName(QStringLiteral("SelPrinter"));
    setWindowTitle(QStringLiteral("Print Options"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Radio buttons with the same parent exclude one another, so passing the group box as parent
    // makes each group a separate choice.
    auto radio = [](const char* name, const char* text, QWidget* parent) {
        auto* r = new QRadioButton(QString::fromLatin1(text), parent);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    auto check = [](const char* name, const char* text, QWidget* parent) {
        auto* c = new QCheckBox(QString::fromLatin1(text), parent);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // With autoDefault off, a button does not become the dialog's default by taking the focus,
        // so Print, marked below, stays the default.
        b->setAutoDefault(false);
        return b;
    };

    GroupBox3 = new QGroupBox(QStringLiteral("Page Headings"), this);
    txtHeading = YellowEdit(GroupBox3);
    txtHeading->setObjectName(QStringLiteral("txtHeading"));
    cbPageNumbers = check("cbPageNumbers", "Include Page Numbers", GroupBox3);
    cbDateTime = check("cbDateTime", "Include Date and Time", GroupBox3);
    cbPageNumbers->setChecked(true);
    cbDateTime->setChecked(true);
    auto* g3 = new QVBoxLayout(GroupBox3);
    g3->addWidget(txtHeading);
    g3->addWidget(cbPageNumbers);
    g3->addWidget(cbDateTime);

    GroupBox2 = new QGroupBox(QStringLiteral("Orientation"), this);
    optPortrait = radio("optPortrait", "Portrait", GroupBox2);
    optLandscape = radio("optLandscape", "Landscape", GroupBox2);
    optPortrait->setChecked(true);
    auto* g2 = new QVBoxLayout(GroupBox2);
    g2->addWidget(optPortrait);
    g2->addWidget(optLandscape);

    GroupBox1 = new QGroupBox(QStringLiteral("Options"), this);
    optAll = radio("optAll", "Print All", GroupBox1);
    optSelected = radio("optSelected", "Print Selected Blocks", GroupBox1);
    optPages = radio("optPages", "Pages (e.g. 1,3,5-8,13-):", GroupBox1);
    optAll->setChecked(true);
    txtPages = new QLineEdit(GroupBox1);
    txtPages->setObjectName(QStringLiteral("txtPages"));
    txtPages->setEnabled(false);
    // This limits the characters only, not the form of the list. Whether the items name real pages
    // is checked in cmdOKClick, once the page count is known.
    txtPages->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,\\- ]*")), txtPages));
    optBreakOnToolChg = check("optBreakOnToolChg", "Tool Change Starts New Page", GroupBox1);
    optBreakOnOword = check("optBreakOnOword", "O-Word Starts New Page", GroupBox1);
    optNumberLines = check("optNumberLines", "Include Line Numbers", GroupBox1);
    auto* g1 = new QVBoxLayout(GroupBox1);
    for (QWidget* w : {static_cast<QWidget*>(optAll), static_cast<QWidget*>(optSelected), static_cast<QWidget*>(optPages),
                       static_cast<QWidget*>(txtPages), static_cast<QWidget*>(optBreakOnToolChg),
                       static_cast<QWidget*>(optBreakOnOword), static_cast<QWidget*>(optNumberLines)})
        g1->addWidget(w);

    GroupBox5 = new QGroupBox(QStringLiteral("Printer Font"), this);
    optEditorFont = radio("optEditorFont", "Use Editor Font", GroupBox5);
    optAssignedFont = radio("optAssignedFont", "Use Assigned Font", GroupBox5);
    optEditorFont->setChecked(true);
    cmdAssignFont = new QPushButton(QStringLiteral("Assign Font"), GroupBox5);
    cmdAssignFont->setObjectName(QStringLiteral("cmdAssignFont"));
    cmdAssignFont->setAutoDefault(false);
    lblLeftMargin = new QLabel(QStringLiteral("Left Margin (Inches):"), GroupBox5);
    txtLeftMargin = new QLineEdit(QStringLiteral(".2"), GroupBox5);
    txtLeftMargin->setObjectName(QStringLiteral("txtLeftMargin"));
    // Escaped because it goes inside a regular expression. With a comma as separator the field
    // takes digits, period and comma, so both 0.2 and 0,2 can be typed.
    const QString sep = QRegularExpression::escape(QString(QChar(UserDecimalSeparator())));
    txtLeftMargin->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.%1]*").arg(sep)), txtLeftMargin));
    auto* g5 = new QGridLayout(GroupBox5);
    g5->addWidget(optEditorFont, 0, 0);
    g5->addWidget(optAssignedFont, 1, 0);
    g5->addWidget(cmdAssignFont, 1, 1);
    g5->addWidget(lblLeftMargin, 2, 0);
    g5->addWidget(txtLeftMargin, 2, 1);

    GroupBox6 = new QGroupBox(QStringLiteral("Highlighting Options"), this);
    optPHighlightNone = radio("optPHighlightNone", "None", GroupBox6);
    optPHighlightColor = radio("optPHighlightColor", "Use Editor Colors", GroupBox6);
    optPHighlightBold = radio("optPHighlightBold", "Grayscale", GroupBox6);
    optPHighlightNone->setChecked(true);
    auto* g6 = new QVBoxLayout(GroupBox6);
    g6->addWidget(optPHighlightNone);
    g6->addWidget(optPHighlightColor);
    g6->addWidget(optPHighlightBold);

    GroupBox4 = new QGroupBox(QStringLiteral("Printer"), this);
    listPrinter = new QComboBox(GroupBox4);
    listPrinter->setObjectName(QStringLiteral("listPrinter"));
    listPrinter->setStyleSheet(QStringLiteral("QComboBox { background: #ffffe0; }"));
    cmdDProperties = new QPushButton(QStringLiteral("Properties"), GroupBox4);
    cmdDProperties->setObjectName(QStringLiteral("cmdDProperties"));
    cmdDProperties->setAutoDefault(false);
    auto* g4 = new QHBoxLayout(GroupBox4);
    g4->addWidget(listPrinter, 1);
    g4->addWidget(cmdDProperties);

    cmdPPreview = button("cmdPPreview", "Preview");
    cmdCancel = button("cmdCancel", "Close");
    cmdOK = button("cmdOK", "Print");
    cmdOK->setDefault(true);
    QFont bold = cmdOK->font();
    bold.setBold(true);
    cmdOK->setFont(bold);

    auto* grid = new QGridLayout(this);
    grid->addWidget(GroupBox3, 0, 0, 1, 2);
    grid->addWidget(GroupBox2, 1, 0);
    grid->addWidget(GroupBox6, 1, 1);
    grid->addWidget(GroupBox1, 2, 0);
    grid->addWidget(GroupBox5, 2, 1);
    grid->addWidget(GroupBox4, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdPPreview);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOK);
    grid->addLayout(buttons, 4, 0, 1, 2);
    resize(571, 475);

    connect(cmdOK, &QPushButton::clicked, this, &TSelPrinter::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TSelPrinter::cmdCancelClick);
    connect(cmdPPreview, &QPushButton::clicked, this, &TSelPrinter::cmdPPreviewClick);
    connect(cmdDProperties, &QPushButton::clicked, this, &TSelPrinter::cmdDPropertiesClick);
    connect(cmdAssignFont, &QPushButton::clicked, this, &TSelPrinter::cmdAssignFontClick);
    // One change of choice toggles two buttons, the old one off and the new one on. Acting only on
    // the "on" signal runs optPagesClick once, after the choice is settled. The connection comes
    // after the defaults are set, so building the dialog does not trigger it.
    for (QRadioButton* r : {optAll, optSelected, optPages})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                optPagesClick();
        });

    if (frame_.langLoaded)
        Translate();
    if (settings_.GetPrintAssignedFont())
        optAssignedFont->setChecked(true);
    // Replaces the .2 set above, even with an empty text; MarginCheck later turns an empty field
    // into 0.
    txtLeftMargin->setText(QString::fromStdString(settings_.GetLeftMargin()));
}

TSelPrinter::~TSelPrinter()
{
    // The test keeps an older dialog from clearing the pointer when it already refers to another
    // one.
    if (SelPrinter == this)
        SelPrinter = nullptr;
}

// Pairs each control with the number of its text. A number without a loaded text is skipped, so
// that control keeps its English wording.
void TSelPrinter::Translate()
{
    const std::pair<QWidget*, int> texts[] = {
        {GroupBox3, 249}, {cbPageNumbers, 250}, {cbDateTime, 251}, {GroupBox2, 252}, {optPortrait, 253},
        {optLandscape, 254}, {optAll, 255}, {optSelected, 256}, {GroupBox1, 257}, {GroupBox4, 258},
        {optPHighlightNone, 280}, {GroupBox5, 293}, {optEditorFont, 294}, {optAssignedFont, 295},
        {lblLeftMargin, 296}, {cmdOK, 306}, {cmdPPreview, 317}, {cmdDProperties, 318}, {optPages, 324},
        {cmdCancel, 326}, {cmdAssignFont, 331}, {optBreakOnToolChg, 518}, {optBreakOnOword, 519},
        {optNumberLines, 520}, {GroupBox6, 684}, {optPHighlightColor, 685}, {optPHighlightBold, 686}};
    if (HasLangText(104))
        setWindowTitle(platform::fromUtf8(GetLangText(104)));
    for (const auto& [w, n] : texts) {
        if (!HasLangText(n))
            continue;
        const QString t = platform::fromUtf8(GetLangText(n));
        // Group boxes have a title instead of a text, and buttons and labels share no base class
        // with setText, hence the three casts. Radio buttons, check boxes and push buttons all
        // take the second branch.
        if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(t);
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(t);
        else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(t);
    }
}

void TSelPrinter::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window can get more than one show event, for instance after being hidden. Running FormShow
    // again would overwrite what the user has entered since.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// Drops the loaded printer together with any changes made through Properties; the next LoadDevMode
// starts from a fresh one.
void TSelPrinter::closeEvent(QCloseEvent* e)
{
    devMode.reset();
    QDialog::closeEvent(e);
}

// Fills the controls from the settings and the edit window. The printer list must be complete
// before LoadDevMode runs at the end, since that finds the PDF entry by its position.
void TSelPrinter::FormShow()
{
    // The value -12345678 in the first coordinate means there is no position to restore, and the
    // window is not moved.
    if (frame_.dialogPos[0] != -12345678)
        platform::placeWindow(*this, QPoint(frame_.dialogPos[0], frame_.dialogPos[1]));
    if (!child_)
        return;
    const std::vector<std::string> names = platform::printers().Names();
    listPrinter->clear();
    for (const std::string& n : names)
        listPrinter->addItem(platform::fromUtf8(n));
    // Must stay the last entry: PdfFileIndex depends on it. With three printers at 0 to 2, the PDF
    // entry is 3, which is also the value of count below.
    listPrinter->addItem(QStringLiteral("PDF file"));
    const int count = static_cast<int>(names.size());
    // The printer chosen last: by name while it is listed, else by its index.
    int index = -1;
    const std::string& name = settings_.GetCPrinterName();
    if (!name.empty()) {
        if (name == "PDF file")
            index = count;
        for (int i = 0; i < count && index < 0; ++i)
            if (names[static_cast<size_t>(i)] == name)
                index = i;
    }
    // An index can point at a different printer once printers are added or removed, so it is used
    // only when the name was not found. The upper bound includes count because that is the PDF
    // entry: with three printers, 3 is accepted and 4 is ignored.
    const int stored = settings_.GetCPrinter();
    if (index < 0 && stored != -1 && stored >= 0 && stored <= count)
        index = stored;
    if (index < 0)
        index = platform::printers().DefaultIndex();
    // With no default printer either, the PDF entry is taken, so the list always ends up with a
    // valid selection.
    if (index < 0)
        index = count;
    listPrinter->setCurrentIndex(index);

    if (!child_->IsUntitled())
        txtHeading->setText(QFile::decodeName(QByteArray::fromStdString(child_->fileName)));
    // Without a selection the option is disabled and Print All stays checked; with one, printing
    // the selection becomes the proposed choice.
    const bool selection = child_->text1View->HasSelection();
    optSelected->setEnabled(selection);
    if (selection)
        optSelected->setChecked(true);
    // Reads back the bits that OptionBits puts together. If neither highlighting bit is set, the
    // constructor's choice of None stands; if both are set, colours win.
    const int bits = settings_.GetPrtMiscOpt();
    (bits & print::kLandscape ? optLandscape : optPortrait)->setChecked(true);
    cbPageNumbers->setChecked(bits & print::kPageNumbers);
    cbDateTime->setChecked(bits & print::kDateTime);
    if (bits & print::kEditorColours)
        optPHighlightColor->setChecked(true);
    else if (bits & print::kGrayscale)
        optPHighlightBold->setChecked(true);
    optBreakOnToolChg->setChecked(bits & print::kBreakOnToolChange);
    optBreakOnOword->setChecked(bits & print::kBreakOnProgramStart);
    optNumberLines->setChecked(bits & print::kLineNumbers);
    // Loading the printer now reports an unusable one as soon as the dialog opens. The result is
    // ignored because Print and Properties try again.
    LoadDevMode(listPrinter->currentIndex());
    SetTraceCode(13006);
}

// Meaningful once FormShow has filled the list; an empty list gives -1.
int TSelPrinter::PdfFileIndex() const
{
    return listPrinter->count() - 1;
}

void TSelPrinter::Fail(const std::string& text) const
{
    platform::prompter().message({frame_.msgCaption, text, platform::Icon::Error, platform::Buttons::Ok, 0});
}

// Makes devMode a printer for this list entry and returns whether that worked. A printer already
// loaded for the same entry is kept, which is how changes made in Properties reach the print job;
// choosing another entry and loading it discards them.
bool TSelPrinter::LoadDevMode(int index)
{
    SetTraceCode(13013);
    if (devMode && index == devModePrinterIndex)
        return true;
    // Cleared before the attempt, so after a failure devMode is null and the next call tries
    // again, even for the same index.
    devMode.reset();
    SetTraceCode(13014);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (index == PdfFileIndex()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
    } else if (!platform::printers().Select(*printer, index)) {
        Fail("The printer \"" + platform::toUtf8(listPrinter->itemText(index)) + "\" cannot be opened.");
        return false;
    }
    devMode = std::move(printer);
    devModePrinterIndex = index;
    SetTraceCode(13015);
    return true;
}

// Makes a temporary printer for measuring, so that devMode is neither loaded nor altered by a
// margin check. Returns null without a message if the printer cannot be selected.
std::unique_ptr<QPrinter> TSelPrinter::MetricsPrinter(int index) const
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (index == PdfFileIndex())
        printer->setOutputFormat(QPrinter::PdfFormat);
    else if (!platform::printers().Select(*printer, index))
        return nullptr;
    printer->setPageOrientation(optLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    return printer;
}

// The result is both stored in the settings and handed to PrintPages. A bit added here must also
// be read in FormShow, or the choice is lost the next time the dialog opens.
int TSelPrinter::OptionBits() const
{
    int bits = 0;
    if (optLandscape->isChecked()) bits |= print::kLandscape;
    if (cbPageNumbers->isChecked()) bits |= print::kPageNumbers;
    if (cbDateTime->isChecked()) bits |= print::kDateTime;
    if (optPHighlightColor->isChecked()) bits |= print::kEditorColours;
    if (optPHighlightBold->isChecked()) bits |= print::kGrayscale;
    if (optBreakOnToolChg->isChecked()) bits |= print::kBreakOnToolChange;
    if (optBreakOnOword->isChecked()) bits |= print::kBreakOnProgramStart;
    if (optNumberLines->isChecked()) bits |= print::kLineNumbers;
    return bits;
}

// Paginate takes its own set of flags, so the two break options are translated here instead of
// reusing OptionBits.
int TSelPrinter::BreakKinds() const
{
    return (optBreakOnToolChg->isChecked() ? print::kBreakToolChange : 0) |
           (optBreakOnOword->isChecked() ? print::kBreakProgramStart : 0);
}

// Gives the zero-based first and last line to print and their number. The default is the whole
// text: 120 lines give 0, 119 and 120, and an empty text gives 0, -1 and 0. The selection is used
// only if its option is checked and a range can be read from the view.
void TSelPrinter::LineRange(const PrintSource& source, int& first, int& last, int& count) const
{
    first = 0;
    count = source.lineCount;
    last = count - 1;
    int line = 0, line2 = 0;
    if (optSelected->isChecked() && GetSelectionRange(*child_->text1View, line, nullptr, line2, nullptr)) {
        first = std::min(line, line2);
        last = std::max(line, line2);
        source.PrintedRange(first, last);
        // Counted after PrintedRange, which works on both ends. If last falls below first, the
        // count is held at 0 instead of going negative.
        count = std::max(0, last - first + 1);
    }
}

// Runs when any of the three range options is switched on, so it also disables the page field when
// Pages is left.
void TSelPrinter::optPagesClick()
{
    txtPages->setEnabled(optPages->isChecked());
    if (optPages->isChecked())
        txtPages->setFocus();
}

// Returns true if printing or previewing may go on. It runs before StoreChoices, so a refused
// margin is not saved.
bool TSelPrinter::MarginCheck()
{
    // The 0 is written into the field itself because StoreChoices saves the field's text.
    if (txtLeftMargin->text().trimmed().isEmpty()) {
        txtLeftMargin->setText(QStringLiteral("0"));
        return true;
    }
    const std::optional<double> margin = print::ParseMargin(txtLeftMargin->text().toStdString(), UserDecimalSeparator());
    // No message here; the focus moving back to the field is the only sign.
    if (!margin) {
        txtLeftMargin->setFocus();
        return false;
    }
    // The margin must leave room on the page for a character of the chosen font.
    const std::unique_ptr<QPrinter> printer = child_ ? MetricsPrinter(listPrinter->currentIndex()) : nullptr;
    if (!printer)
        return true; // printing says why the printer cannot be used
    // Only the font and the left and right edges are used below, so grayscale is off and the
    // colour scheme is left at its defaults.
    const PageSetup setup = SetUpPage(*printer, ChosenPrintFont(*child_, settings_, optAssignedFont->isChecked()),
                                      false, print::ColourScheme{}, *margin, false);
    // W serves as a wide character. It is measured for the printer, not the screen, so that its
    // width is in the same units as the page edges.
    const int character = QFontMetrics(setup.normal, printer.get()).horizontalAdvance(QLatin1Char('W'));
    if (setup.left + character <= setup.right)
        return true;
    // Converts the largest possible left edge to inches, rounded down to a tenth so the advised
    // figure does not exceed the room. With a right edge of 5000, a character 100 wide and 600
    // dots per inch, 4900 * 10 / 600 is 81.67, which gives 8.1. A negative result becomes 0.
    const double most = std::max(0.0, std::floor((setup.right - character) * 10.0 / printer->logicalDpiX()) / 10.0);
    const QLocale locale;
    Fail("A left margin of " + platform::toUtf8(txtLeftMargin->text().trimmed()) +
         " inches leaves no room for the text on this page: at most " +
         platform::toUtf8(locale.toString(most, 'f', 1)) + " inches fits.");
    txtLeftMargin->setFocus();
    return false;
}

// The heading, the page list and the choice between all, selection and pages are not saved; they
// apply to this dialog only.
void TSelPrinter::StoreChoices()
{
    settings_.SetPrintAssignedFont(optAssignedFont->isChecked());
    settings_.SetLeftMargin(txtLeftMargin->text().toStdString());
    settings_.SetPrtMiscOpt(OptionBits());
    SetTraceCode(13003);
    SetTraceStep(OptionBits());
    // Index and name are both kept, because FormShow looks for the name first and falls back on
    // the index.
    settings_.SetCPrinter(listPrinter->currentIndex());
    settings_.SetCPrinterName(platform::toUtf8(listPrinter->currentText()));
}

// Checks and stores the choices, lays out the pages, thins them by the page list and then prints.
// Each early return leaves the dialog open so the user can correct something and try again; it
// closes only after a finished job.
void TSelPrinter::cmdOKClick()
{
    SetTraceCode(13002);
    if (!child_)
        return;
    // Stored ahead of the margin check, so the font choice is kept even if the margin is refused.
    settings_.SetPrintAssignedFont(optAssignedFont->isChecked());
    if (!MarginCheck())
        return;
    StoreChoices();
    SetTraceCode(13012);
    const int index = listPrinter->currentIndex();
    if (!LoadDevMode(index))
        return;
    QPrinter& printer = *devMode;
    // Set for every job, because LoadDevMode may return a printer that still has the orientation
    // of an earlier one.
    printer.setPageOrientation(optLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(txtHeading->text());
    SetTraceCode(13007);
    const print::Heading heading = JobHeading(platform::toUtf8(txtHeading->text()), cbDateTime->isChecked());
    SetTraceCode(13008);
    const PrintSource source = MakePrintSource(*child_, settings_, frame_.aptCommentWords);
    // The margin is read back from the settings that StoreChoices has just written, so it is the
    // text MarginCheck accepted.
    const PageSetup setup =
        SetUpPage(printer, ChosenPrintFont(*child_, settings_, optAssignedFont->isChecked()),
                  optPHighlightBold->isChecked(), source.scheme,
                  print::ParseMargin(settings_.GetLeftMargin(), UserDecimalSeparator()).value_or(0), false);
    SetTraceCode(13009);
    SetTraceStep(setup.lineHeight);
    if (setup.linesPerPage < 1) {
        Fail("Not one line of this font fits on the page: choose a smaller font.");
        return;
    }
    int first = 0, last = 0, rangeLines = 0;
    LineRange(source, first, last, rangeLines);
    // The whole range is split into pages before the list is applied, so the list refers to page
    // numbers of the complete job and a page keeps its number when others are dropped.
    std::vector<print::Page> pages =
        print::Paginate(source.lineAt, source.colouring.words, first, last, setup.linesPerPage, BreakKinds());
    const std::string list = txtPages->text().toStdString();
    // Pages chosen with an empty field prints everything.
    if (optPages->isChecked() && !list.empty()) {
        const int pageCount = static_cast<int>(pages.size());
        // One item that matches no page stops the whole job instead of being skipped. For an item
        // 9 in a job of four pages, the message says that the document has 4 pages (1-4).
        if (const std::optional<std::string> item = print::ItemNamingNoPage(list, pageCount)) {
            Fail("The page list item \"" + *item + "\" names no page of the document, which has " +
                 (pageCount == 1 ? std::string("1 page") : std::to_string(pageCount) + " pages (1-" +
                                                                std::to_string(pageCount) + ")") +
                 ": nothing was printed.");
            txtPages->setFocus();
            return;
        }
        std::erase_if(pages, [&](const print::Page& p) { return !print::IsPageSelected(p.number, list); });
    }
    if (pages.empty()) {
        Fail("The page list names no page of the document: nothing was printed.");
        return;
    }
    // Asked once the choices are known to print something.
    if (index == PdfFileIndex()) {
        platform::FileRequest req;
        req.title = "Print to PDF File";
        req.filter = "PDF Files (*.pdf)|*.pdf";
        req.defaultExt = "pdf";
        const platform::FileResult chosen = platform::prompter().saveFile(req);
        if (!chosen.accepted)
            return;
        // This stays on the shared printer, but each PDF job asks again and replaces it.
        printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(chosen.file())));
    }
    QProgressDialog progress(QStringLiteral("Printing..."), QStringLiteral("Cancel"), 0,
                             static_cast<int>(pages.size()), this);
    progress.setObjectName(QStringLiteral("printProgress"));
    progress.setWindowModality(Qt::WindowModal);
    // Jobs expected to finish within half a second do not show the progress window.
    progress.setMinimumDuration(500);
    WaitCursorScope wait;
    const PrintOutcome outcome =
        PrintPages(printer, source, setup, OptionBits(), pages, heading, rangeLines, [&progress](int done, int) {
            progress.setValue(done);
            // Printing runs on the thread that also serves the windows. Handling events between
            // calls is what lets the progress window repaint and a click on Cancel arrive; without
            // it wasCanceled would not see the click in time. Returning false tells PrintPages to
            // stop.
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
    SetTraceCode(13011);
    // Tested before cancellation, so an error is reported even if the job was also cancelled. A
    // plain cancel ends without a message.
    if (!outcome.error.empty()) {
        Fail(outcome.error);
        return;
    }
    if (outcome.cancelled)
        return;
    accept();
}

void TSelPrinter::cmdCancelClick()
{
    reject();
}

// Applies the same margin check and stores the choices before the preview is created, so the
// settings already match the dialog while it is open.
void TSelPrinter::cmdPPreviewClick()
{
    settings_.SetPrintAssignedFont(optAssignedFont->isChecked());
    if (!MarginCheck())
        return;
    StoreChoices();
    TPPreview preview(this);
    // Points at a local object, so it is valid only while exec runs and must be cleared before
    // this method returns.
    TPPreview::PPreview = &preview;
    preview.exec();
    TPPreview::PPreview = nullptr;
}

// Edits the loaded printer in place. The changes stay in devMode and are used by Print as long as
// the same list entry is chosen.
void TSelPrinter::cmdDPropertiesClick()
{
    const int index = listPrinter->currentIndex();
    if (!LoadDevMode(index))
        return;
    // The orientation travels both ways: the dialog's choice is put into the printer first, and
    // whatever the printer holds afterwards is copied back to the radio buttons. If it was not
    // changed there, the buttons stay as they were.
    devMode->setPageOrientation(optLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    platform::PrintRequest req;
    req.title = platform::toUtf8(listPrinter->currentText());
    req.pageSetup = true;
    platform::choosePrinter(*devMode, req);
    (devMode->pageLayout().orientation() == QPageLayout::Landscape ? optLandscape : optPortrait)->setChecked(true);
}

// Changes only the stored font. It does not switch the dialog to Use Assigned Font; that remains a
// separate choice.
void TSelPrinter::cmdAssignFontClick()
{
    SetTraceCode(13004);
    platform::FontRequest req;
    req.title = "Font";
    req.family = settings_.GetPrintFontName();
    req.pointSize = settings_.GetPrintFontSize();
    const int style = settings_.GetPrintFontStyle();
    // Stored style: 0 is plain, 1 bold, 2 italic and 3 both. The same numbers are put together
    // again when the choice is saved below.
    req.bold = style == 1 || style == 3;
    req.italic = style == 2 || style == 3;
    const platform::FontResult f = platform::prompter().chooseFont(req);
    if (!f.accepted)
        return;
    settings_.SetPrintFontName(f.family);
    // The setting holds whole points, so the size is rounded to the nearest one with halves going
    // up: 10.4 becomes 10 and 10.5 becomes 11.
    settings_.SetPrintFontSize(static_cast<int>(std::floor(f.pointSize + 0.5)));
    settings_.SetPrintFontStyle((f.bold ? 1 : 0) | (f.italic ? 2 : 0));
    SetTraceCode(13005);
}
