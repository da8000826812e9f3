// The backplotter window's controls and life cycle, without OpenGL: the
// toolbars, the show/hide items and their stored word, the toolbar layout,
// the language texts, what closing stores, the missing-decimal message and
// the status lights.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>

#include "BPlotTestStore.h"
#include "backplot/frmBPlot.h"
#include "platform/IniFile.h"
#include "platform/LangText.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"

using namespace backplot;

namespace {

// Checks the plot window through its public widgets and through what it leaves in the registry or
// ini file, without drawing anything. A test prepares the store or language table first, then
// calls Open, which constructs the window, and FormShow, which loads and plots the program. The
// constructor already applies the toolbar layout and the texts, so both must be in place before
// Open. Close makes the window save its state and frees it, after which the stored values are read
// or the window is opened again on the same store.
const char* kMillProgram = "G90 G17\nG0 X0. Y0. Z5.\nG1 Z-1. F100.\nG1 X50. Y0.\nG1 X50. Y30.\nG0 Z5.\nM30\n";

class BPlotWindow : public ::testing::Test {
 protected:
  void TearDown() override { Close(); }
  // Leaves FormShow to the test, so that hooks such as decimalWarningShown can be set between
  // construction and the first plot.
  TBPlot* Open(const char* program = kMillProgram) {
    std::string text = program;
    plot_ = new TBPlot(
        test::ProgramSource(text),
        store_);
    return plot_;
  }
  // Can be called repeatedly: tests close the window to look at the stored values, and TearDown
  // closes whatever is still open. Clearing plot_ is what makes the second call harmless.
  void Close() {
    if (!plot_) return;
    plot_->close();
    // Frees the window now instead of in a later event loop, so a following Open does not meet the
    // old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    plot_ = nullptr;
  }
  // Must run before Open, because the window is given the store when it is constructed. From then
  // on the window's state goes to the "nc" section instead of the registry.
  void UseEbo() {
    ebo_ = std::make_unique<platform::IniFile>((dir_ / "ebo.ini").string());
    store_.ebo = ebo_.get();
    store_.section = "nc";
  }
  // Names of a bar's actions in display order. Separators are left out, so positions here match
  // the item numbers of the stored hide masks.
  std::vector<std::string> LinkNames(QToolBar* bar) {
    std::vector<std::string> out;
    for (QAction* a : bar->actions())
      if (!a->isSeparator()) out.push_back(a->objectName().toStdString());
    return out;
  }

