// The General Analysis dialog on its own: pages, red cells, locating lines,
// the tool-list copy, its settings and Recalc.
#include "analysis/frmAnalysis.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <fstream>
#include <memory>

#include "platform/LangText.h"
#include "platform/ScriptedPrompter.h"
#include "platform/Registry.h"
#include "platform/TempFile.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"

namespace {

// Drives the analysis dialog through its named widgets and compares the labels, tables and
// settings that result. The fixture holds what the dialog works on: an editor view on the program
// text, a registry in a temporary folder, and slots for the window position and the character
// list. Open loads the text, ties these into a context and builds the dialog, which has its first
// report ready on return. Tests then fill in fields, click buttons or change pages, and read the
// outcome from the widgets, from report(), or from the fixture's slots and registry.
const char* kKey = "Software\\tessik10";

// Shared set-up for the dialog tests. The context made by Open points into this object, so a
// dialog must be gone before the fixture is; the tests see to that by holding it in a local
// variable.
class AnalysisDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    registry = std::make_unique<platform::Registry>(dir.filePath("registry").toStdString());
    view.SetDocument(&document);
  }
  // The default locale belongs to the whole process. Without this reset, the German one set by a
  // single test would change how later tests read and show numbers.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  std::unique_ptr<TAnalysis> Open(const std::string& text, ProgramKind kind = ProgramKind::GCode,
                                  const std::string& path = "", bool langLoaded = false) {
    // The document gets its text before the context is filled, because the line count is taken
    // from it and a click in the dialog selects lines in this same document through the view.
    document.SetText(text);
    AnalysisContext ctx;
    ctx.text = text;
    ctx.lineCount = document.LineCount();
    ctx.filePath = path;
    ctx.view = &view;
    ctx.words.kind = kind;
    ctx.store.registry = registry.get();
    ctx.store.keyPath = kKey;
    ctx.badChars = ",\"_";
    // Stands in for the program's own storage of the character list, so a test can see what the
    // dialog asked to have saved.
    ctx.saveBadChars = [this](const std::string& chars) { savedChars = chars; };
    ctx.dialogPos = &dialogPos;
    ctx.langLoaded = langLoaded;
    return std::make_unique<TAnalysis>(std::move(ctx));
  }
  template <class W>
  static W* Child(const QWidget& w, const char* name) {
    // Searches the whole widget tree by object name and type. A wrong name is recorded as a
    // failure with that name before the null goes back, so the log tells which widget was missing
    // even if the caller then crashes on it.
    W* c = w.findChild<W*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
  }
  static QString Text(const QWidget& w, const char* name) { return Child<QLabel>(w, name)->text(); }
  // Lists the pages by object name, not caption, so the checks on which pages exist and in what
  // order do not depend on the language.
  static QStringList TabNames(QTabWidget* tabs) {
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i) names << tabs->widget(i)->objectName();
    return names;
  }

  // Declared before the registry, so the folder outlives the registry kept in it: members are
  // destroyed in reverse order. In the same way the view goes before the document it shows.
  QTemporaryDir dir;
  std::unique_ptr<platform::Registry> registry;
  EditDocument document;
  EditView view;
  // The dialog writes its window position here when it is closed with its button.
  std::array<int32_t, 2> dialogPos{-12345678, 0};
  std::string savedChars;
};

