// The backplot setup dialog: filled from the window's settings, taken over
// after Set in the window's order and saved, Cancel, the checks that keep it
// open, its key filters, pages and language texts.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>

#include "BPlotTestStore.h"
#include "backplot/frmBPlot.h"
#include "backplot/frmBPlotSetup.h"
#include "platform/LangText.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"

using namespace backplot;

namespace {

// Drives the setup dialog from a plot window whose document, settings store and message prompts
// are supplied by the test. Open builds the window on a short program. Setup runs the blocking
// setup command and hands the open dialog to a lambda, which edits fields and clicks buttons from
// inside that command's event loop. What is checked after Setup is therefore the state left once
// the command has returned, in the live settings, the store and the recorded prompts. Tests that
// need just the fields, filters or texts build the dialog directly on the open window.
const char* kProgram = "G90 G17\nG0 X0. Y0. Z5.\nG1 Z-1. F100.\nG1 X50. Y0.\nG1 X50. Y30.\nG0 Z5.\nM30\n";

class BPlotSetupTest : public ::testing::Test {
 protected:
  // The tool-image display goes off first because closing with it on can lead to the question
  // about changed tool images, which these tests do not answer.
  void TearDown() override {
    if (plot_) {
      plot_->settings.toolImageDisplay = false;
      plot_->close();
      // The closed window is freed by a deferred delete, which would otherwise wait for an event
      // loop. Sending it here frees the window while the store and the prompter it uses still
      // exist.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // The program text is captured by value, because the window calls the source again on every
  // rebuild, long after Open has returned. The document type is reported twice, by the source and
  // by activeDocument, and the two must agree.
  TBPlot* Open(const std::string& program = kProgram, int docType = 0) {
    plot_ = new TBPlot(
        [this, program, docType](PlotDocument& d, interp::TextLineSource& lines) {
          lines.SetText(std::string_view(program));
          d.docType = docType;
          // Records the tool images found while the program is read, so a test can tell whether
          // the tool-image block was recognised.
          d.storeToolImage = [this](const ToolImage& t) { images_.push_back(t); };
          return true;
        },
        store_);
    plot_->activeDocument = [docType](int& type, NcWordContext&) {
      type = docType;
      return true;
    };
    plot_->FormShow();
    return plot_;
  }
  // Runs the setup command; `act` works on the open dialog and closes it.
  void Setup(const std::function<void(TBPlotSetup&)>& act) {
    bool ran = false;
    // Queued before the command starts, because cmdSetupClick does not return until the dialog is
    // closed. The zero timer then fires in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      ran = true;
      ASSERT_NE(TBPlotSetup::BPlotSetup, nullptr);
      act(*TBPlotSetup::BPlotSetup);
      // A failed ASSERT in the lambda returns early and leaves the dialog open. Rejecting it here
      // lets the command return instead of hanging the test run.
      if (TBPlotSetup::BPlotSetup->isVisible()) TBPlotSetup::BPlotSetup->reject();
    });
    plot_->cmdSetupClick();
    // Without this check a command that opened no dialog would pass, since the expectations inside
    // the lambda would simply not be reached.
    EXPECT_TRUE(ran);
    EXPECT_EQ(TBPlotSetup::BPlotSetup, nullptr) << "the dialog is freed after it closes";
  }
  static QString Cell(QTableWidget* g, int r, int c) { return g->item(r, c)->text(); }

  // Must stay the first member: dir_ and store_ below are references into it, and being destroyed
  // last it outlives whatever uses them.
  test::TestStore ts_{"bpsetup_"};
  std::filesystem::path& dir_ = ts_.dir;
  BackplotStore& store_ = ts_.store;
  TBPlot* plot_ = nullptr;
  std::vector<ToolImage> images_;
  platform::ScriptedPrompter prompts_;
  // Declared after prompts_, so it is destroyed before the prompter it refers to.
  platform::ScopedPrompter scoped_{prompts_};
};

// Goes through the toolbar action rather than Setup, which calls the command directly and would
// not notice a button that is not connected.
TEST_F(BPlotSetupTest, SetupButtonOpensTheDialog) {
  Open();
  QAction* button = plot_->findChild<QAction*>("butSetup");
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->isEnabled());
  bool opened = false;
  QTimer::singleShot(0, [&] {
    opened = TBPlotSetup::BPlotSetup && TBPlotSetup::BPlotSetup->isVisible();
    if (TBPlotSetup::BPlotSetup) TBPlotSetup::BPlotSetup->reject();
  });
  button->trigger();
  EXPECT_TRUE(opened);
}