  // Has to come before the three references below, which are bound to its members.
  test::TestStore ts_{"bpwin_"};
  std::filesystem::path& dir_ = ts_.dir;
  std::unique_ptr<platform::Registry>& reg_ = ts_.reg;
  BackplotStore& store_ = ts_.store;
  // Owned here; the store holds just a plain pointer to it, so the window must be closed before
  // this is destroyed. TearDown sees to that.
  std::unique_ptr<platform::IniFile> ebo_;
  TBPlot* plot_ = nullptr;
};

TEST_F(BPlotWindow, SixToolbarsInOrderWithTheirControls) {
  TBPlot* w = Open();
  w->FormShow();
  w->show();
  const char* titles[] = {"Pan and Zoom", "Misc", "Step Controls", "Overplot Slider", "Controls", "Box Limits"};
  for (int i = 0; i < TBPlot::kBarCount; ++i) EXPECT_EQ(w->bars[i]->windowTitle(), titles[i]);
  EXPECT_EQ(LinkNames(w->bars[0]),
            (std::vector<std::string>{"butZoom100", "butZoomIn", "butZoomOut", "butXY", "butZX", "butYZ", "butXYZ",
                                      "butXrotLink", "butYrotLink", "butZrotLink", "butXYMoveLink"}));
  EXPECT_EQ(LinkNames(w->bars[1]),
            (std::vector<std::string>{"cBoxMachTypeLink", "butRefresh", "butClear1", "butNoShowLink", "butOverPlot",
                                      "butPrintPlot", "butSetup"}));
  EXPECT_EQ(LinkNames(w->bars[4]),
            (std::vector<std::string>{"comboToolsLink", "comboColorChangeLink", "staticInfoBlkskipLink",
                                      "staticInfo1Link", "staticInfoLink"}));
  // Replay waits for a stopped position before "Clear the display", and for
  // an M01 before its jump.
  for (const char* name : {"butOptStop", "butClear1"})
    EXPECT_FALSE(w->findChild<QAction*>(name)->isEnabled()) << name;
  for (const char* name : {"butPrintPlot", "butOverPlot", "butRewind", "butPause", "butStartReplay", "butNextTool", "butBreakpoint"})
    EXPECT_TRUE(w->findChild<QAction*>(name)->isEnabled()) << name;
  EXPECT_FALSE(w->trackColor->isEnabled());
  EXPECT_TRUE(w->bars[TBPlot::kBarOverplot]->isHidden());
  EXPECT_TRUE(w->boxBar->isHidden());  // colour mode None
  EXPECT_TRUE(w->panErrors->isHidden());
  EXPECT_EQ(w->comboColorChange->count(), 9);
  EXPECT_EQ(w->comboColorChangeCaption->text(), "Color Change: ");
  const char* panels[] = {"Macro/Sub", "Cycle", "G91 Mode", "Radius Comp", "Opstop", "None", "None", "None"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(w->statusPanels[i]->text(), panels[i]) << i;
  // The close panel closes the window.
  QTest::mouseClick(w->statusPanels[8], Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TBPlot::BPlot, nullptr);
  // The click has already freed the window. Without this, TearDown would call close on a dangling
  // pointer.
  plot_ = nullptr;
}

// The stored word is the show word with its low eight bits inverted, so those bits mean hidden,
// while bit 8 is stored as it is. Showing 0x9F stores 0x9F ^ 0xFF = 0x60, or 96, and showing 0x12F
// stores 0x1D0, or 464. A missing key and a missing value lead to different defaults.
TEST_F(BPlotWindow, ShowItemsFollowAndStoreHideStartCond) {
  struct Case {
    const char* name;
    bool key;
    int stored;   // -1: no value
    int checked;  // show bits of the checked items
  } cases[] = {
      {"no key", false, -1, 0x9F},          // 96: all on but coordinates and reference return
      {"no value", true, -1, 0x12F},        // 464
      {"all shown", true, 0x1FF ^ 0xFF, 0x1FF},
  };
  for (const Case& c : cases) {
    // The window closed in the previous case has written its word, so each case starts from a
    // deleted key.
    reg_->DeleteKey(store_.keyPath);
    if (c.key) reg_->CreateKey(store_.keyPath);
    if (c.stored >= 0) reg_->WriteDword(store_.keyPath, "HideStartCond", c.stored);
    TBPlot* w = Open();
    w->FormShow();
    int checked = 0;
    for (int i = 0; i < 9; ++i)
      if (w->showItems[i]->isChecked()) checked |= 1 << i;
    EXPECT_EQ(checked, c.checked) << c.name;
    EXPECT_EQ(w->showFlags, c.checked) << c.name;
    Close();
    // Also holds for the case without a key, so closing creates the key when it is missing.
    EXPECT_EQ(reg_->ReadDword(store_.keyPath, "HideStartCond").value_or(-1), c.checked ^ 0xFF) << c.name;
  }
  // Rapids, cycle symbols, opskip, axis arrows and tool axis shown store as 0x1F0.
  TBPlot* w = Open();
  w->FormShow();
  // Bits 0 to 3 and bit 8 give 0x10F; inverting the low byte turns that into 0x1F0.
  for (int i = 0; i < 9; ++i) w->showItems[i]->setChecked(i < 4 || i == 8);
  EXPECT_EQ(w->showFlags, 0x10F);
  w->showItems[0]->setChecked(false);
  EXPECT_EQ(w->showFlags, 0x10E);  // every change reaches the applied word
  w->showItems[0]->setChecked(true);
  Close();
  EXPECT_EQ(reg_->ReadDword(store_.keyPath, "HideStartCond").value_or(-1), 0x1F0);
}

TEST_F(BPlotWindow, ClosingStoresToTheEboSectionOrTheRegistry) {
  reg_->CreateKey(store_.keyPath);
  TBPlot* w = Open("G0 X0. Z0.\nG1 X10. Z-20. F.2\nM30\n");  // no Y word: Lathe
  w->FormShow();
  EXPECT_EQ(w->cBoxMachType->currentIndex(), kLathe);
  w->comboColorChange->setCurrentIndex(kColorBox);
  Close();
  // The default of -1 tells a missing value from a stored one, so this also proves that MainCC was
  // written.
  EXPECT_EQ(reg_->ReadDword(store_.keyPath, "MainCC").value_or(-1), kColorNone);  // Defined Box is not kept
  EXPECT_TRUE(reg_->ReadDword(store_.keyPath, "HideStartCond").has_value());
  EXPECT_FALSE(reg_->ValueExists(store_.keyPath, "ForceLatheMode"));

  // Emptied again, so that the last check of this test cannot be met or spoiled by values from the
  // first half.
  reg_->DeleteKey(store_.keyPath);
  reg_->CreateKey(store_.keyPath);
  UseEbo();
  w = Open("G0 X0. Z0.\nG1 X10. Z-20. F.2\nM30\n");
  w->FormShow();
  w->comboColorChange->setCurrentIndex(kColorFeed);
  Close();
  // Read through a second object, which shows that the values reached the file and not just the
  // memory of ebo_.
  platform::IniFile ini((dir_ / "ebo.ini").string());
  EXPECT_EQ(ini.ReadInteger("nc", "MainCC", -1), kColorFeed);
  EXPECT_TRUE(ini.ReadBool("nc", "ForceLatheMode", false));
  // The fallback is the opposite of the expected value, so this passes only if false was really
  // stored.
  EXPECT_FALSE(ini.ReadBool("nc", "ForceEDMMode", true));
  EXPECT_NE(ini.ReadInteger("nc", "HideStartCond", -1), -1);
  EXPECT_FALSE(reg_->ValueExists(store_.keyPath, "MainCC"));
}

// Covers a floating bar, docked bars, an unreadable entry and a hide mask, first as read and then
// as written back. The second opening must reproduce the stored texts exactly, or the bars would
// wander a little with each session.
TEST_F(BPlotWindow, ToolbarLayoutRoundTrip) {
  reg_->CreateKey(store_.keyPath);
  // Dock 0 is floating, followed by left, top, height and width. The geometry is therefore 400
  // wide and 40 high, not the other way round.
  reg_->WriteString(store_.keyPath, "0POS", "0,100,200,40,400");
  // Dock 4 is the bottom edge. The two trailing ones come back as row 1 and oneOnRow when the text
  // is parsed after closing.
  reg_->WriteString(store_.keyPath, "4POS", "4,0,26,0,0,1,1");
  reg_->WriteString(store_.keyPath, "2POS", "not a layout");
  reg_->WriteString(store_.keyPath, "1POS", "4,0,0,0,0,0,0");
  // A bit mask over the bar's items without separators: 5 is bits 0 and 2, which hides the
  // machine-type box and the clear button.
  reg_->WriteDword(store_.keyPath, "1HIDE", 5);
  reg_->WriteDword(store_.keyPath, "ToolbarSwB", 9);
  TBPlot* w = Open();
  // Checked before FormShow, because the layout is already applied during construction.
  EXPECT_TRUE(w->bars[0]->isFloating());
  EXPECT_EQ(w->bars[0]->geometry(), QRect(100, 200, 400, 40));
  EXPECT_EQ(w->toolBarArea(w->bars[4]), Qt::BottomToolBarArea);
  EXPECT_EQ(w->toolBarArea(w->bars[1]), Qt::BottomToolBarArea);
  EXPECT_EQ(w->toolBarArea(w->bars[2]), Qt::TopToolBarArea);  // an unreadable text leaves the bar alone
  QList<QAction*> misc;
  for (QAction* a : w->bars[1]->actions())
    if (!a->isSeparator()) misc.append(a);
  for (int i = 0; i < misc.size(); ++i) EXPECT_EQ(misc[i]->isVisible(), i != 0 && i != 2) << i;
  w->FormShow();
  w->show();
  // Lets the shown window finish its layout, so that button sizes and bar positions are final
  // before they are read.
  QCoreApplication::processEvents();
  EXPECT_EQ(w->butZrot->size(), QSize(32, 25));  // large buttons
  EXPECT_TRUE(w->bars[1]->isMovable());          // customizing allowed
  Close();
  EXPECT_EQ(reg_->ReadString(store_.keyPath, "0POS").value_or(""), "0,100,200,40,400");
  ToolbarPlacement p;
  ASSERT_TRUE(ParseBarPos(reg_->ReadString(store_.keyPath, "4POS").value_or(""), p));
  EXPECT_EQ(p.dock, kBarBottom);
  EXPECT_EQ(p.row, 1);
  EXPECT_TRUE(p.oneOnRow);
  ASSERT_TRUE(ParseBarPos(reg_->ReadString(store_.keyPath, "1POS").value_or(""), p));
  EXPECT_EQ(p.dock, kBarBottom);
  EXPECT_EQ(p.row, 0);  // the line nearer the plot
  EXPECT_EQ(reg_->ReadDword(store_.keyPath, "1HIDE").value_or(-1), 5);
  // Written although the key held no such value before; a bar with nothing hidden stores 0.
  EXPECT_EQ(reg_->ReadDword(store_.keyPath, "0HIDE").value_or(-1), 0);
  // Bar 3, the overplot slider, has no position stored.
  EXPECT_FALSE(reg_->ValueExists(store_.keyPath, "3POS"));

  // Reopened, the bars are where they were left, the lines included.
  const std::string pos1 = reg_->ReadString(store_.keyPath, "1POS").value_or("");
  const std::string pos2 = reg_->ReadString(store_.keyPath, "2POS").value_or("");
  w = Open();
  w->FormShow();
  w->show();
  QCoreApplication::processEvents();
  Close();
  EXPECT_EQ(reg_->ReadString(store_.keyPath, "1POS").value_or(""), pos1);
  EXPECT_EQ(reg_->ReadString(store_.keyPath, "2POS").value_or(""), pos2);
  EXPECT_EQ(reg_->ReadString(store_.keyPath, "0POS").value_or(""), "0,100,200,40,400");
}

// ToolbarSwB combines 1 for large buttons with 8 for changes allowed. At 0 the bars are locked,
// the icons are small and there is no popup menu; at 9 both options are on.
TEST_F(BPlotWindow, ToolbarOptionsLockTheBars) {
  TBPlot* w = Open();
  w->FormShow();  // no key: ToolbarSwB 0
  for (int bar : {0, 1, 2, 4}) EXPECT_FALSE(w->bars[bar]->isMovable()) << bar;
  EXPECT_EQ(w->butXYMove->size(), QSize(25, 20));
  EXPECT_EQ(w->bars[0]->iconSize(), QSize(16, 16));
  EXPECT_EQ(w->createPopupMenu(), nullptr);  // no quick customizing
  w->settings.toolbarSwB = 9;
  // Applies a changed setting to the open window, so no reopening is needed.
  w->ApplyToolbarOptions();
  EXPECT_TRUE(w->bars[4]->isMovable());
  EXPECT_EQ(w->bars[4]->allowedAreas(), Qt::TopToolBarArea | Qt::BottomToolBarArea);
  EXPECT_EQ(w->bars[0]->allowedAreas(), Qt::AllToolBarAreas);
  EXPECT_EQ(w->bars[0]->iconSize(), QSize(24, 24));
  // Quick customizing: the items of bars 0-2 shown or hidden from the menu.
  std::unique_ptr<QMenu> menu(w->createPopupMenu());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 3);
  // The menu has one submenu for each of bars 0 to 2, and a submenu lists the bar's items in
  // order.
  QAction* first = menu->actions()[1]->menu()->actions()[0];  // "Misc": the machine-type box
  first->setChecked(false);
  EXPECT_FALSE(w->findChild<QAction*>("cBoxMachTypeLink")->isVisible());
}

// The view and replay buttons show pictures; their texts stay as names and
// their hints say what they do.
TEST_F(BPlotWindow, ToolbarButtonsShowPicturesAndKeepTheirHints) {
  TBPlot* w = Open();
  w->show();
  for (const char* name : {"butZoom100", "butZoomIn", "butZoomOut", "butRefresh", "butRewind", "butPause",
                           "butStartReplay", "butNextTool", "butOptStop", "butBreakpoint"}) {
    auto* a = w->findChild<QAction*>(name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_FALSE(a->icon().isNull()) << name;
    EXPECT_FALSE(a->text().isEmpty()) << name;
    EXPECT_FALSE(a->toolTip().isEmpty()) << name;
    for (QToolBar* bar : w->findChildren<QToolBar*>()) {
      // widgetForAction gives null for a bar that does not hold the action, and the cast passes
      // that on, so every bar can be asked.
      if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) {
        // An icon can be non-null and still have no picture to draw, hence the extra check on the
        // pixmap.
        EXPECT_FALSE(b->icon().pixmap(16, 16).isNull()) << name;
      }
    }
  }
  // These are tool buttons placed on the bars as widgets, so they are looked up as buttons and not
  // as actions.
  for (const char* name : {"butXrot", "butYrot", "butZrot", "butXYMove", "butPrevBlock", "butNextBlock"}) {
    auto* b = w->findChild<QToolButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_FALSE(b->icon().pixmap(16, 16).isNull()) << name;
    EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
  }
  EXPECT_EQ(w->findChild<QAction*>("butNextTool")->text(), "T>");
  EXPECT_EQ(w->findChild<QAction*>("butNextTool")->toolTip(), "Stop at next tool change");
  EXPECT_EQ(w->butZrot->toolTip(), "Rotate about Z");
  EXPECT_EQ(w->butXYMove->toolTip(), "Pan the view");
  // Larger buttons get larger pictures.
  w->settings.toolbarSwB = 1;
  w->ApplyToolbarOptions();
  EXPECT_EQ(w->butXYMove->iconSize(), QSize(20, 20));
}

TEST_F(BPlotWindow, LanguageTextsReplaceExactlyTheTranslatedOnes) {
  const auto lan = dir_ / "texts.lan";
  std::ofstream(lan, std::ios::binary) << "title\r\n626,Keine\r\n969,Ein/Aus\r\n614,Eilgang zeigen\r\n"
                                          "956,Verschieben\r\n613,Farbe:\r\n957,Makro\r\n";
  // Loaded before Open, because the texts are set during construction; FormShow is not needed for
  // the checks below.
  ASSERT_TRUE(LoadLangTable(lan.string()));
  TBPlot* w = Open();
  EXPECT_EQ(w->statusPanels[5]->text(), "");  // its "None" goes
  EXPECT_EQ(w->statusPanels[6]->text(), "Keine");
  EXPECT_EQ(w->statusPanels[7]->text(), "Keine");
  EXPECT_EQ(w->butNoShow->toolTip(), "Ein/Aus");
  EXPECT_EQ(w->butShowRapids->text(), "Eilgang zeigen");
  EXPECT_EQ(w->butShowRapids->toolTip(), "Show rapid moves");  // 979 missing
  EXPECT_EQ(w->butXYMove->toolTip(), "Verschieben");
  // The table's "Farbe:" gets a trailing blank, as the English caption has, to keep it apart from
  // the box beside it.
  EXPECT_EQ(w->comboColorChangeCaption->text(), "Farbe: ");
  EXPECT_EQ(w->statusPanels[0]->text(), "Makro");
  EXPECT_EQ(w->statusPanels[1]->text(), "Cycle");
  EXPECT_EQ(w->findChild<QAction*>("butZoomIn")->toolTip(), "Zoom in");
  Close();

  // The table is shared by the whole program. Loading a file that does not exist empties it, which
  // brings the English texts back.
  LoadLangTable("/nonexistent.lan");
  w = Open();
  EXPECT_EQ(w->statusPanels[5]->text(), "None");
  EXPECT_EQ(w->butXYMove->toolTip(), "Pan the view");
}

// With rapids left out of the extents, a plot whose feed moves span nothing
// is fitted with its rapids; the setting itself stays on.
TEST_F(BPlotWindow, IgnoredRapidsCountWhenTheFeedMovesHaveNoSize) {
  reg_->CreateKey(store_.keyPath);
  reg_->WriteDword(store_.keyPath, "IgnoreRapidsZoom", 1);
  struct Case {
    const char* name;
    const char* program;
    double minX;  // rapids from X 0, feed moves from X 10
  } cases[] = {
      {"one feed point", "G0 X0. Y0. Z5.\nG0 X10. Y10.\nG1 Z-5. F100.\nM30\n", 0.0},
      {"feed moves with size", "G0 X0. Y0. Z5.\nG0 X10. Y10.\nG1 Z-5. F100.\nG1 X20.\nM30\n", 10.0},
  };
  // In the first program the feed move ends at a single point, so the rapids are counted and the
  // minimum is X 0. In the second the feed moves end at X 10 and X 20, so the rapid from X 0 stays
  // out and the minimum is 10.
  for (const Case& c : cases) {
    TBPlot* w = Open(c.program);
    w->FormShow();
    EXPECT_DOUBLE_EQ(w->data.extents.min[0], c.minX) << c.name;
    EXPECT_TRUE(w->settings.ignoreRapidsZoom) << c.name;
    Close();
  }
}

TEST_F(BPlotWindow, MissingDecimalsAreToldOncePerRun) {
  reg_->CreateKey(store_.keyPath);
  // X0, Y0, Z5, X50 and Y20 lack their points; one such value would do to raise the message.
  const char* program = "G0 X0 Y0 Z5\nG1 X50 Y20 F100.\nM30\n";
  platform::ScriptedPrompter prompts;
  platform::ScopedPrompter scope(prompts);
  bool shown = false;

  reg_->WriteDword(store_.keyPath, "StartCond", 8);  // the warning is off
  TBPlot* w = Open(program);
  // Replaces the flag that limits the message to once per run with a local one, so this test
  // neither depends on earlier tests nor affects later ones. It has to be set before FormShow,
  // which raises the message.
  w->decimalWarningShown = &shown;
  w->FormShow();
  Close();
  EXPECT_TRUE(prompts.shown().empty());

  // 0x40 is the bit that allows the message; the 8 alone above left it off.
  reg_->WriteDword(store_.keyPath, "StartCond", 8 | 0x40);
  // Both windows share the flag: the first sets it and the second stays silent, which leaves a
  // single prompt.
  for (int i = 0; i < 2; ++i) {
    w = Open(program);
    w->decimalWarningShown = &shown;
    w->msgCaption = "Caption";
    w->FormShow();
    Close();
  }
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.last().caption, "Caption");
  EXPECT_EQ(prompts.last().icon, platform::Icon::Information);
  EXPECT_NE(prompts.last().text.find("missing decimal points"), std::string::npos);
  EXPECT_TRUE(shown);

