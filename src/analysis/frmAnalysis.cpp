/*
 * Shows the analysis of an NC program in a tabbed dialog: file data, minimum and maximum values, a
 * character search, time estimates for 3 axis and 2 axis machines, and the tool list. The
 * constructor builds the widgets, loads the settings into them and runs Analyse, which collects
 * the fields through Inputs, scans or re-reads the program as needed and passes the report to
 * ShowReport. The Recalc buttons and a change of time page start a new pass with the machine type
 * of that page. Clicks on a value or a tool move the editor view to its line, and closing the
 * dialog stores position and settings once.
 */
#include "analysis/frmAnalysis.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "analysis/FileTimes.h"
#include "analysis/NumberText.h"
#include "ncwords/Geometry.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/qt/NumberField.h"
#include "platform/qt/QtText.h"
#include "syntaxedit/ViewHelpers.h"
#include "platform/qt/WindowPlacement.h"

using namespace analysis;

namespace {

// Marks a stored x position as not set yet; showEvent then leaves the placing of the window to Qt.
constexpr int kNeverPlaced = -12345678;

// The analysis works on Windows-1252 strings and the widgets on Unicode. These two convert in each
// direction, so text should cross between them through Q and S.
QString Q(const std::string& s) { return platform::fromCp1252(s); }
std::string S(const QString& s) { return platform::toCp1252(s); }

// A text that is not a whole number from 0 to 9 counts as 0, the empty field included.
int Decimals(const QLineEdit* edit) {
  bool ok = false;
  const int v = edit->text().trimmed().toInt(&ok);
  return ok && v >= 0 && v <= 9 ? v : 0;
}

// The text with its first comma made a point ("2,5" is stored as 2.5).
std::string CommaToPoint(std::string text) {
  // The settings are stored as comma-separated lists, so a decimal comma left in a number would
  // split it into two items and shift those after it.
  const size_t comma = text.find(',');
  if (comma != std::string::npos) text[comma] = '.';
  return text;
}

// An empty item would leave a setting without a value, so the fallback takes its place.
std::string OrDefault(const QLineEdit* edit, const char* fallback) {
  const std::string t = S(edit->text().trimmed());
  return t.empty() ? fallback : t;
}

}  // namespace

// The language file is asked when one is loaded; otherwise the English text given by the caller is
// used.
std::string TAnalysis::T(int number, const char* english) const {
  return ctx_.langLoaded ? LangTextOr(number, english) : std::string(english);
}

// The order matters: LoadSettings writes into widgets that BuildForm makes, and Analyse reads its
// inputs back from those widgets. Whether the program is for turning is known after the first
// pass, so the max RPM override, which concerns turning alone, has to wait for a second one.
TAnalysis::TAnalysis(AnalysisContext context, QWidget* owner) : QDialog(owner), ctx_(std::move(context)) {
  setObjectName(QStringLiteral("Analysis"));
  setWindowTitle(QStringLiteral("General Analysis"));
  BuildForm();
  LoadSettings();
  if (ctx_.langLoaded) Translate();
  Analyse();
  // After a stopped scan there is no report, so a second pass would have nothing to work on.
  if (stopped_) return;
  if (IsLatheEstimate) {
    // The second pass honours the max-RPM override (on the kept read).
    if (optOverrideMaxRPM->isChecked()) {
      if (!ParseMaxRpm()) return;
      maxRpmOverride_ = true;
    } else {
      maxRpmOverride_ = false;
    }
    Analyse();
  }
}

TAnalysis::~TAnalysis() = default;