TEST_F(AnalysisDialog, PagesRedCellsAndLocating) {
  const std::string path = dir.filePath("part.nc").toStdString();
  const std::string text = "N1 T1 M6\r\nG0 X1 Y0 Z0\r\nG1 X2 F10\r\nX3\r\nX100\r\nN2 T2 M6\r\nG1 Y5\r\nM30";
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the dialog looks up its modification date.
  std::ofstream(path, std::ios::binary) << text;
  auto dlg = Open(text, ProgramKind::GCode, path);
  ASSERT_FALSE(dlg->stopped());
  dlg->show();
  EXPECT_EQ(TabNames(Child<QTabWidget>(*dlg, "PageControl1")),
            (QStringList{"tabFileData", "tabMisc", "tabTime", "tabToolInfo"}));
  EXPECT_EQ(TabNames(Child<QTabWidget>(*dlg, "PageControl2")), (QStringList{"tabTime3", "tabTime2"}));
  EXPECT_EQ(Child<QLineEdit>(*dlg, "txtFilespec")->text().toStdString(), path);
  EXPECT_EQ(Text(*dlg, "lblBlocks"), "8 Blocks");
  EXPECT_TRUE(Text(*dlg, "lblModified").startsWith("Modified:  "));

  auto* grid = Child<QTableWidget>(*dlg, "StringGridGAminmax");
  ASSERT_GE(grid->rowCount(), 2);
  EXPECT_EQ(grid->item(0, 1)->text(), "Min Value");
  EXPECT_EQ(grid->item(1, 0)->text(), "X");
  // Row 0 holds the headings and row 1 the X axis. The jump from X3 to X100 is what makes this
  // axis suspicious, and both of its cells turn red along with the warning label.
  EXPECT_EQ(grid->item(1, 1)->foreground().color(), QColor(Qt::red));
  EXPECT_EQ(grid->item(1, 2)->foreground().color(), QColor(Qt::red));
  EXPECT_EQ(Text(*dlg, "lblWarning"), "This value appears out of range and should be checked");

  // A click on the X maximum selects its first line; the letter column selects nothing.
  grid->cellClicked(1, 2);
  int l1, c1, l2, c2;
  ASSERT_TRUE(view.GetSelection(l1, c1, l2, c2));
  // Selections count lines from 0, so 4 is the fifth line, X100.
  EXPECT_EQ(l1, 4);
  // Drops the selection left by the first click. Otherwise the check after the click on the letter
  // column would find the old one and fail.
  view.SetCaret(0, 0);
  grid->cellClicked(1, 0);
  EXPECT_FALSE(view.HasSelection());

  // Tools: a click selects the tool's line; the copy has four 20-character columns.
  auto* tools = Child<QTreeWidget>(*dlg, "lboxTools");
  ASSERT_EQ(tools->topLevelItemCount(), 2);
  EXPECT_EQ(tools->topLevelItem(1)->text(0), "6");
  EXPECT_EQ(tools->topLevelItem(1)->text(1), "N2");
  // Making an item current sends no click signal, so the click handler is called by hand
  // afterwards and works on the current item.
  tools->setCurrentItem(tools->topLevelItem(1));
  dlg->lboxToolsClick();
  ASSERT_TRUE(view.GetSelection(l1, c1, l2, c2));
  EXPECT_EQ(l1, 5);
  Child<QPushButton>(*dlg, "cmdCopyToClipboard")->click();
  const QStringList copied = QApplication::clipboard()->text().split("\r\n");
  ASSERT_GE(copied.size(), 3);
  EXPECT_EQ(copied[0], QString("               Seqno    Tool Reference *             Offsets     Time (Min.)    "));
  // Four columns of 20 characters make 80. The text stands at the right of its column, so N1
  // follows 18 blanks.
  EXPECT_EQ(copied[1].size(), 80);
  EXPECT_EQ(copied[1].left(20), QString(18, ' ') + "N1");
  EXPECT_FALSE(copied[1].contains(" 1 "));  // no block numbers

  const QString memo = Child<QPlainTextEdit>(*dlg, "memoMiscList")->toPlainText();
  // Codes are listed once each and with two digits: the two M6 in the program appear as a single
  // M06 next to M30.
  EXPECT_TRUE(memo.contains("M06 M30"));
  EXPECT_TRUE(memo.contains("No circle commands"));
  EXPECT_FALSE(Text(*dlg, "lblTotalTimeOut").isEmpty());
}