  // With the flag cleared and the warning still allowed, only the program text can keep the count
  // at 1.
  shown = false;
  w = Open(kMillProgram);  // every value has its point
  w->decimalWarningShown = &shown;
  w->FormShow();
  Close();
  EXPECT_EQ(prompts.shown().size(), 1u);
}

// Light numbers are not panel positions: light 1 is panel 2 and light 7 is panel 0. SetLight swaps
// a panel between the status bar's colour and yellow, and leaves a panel alone if it has any other
// colour.
TEST_F(BPlotWindow, StatusLights) {
  TBPlot* w = Open();
  const QColor bar = w->statbarPlot->palette().color(QPalette::Window);
  auto colour = [&](int panel) { return w->statusPanels[panel]->palette().color(QPalette::Window); };
  const QColor yellow(255, 255, 0);
  w->SetLight(1, true);  // "G91 Mode"
  EXPECT_EQ(colour(2), yellow);
  // Switching on twice must not toggle the lamp off.
  w->SetLight(1, true);
  EXPECT_EQ(colour(2), yellow);
  w->SetLight(1, false);
  EXPECT_EQ(colour(2), bar);
  struct Case {
    int light, panel;
  } lights[] = {{7, 0}, {2, 1}, {6, 3}, {5, 4}};
  for (const Case& c : lights) {
    w->SetLight(c.light, true);
    EXPECT_EQ(colour(c.panel), yellow) << c.light;
  }
  w->SetLight(3, true);  // no such light
  w->SetLight(0, true);
  // A panel in some other colour is left alone.
  QPalette pal = w->statusPanels[4]->palette();
  pal.setColor(QPalette::Window, Qt::red);
  w->statusPanels[4]->setPalette(pal);
  w->SetLight(5, false);
  EXPECT_EQ(colour(4), QColor(Qt::red));
  // Neither off nor on may overwrite the red, so both directions are tried.
  w->SetLight(5, true);
  EXPECT_EQ(colour(4), QColor(Qt::red));
}