// Creates the pages and connects their signals. The object names are more than labels: Translate
// looks captions up by them, so a name changed here must be changed there too. Parents own the
// widgets and delete them.
void TAnalysis::BuildForm() {
  setWindowFlag(Qt::Tool);
  auto* top = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  top->addWidget(PageControl1);
  cmdClose = new QPushButton(QStringLiteral("Close"), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  cmdClose->setDefault(true);
  top->addWidget(cmdClose, 0, Qt::AlignRight);
  connect(cmdClose, &QPushButton::clicked, this, &TAnalysis::cmdCloseClick);

  // Adds a page to the given tab control, stores it in the member passed by reference and returns
  // the page's grid for the widgets that follow.
  auto page = [this](QWidget*& w, const char* name, const char* caption, QTabWidget* tabs) {
    w = new QWidget(tabs);
    w->setObjectName(QString::fromLatin1(name));
    tabs->addTab(w, QString::fromLatin1(caption));
    return new QGridLayout(w);
  };
  // Stores the new label through the reference, so the same helper serves both member labels and
  // plain captions.
  auto label = [](QWidget* parent, QLabel*& l, const char* name, const char* text = "") {
    l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  auto edit = [](QWidget* parent, QLineEdit*& e, const char* name, int maxLength) {
    e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
  };
  // Takes the pointers of captions that have no member. Each new caption overwrites it, which does
  // no harm, as the parent owns the label and Translate finds it by name.
  QLabel* dummy = nullptr;

  // File Data.
  QGridLayout* g = page(tabFileData, "tabFileData", "File Data", PageControl1);
  g->addWidget(label(tabFileData, lblFileData, "lblFileData", "File Data"), 0, 0);
  txtFilespec = new QLineEdit(tabFileData);
  txtFilespec->setObjectName(QStringLiteral("txtFilespec"));
  txtFilespec->setReadOnly(true);
  txtFilespec->setFrame(false);
  g->addWidget(txtFilespec, 1, 0, 1, 2);
  g->addWidget(label(tabFileData, lblBlocks, "lblBlocks"), 2, 0);
  g->addWidget(label(tabFileData, lblBytes, "lblBytes"), 2, 1);
  g->addWidget(label(tabFileData, lblFeet, "lblFeet"), 3, 0);
  g->addWidget(label(tabFileData, lblMeters, "lblMeters"), 3, 1);
  g->addWidget(label(tabFileData, lblDateCreated, "lblDateCreated"), 4, 0, 1, 2);
  g->addWidget(label(tabFileData, lblModified, "lblModified"), 5, 0, 1, 2);
  auto* minmax = new QGroupBox(QStringLiteral("Min/Max"), tabFileData);
  minmax->setObjectName(QStringLiteral("GroupBox3"));
  auto* mm = new QVBoxLayout(minmax);
  StringGridGAminmax = new QTableWidget(1, 3, minmax);
  StringGridGAminmax->setObjectName(QStringLiteral("StringGridGAminmax"));
  StringGridGAminmax->horizontalHeader()->hide();
  StringGridGAminmax->verticalHeader()->hide();
  StringGridGAminmax->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGridGAminmax->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGridGAminmax->setFont(QFont(QStringLiteral("Courier New"), 8));
  StringGridGAminmax->verticalHeader()->setDefaultSectionSize(18);
  // The letter column keeps 55 pixels; the minimum and maximum share the rest
  // of the width, whatever the dialog's size once it is laid out.
  StringGridGAminmax->horizontalHeader()->setMinimumSectionSize(55);
  StringGridGAminmax->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  StringGridGAminmax->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  StringGridGAminmax->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  StringGridGAminmax->setColumnWidth(0, 55);
  mm->addWidget(StringGridGAminmax);
  lblWarning = new QLabel(minmax);
  lblWarning->setObjectName(QStringLiteral("lblWarning"));
  lblWarning->setWordWrap(true);
  lblWarning->hide();
  mm->addWidget(lblWarning);
  g->addWidget(minmax, 6, 0, 1, 2);
  connect(StringGridGAminmax, &QTableWidget::cellClicked, this, &TAnalysis::StringGridGAminmaxSelectCell);

  // Misc Information.
  g = page(tabMisc, "tabMisc", "Misc Information", PageControl1);
  memoMiscList = new QPlainTextEdit(tabMisc);
  memoMiscList->setObjectName(QStringLiteral("memoMiscList"));
  memoMiscList->setReadOnly(true);
  g->addWidget(memoMiscList, 0, 0, 1, 3);
  g->addWidget(label(tabMisc, lblBadChar, "lblBadChar"), 1, 0);
  edit(tabMisc, txtBadChar, "txtBadChar", 255);
  // A first value for the field; LoadSettings replaces it with the character list from the
  // context.
  txtBadChar->setText(QStringLiteral(",\"_"));
  // Key presses in this field go through eventFilter, which refuses a character that the list
  // already has.
  txtBadChar->installEventFilter(this);
  g->addWidget(txtBadChar, 1, 1);
  cmdBadChar = new QPushButton(QStringLiteral("Save Char List"), tabMisc);
  cmdBadChar->setObjectName(QStringLiteral("cmdBadChar"));
  g->addWidget(cmdBadChar, 1, 2);
  connect(cmdBadChar, &QPushButton::clicked, this, &TAnalysis::cmdBadCharClick);

  // Time Estimating.
  g = page(tabTime, "tabTime", "Time Estimating", PageControl1);
  PageControl2 = new QTabWidget(tabTime);
  PageControl2->setObjectName(QStringLiteral("PageControl2"));
  g->addWidget(PageControl2, 0, 0);
  QGridLayout* t3 = page(tabTime3, "tabTime3", "3 Axis", PageControl2);
  // The helpers below capture this counter by reference and advance it, so widgets appear on the
  // page in the order of the calls. It goes back to 0 for the 2 axis page.
  int row = 0;
  // Captions are named, so that the language file reaches them.
  auto input = [&](QGridLayout* grid, QWidget* parent, QLineEdit*& e, const char* name, const char* captionName,
                   const char* caption, int maxLength, const char* text) {
    grid->addWidget(label(parent, dummy, captionName, caption), row, 0);
    grid->addWidget(edit(parent, e, name, maxLength), row++, 1);
    e->setText(QString::fromLatin1(text));
    e->installEventFilter(this);
  };
  input(t3, tabTime3, txtRapidUpm, "txtRapidUpm", "lblRapidUpm", "RAPID feedrate (IPM or MMPM):", 9, "100");
  input(t3, tabTime3, txtTCTime, "txtTCTime", "lblTCTime", "Average tool change time (Seconds):", 5, "10");
  input(t3, tabTime3, txtDAss, "txtDAss", "lblDAss", "Decimal position to assume (axis, feed):", 1, "0");
  // The feed decimals share the row of the axis decimals. The input helper has already moved on,
  // hence row - 1.
  t3->addWidget(edit(tabTime3, txtDAssFR, "txtDAssFR", 1), row - 1, 2);
  txtDAssFR->installEventFilter(this);
  cmdRecalcTime = new QPushButton(QStringLiteral("Recalc"), tabTime3);
  cmdRecalcTime->setObjectName(QStringLiteral("cmdRecalcTime"));
  t3->addWidget(cmdRecalcTime, row++, 1);
  connect(cmdRecalcTime, &QPushButton::clicked, this, &TAnalysis::cmdRecalcTimeClick);
  auto output = [&](QGridLayout* grid, QWidget* parent, const char* captionName, const char* caption, QLabel*& dist,
                    const char* distName, QLabel*& time, const char* timeName) {
    grid->addWidget(label(parent, dummy, captionName, caption), row, 0);
    // A null name leaves that column empty: cycles, for example, have a time but no distance.
    if (distName) grid->addWidget(label(parent, dist, distName), row, 1);
    if (timeName) grid->addWidget(label(parent, time, timeName), row, 2);
    ++row;
  };
  // Stands in for the distance label that a row does not have, because the helper takes a
  // reference even when it creates nothing.
  QLabel* none = nullptr;
  // The column headings above the figures.
  auto headings = [&](QGridLayout* grid, QWidget* parent, const char* distName, const char* timeName) {
    grid->addWidget(label(parent, dummy, distName, "Distance"), row, 1);
    grid->addWidget(label(parent, dummy, timeName, "Time (Min.)"), row++, 2);
  };
  headings(t3, tabTime3, "lblTitleCol2", "lblTitleCol3");
  output(t3, tabTime3, "lblRapidOut", "Rapid", lblRapidDistOut, "lblRapidDistOut", lblRapidTimeOut,
         "lblRapidTimeOut");
  output(t3, tabTime3, "lblLinearOut", "Linear", lblLinearDistOut, "lblLinearDistOut", lblLinearTimeOut,
         "lblLinearTimeOut");
  output(t3, tabTime3, "lblArcOut", "Arc", lblArcDistOut, "lblArcDistOut", lblArcTimeOut, "lblArcTimeOut");
  output(t3, tabTime3, "lblCycOut", "Cycles", none, nullptr, lblCycTimeOut, "lblCycTimeOut");
  t3->addWidget(label(tabTime3, lblTCOut, "lblTCOut", "Tool Change(s)"), row, 0);
  t3->addWidget(label(tabTime3, lblTCTimeOut, "lblTCTimeOut"), row++, 2);
  output(t3, tabTime3, "lblTotalTimeOutDesc", "Total time (Min.):", none, nullptr, lblTotalTimeOut,
         "lblTotalTimeOut");
  t3->addWidget(label(tabTime3, lblTimeError, "lblTimeError", "No errors"), row++, 0, 1, 3);
  lblTimeError->setStyleSheet(QStringLiteral("color: red"));

  row = 0;
  QGridLayout* t2 = page(tabTime2, "tabTime2", "2 Axis", PageControl2);
  input(t2, tabTime2, txtRapidUpmLathe, "txtRapidUpmLathe", "lblRapidUPMLathe", "RAPID feedrate (IPM or MMPM):", 9,
        "100");
  input(t2, tabTime2, txtTCTimeLathe, "txtTCTimeLathe", "lblTCTimeLathe", "Average tool change time (Seconds):", 5,
        "10");
  input(t2, tabTime2, txtDAssLathe, "txtDAssLathe", "lblDAssLathe", "Decimal position to assume (axis, feed):", 1,
        "0");
  t2->addWidget(edit(tabTime2, txtDAssFRLathe, "txtDAssFRLathe", 1), row - 1, 2);
  txtDAssFRLathe->installEventFilter(this);
  auto check = [&](QCheckBox*& c, const char* name, const char* caption) {
    c = new QCheckBox(QString::fromLatin1(caption), tabTime2);
    c->setObjectName(QString::fromLatin1(name));
    t2->addWidget(c, row++, 0, 1, 2);
  };
  check(optForceCSS, "optForceCSS", "RPM - Default to Constant Surface Speed");
  check(optForceIPR, "optForceIPR", "Feedrate - Default to unit per revolution");
  check(optDiaProgramming, "optDiaProgramming", "Diameter programming");
  check(optOverrideMaxRPM, "optOverrideMaxRPM", "Override Max RPM------------->");
  // The speed field goes beside the check box just added, which is why it uses row - 1 again.
  t2->addWidget(edit(tabTime2, txtMaxRPM, "txtMaxRPM", 10), row - 1, 2);
  txtMaxRPM->setText(QStringLiteral("3000"));
  txtMaxRPM->setEnabled(false);
  txtMaxRPM->installEventFilter(this);
  // Connected before LoadSettings runs, so that a stored tick also enables the field, which starts
  // disabled.
  connect(optOverrideMaxRPM, &QCheckBox::toggled, txtMaxRPM, &QLineEdit::setEnabled);
  optEnglishLathe = new QRadioButton(QStringLiteral("English"), tabTime2);
  optEnglishLathe->setObjectName(QStringLiteral("optEnglishLathe"));
  // Both radio buttons have the same parent, so Qt clears one when the other is checked.
  optEnglishLathe->setChecked(true);
  optMetricLathe = new QRadioButton(QStringLiteral("Metric"), tabTime2);
  optMetricLathe->setObjectName(QStringLiteral("optMetricLathe"));
  t2->addWidget(optEnglishLathe, row, 0);
  t2->addWidget(optMetricLathe, row++, 1);
  cmdReCalcLathe = new QPushButton(QStringLiteral("Recalc"), tabTime2);
  cmdReCalcLathe->setObjectName(QStringLiteral("cmdReCalcLathe"));
  t2->addWidget(cmdReCalcLathe, row++, 1);
  connect(cmdReCalcLathe, &QPushButton::clicked, this, &TAnalysis::cmdReCalcLatheClick);
  headings(t2, tabTime2, "lblDistLathe", "lblTimeLathe");
  output(t2, tabTime2, "lblRapidOutDescLathe", "Rapid", lblRapidDistOutLathe, "lblRapidDistOutLathe",
         lblRapidTimeOutLathe, "lblRapidTimeOutLathe");
  output(t2, tabTime2, "lblLinearOutDescLathe", "Linear", lblLinearDistOutLathe, "lblLinearDistOutLathe",
         lblLinearTimeOutLathe, "lblLinearTimeOutLathe");
  output(t2, tabTime2, "lblArcOutDescLathe", "Arc", lblArcDistOutLathe, "lblArcDistOutLathe", lblArcTimeOutLathe,
         "lblArcTimeOutLathe");
  t2->addWidget(label(tabTime2, lblTCOutDescLathe, "lblTCOutDescLathe", "Tool Change(s)"), row, 0);
  t2->addWidget(label(tabTime2, lblTCOutLathe, "lblTCOutLathe"), row++, 2);
  output(t2, tabTime2, "lblSpeedRangeDesc", "RPM range:", none, nullptr, lblSpeedRangeOut, "lblSpeedRangeOut");
  output(t2, tabTime2, "lblUnitsDescLathe", "Units:", none, nullptr, lblUnitsOutLathe, "lblUnitsOutLathe");
  output(t2, tabTime2, "lblTimeEstDesc", "Total time (Min.):", none, nullptr, lblTimeEstOut, "lblTimeEstOut");
  t2->addWidget(label(tabTime2, lblTimeErrorLathe, "lblTimeErrorLathe", "No errors"), row++, 0, 1, 3);
  lblTimeErrorLathe->setStyleSheet(QStringLiteral("color: red"));
  // Connected after both pages were added. Adding the first tab to a tab control already changes
  // its current page, and that would start an analysis before the settings are loaded.
  connect(PageControl2, &QTabWidget::currentChanged, this, &TAnalysis::PageControl2Change);
  // Either field of a time page can make its Recalc button unusable, so both report to the same
  // slot, which tests the pair.
  connect(txtTCTime, &QLineEdit::textChanged, this, &TAnalysis::txtTCTimeChange);
  connect(txtRapidUpm, &QLineEdit::textChanged, this, &TAnalysis::txtTCTimeChange);
  connect(txtTCTimeLathe, &QLineEdit::textChanged, this, &TAnalysis::txtTCTimeLatheChange);
  connect(txtRapidUpmLathe, &QLineEdit::textChanged, this, &TAnalysis::txtTCTimeLatheChange);
  for (QLineEdit* e : {txtRapidUpm, txtTCTime, txtRapidUpmLathe, txtTCTimeLathe}) TakeDecimalPointKey(*e);

  // Tools.
  g = page(tabToolInfo, "tabToolInfo", "Tools", PageControl1);
  auto* tools = new QGroupBox(QStringLiteral("Tool Changes"), tabToolInfo);
  tools->setObjectName(QStringLiteral("GroupBox4"));
  auto* tl = new QVBoxLayout(tools);
  lboxTools = new QTreeWidget(tools);
  lboxTools->setObjectName(QStringLiteral("lboxTools"));
  lboxTools->setRootIsDecorated(false);
  lboxTools->setHeaderLabels({QStringLiteral("Block"), QStringLiteral("Seqno"), QStringLiteral("Tool Reference *"),
                              QStringLiteral("Offsets"), QStringLiteral("Time (Min.)    ")});
  lboxTools->setColumnWidth(0, 60);
  lboxTools->setColumnWidth(1, 65);
  lboxTools->setColumnWidth(2, 110);
  lboxTools->setColumnWidth(3, 110);
  tl->addWidget(lboxTools);
  connect(lboxTools, &QTreeWidget::itemClicked, this, &TAnalysis::lboxToolsClick);
  lblNote = new QLabel(QStringLiteral("* Tool Change or Pre-Select"), tools);
  lblNote->setObjectName(QStringLiteral("lblNote"));
  tl->addWidget(lblNote);
  cmdCopyToClipboard = new QPushButton(QStringLiteral("Copy To Clipboard"), tools);
  cmdCopyToClipboard->setObjectName(QStringLiteral("cmdCopyToClipboard"));
  tl->addWidget(cmdCopyToClipboard);
  connect(cmdCopyToClipboard, &QPushButton::clicked, this, &TAnalysis::cmdCopyToClipboardClick);
  g->addWidget(tools, 0, 0);
  resize(560, 520);
}

// Fills the fields from two comma-separated lists and a set of flags. Items are taken by position,
// so the indexes here must match the order in which SaveSettings joins them. In the turning list
// the max RPM comes first and moves the other items up by one.
void TAnalysis::LoadSettings() {
  const AnalysisSettings s = LoadAnalysisSettings(ctx_.store);
  const char sep = LocaleDecimalPoint().toLatin1();
  // Numbers are stored with a decimal point; the user sees and types the separator of the locale.
  auto withSeparator = [sep](std::string t) {
    FixDecimalSeparator(t, sep);
    return Q(t);
  };
  txtTCTime->setText(withSeparator(analysis::CommaItem(s.analysis, 0, "10")));
  txtRapidUpm->setText(withSeparator(analysis::CommaItem(s.analysis, 1, "100")));
  txtDAss->setText(Q(analysis::CommaItem(s.analysis, 2, "0")));
  txtDAssFR->setText(Q(analysis::CommaItem(s.analysis, 3, "0")));
  txtMaxRPM->setText(Q(analysis::CommaItem(s.analysisL, 0, "3000")));
  txtTCTimeLathe->setText(withSeparator(analysis::CommaItem(s.analysisL, 1, "2")));
  txtRapidUpmLathe->setText(withSeparator(analysis::CommaItem(s.analysisL, 2, "100")));
  txtDAssLathe->setText(Q(analysis::CommaItem(s.analysisL, 3, "0")));
  txtDAssFRLathe->setText(Q(analysis::CommaItem(s.analysisL, 4, "0")));
  // The check boxes are stored as single bits of one number.
  optForceCSS->setChecked(s.lyn & lyn::ForceCss);
  optForceIPR->setChecked(s.lyn & lyn::ForceIpr);
  optDiaProgramming->setChecked(s.lyn & lyn::DiameterProgramming);
  optOverrideMaxRPM->setChecked(s.lyn & lyn::OverrideMaxRpm);
  // English is already checked by BuildForm, so the metric case alone needs an action.
  if (s.lyn & lyn::Metric) optMetricLathe->setChecked(true);
  txtBadChar->setText(Q(ctx_.badChars));
}

// Writes the same lists that LoadSettings reads. A tool change time of "2,5", a rapid rate of
// "100" and decimals of 3 and 1 become "2.5,100,3,1". An empty rapid rate is stored as 1, because
// a rate of 0 is unusable to the estimate.
void TAnalysis::SaveSettings() {
  AnalysisSettings s;
  s.analysis = CommaToPoint(OrDefault(txtTCTime, "0")) + "," + CommaToPoint(OrDefault(txtRapidUpm, "1")) + "," +
               OrDefault(txtDAss, "0") + "," + OrDefault(txtDAssFR, "0");
  s.analysisL = OrDefault(txtMaxRPM, "3000") + "," + CommaToPoint(OrDefault(txtTCTimeLathe, "0")) + "," +
                CommaToPoint(OrDefault(txtRapidUpmLathe, "1")) + "," + OrDefault(txtDAssLathe, "0") + "," +
                OrDefault(txtDAssFRLathe, "0");
  s.lyn = (optForceCSS->isChecked() ? lyn::ForceCss : 0) | (optForceIPR->isChecked() ? lyn::ForceIpr : 0) |
          (optDiaProgramming->isChecked() ? lyn::DiameterProgramming : 0) |
          (optOverrideMaxRPM->isChecked() ? lyn::OverrideMaxRpm : 0) |
          (optMetricLathe->isChecked() ? lyn::Metric : 0);
  SaveAnalysisSettings(s, ctx_.store);
}

// Gathers the current fields and context into one input for a pass. The figures of both machine
// types go in, since the type of the program is not known before the first scan. The max RPM comes
// from its member and not from its field, so ParseMaxRpm has to run first when the override is on.
AnalysisInput TAnalysis::Inputs() {
  AnalysisInput in;
  in.words = ctx_.words;
  in.macroOpts = ctx_.macroOpts;
  in.variables = ctx_.variables;
  in.prompts = ctx_.prompts;
  if (ctx_.langLoaded) in.texts = interp::ReaderTexts([](int n, const char* e) { return LangTextOr(n, e); });
  in.progress = ctx_.progress;
  in.decimalSeparator = LocaleDecimalPoint().toLatin1();
  in.badChars = S(txtBadChar->text());
  in.axisDecimals = Decimals(txtDAss);
  in.feedDecimals = Decimals(txtDAssFR);
  in.axisDecimalsLathe = Decimals(txtDAssLathe);
  in.feedDecimalsLathe = Decimals(txtDAssFRLathe);
  in.diameterProgramming = optDiaProgramming->isChecked();
  // Rapid rate first, tool change time second. A text that does not parse stays without a value,
  // which the estimate reports as an error instead of counting it as 0.
  in.mill = {FieldNumber(txtRapidUpm->text()), FieldNumber(txtTCTime->text())};
  in.lathe = {FieldNumber(txtRapidUpmLathe->text()), FieldNumber(txtTCTimeLathe->text())};
  in.forceCss = optForceCSS->isChecked();
  in.forceIpr = optForceIPR->isChecked();
  in.metric = optMetricLathe->isChecked();
  in.maxRpmOverride = maxRpmOverride_;
  in.maxRpm = maxRpm_;
  // The Recalc buttons set this to 1 for the 3 axis page and to 2 for the 2 axis page; nothing in
  // this source resets it, so later passes keep the choice.
  in.machineModeOverride = MachineModeOverride;
  return in;
}

bool TAnalysis::ParseMaxRpm() {
  const std::optional<double> v = FieldNumber(txtMaxRPM->text());
  if (!v) {
    txtMaxRPM->setText(QStringLiteral("????"));
    return false;
  }
  maxRpm_ = *v;
  return true;
}

// Runs one pass in up to three stages: a single scan of the text, a new read when settings that
// affect reading have changed, and a report made each time. Changing a rapid rate, for instance,
// costs a new report but no new read.
void TAnalysis::Analyse() {
  // While the override is on, every estimate takes the max RPM from its field.
  if (maxRpmOverride_ && !ParseMaxRpm()) {
    // No report follows, so the mark is taken back here; otherwise the next one would pass for the
    // answer to a Recalc.
    RecalcPending = false;
    return;
  }
  const AnalysisInput in = Inputs();
  // The order is 3 axis first and then turning, each with axis before feed. The comparisons below
  // rely on these indexes.
  const int decimals[4] = {in.axisDecimals, in.feedDecimals, in.axisDecimalsLathe, in.feedDecimalsLathe};
  {
    WaitCursorScope wait;
    bool ok = true;
    if (!scanned_) {
      // The text is moved into the analysis, which keeps it for later passes. After this call
      // ctx_.text must not be used as the program.
      ok = analysis_.Scan(std::move(ctx_.text), ctx_.lineCount, in);
      scanned_ = ok;
    } else {
      // The read depends on the decimals of its kind and on diameter programming.
      const bool turning = analysis_.Turning();
      // Only the settings of the program's own kind count: on a turning program, other decimals on
      // the 3 axis page do not cause a new read.
      const bool changed = turning ? decimals[2] != readDecimals_[2] || decimals[3] != readDecimals_[3] ||
                                         in.diameterProgramming != readDiameter_
                                   : decimals[0] != readDecimals_[0] || decimals[1] != readDecimals_[1];
      // A conversational program is not read again, whatever the decimals are.
      if (changed && !analysis_.Conversational()) ok = analysis_.Read(in);
    }
    // Called before the result is tested, so that the progress display also ends after a stop.
    if (ctx_.progressDone) ctx_.progressDone();
    if (!ok) {
      // Only a failed first scan marks the dialog as stopped. After a failed re-read the old
      // report stays, and since readDecimals_ and readDiameter_ are not updated, the next pass
      // tries the read again.
      if (!scanned_) stopped_ = true;
      return;
    }
    std::copy(decimals, decimals + 4, readDecimals_);
    readDiameter_ = in.diameterProgramming;
    report_ = analysis_.Report(in);
  }
  // The constructor uses this to decide on its second pass.
  IsLatheEstimate = report_.time.lathe;
  ShowReport();
  // The pass ends with the caret at the top of the document.
  if (ctx_.view) SetCaretPos(*ctx_.view, 0, 0);
}

// Shows the size of the program, its length as tape in feet and meters, and the times and path of
// its file.
void TAnalysis::ShowFileData() {
  lblBlocks->setText(QString::number(report_.blocks) + Q(T(237, " Blocks")));
  lblBytes->setText(QString::number(report_.bytes) + Q(T(238, " Bytes")));
  lblFeet->setText(Q(report_.feetText + T(240, " Feet")));
  lblMeters->setText(Q(report_.metersText + T(239, " Meters")));
  const analysis::FileTimes times = analysis::ReadFileTimes(ctx_.filePath);
  // A file that cannot be opened counts as not yet saved: the same text goes into the date and
  // path fields, and the modified line is emptied.
  if (!times.opened) {
    lblDateCreated->setText(Q(T(264, "Not yet filed")));
    lblModified->clear();
    txtFilespec->setText(Q(T(264, "Not yet filed")));
    return;
  }
  const QLocale locale;
  // File times come as seconds since 1970 in UTC and are shown in local time, with the locale's
  // short date and long time.
  auto stamp = [&locale](int64_t seconds) {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    return locale.toString(t.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(t.time(), QLocale::LongFormat);
  };
  // Either time may be missing by itself; its line is then left empty.
  lblDateCreated->setText(times.created ? Q(T(268, "Created:  ")) + stamp(*times.created) : QString());
  lblModified->setText(times.modified ? Q(T(269, "Modified:  ")) + stamp(*times.modified) : QString());
  // The path is in the system's 8-bit encoding, so it is not converted with Q like the texts of
  // the analysis.
  txtFilespec->setText(QString::fromLocal8Bit(ctx_.filePath.c_str()));
}

// Kept apart from ShowReport because a new character search refreshes this list alone.
void TAnalysis::ShowMemo() {
  QStringList lines;
  for (const std::string& l : report_.MemoLines()) lines << Q(l);
  memoMiscList->setPlainText(lines.join(QLatin1Char('\n')));
}

// Copies report_ into the widgets and computes no figures itself. Both time pages are filled
// whatever the program's type. The error lines are set in rising order of importance, a later
// message replacing an earlier one, so the order of the tests below decides which error the user
// sees.
void TAnalysis::ShowReport() {
  ShowFileData();
  // The min/max table: the heading row, then one row per letter.
  QTableWidget* grid = StringGridGAminmax;
  grid->clearContents();
  // The grid's own headers are hidden, so row 0 carries the headings and the letter at index i
  // stands in row i + 1. StringGridGAminmaxSelectCell relies on the same shift.
  grid->setRowCount(static_cast<int>(report_.rows.size()) + 1);
  auto cell = [grid](int r, int c, const QString& text, bool red) {
    auto* item = new QTableWidgetItem(text);
    if (red) item->setForeground(Qt::red);
    // Letter cells lose the selectable flag, since they have no line to jump to.
    if (c == 0) item->setFlags(Qt::ItemIsEnabled);
    grid->setItem(r, c, item);
  };
  cell(0, 0, QString(), false);
  cell(0, 1, Q(T(265, "Min Value")), false);
  cell(0, 2, Q(T(266, "Max Value")), false);
  for (size_t i = 0; i < report_.rows.size(); ++i) {
    const GridRow& r = report_.rows[i];
    const int row = static_cast<int>(i) + 1;
    cell(row, 0, QString(QLatin1Char(r.letter)), false);
    // The window's other figures show the user's separator.
    std::string minText = r.minText, maxText = r.maxText;
    // The separator is changed in copies, so the report keeps its own texts.
    FixDecimalSeparator(minText, LocaleDecimalPoint().toLatin1());
    FixDecimalSeparator(maxText, LocaleDecimalPoint().toLatin1());
    cell(row, 1, Q(minText), r.minRed);
    cell(row, 2, Q(maxText), r.maxRed);
  }
  // One label serves two purposes: a red warning when a value is out of range, otherwise a hint
  // that values can be clicked.
  if (report_.outOfRange) {
    lblWarning->setText(Q(T(267, "This value appears out of range and should be checked")));
    lblWarning->setStyleSheet(QStringLiteral("color: red"));
  } else {
    lblWarning->setText(Q(T(995, "Click on value to locate first occurrence")));
    lblWarning->setStyleSheet(QString());
  }
  lblWarning->setVisible(true);
  lblBadChar->setText(Q(T(95, "Search for characters not normally appearing in an NC program.")));
  ShowMemo();

  // Time pages.
  const TimePageTexts& t = report_.timeTexts;
  lblTimeEstOut->setText(Q(t.latheTotal));
  lblArcDistOutLathe->setText(Q(t.latheArcDist));
  lblArcTimeOutLathe->setText(Q(t.latheArcTime));
  lblRapidDistOutLathe->setText(Q(t.latheRapidDist));
  lblRapidTimeOutLathe->setText(Q(t.latheRapidTime));
  lblLinearDistOutLathe->setText(Q(t.latheLinearDist));
  lblLinearTimeOutLathe->setText(Q(t.latheLinearTime));
  lblSpeedRangeOut->setText(Q(t.speedRange));
  lblUnitsOutLathe->setText(Q(t.latheUnits));
  lblRapidDistOut->setText(Q(t.rapidDist));
  lblLinearDistOut->setText(Q(t.linearDist));
  lblArcDistOut->setText(Q(t.arcDist));
  lblRapidTimeOut->setText(Q(t.rapidTime));
  lblLinearTimeOut->setText(Q(t.linearTime));
  lblArcTimeOut->setText(Q(t.arcTime));
  lblCycTimeOut->setText(Q(t.cycleTime));
  lblTCTimeOut->setText(Q(t.toolChangeTime));
  lblTCOutLathe->setText(Q(t.toolChangeTime));
  lblTCOut->setText(Q(t.toolChanges));
  lblTCOutDescLathe->setText(Q(t.toolChanges));
  lblTotalTimeOut->setText(Q(t.millTotal));
  const int errors = report_.time.errors;
  const bool lathe = report_.time.lathe;
  // Both lines are cleared first, which removes messages of an earlier pass and lets the faulty
  // block text see whether a line is still free.
  lblTimeError->clear();
  lblTimeErrorLathe->clear();
  if (errors & analysis::te::BadRapid) {
    (lathe ? txtRapidUpmLathe : txtRapidUpm)->clear();
    (lathe ? lblTimeErrorLathe : lblTimeError)->setText(Q(T(923, "Invalid rapid rate")));
  }
  if (errors & analysis::te::BadToolChangeTime) {
    if (lathe) txtTCTimeLathe->clear();
    (lathe ? lblTimeErrorLathe : lblTimeError)->setText(Q(T(922, "Invalid tool change time")));
  }
  // A bad feed is reported on both pages, with the block where it starts. It replaces a message
  // about the rapid rate or the tool change time.
  if (errors & analysis::te::BadFeed) {
    const QString text =
        Q(T(924, "Invalid feedrate starting at block ")) + QString::number(report_.time.errorBlock);
    lblTimeError->setText(text);
    lblTimeErrorLathe->setText(text);
  }
  if (errors & analysis::te::NoMaxRpm) lblTimeErrorLathe->setText(Q(T(925, "No max RPM specified in CSS mode")));

  if (errors) cmdRecalcTime->setEnabled(false);
  // Without a usable rapid rate or tool change time, or without the max RPM
  // that constant surface speed needs, the estimate has no figures to show,
  // only its error.
  const bool noFigures =
      errors & (analysis::te::BadRapid | analysis::te::BadToolChangeTime | analysis::te::NoMaxRpm);
  // te::BadFeed is not part of the mask, so after a feed error the figures stay visible beside the
  // message.
  if (noFigures)
    for (QLabel* figure : {lblTimeEstOut, lblArcDistOutLathe, lblArcTimeOutLathe, lblRapidDistOutLathe,
                           lblRapidTimeOutLathe, lblLinearDistOutLathe, lblLinearTimeOutLathe, lblSpeedRangeOut,
                           lblUnitsOutLathe,
                           lblRapidDistOut, lblLinearDistOut, lblArcDistOut, lblRapidTimeOut, lblLinearTimeOut,
                           lblArcTimeOut, lblCycTimeOut, lblTCTimeOut, lblTCOutLathe, lblTotalTimeOut})
      figure->clear();
  // An unknown arc centre method outranks the messages above and takes both lines.
  if (report_.arcMethodUnknown) {
    const QString text = Q(T(646, "Unable to determine circle center location method"));
    lblTimeError->setText(text);
    lblTimeErrorLathe->setText(text);
  }
  // A faulty block (an arc without a usable centre, a negative dwell or
  // repeat) adds nothing: the page says so.
  if (!report_.faultyBlockText.empty())
    for (QLabel* label : {lblTimeError, lblTimeErrorLathe})
      if (label->text().isEmpty()) label->setText(Q(report_.faultyBlockText));

  // Tools.
  lboxTools->clear();
  for (const std::string& line : report_.toolLines) {
    // A line holds block, sequence number, tool, offsets and minutes in this order, which is also
    // the order of the columns. Field 4 is therefore the time.
    QStringList fields = Q(line).split(QLatin1Char(';'));
    if (noFigures && fields.size() > 4) fields[4].clear();  // a tool's minutes are figures of the estimate
    auto* item = new QTreeWidgetItem(fields);
    item->setTextAlignment(4, Qt::AlignRight);
    lboxTools->addTopLevelItem(item);
  }

  // After a Recalc the user stays on the page where it was asked for. In other passes the page
  // that fits the program is brought forward.
  if (RecalcPending) {
    RecalcPending = false;
  } else {
    // Without the blocker, selecting a page would call PageControl2Change and start another
    // analysis from inside this one.
    const QSignalBlocker block(PageControl2);
    // showEvent takes the 2 axis page out for conversational programs, so its presence is tested
    // before it is selected.
    PageControl2->setCurrentWidget(report_.turning && PageControl2->indexOf(tabTime2) >= 0 ? tabTime2 : tabTime3);
  }
}

// Replaces the English captions by those of the loaded language file. Where the file has no text
// for a number the English one stays, so a partly translated file still gives a complete window.
void TAnalysis::Translate() {
  struct Entry {
    int number;
    QWidget* target;
  };
  setWindowTitle(Q(LangTextOr(119, "General Analysis")));
  // Each target must be a kind of QAbstractButton (push button, check box or radio button),
  // because the loop casts it without a test. Other widgets need their own code below.
  const Entry buttons[] = {{300, cmdClose}, {341, cmdBadChar}, {921, cmdRecalcTime}, {921, cmdReCalcLathe},
                           {1548, cmdCopyToClipboard}, {940, optForceCSS}, {941, optForceIPR},
                           {777, optDiaProgramming}, {942, optOverrideMaxRPM}, {247, optEnglishLathe},
                           {248, optMetricLathe}};
  for (const Entry& e : buttons)
    if (HasLangText(e.number)) static_cast<QAbstractButton*>(e.target)->setText(Q(GetLangText(e.number)));
  // A page that is no longer in its tab control has index -1 and is passed over.
  auto tab = [](QTabWidget* tabs, QWidget* page, int number) {
    if (HasLangText(number) && tabs->indexOf(page) >= 0)
      tabs->setTabText(tabs->indexOf(page), Q(GetLangText(number)));
  };
  tab(PageControl1, tabFileData, 361);
  tab(PageControl1, tabMisc, 364);
  tab(PageControl1, tabTime, 908);
  tab(PageControl1, tabToolInfo, 909);
  tab(PageControl2, tabTime3, 944);
  tab(PageControl2, tabTime2, 945);
  if (HasLangText(361)) lblFileData->setText(Q(GetLangText(361)));
  // The captions of the time pages.
  const struct {
    // One text serves the matching captions of both time pages; a null name marks a caption that
    // exists on one page alone.
    int number;
    const char* names[2];
  } captions[] = {{910, {"lblTitleCol2", "lblDistLathe"}},       {911, {"lblTitleCol3", "lblTimeLathe"}},
                  {912, {"lblRapidOut", "lblRapidOutDescLathe"}}, {913, {"lblLinearOut", "lblLinearOutDescLathe"}},
                  {914, {"lblArcOut", "lblArcOutDescLathe"}},     {915, {"lblCycOut", nullptr}},
                  {917, {"lblTotalTimeOutDesc", "lblTimeEstDesc"}}, {918, {"lblTCTime", "lblTCTimeLathe"}},
                  {919, {"lblRapidUpm", "lblRapidUPMLathe"}},     {920, {"lblDAss", "lblDAssLathe"}},
                  {943, {"lblSpeedRangeDesc", nullptr}}};
  // The names must equal the object names given in BuildForm, upper and lower case included. A
  // name that is not found is passed over without a message.
  for (const auto& c : captions) {
    if (!HasLangText(c.number)) continue;
    for (const char* name : c.names)
      if (name)
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name))) l->setText(Q(GetLangText(c.number)));
  }
  if (HasLangText(244)) lblNote->setText(Q(GetLangText(244)));
  if (auto* box = findChild<QGroupBox*>(QStringLiteral("GroupBox3")); box && HasLangText(362))
    box->setTitle(Q(GetLangText(362)));
  if (auto* box = findChild<QGroupBox*>(QStringLiteral("GroupBox4")); box && HasLangText(363))
    box->setTitle(Q(GetLangText(363)));
  // In column order: block, sequence number, tool, offsets, time.
  const int headers[] = {860, 861, 862, 863, 1547};
  for (int i = 0; i < 5; ++i)
    if (HasLangText(headers[i])) lboxTools->headerItem()->setText(i, Q(GetLangText(headers[i])));
}