TEST_F(AnalysisDialog, RecalcShowsOneReportAndSaveCharListReplacesItsLines) {
  auto dlg = Open("G0 X0 Y0 Z0\r\nG1 X10 F20,\r\nG1 X20\r\n");
  auto* memo = Child<QPlainTextEdit>(*dlg, "memoMiscList");
  const QString first = memo->toPlainText();
  // The comma after F20 is in the list of bad characters that Open passes in, and it stands in the
  // second block. The counts of exactly 1 matter here, as the report must not grow when it is made
  // again.
  EXPECT_EQ(first.count("G and M codes used:"), 1);
  EXPECT_EQ(first.count("Failed character test: Found , (Block 2)"), 1);
  Child<QPushButton>(*dlg, "cmdRecalcTime")->click();
  Child<QPushButton>(*dlg, "cmdRecalcTime")->click();
  EXPECT_EQ(memo->toPlainText(), first);
  // Ten units at F20 take 0.5 minutes, and the second move, still at F20, takes another 0.5.
  EXPECT_EQ(Text(*dlg, "lblLinearTimeOut").trimmed(), "1.0");
  // The underscore does not occur in the program, so the test now passes. Clicking twice shows
  // that the old character line is replaced and not added to.
  Child<QLineEdit>(*dlg, "txtBadChar")->setText("_");
  Child<QPushButton>(*dlg, "cmdBadChar")->click();
  Child<QPushButton>(*dlg, "cmdBadChar")->click();
  const QString after = memo->toPlainText();
  EXPECT_EQ(after.count("Passed character test"), 1);
  EXPECT_FALSE(after.contains("Failed character test"));
  EXPECT_EQ(savedChars, "_");
}

TEST_F(AnalysisDialog, SettingsRoundTripUnderACommaLocale) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  registry->OpenKey(kKey, true);
  // Holds just the first two values, as a shorter entry might. The dialog has to fill in the rest,
  // which the decimals field shows by coming up as 0.
  registry->WriteString(kKey, "Analysis", "10,100");
  {
    auto dlg = Open("G0 X0 Y0\r\nG1 X1 F1\r\n");
    EXPECT_EQ(Child<QLineEdit>(*dlg, "txtDAss")->text(), "0");
    EXPECT_TRUE(Child<QCheckBox>(*dlg, "optForceCSS")->isChecked());  // "AnalysisLYN" missing: 7
    EXPECT_TRUE(Child<QCheckBox>(*dlg, "optDiaProgramming")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(*dlg, "optOverrideMaxRPM")->isChecked());
    // Typed with the decimal comma of the German locale. The registry entry separates its values
    // with commas, so this one has to be stored as 2.5; written as 2,5 it would read back as two
    // values.
    Child<QLineEdit>(*dlg, "txtTCTime")->setText("2,5");
    Child<QLineEdit>(*dlg, "txtRapidUpmLathe")->clear();
    // Set back right before the move, so the value found after closing can come from nowhere but
    // the close itself.
    dialogPos = {-12345678, 0};
    dlg->move(40, 50);
    Child<QPushButton>(*dlg, "cmdClose")->click();
    EXPECT_EQ(dialogPos[0], dlg->pos().x());
  }
  // Checked after the dialog's scope has ended. The 2.5 replaces the stored 10, and the 100 that
  // was not touched is kept.
  EXPECT_EQ(registry->ReadString(kKey, "Analysis").value_or(""), "2.5,100,0,0");
  EXPECT_EQ(registry->ReadString(kKey, "AnalysisL").value_or(""), "3000,2,1,0,0");
  EXPECT_EQ(registry->ReadDword(kKey, "AnalysisLYN").value_or(-1), 7);
  auto again = Open("G0 X0 Y0\r\nG1 X1 F1\r\n");
  // The stored point is turned back into the locale's comma, which completes the round trip.
  EXPECT_EQ(Child<QLineEdit>(*again, "txtTCTime")->text(), "2,5");
}

TEST_F(AnalysisDialog, ConversationalProgramHasNoMiscPageNorTwoAxisPage) {
  auto dlg = Open("0 BEGIN PGM 1 MM\r\n1 TOOL CALL 1 Z S2000\r\n2 L X+10 Y+0 R0 F100\r\n3 END PGM 1 MM\r\n",
                  ProgramKind::Conversational);
  dlg->show();
  EXPECT_EQ(TabNames(Child<QTabWidget>(*dlg, "PageControl1")),
            (QStringList{"tabFileData", "tabTime", "tabToolInfo"}));
  EXPECT_EQ(TabNames(Child<QTabWidget>(*dlg, "PageControl2")), (QStringList{"tabTime3"}));
  // Open was given no path here, so the date and the file name both show this text.
  EXPECT_EQ(Text(*dlg, "lblDateCreated"), "Not yet filed");
  EXPECT_EQ(Child<QLineEdit>(*dlg, "txtFilespec")->text(), "Not yet filed");
  EXPECT_EQ(Child<QTreeWidget>(*dlg, "lboxTools")->topLevelItemCount(), 1);
}