// The settings are changed after Open, so the dialog has to read the window's live settings and
// not the stored ones.
TEST_F(BPlotSetupTest, FieldsShowTheWindowsSettings) {
  Open();
  BackplotSettings& s = plot_->settings;
  s.colorBG = 0x000000;
  // Red is in the low byte: 0x00FFFF is full red and green, which the list calls Yellow. Read the
  // other way round it would be cyan.
  s.colorFeed = 0x00FFFF;
  s.colorRapid = 0x123456;  // not in the list
  // The sum is 0x4D. 0x40 is the missing-decimal message, 0x4 the G18 start plane, and 0x1 and 0x8
  // belong to the G91 and diameter boxes. Bits 0x2 and 0x80 stay clear, so the IJK and macro-error
  // boxes must come out unchecked.
  s.startCond = 0x1 | 0x8 | 0x40 | 0x4;
  s.edmZ = 2.5;
  s.numDec = 3;
  s.arcOverride = 2;
  s.aAxisYN = true;
  s.aAxisY = 1.25;
  s.aAxisZ = -5;
  s.bAxisYN = false;
  // Indexes 0 to 299 hold G54.1 P1 to P300, and 300 to 305 hold G54 to G59. Row r of the standard
  // grid is therefore fixture 300 + r, while a row of the extended grid is its own index.
  s.fixtures[300] = {0.125, 3, -2.5};  // G54
  s.fixtures[305] = {0, 0, 7};         // G59
  s.fixtures[0] = {1.5, 0, 0};         // G54.1 P1
  s.fixtures[299] = {0, -0.1, 0};      // G54.1 P300
  // 9 is 1 for large buttons plus 8 for allowing toolbar changes; the two option buttons checked
  // below show one bit each.
  s.toolbarSwB = 9;
  s.landscape = true;
  s.toolImageDisplay = true;
  s.toolImageStart = "(TOOLS)";
  // User views are kept per machine type, and the dialog shows the one of the type now selected in
  // the window.
  s.userViews[plot_->cBoxMachType->currentIndex()].useAtOpen = true;

  TBPlotSetup dlg(*plot_);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Backplot Setup");
  EXPECT_EQ(dlg.pages->currentWidget(), dlg.tabBasic);
  EXPECT_EQ(TBPlotSetup::SelectedColor(dlg.colBG), 0x000000u);
  EXPECT_EQ(dlg.colBG->currentText(), "Black");
  EXPECT_EQ(dlg.colFeed->currentText(), "Yellow");
  // A colour without a list name must still come back unchanged, or pressing Set would replace it
  // with another one.
  EXPECT_EQ(TBPlotSetup::SelectedColor(dlg.colRapid), 0x123456u);
  EXPECT_EQ(dlg.colHighlight->currentText(), "Green");
  EXPECT_EQ(dlg.colCycle->currentText(), "Gray");
  EXPECT_TRUE(dlg.cbStartUpG91->isChecked());
  EXPECT_FALSE(dlg.cbIJKNotModal->isChecked());
  EXPECT_TRUE(dlg.cbLatheDiaProgramming->isChecked());
  EXPECT_FALSE(dlg.cbLatheHonorG90G91->isChecked());
  EXPECT_TRUE(dlg.cbShowDecMsg->isChecked());
  EXPECT_FALSE(dlg.cbIgnoreMacroErrors->isChecked());
  // Number formats differ by field: five decimals here, four for the axis positions, and in the
  // grids as many as needed but at least one, with zero as a bare "0". So 3 appears as "3.0" and
  // 0.125 stays as it is.
  EXPECT_EQ(dlg.txtFixedZ->text(), "2.50000");
  EXPECT_EQ(dlg.txtNumDecimals->text(), "3");
  EXPECT_EQ(dlg.listArcOverride->currentIndex(), 2);
  EXPECT_EQ(dlg.txtAAxisLocY->text(), "1.2500");
  EXPECT_EQ(dlg.txtAAxisLocZ->text(), "-5.0000");
  EXPECT_EQ(dlg.txtBAxisLocZ->text(), "-5.0000");
  // Axis fields follow their boxes.
  EXPECT_TRUE(dlg.txtAAxisLocY->isEnabled());
  EXPECT_TRUE(dlg.lblAAxis->isEnabled());
  EXPECT_FALSE(dlg.txtBAxisLocX->isEnabled());
  EXPECT_FALSE(dlg.lblBAxis->isEnabled());
  dlg.cbBAxisUsed->click();
  EXPECT_TRUE(dlg.txtBAxisLocX->isEnabled());
  EXPECT_TRUE(dlg.lblBAxis->isEnabled());
  dlg.cbAAxisUsed->click();
  EXPECT_FALSE(dlg.txtAAxisLocZ->isEnabled());

  EXPECT_EQ(Cell(dlg.OffsetGrid, 0, 0), "G54");
  EXPECT_EQ(Cell(dlg.OffsetGrid, 5, 0), "G59");
  EXPECT_EQ(Cell(dlg.OffsetGrid, 0, 1), "0.125");
  EXPECT_EQ(Cell(dlg.OffsetGrid, 0, 2), "3.0");
  EXPECT_EQ(Cell(dlg.OffsetGrid, 0, 3), "-2.5");
  EXPECT_EQ(Cell(dlg.OffsetGrid, 5, 1), "0");
  EXPECT_EQ(Cell(dlg.OffsetGrid, 5, 3), "7.0");
  EXPECT_EQ(dlg.OffsetExtGrid->rowCount(), 300);
  EXPECT_EQ(Cell(dlg.OffsetExtGrid, 0, 0), "G54.1 P1");
  EXPECT_EQ(Cell(dlg.OffsetExtGrid, 0, 1), "1.5");
  EXPECT_EQ(Cell(dlg.OffsetExtGrid, 299, 2), "-0.1");
  EXPECT_EQ(dlg.OffsetGrid->horizontalHeaderItem(0)->text(), "Command");
  // The name column cannot be selected.
  EXPECT_FALSE(dlg.OffsetGrid->item(0, 0)->flags() & Qt::ItemIsSelectable);
  EXPECT_EQ(dlg.OffsetGrid->currentColumn(), 1);
  // One button clears both grids: G54 X goes from 0.125 to 0, and P300 Y from -0.1 to 0.
  dlg.cmdClearOffsets->click();
  EXPECT_EQ(Cell(dlg.OffsetGrid, 0, 1), "0");
  EXPECT_EQ(Cell(dlg.OffsetExtGrid, 299, 2), "0");

  EXPECT_TRUE(dlg.cbOpenAngles->isChecked());
  EXPECT_TRUE(dlg.optTBLarge->isChecked());
  EXPECT_TRUE(dlg.optAllowToolbarUpdate->isChecked());
  EXPECT_TRUE(dlg.cbLandscape->isChecked());
  EXPECT_FALSE(dlg.cbIncludeFilename->isChecked());
  EXPECT_TRUE(dlg.optSaveToolImageYN->isChecked());
  EXPECT_EQ(dlg.txtToolListStart->text(), "(TOOLS)");
  EXPECT_EQ(dlg.txtToolListSkeleton->text(), "( Tool number %T  Diameter %D  Type %C )");
  EXPECT_EQ(dlg.txtToolListEnd->text(), "(**)");
  EXPECT_FALSE(dlg.cbTempSetup->isChecked());
}