// Filters what is typed into the fields that BuildForm registered. Returning true swallows the
// key, so the field does not receive it; other events go on to QDialog.
bool TAnalysis::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
  auto* key = static_cast<QKeyEvent*>(e);
  const QString text = key->text();
  // Arrow keys and the like carry no text; these, Backspace and control characters must get
  // through, or the field could not be edited.
  if (text.isEmpty() || key->key() == Qt::Key_Backspace || text.at(0) < QLatin1Char(' '))
    return QDialog::eventFilter(watched, e);
  const QChar c = text.at(0);
  if (watched == txtBadChar) return txtBadChar->text().contains(c);  // each character once
  // The decimals and the max RPM are whole numbers, so digits alone are let in.
  if (watched == txtMaxRPM || watched == txtDAss || watched == txtDAssFR || watched == txtDAssLathe ||
      watched == txtDAssFRLathe)
    return !c.isDigit();
  // Rates and times also take the locale's decimal separator. A typed minus sign is refused here.
  if (watched == txtTCTime || watched == txtRapidUpm || watched == txtTCTimeLathe || watched == txtRapidUpmLathe)
    return !c.isDigit() && c != LocaleDecimalPoint();
  return QDialog::eventFilter(watched, e);
}

// Recalc is offered while both texts are numbers. The test is whether a value exists, so 0 enables
// the button too and is left to the estimate to judge.
void TAnalysis::txtTCTimeChange() {
  cmdRecalcTime->setEnabled(FieldNumber(txtTCTime->text()) && FieldNumber(txtRapidUpm->text()));
}