TEST_F(AnalysisDialog, TurningProgramOpensOnTheTwoAxisPage) {
  auto dlg = Open("G50 S3000\r\nG96 S200 G99\r\nG0 X2.0 Z0\r\nG1 X1.0 F0.01\r\nM30\r\n");
  EXPECT_TRUE(dlg->IsLatheEstimate);
  auto* pages = Child<QTabWidget>(*dlg, "PageControl2");
  EXPECT_EQ(pages->currentWidget()->objectName(), "tabTime2");
  EXPECT_FALSE(Text(*dlg, "lblSpeedRangeOut").isEmpty());
  // Override with a text that is no number: "????" and nothing else changes.
  const QString total = Text(*dlg, "lblTimeEstOut");
  Child<QCheckBox>(*dlg, "optOverrideMaxRPM")->setChecked(true);
  Child<QLineEdit>(*dlg, "txtMaxRPM")->setText("");
  Child<QPushButton>(*dlg, "cmdReCalcLathe")->click();
  EXPECT_EQ(Child<QLineEdit>(*dlg, "txtMaxRPM")->text(), "????");
  EXPECT_EQ(Text(*dlg, "lblTimeEstOut"), total);
}

TEST_F(AnalysisDialog, NoFiguresWithoutAUsableRapidRate) {
  auto dlg = Open("T1 M6\r\nG0 X0 Y0 Z0\r\nG0 X1\r\nG1 X10 F10\r\nG0 X0\r\n");
  auto* rapid = Child<QLineEdit>(*dlg, "txtRapidUpm");
  auto* recalc = Child<QPushButton>(*dlg, "cmdRecalcTime");
  auto* tools = Child<QTreeWidget>(*dlg, "lboxTools");
  ASSERT_EQ(tools->topLevelItemCount(), 1);
  // The feed move runs from X1 to X10 at F10: 9 / 10 = 0.9 minutes.
  EXPECT_EQ(tools->topLevelItem(0)->text(4), "0.9");
  // These labels are checked as a group in three states: emptied by a rate of 0, filled again by a
  // good rate, and emptied by a missing rate.
  const char* figures[] = {"lblRapidDistOut", "lblRapidTimeOut", "lblLinearDistOut", "lblLinearTimeOut",
                           "lblTotalTimeOut", "lblTCTimeOut"};
  rapid->setText("0");
  recalc->click();
  EXPECT_EQ(Text(*dlg, "lblTimeError"), "Invalid rapid rate");
  for (const char* name : figures) EXPECT_TRUE(Text(*dlg, name).isEmpty()) << name;
  EXPECT_TRUE(tools->topLevelItem(0)->text(4).isEmpty());
  // A usable rate brings the figures back.
  rapid->setText("100");
  // The button must stay usable after a refused rate, or the user could not recover by correcting
  // the field.
  ASSERT_TRUE(recalc->isEnabled());
  recalc->click();
  EXPECT_TRUE(Text(*dlg, "lblTimeError").isEmpty());
  for (const char* name : figures) EXPECT_FALSE(Text(*dlg, name).isEmpty()) << name;
  EXPECT_EQ(tools->topLevelItem(0)->text(4), "0.9");
  // An empty rate, met when the page is shown again.
  rapid->clear();
  auto* pages = Child<QTabWidget>(*dlg, "PageControl2");
  // No button is pressed this time. Leaving the page and coming back is enough to make the dialog
  // estimate again, and it must meet the empty rate with the same message.
  pages->setCurrentWidget(Child<QWidget>(*dlg, "tabTime2"));
  pages->setCurrentWidget(Child<QWidget>(*dlg, "tabTime3"));
  EXPECT_EQ(Text(*dlg, "lblTimeError"), "Invalid rapid rate");
  for (const char* name : figures) EXPECT_TRUE(Text(*dlg, name).isEmpty()) << name;
}