TEST_F(BPlotSetupTest, SetTakesTheFieldsOverRebuildsAndSaves) {
  // Tool 5's line is read only while the start text is the one in use.
  Open("G0 X0 Y0\n(TOOLS)\n( Tool number 5.0 Diameter 2.0 Type 1 )\n(**)\nG1 X5 Y0 F100\nM30\n");
  // X5 has no decimal point, so it counts in units of the last assumed decimal: 5 / 10^4 = 0.0005.
  // Once numDec is 0, the same word reads as 5.
  EXPECT_DOUBLE_EQ(plot_->data.extents.max[0], 0.0005);  // four assumed decimals
  // Kept for comparison, so that the check below proves the two new bits are added and the others
  // survive.
  const int startCondBefore = plot_->settings.startCond;
  Setup([](TBPlotSetup& d) {
    TBPlotSetup::SelectColor(d.colBG, 0x000000);
    TBPlotSetup::SelectColor(d.colCycle, 0xFF00FF);
    d.cbIJKNotModal->setChecked(true);
    d.cbIgnoreMacroErrors->setChecked(true);
    d.txtFixedZ->setText("-");      // not a number: 0
    d.txtNumDecimals->setText("0");
    d.listArcOverride->setCurrentIndex(3);
    d.cbLandscape->setChecked(true);
    d.optTBLarge->setChecked(true);
    d.optAllowToolbarUpdate->setChecked(true);
    d.cbBAxisUsed->setChecked(true);
    d.txtBAxisLocZ->setText("-7.5");
    d.txtBAxisLocX->setText("abc");  // 0
    d.OffsetGrid->item(1, 1)->setText("");     // G55 X: shown as 0 after Set
    d.OffsetGrid->item(1, 2)->setText(" 4.5 ");
    d.OffsetExtGrid->item(2, 3)->setText("1.2.3");  // not checked: 0
    d.OffsetExtGrid->item(3, 1)->setText("-6");
    d.cbOpenAngles->setChecked(true);
    d.cbIgnoreRapids->setChecked(true);
    d.cbReverseZoom->setChecked(true);
    d.txtToolListStart->setText("(TOOLS)");
    // Set hides the dialog, but the object lives until cmdSetupClick finishes, so its widgets can
    // still be read on the next lines.
    d.cmdSet->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.OffsetGrid->item(1, 1)->text(), "0");
  });
  const BackplotSettings& s = plot_->settings;
  EXPECT_EQ(s.colorBG, 0x000000u);
  EXPECT_EQ(s.colorCycle, 0xFF00FFu);
  EXPECT_EQ(s.startCond, startCondBefore | 0x2 | 0x80);
  EXPECT_EQ(s.edmZ, 0);
  EXPECT_EQ(s.numDec, 0);
  EXPECT_EQ(s.arcOverride, 3);
  EXPECT_TRUE(s.landscape);
  EXPECT_EQ(s.toolbarSwB, 9);
  EXPECT_TRUE(s.bAxisYN);
  EXPECT_EQ(s.bAxisZ, -7.5);
  EXPECT_EQ(s.bAxisX, 0);
  // Row 1 of the standard grid is fixture 301. The empty X became 0, and " 4.5 " was read without
  // its blanks.
  EXPECT_EQ(s.fixtures[301].X, 0);
  EXPECT_EQ(s.fixtures[301].Y, 4.5);
  EXPECT_EQ(s.fixtures[2].Z, 0);
  EXPECT_EQ(s.fixtures[3].X, -6);
  EXPECT_TRUE(s.userViews[plot_->cBoxMachType->currentIndex()].useAtOpen);
  EXPECT_TRUE(s.ignoreRapidsZoom);
  EXPECT_TRUE(s.reverseZoom);
  EXPECT_EQ(s.toolImageStart, "(TOOLS)");
  // The rebuild read X5 with no assumed decimals, and the tool-image block
  // still with the old start text.
  EXPECT_DOUBLE_EQ(plot_->data.extents.max[0], 5);
  EXPECT_TRUE(images_.empty());
  // Asked relative to the window, because isVisible would also depend on the window itself being
  // on screen.
  EXPECT_TRUE(plot_->staticInfo->isVisibleTo(plot_));

  // Loaded into a fresh structure, so these values can only come from the defaults or the store,
  // not from the window's memory.
  BackplotSettings saved;
  LoadBackplotSettings(saved, store_);
  EXPECT_EQ(saved.colorBG, 0x000000u);
  EXPECT_EQ(saved.numDec, 0);
  EXPECT_EQ(saved.fixtures[301].Y, 4.5);
  EXPECT_EQ(saved.fixtures[3].X, -6);
  EXPECT_TRUE(saved.reverseZoom);
  EXPECT_EQ(saved.toolImageStart, "(TOOLS)");

  // A second build uses the new start text. It now finds the "(TOOLS)" block and reports tool 5
  // once.
  plot_->butRefreshClick();
  ASSERT_EQ(images_.size(), 1u);
  EXPECT_EQ(images_[0].tool, 5);
}