// The same rule for the fields and the button of the 2 axis page.
void TAnalysis::txtTCTimeLatheChange() {
  cmdReCalcLathe->setEnabled(FieldNumber(txtTCTimeLathe->text()) && FieldNumber(txtRapidUpmLathe->text()));
}

// QDialog::reject ends in done, where position and settings are stored.
void TAnalysis::cmdCloseClick() { reject(); }

// Hands the list to the owner if it gave a callback, then repeats the character search alone. The
// estimate and the other pages are not computed again.
void TAnalysis::cmdBadCharClick() {
  const std::string chars = S(txtBadChar->text());
  if (ctx_.saveBadChars) ctx_.saveBadChars(chars);
  interp::ReaderTexts texts;
  if (ctx_.langLoaded) texts = interp::ReaderTexts([](int n, const char* e) { return LangTextOr(n, e); });
  report_.charTest = analysis_.CharTest(chars, texts);
  ShowMemo();
}

// Copies the tool list as text in columns of 20 characters, aligned right, with the headings as
// the first line. "T12" gets 17 blanks in front; a longer text is kept whole and pushes the rest
// of its line to the right. The block column is left out.
void TAnalysis::cmdCopyToClipboardClick() {
  auto field = [](const QString& text) {
    const std::string s = S(text);
    return s.size() >= 20 ? s : std::string(20 - s.size(), ' ') + s;
  };
  std::string out;
  for (int c = 1; c <= 4; ++c) out += field(lboxTools->headerItem()->text(c));
  out += "\r\n";
  for (int i = 0; i < lboxTools->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = lboxTools->topLevelItem(i);
    for (int c = 1; c <= 4; ++c) out += field(item->text(c));
    out += "\r\n";
  }
  QApplication::clipboard()->setText(Q(out));
}