TEST_F(AnalysisDialog, EveryRecalcReadsTheMaxRpmField) {
  auto dlg = Open("G50 S3000\r\nG96 S200 G99\r\nG0 X2.0 Z0\r\nG1 X1.0 F0.01\r\nM30\r\n");
  Child<QCheckBox>(*dlg, "optOverrideMaxRPM")->setChecked(true);
  auto* maxRpm = Child<QLineEdit>(*dlg, "txtMaxRPM");
  maxRpm->setText("2000");
  Child<QPushButton>(*dlg, "cmdReCalcLathe")->click();
  EXPECT_TRUE(dlg->report().time.lathe);
  EXPECT_EQ(dlg->report().time.maxRpm, 2000);
  maxRpm->setText("1500");
  // This is the mill page's button, so the report is no longer a lathe one, yet it must pick up
  // the 1500 typed on the lathe page and not keep the earlier 2000.
  Child<QPushButton>(*dlg, "cmdRecalcTime")->click();
  EXPECT_FALSE(dlg->report().time.lathe);
  EXPECT_EQ(dlg->report().time.maxRpm, 1500);
}

TEST_F(AnalysisDialog, TimeCaptionsFollowTheLanguageFileAndTheTableFillsItsWidth) {
  platform::TempFileGuard lan(platform::createTempFile("lan", ".lan"));
  std::ofstream(lan.path(), std::ios::binary)
      << "title\r\n910,Weg\r\n911,Zeit\r\n912,Eilgang\r\n913,Gerade\r\n914,Bogen\r\n915,Zyklen\r\n"
         "917,Gesamt:\r\n918,Werkzeugwechsel (s):\r\n919,Eilvorschub:\r\n920,Dezimalstellen:\r\n943,Drehzahl:\r\n";
  // The table is shared by the process and has to be loaded before the dialog is built with
  // langLoaded set.
  ASSERT_TRUE(LoadLangTable(lan.path()));
  auto dlg = Open("G0 X1.5 Y2.\r\nG1 X2.5 F10.\r\n", ProgramKind::GCode, "", true);
  // The captions are compared after this second load, so they must have been taken over while the
  // dialog was being built.
  LoadLangTable("/nonexistent.lan");
  // Most of these texts serve two labels, one on the mill page and its twin on the lathe page:
  // entry 910 supplies both lblTitleCol2 and lblDistLathe.
  const struct {
    const char* name;
    const char* text;
  } captions[] = {{"lblTitleCol2", "Weg"},          {"lblDistLathe", "Weg"},
                  {"lblTitleCol3", "Zeit"},         {"lblTimeLathe", "Zeit"},
                  {"lblRapidOut", "Eilgang"},       {"lblRapidOutDescLathe", "Eilgang"},
                  {"lblLinearOut", "Gerade"},       {"lblLinearOutDescLathe", "Gerade"},
                  {"lblArcOut", "Bogen"},           {"lblArcOutDescLathe", "Bogen"},
                  {"lblCycOut", "Zyklen"},          {"lblTotalTimeOutDesc", "Gesamt:"},
                  {"lblTimeEstDesc", "Gesamt:"},    {"lblTCTime", "Werkzeugwechsel (s):"},
                  {"lblTCTimeLathe", "Werkzeugwechsel (s):"}, {"lblRapidUpm", "Eilvorschub:"},
                  {"lblRapidUPMLathe", "Eilvorschub:"}, {"lblDAss", "Dezimalstellen:"},
                  {"lblDAssLathe", "Dezimalstellen:"}, {"lblSpeedRangeDesc", "Drehzahl:"}};
  for (const auto& c : captions) EXPECT_EQ(Text(*dlg, c.name), c.text) << c.name;

  // Laid out at any width, the minimum and maximum share what the letter column leaves.
  auto* grid = Child<QTableWidget>(*dlg, "StringGridGAminmax");
  for (int width : {560, 900}) {
    dlg->resize(width, 520);
    dlg->show();
    // Lets the pending resize and layout events run; before that the columns would still have
    // their earlier widths.
    QApplication::processEvents();
    EXPECT_EQ(grid->columnWidth(0), 55);
    // An odd remainder cannot be split evenly, hence the tolerance: a viewport of 500 leaves 445
    // after the letter column, which makes 222 and 223.
    EXPECT_NEAR(grid->columnWidth(1), grid->columnWidth(2), 1);
    EXPECT_NEAR(55 + grid->columnWidth(1) + grid->columnWidth(2), grid->viewport()->width(), 2) << width;
  }
}

}  // namespace