TEST_F(BPlotWindow, RotateAndPanButtonsByWhereTheyArePressed) {
  TBPlot* w = Open();
  w->FormShow();
  w->show();
  QCoreApplication::processEvents();
  const double z = w->view.rot[2];
  // A press near the right edge turns by -2 degrees, and one near the left edge turns back by 2,
  // so the angle ends where it began.
  QTest::mouseClick(w->butZrot, Qt::LeftButton, {}, QPoint(w->butZrot->width() - 2, 5));
  EXPECT_EQ(w->view.rot[2], z - 2);
  QTest::mouseClick(w->butZrot, Qt::LeftButton, {}, QPoint(2, 5));
  EXPECT_EQ(w->view.rot[2], z);
  // One press pans by 3 % of the visible width. A view from 0 to 100 would move by 3.
  const double panX = w->view.pan[0], step = 0.03 * (w->view.volume[1] - w->view.volume[0]);
  QTest::mouseClick(w->butXYMove, Qt::LeftButton, {}, QPoint(w->butXYMove->width() - 1, w->butXYMove->height() / 2));
  EXPECT_DOUBLE_EQ(w->view.pan[0], panX + step);
  QTest::mouseClick(w->butXYMove, Qt::LeftButton, {}, QPoint(w->butXYMove->width() / 2, w->butXYMove->height() / 2));
  EXPECT_DOUBLE_EQ(w->view.pan[0], panX + step);  // the centre does nothing
  EXPECT_TRUE(w->butZrot->autoRepeat());
}