// Returns true when a field holds a negative number; the user has then been told, and the field is
// selected for correction. Texts that are no number and a value of 0 pass, because the estimate
// reports those itself where they are unusable. The rapid rate is checked first, and one message
// is shown at a time.
bool TAnalysis::RefuseNegativeRates(QLineEdit* rapid, QLineEdit* toolChange) {
  const std::pair<QLineEdit*, std::string> fields[] = {{rapid, T(923, "Invalid rapid rate")},
                                                       {toolChange, T(922, "Invalid tool change time")}};
  for (const auto& [field, text] : fields) {
    const std::optional<double> v = FieldNumber(field->text());
    if (!v || *v >= 0) continue;
    platform::prompter().message({ctx_.msgCaption, text, platform::Icon::Warning});
    field->setFocus();
    field->selectAll();
    return true;
  }
  return false;
}

// Estimates the program as one for a 3 axis machine, whatever the analysis took it for. The mode
// and the pending mark must be set before Analyse, which reads the one through Inputs and the
// other in ShowReport.
void TAnalysis::cmdRecalcTimeClick() {
  if (RefuseNegativeRates(txtRapidUpm, txtTCTime)) return;
  RecalcPending = true;
  MachineModeOverride = 1;
  Analyse();
}

// Like the 3 axis button, but for turning, where the max RPM must be settled first: Inputs passes
// on the stored override and its value.
void TAnalysis::cmdReCalcLatheClick() {
  if (RefuseNegativeRates(txtRapidUpmLathe, txtTCTimeLathe)) return;
  if (optOverrideMaxRPM->isChecked()) {
    // An unreadable speed ends the click before the mode or the pending mark has changed.
    if (!ParseMaxRpm()) return;
    maxRpmOverride_ = true;
  } else {
    maxRpmOverride_ = false;
  }
  RecalcPending = true;
  MachineModeOverride = 2;
  Reanalyse();
}