namespace {

TEST_F(AnalysisDialog, NegativeRatesAreRefusedAndFaultyArcsShown) {
  platform::ScriptedPrompter prompts;
  // Declared after the prompter it puts in place, so it ends before that object does, and the
  // dialog made below ends before both.
  platform::ScopedPrompter scope(prompts);
  auto dlg = Open("T1 M6\r\nG0 X-10 Y0 Z0\r\nG2 X0 Y0 R5 F100\r\nG2 X10 Y0 R2\r\nG1 X20\r\n");
  // The arc with an R too small for its chord adds nothing and is named on the page.
  EXPECT_EQ(Text(*dlg, "lblTimeError"), "Start to end distance greater than radius in block 4");
  // The first arc goes from X-10 to X0 with R5. Its chord of 10 is the full diameter, so it is a
  // half circle of length 5 * pi. The second has a chord of 10 too, but R2 reaches 4 at most.
  EXPECT_NEAR(dlg->report().time.arcDist, 5 * 3.14159265358979, 1e-5);
  EXPECT_EQ(dlg->report().time.faultyBlocks, (std::vector<analysis::FaultyBlock>{{4, analysis::Fault::ArcRadiusTooSmall}}));

  const QString total = Text(*dlg, "lblTotalTimeOut");
  struct Field {
    const char* name;
    const char* message;
  } fields[] = {{"txtTCTime", "Invalid tool change time"}, {"txtRapidUpm", "Invalid rapid rate"}};
  for (const Field& f : fields) {
    auto* field = Child<QLineEdit>(*dlg, f.name);
    const QString before = field->text();
    field->setText("-5");
    auto* recalc = Child<QPushButton>(*dlg, "cmdRecalcTime");
    ASSERT_TRUE(recalc->isEnabled());
    // Counted before the click, so the check proves that this click raised exactly one message and
    // that last() is that message, not one from the previous field.
    const size_t shown = prompts.shown().size();
    recalc->click();
    ASSERT_EQ(prompts.shown().size(), shown + 1) << f.name;
    EXPECT_EQ(prompts.last().text, f.message);
    EXPECT_EQ(prompts.last().icon, platform::Icon::Warning);
    EXPECT_EQ(Text(*dlg, "lblTotalTimeOut"), total) << "no estimate from a negative " << f.name;
    EXPECT_GE(dlg->report().time.toolChangeTime, 0);
    // The good value goes back in, so that the next pass has a single wrong field and gets that
    // field's message.
    field->setText(before);
  }
  // The lathe page's fields alike.
  auto* lathe = Child<QLineEdit>(*dlg, "txtTCTimeLathe");
  lathe->setText("-2");
  Child<QPushButton>(*dlg, "cmdReCalcLathe")->click();
  EXPECT_EQ(prompts.last().text, "Invalid tool change time");
}

}  // namespace