TEST_F(BPlotWindow, ClearDisplayAndOverlayColour) {
  TBPlot* w = Open();
  w->FormShow();
  // Set by hand, because nothing is drawn in this test. The handler is called directly, since its
  // button is disabled until a replay has stopped.
  w->LastDrawnPoint = 4;
  w->staticInfo->setText("x");
  w->butClear1Click();
  // Clearing moves the first drawn point up to the last one, so that drawing goes on from there
  // and the earlier moves stay off the display.
  EXPECT_EQ(w->FirstDrawnPoint, 4);
  EXPECT_TRUE(w->staticInfo->text().isEmpty());
  for (int k = 0; k < 3; ++k) w->OverlayColorStart[k] = 0.5f, w->OverlayColorStep[k] = k * 0.001f;
  // Each channel becomes start + value * step. At 200 the third is 0.5 + 200 * 0.002 = 0.9, while
  // the first has step 0 and stays at 0.5.
  w->trackColor->setValue(200);
  EXPECT_FLOAT_EQ(w->OverlayColor[0], 0.5f);
  EXPECT_FLOAT_EQ(w->OverlayColor[2], 0.9f);
}

TEST_F(BPlotWindow, BuilderMessagesFillTheErrorsPanel) {
  TBPlot* w = Open("G0 X0. Y0.\nG1 X10. Y10. F100.\nM98 P9999\nM30\n");
  w->FormShow();
  // The expectation is taken from the build result itself, so the test ties the panel to the
  // messages without fixing which messages this program produces.
  const bool any = !w->data.messages.empty();
  EXPECT_EQ(w->memoErrors->toPlainText().isEmpty(), !any);
  EXPECT_EQ(!w->panErrors->isHidden(), any && w->data.showMessages);
}