// Choosing a time page counts as a Recalc for its machine type, with the same check for negative
// values. Code that changes the page itself has to block the signal, as ShowReport and showEvent
// do.
void TAnalysis::PageControl2Change(int index) {
  QWidget* page = PageControl2->widget(index);
  if (page == tabTime2) cmdReCalcLatheClick();
  else if (page == tabTime3) cmdRecalcTimeClick();
}

void TAnalysis::StringGridGAminmaxSelectCell(int row, int column) {
  // Row 0 holds the headings and column 0 the letters, so neither has a place in the program.
  // Without an editor view there is nowhere to go.
  if (column < 1 || column > 2 || row < 1 || row > static_cast<int>(report_.rows.size()) || !ctx_.view) return;
  const GridRow& r = report_.rows[static_cast<size_t>(row - 1)];
  const int line = column == 1 ? r.minLine : r.maxLine;
  if (line < 0) return;  // a value no line gave
  SelectRange(*ctx_.view, line, 0, line, 0, true);
}

void TAnalysis::lboxToolsClick() {
  const QTreeWidgetItem* item = lboxTools->currentItem();
  if (!item || !ctx_.view) return;
  bool ok = false;
  const int block = item->text(0).toInt(&ok);
  if (!ok || block == 0) return;
  SelectRange(*ctx_.view, block - 1, 0, block - 1, 0, true);
}