// The session-only box still lets the values reach the window, but the store stays empty, and
// loading from it gives the default of 4 decimals.
TEST_F(BPlotSetupTest, SessionOnlySavesNothing) {
  Open();
  Setup([](TBPlotSetup& d) {
    d.txtNumDecimals->setText("2");
    d.cbTempSetup->setChecked(true);
    d.cmdSet->click();
  });
  EXPECT_EQ(plot_->settings.numDec, 2);
  BackplotSettings saved;
  LoadBackplotSettings(saved, store_);
  EXPECT_EQ(saved.numDec, 4);
}

TEST_F(BPlotSetupTest, CancelKeepsAllButTheUserViewButtons) {
  Open();
  const int type = plot_->cBoxMachType->currentIndex();
  plot_->settings.userViews[type] = {{10, 20, 30}, true};
  plot_->settings.reverseZoom = true;
  plot_->settings.colorBG = 0x000000;
  const BackplotSettings before = plot_->settings;
  Setup([](TBPlotSetup& d) {
    d.txtNumDecimals->setText("1");
    // Resets the display fields in the dialog, which Cancel discards, and the current machine
    // type's user view directly in the settings, which Cancel does not undo.
    d.cmdDefaultDisplayClick();
    EXPECT_EQ(d.colBG->currentText(), "White");
    EXPECT_FALSE(d.cbReverseZoom->isChecked());
    EXPECT_TRUE(d.optTBSmall->isChecked());
    EXPECT_EQ(d.txtNumDecimals->text(), "1") << "machine fields stay";
    d.cmdCancel->click();
  });
  BackplotSettings expected = before;
  expected.userViews[type] = BackplotSettings::DefaultViews()[type];
  const BackplotSettings& s = plot_->settings;
  EXPECT_EQ(s.numDec, before.numDec);
  EXPECT_EQ(s.colorBG, 0x000000u);
  EXPECT_TRUE(s.reverseZoom);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.userViews[type].rot[i], expected.userViews[type].rot[i]);
  EXPECT_FALSE(s.userViews[type].useAtOpen);

  // "Set" of the XYZ view takes the window's rotation at once.
  plot_->view.rot[0] = 11, plot_->view.rot[1] = 22, plot_->view.rot[2] = 33;
  Setup([](TBPlotSetup& d) { d.cmdSetXYZ->click(); });
  // s refers to the live settings, so it already shows the second Setup, although that dialog was
  // closed by reject and not by Set.
  EXPECT_EQ(s.userViews[type].rot[1], 22);
  BackplotSettings saved;
  LoadBackplotSettings(saved, store_);
  EXPECT_EQ(saved.numDec, 4) << "nothing saved";
}