namespace {

// A mill program on the 2 Axis page: surface speed by default and no max
// RPM, so the page cannot estimate; it shows its error and no figures. With
// the override the figures come back.
TEST_F(AnalysisDialog, TwoAxisPageShowsNoFiguresWithoutAMaxRpm) {
  auto dlg = Open("T1 M6\r\nG0 X0 Y0 Z0\r\nG1 X5. F100.\r\nG1 X10.\r\nM30\r\n");
  auto* pages = Child<QTabWidget>(*dlg, "PageControl2");
  ASSERT_EQ(pages->currentWidget()->objectName(), "tabTime3");
  // The page change alone sets off a lathe estimate, as the report shows on the next line.
  pages->setCurrentWidget(Child<QWidget>(*dlg, "tabTime2"));
  ASSERT_TRUE(dlg->report().time.lathe);
  EXPECT_EQ(Text(*dlg, "lblTimeErrorLathe"), "No max RPM specified in CSS mode");
  // The last two labels belong to the mill page. They are emptied as well, so no figure from the
  // earlier mill estimate stays behind next to the error.
  const char* figures[] = {"lblTimeEstOut",         "lblArcDistOutLathe",    "lblArcTimeOutLathe",
                           "lblRapidDistOutLathe",  "lblRapidTimeOutLathe",  "lblLinearDistOutLathe",
                           "lblLinearTimeOutLathe", "lblSpeedRangeOut",      "lblUnitsOutLathe",
                           "lblTCOutLathe",         "lblTotalTimeOut",       "lblLinearDistOut"};
  for (const char* name : figures) EXPECT_TRUE(Text(*dlg, name).isEmpty()) << name;
  EXPECT_TRUE(Child<QTreeWidget>(*dlg, "lboxTools")->topLevelItem(0)->text(4).isEmpty());

  Child<QCheckBox>(*dlg, "optOverrideMaxRPM")->setChecked(true);
  Child<QLineEdit>(*dlg, "txtMaxRPM")->setText("3000");
  Child<QPushButton>(*dlg, "cmdReCalcLathe")->click();
  EXPECT_TRUE(Text(*dlg, "lblTimeErrorLathe").isEmpty());
  // Two feed moves of 5 each, X0 to X5. and on to X10.
  EXPECT_EQ(Text(*dlg, "lblLinearDistOutLathe"), "   10.000");
  // The program has neither G20 nor G21, so the label says that the unit comes from the dialog's
  // setting.
  EXPECT_EQ(Text(*dlg, "lblUnitsOutLathe"), "English (setting)");
}

// The shipped G21 turning program with the English default: the page times
// it in millimetres and says so.
TEST_F(AnalysisDialog, TwoAxisPageTakesTheProgramsUnit) {
  std::ifstream in(std::string(TESSIK_BIN_DIR) + "/../share/tessik/Samples/CNC Programs/lathe_g71.nc",
                   std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  // A sample that cannot be opened reads as empty text. Stopping here reports that, where the
  // checks below would fail for a reason hard to see.
  ASSERT_FALSE(text.empty());
  auto dlg = Open(text);
  ASSERT_TRUE(dlg->IsLatheEstimate);
  EXPECT_FALSE(Child<QRadioButton>(*dlg, "optMetricLathe")->isChecked());
  EXPECT_EQ(Text(*dlg, "lblSpeedRangeOut"), "1093-2500");
  EXPECT_EQ(Text(*dlg, "lblUnitsOutLathe"), "Metric (G21)");
  // Metric set gives the same figures.
  const QString total = Text(*dlg, "lblTimeEstOut");
  // Changes the setting to match the program. The total and the label stay the same because the
  // program's G21 had already decided the unit over the English setting.
  Child<QRadioButton>(*dlg, "optMetricLathe")->click();
  Child<QPushButton>(*dlg, "cmdReCalcLathe")->click();
  EXPECT_EQ(Text(*dlg, "lblTimeEstOut"), total);
  EXPECT_EQ(Text(*dlg, "lblUnitsOutLathe"), "Metric (G21)");
}

}  // namespace

namespace {

// A negative dwell adds nothing: the time page names the block, and so does
// the memo; the total is the feed move alone.
TEST_F(AnalysisDialog, NegativeDwellIsAFaultyBlock) {
  auto dlg = Open("G0 X0 Y0 Z5.\r\nG1 X10. F100.\r\nG4 X-25.\r\nM30\r\n");
  EXPECT_EQ(Text(*dlg, "lblTimeError"), "Negative dwell in block 3");
  // 10 units at F100 take 0.1 minutes, which is 6 seconds. The dwell of -25 must not be subtracted
  // from that.
  EXPECT_EQ(Text(*dlg, "lblTotalTimeOut"), "    0.100 (6.0 sec)");
  EXPECT_EQ(Text(*dlg, "lblCycTimeOut"), "      0.0");
  EXPECT_TRUE(Child<QPlainTextEdit>(*dlg, "memoMiscList")->toPlainText().contains("Negative dwell in block 3"));
}

}  // namespace