// Puts the window at its last position and removes the pages that do not apply to conversational
// programs. It can run more than once, so each page is looked up before it is removed.
void TAnalysis::showEvent(QShowEvent* e) {
  if (ctx_.dialogPos && (*ctx_.dialogPos)[0] != kNeverPlaced) platform::placeWindow(*this, QPoint((*ctx_.dialogPos)[0], (*ctx_.dialogPos)[1]));
  if (report_.conversational) {
    // removeTab takes the page out of the control without deleting it, so ShowReport can go on
    // writing to its widgets.
    if (const int i = PageControl1->indexOf(tabMisc); i >= 0) PageControl1->removeTab(i);
    // Removing the current page selects another one, which would start an analysis if the signal
    // were not blocked.
    const QSignalBlocker block(PageControl2);
    if (const int i = PageControl2->indexOf(tabTime2); i >= 0) PageControl2->removeTab(i);
  }
  QDialog::showEvent(e);
}

void TAnalysis::closeEvent(QCloseEvent* e) { QDialog::closeEvent(e); }

// The Close button, Escape and the window's close box all arrive here through QDialog, so this is
// the one place that stores the state.
void TAnalysis::done(int r) {
  if (!saved_) {
    // Set before the work, so that a repeated call does not store a second time.
    saved_ = true;
    // Read before QDialog::done hides the window, while its frame still has its place on the
    // screen.
    if (ctx_.dialogPos) *ctx_.dialogPos = platform::framePositionXY(*this);
    SaveSettings();
  }
  QDialog::done(r);
}