TEST_F(BPlotSetupTest, InvalidStandardOffsetKeepsTheDialogOpen) {
  Open();
  Setup([this](TBPlotSetup& d) {
    // Starts on another page, so that the jump to the offsets page after the failed check can be
    // seen.
    d.pages->setCurrentWidget(d.tabColors);
    d.OffsetGrid->item(2, 2)->setText("1.2.3");
    d.cmdSet->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.pages->currentWidget(), d.tabFixtureOffsets);
    ASSERT_EQ(prompts_.shown().size(), 1u);
    EXPECT_EQ(prompts_.last().text, "At least one fixture offset value is invalid.");
    EXPECT_EQ(prompts_.last().caption, "");
    EXPECT_EQ(prompts_.last().icon, platform::Icon::Error);
    d.OffsetGrid->item(2, 2)->setText("1.5");
    d.cmdSet->click();
    EXPECT_FALSE(d.isVisible());
  });
  // Row 2 is G56, fixture 302. Column 2 is Y, because column 0 holds the name.
  EXPECT_EQ(plot_->settings.fixtures[302].Y, 1.5);
}

// The checks run in a fixed order: comments first, then the three placeholders, then a trial read
// of a test line. "TOOLS" with a skeleton lacking %D and %C breaks the first two rules and must
// give the comment message. Document type 2 skips them, so the same strings are accepted.
TEST_F(BPlotSetupTest, ToolImageStringsCheckedForCncPrograms) {
  struct Case {
    const char* name;
    int docType;
    const char* start;
    const char* skeleton;
    const char* message;  // none: Set closes the dialog
  } cases[] = {
      {"defaults pass", 0, "(*TOOL INFORMATION*)", "( Tool number %T  Diameter %D  Type %C )", nullptr},
      {"skeleton without %C", 0, "(*TOOL INFORMATION*)", "( Tool number %T  Diameter %D )",
       "String skeleton must contain %T, %D, and %C"},
      {"start not a comment comes first", 0, "TOOLS", "( Tool number %T )",
       "All strings on Tool Images tab must be comments"},
      {"skeleton does not read the test line", 0, "(T)", "( %T %D %C",
       "Skeleton string used to specify tool image is invalid. See help file."},
      {"APT programs are not checked", 2, "TOOLS", "( Tool number %T )", nullptr},
  };
  for (const Case& c : cases) {
    // Open overwrites plot_, so the window of the previous case has to be closed and freed before
    // that; TearDown sees just the last one.
    if (plot_) {
      plot_->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    prompts_.clear();
    Open(kProgram, c.docType);
    plot_->msgCaption = "Caption";
    bool closed = false;
    Setup([&](TBPlotSetup& d) {
      d.optSaveToolImageYN->setChecked(true);
      d.txtToolListStart->setText(c.start);
      d.txtToolListSkeleton->setText(c.skeleton);
      d.cmdSet->click();
      closed = !d.isVisible();
      // A refused Set leaves the dialog open on the tool-image page. The closing reject in Setup
      // then ends it.
      if (c.message) {
        EXPECT_EQ(d.pages->currentWidget(), d.tabToolImages) << c.name;
      }
    });
    EXPECT_EQ(closed, c.message == nullptr) << c.name;
    if (!c.message) {
      EXPECT_TRUE(prompts_.shown().empty()) << c.name;
      EXPECT_EQ(plot_->settings.toolImageSkeleton, c.skeleton) << c.name;
      continue;
    }
    ASSERT_EQ(prompts_.shown().size(), 1u) << c.name;
    EXPECT_EQ(prompts_.last().text, c.message) << c.name;
    EXPECT_EQ(prompts_.last().caption, "Caption") << c.name;
    EXPECT_EQ(prompts_.last().icon, platform::Icon::Warning) << c.name;
  }
}

// With the basic page hidden, the dialog must open on the first page that is left, the display
// page, instead of its usual one.
TEST_F(BPlotSetupTest, ConversationalProgramsGetDisplayAndToolImagesOnly) {
  Open(kProgram, 3);
  Setup([](TBPlotSetup& d) {
    EXPECT_FALSE(d.pages->isTabVisible(d.pages->indexOf(d.tabBasic)));
    EXPECT_FALSE(d.pages->isTabVisible(d.pages->indexOf(d.tabFixtureOffsets)));
    EXPECT_TRUE(d.pages->isTabVisible(d.pages->indexOf(d.tabToolImages)));
    EXPECT_EQ(d.pages->currentWidget(), d.tabColors);
  });
}

TEST_F(BPlotSetupTest, KeyFilters) {
  Open();
  TBPlotSetup dlg(*plot_);
  dlg.show();
  dlg.pages->setCurrentWidget(dlg.tabBasic);
  dlg.txtFixedZ->clear();
  QTest::keyClicks(dlg.txtFixedZ, "a-1x.5e");
  EXPECT_EQ(dlg.txtFixedZ->text(), "-1.5");
  dlg.txtNumDecimals->clear();
  // The letter is refused and 3 is taken; 7 is dropped because the field holds a single digit.
  QTest::keyClicks(dlg.txtNumDecimals, "x37");
  EXPECT_EQ(dlg.txtNumDecimals->text(), "3");
  // The position field is disabled while its box is unchecked, and a disabled widget takes no
  // keys.
  dlg.cbAAxisUsed->setChecked(true);
  dlg.txtAAxisLocY->clear();
  // Twelve digits are typed and the field stops at ten characters.
  QTest::keyClicks(dlg.txtAAxisLocY, "123456789012");
  EXPECT_EQ(dlg.txtAAxisLocY->text(), "1234567890");
  dlg.pages->setCurrentWidget(dlg.tabFixtureOffsets);
  dlg.OffsetGrid->setCurrentCell(0, 1);
  dlg.OffsetGrid->editItem(dlg.OffsetGrid->item(0, 1));
  // The cell editor exists only during editing. It normally has the focus; where the platform
  // gives none, it is looked up as a child of the grid.
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!editor) editor = dlg.OffsetGrid->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  editor->clear();
  QTest::keyClicks(editor, "+2y.25z");
  EXPECT_EQ(editor->text(), "+2.25");
}