TEST_F(BPlotWindow, BuilderMessagesComeInTheLanguageOfTheTexts) {
  const auto lan = dir_ / "texts.lan";
  std::ofstream(lan, std::ios::binary) << "title\r\n1530,Variable #0 ist nicht beschreibbar\r\n";
  ASSERT_TRUE(LoadLangTable(lan.string()));
  // Assigning to #0 makes the builder report the message whose translated text is in the table.
  TBPlot* w = Open("G0 X0. Y0.\n#0=1\nG1 X10. Y10. F100.\nM30\n");
  w->FormShow();
  EXPECT_TRUE(w->memoErrors->toPlainText().contains("Variable #0 ist nicht beschreibbar"))
      << w->memoErrors->toPlainText().toStdString();
}

// The question comes up inside close(), so its answer is queued beforehand. Cancel must keep the
// window and store nothing; Yes writes the tool-image block once and lets the normal saving go on.
TEST_F(BPlotWindow, ToolImageQuestionAtClose) {
  reg_->CreateKey(store_.keyPath);
  reg_->WriteDword(store_.keyPath, "ToolImageDisplay", 1);
  platform::ScriptedPrompter prompts;
  platform::ScopedPrompter scope(prompts);
  int written = 0;
  TBPlot* w = Open();
  w->FormShow();
  // The question needs a changed tool image, a document that can be written and the display
  // setting stored above.
  w->ToolImagesChanged = true;
  w->documentWritable = [] { return true; };
  w->writeToolImageBlock = [&] { ++written; };
  w->comboColorChange->setCurrentIndex(kColorBox);

  prompts.answer(platform::Answer::Cancel);
  EXPECT_FALSE(w->close());
  EXPECT_EQ(TBPlot::BPlot, w);
  EXPECT_FALSE(reg_->ValueExists(store_.keyPath, "MainCC"));
  // The change from Defined Box to None is made before the question and is not undone by Cancel,
  // so the second close stores None.
  EXPECT_EQ(w->comboColorChange->currentIndex(), kColorNone);  // set before the question, it stays
  EXPECT_EQ(prompts.last().buttons, platform::Buttons::YesNoCancel);
  EXPECT_EQ(prompts.last().defaultButton, 2);

  prompts.answer(platform::Answer::Yes);
  Close();
  EXPECT_EQ(written, 1);
  EXPECT_EQ(reg_->ReadDword(store_.keyPath, "MainCC").value_or(-1), kColorNone);
}