TEST_F(BPlotSetupTest, LanguageTexts) {
  Open();
  {
    TBPlotSetup dlg(*plot_);
    dlg.show();
    EXPECT_EQ(dlg.grpExtended->title(), "Extended Offsets (G54.1Pnnn, G54Pnnn, or G154Pnnn)");
  }
  const auto lan = dir_ / "texts.lan";
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is loaded.
  std::ofstream(lan, std::ios::binary) << "title\r\n810,Einrichtung\r\n785,Maschine\r\n791,Automatisch\r\n"
                                          "312,Setzen\r\n1640,Befehl\r\n1641,Standard\r\n1646,Anfang:\r\n";
  ASSERT_TRUE(LoadLangTable(lan.string()));
  // The table was loaded after the window opened, so the dialog must look its texts up when it is
  // built. Numbers absent from the table keep their English text.
  TBPlotSetup dlg(*plot_);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Einrichtung");
  EXPECT_EQ(dlg.pages->tabText(0), "Maschine");
  EXPECT_EQ(dlg.pages->tabText(1), "Display");
  EXPECT_EQ(dlg.listArcOverride->itemText(0), "Automatisch");
  EXPECT_EQ(dlg.listArcOverride->itemText(1), "Relative to start  point");
  EXPECT_EQ(dlg.cmdSet->text(), "Setzen");
  EXPECT_EQ(dlg.cmdCancel->text(), "Cancel");
  EXPECT_EQ(dlg.OffsetGrid->horizontalHeaderItem(0)->text(), "Befehl");
  EXPECT_EQ(dlg.grpStandard->title(), "Standard");
  // With a table loaded, the group has this short title instead of the long English one checked
  // above.
  EXPECT_EQ(dlg.grpExtended->title(), "Extended Offsets");
  bool found = false;
  for (QLabel* l : dlg.tabToolImages->findChildren<QLabel*>()) found |= l->text() == "Anfang:";
  EXPECT_TRUE(found);
}

}  // namespace