TEST_F(BPlotWindow, WheelOverTheWindowZoomsOneStepPerEvent) {
  TBPlot* w = Open();
  w->FormShow();
  auto wheel = [&](int delta) {
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
  };
  const double right = w->view.volume[1];
  // 240 is two notches of 120, yet it counts as one step of 0.9. With a right edge of 100 the view
  // goes to 90, and the reversed step of 1.1 below then gives 99.
  wheel(240);
  EXPECT_DOUBLE_EQ(w->view.volume[1], right * 0.9);
  w->settings.reverseZoom = true;
  wheel(120);
  EXPECT_DOUBLE_EQ(w->view.volume[1], right * 0.9 * 1.1);
}

// Choosing a machine type in the box has to update the mode flags, the axes offered for the
// defined box, the view angles and bit 4 of startCond together. The program has no Y word, so the
// window starts as a lathe with that bit set.
TEST_F(BPlotWindow, MachineTypeBoxSetsModesBoxAxesAndStartPlane) {
  TBPlot* w = Open("G0 X0. Z0.\nG1 X10. Z-20. F.2\nM30\n");
  w->FormShow();
  ASSERT_EQ(w->cBoxMachType->currentIndex(), kLathe);
  EXPECT_TRUE(w->settings.startCond & 4);
  w->comboColorChange->setCurrentIndex(kColorBox);
  // The defined box loses the axis the machine type does not use: index 1, Y, for the lathe and
  // index 2, Z, for wire EDM.
  EXPECT_FALSE(w->butBox[1]->isEnabled());
  w->cBoxMachType->setCurrentIndex(kWireEdm);
  EXPECT_TRUE(w->machine.wireEdm);
  EXPECT_FALSE(w->machine.lathe);
  EXPECT_TRUE(w->butBox[1]->isEnabled());
  EXPECT_FALSE(w->butBox[2]->isEnabled());
  EXPECT_FALSE(w->settings.startCond & 4);  // no longer starts in G18
  w->cBoxMachType->setCurrentIndex(backplot::kMill);
  EXPECT_EQ(w->view.rot[0], 0);
  EXPECT_TRUE(w->butBox[2]->isEnabled());
  // Sets the G18 start bit again after wire EDM had cleared it, so the bit follows the type in
  // both directions.
  w->cBoxMachType->setCurrentIndex(kMultiaxisLathe);
  EXPECT_TRUE(w->machine.multiaxis);
  EXPECT_EQ(w->view.rot[1], 60);
  EXPECT_TRUE(w->settings.startCond & 4);
}

}  // namespace
