// The macro window in the test process: folder listing, loading, the grid,
// runs with output lines, the value-entry dialog, message boxes, language
// texts, settings, and the session loop.
#include "plexa/qt/Unit2.h"

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QScreen>
#include <QGuiApplication>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>

#include "platform/Registry.h"
#include "platform/qt/DesktopOpen.h"
#include "platform/ScriptedPrompter.h"
#include "plexa/engine/MacroEngine.h"
#include "plexa/qt/MacroSession.h"
#include "plexa/qt/acceptForm.h"
#include "support/QtWait.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// CollectLine receives nothing but the line, so its results and its hook live in globals that the
// fixture resets for every test.
Lines gLines;
// Lets a test act in the middle of a run, for example press a button at a certain line.
std::function<void(const std::string&)> gOnLine;
void CollectLine(const char* line) {
  // Stored before the hook is called, so gLines.size() inside a hook already counts the current
  // line.
  gLines.push_back(line);
  if (gOnLine) gOnLine(line);
}

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  // Binary mode keeps the line ends exactly as given, and the temporary stream closes at the end
  // of the statement, so the file is complete on return.
  std::ofstream(p, std::ios::binary) << text;
}

// Runs `action` on the modal dialog as soon as one is open.
void OnModal(std::function<void(QWidget*)> action) {
  // Must be armed before the call that opens the dialog, because that call does not return until
  // the dialog is closed. The timer then fires from the dialog's own event loop.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      // Stopped before the action runs, since the action may process events and would otherwise be
      // started again. deleteLater is needed because the timer is still inside its own signal.
      timer->stop();
      timer->deleteLater();
      action(w);
    }
  });
  timer->start();
}

// Gives every test a private folder tree with two macros and sends message boxes to prompts, so no
// test touches the user's settings or waits for an answer.
struct Window : ::testing::Test {
  Window() {
    root = fs::temp_directory_path() / ("plexa_window_" + std::to_string(::getpid()));
    // A crashed earlier process with the same id may have left its files behind.
    fs::remove_all(root);
    env.registryFile = (root / "registry").string();
    env.languageFile = (root / "bin/plexa.lan").string();
    env.commonDataDir = (root / "share").string();
    env.helpFile = (root / "bin/plexa3.html").string();
    samples = root / "share/tessik/Samples/Plexa Samples";
    // The parameter {12.5,2} gives a default and two output decimals. #1001 grows by 1.5 per run,
    // so its value tells how many runs the settings have carried over.
    Write(samples / "Lines.macro",
          "Two lines\r\nSTARTPARMS\r\n#1 = Length {12.5,2}\r\n$2 = Name {AB}\r\nENDPARMS\r\n"
          "STARTMACRO\r\nG01X#1\r\nDISPLAY $2\r\n#1001=[#1001+1.5]\r\n$101=\"KEPT\"\r\nENDMACRO\r\n"
          "STARTDESC\r\nFirst line\r\nSecond line\r\nENDDESC\r\n");
    // The dot inside the name checks that only the last extension is cut off.
    Write(samples / "a.b.macro", "Dotted\r\nSTARTMACRO\r\nM30\r\nENDMACRO\r\n");
    Write(samples / "readme.txt", "not a macro");
    gLines.clear();
    gOnLine = nullptr;
  }
  ~Window() override {
    // Hooks capture locals of the test by reference, so none may outlive it.
    gOnLine = nullptr;
    fs::remove_all(root);
  }
  // Builds the window without RunMacroSession, so the line callback and the accepted host version
  // have to be set here.
  std::unique_ptr<Tmacroform> Make() {
    auto form = std::make_unique<Tmacroform>(nullptr, env);
    form->lineCallback = CollectLine;
    form->SetHostVersionOk(true);
    return form;
  }
  std::string Registry(const char* name) {
    return platform::Registry(env.registryFile).ReadString(plexa::MacroSettings::kKey, name).value_or("<none>");
  }
  // Calls LoadMacro directly and reuses one file name, so the text of an earlier call is replaced.
  void Load(Tmacroform& f, const std::string& text) {
    Write(samples / "t.macro", text);
    f.LoadMacro((samples / "t.macro").string());
  }

  fs::path root, samples;
  MacroEnvironment env;
  platform::ScriptedPrompter prompts;
  platform::ScopedPrompter scope{prompts};
};

TEST_F(Window, ListsTheDefaultFolderAndRunsAMacro) {
  // An existing key without values: persistent variables read as 0 with 4 decimals.
  platform::Registry(env.registryFile).CreateKey(plexa::MacroSettings::kKey);
  auto f = Make();
  EXPECT_EQ(f->macroDir, samples.string());
  // The prompt item plus two macros; readme.txt must not be listed.
  ASSERT_EQ(f->comboMacroList->count(), 3);
  EXPECT_EQ(f->comboMacroList->itemText(0), "Select Macro");
  EXPECT_EQ(f->comboMacroList->itemText(1), "a.b");
  EXPECT_EQ(f->comboMacroList->itemText(2), "Lines");
  EXPECT_TRUE(f->comboMacroList->isEnabled());
  EXPECT_FALSE(f->cmdProcess->isEnabled());
  // The folder listing saved the settings once, without the variables.
  EXPECT_EQ(Registry("Directory"), samples.string());

  f->show();
  EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Plexa\u2122 3.0 for tessik"));
  EXPECT_FALSE(f->varEditor->isVisible());
  // Opening the list drops the prompt item for good.
  f->comboMacroListDropDown();
  ASSERT_EQ(f->comboMacroList->count(), 2);
  // Emitting the signal stands in for the user's choice. "Lines" is at 1 only because the prompt
  // item is gone; in a window whose list was never opened it is at 2.
  emit f->comboMacroList->activated(1);  // "Lines"
  EXPECT_EQ(f->windowTitle(), "Plexa:   Two lines");
  EXPECT_TRUE(f->cmdProcess->isEnabled());
  EXPECT_TRUE(f->varEditor->isVisible());
  EXPECT_EQ(f->Memo2->toPlainText(), "First line\nSecond line");
  ASSERT_EQ(f->varEditor->rowCount(), 2);
  EXPECT_EQ(f->varEditor->item(0, 0)->text(), "#1");
  EXPECT_EQ(f->varEditor->item(0, 1)->text(), "Length ");
  // The grid shows the default as written, while the run formats the value with its two decimals,
  // so 3 comes out as X3.00.
  EXPECT_EQ(f->varEditor->item(0, 2)->text(), "12.5");
  EXPECT_TRUE(f->varEditor->isColumnHidden(0));
  // bottom() is the last row inside the rectangle, so + 1 gives the first row below the grid, and
  // 5 is the gap.
  EXPECT_EQ(f->Panel1->y(), f->varEditor->geometry().bottom() + 1 + 5);

  f->varEditor->item(0, 2)->setText("3");
  f->cmdProcess->click();
  // DISPLAY keeps the blank that follows the keyword, hence " AB".
  EXPECT_EQ(gLines, (Lines{"G01X3.00", " AB"}));
  EXPECT_FALSE(f->cmdInterrupt->isEnabled());
  EXPECT_EQ(f->Engine().NumVar(1001), 1.5);

  // A second listing brings the prompt item back.
  f->SetMacroFolder(samples.string());
  EXPECT_EQ(f->comboMacroList->itemText(0), "Select Macro");

  // The end of the window saves the position and the persistent variables.
  f->move(40, 50);
  // Destroying the window does the saving, so the registry can be checked only after this.
  f.reset();
  EXPECT_EQ(Registry("V1001"), "     1.500000,4");
  EXPECT_EQ(Registry("A101"), "KEPT");
  platform::Registry reg(env.registryFile);
  EXPECT_EQ(reg.ReadDword(plexa::MacroSettings::kKey, "DialogposL").value_or(0), 40);
  EXPECT_EQ(reg.ReadDword(plexa::MacroSettings::kKey, "DialogposT").value_or(0), 50);

  // The next window starts there, with the persistent values in place.
  auto g = Make();
  g->show();
  EXPECT_EQ(g->pos(), QPoint(40, 50));
  EXPECT_EQ(g->Engine().AlphaVar(101), "KEPT");
  // This window still has its prompt item, so "Lines" is at 2.
  emit g->comboMacroList->activated(2);
  g->cmdProcess->click();
  // 1.5 from the saved value plus 1.5 from this run; a value that was not loaded would give 1.5.
  EXPECT_EQ(g->Engine().NumVar(1001), 3.0);
}

TEST_F(Window, MissingFolderAndOffScreenPosition) {
  platform::Registry reg(env.registryFile);
  reg.CreateKey(plexa::MacroSettings::kKey);
  reg.WriteString(plexa::MacroSettings::kKey, "Directory", (root / "gone").string());
  reg.WriteDword(plexa::MacroSettings::kKey, "DialogposL", -30000);
  reg.WriteDword(plexa::MacroSettings::kKey, "DialogposT", -30000);
  reg.WriteDword(plexa::MacroSettings::kKey, "ShowVars", 1);
  // The default folder goes too, so the window finds no list in either place.
  fs::remove_all(samples);
  auto f = Make();
  EXPECT_FALSE(f->comboMacroList->isEnabled());
  f->show();
  EXPECT_EQ(f->pos(), QPoint(10, 10));
  EXPECT_TRUE(f->cbCol1Disp->isChecked());
  EXPECT_FALSE(f->varEditor->isColumnHidden(0));
  EXPECT_EQ(f->varEditor->columnWidth(0), 50);
  // The click changes both the setting and the column at once, without waiting for a save.
  f->cbCol1Disp->click();
  EXPECT_FALSE(f->Settings().showVars);
  EXPECT_TRUE(f->varEditor->isColumnHidden(0));
}

// A stored place the window would stick out of, a first opening, and the
// help page shipped beside the library.
TEST_F(Window, StaysWithinTheScreenAndShipsItsHelp) {
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  // Within the work area: the title bar always, the rest as far as it fits.
  auto within = [&avail](const QWidget& w) {
    // The frame geometry includes the title bar. An edge may pass the right or bottom border only
    // if the window already touches the opposite one, that is, when it is larger than the screen.
    const QRect r = w.frameGeometry();
    return r.left() >= avail.left() && r.top() >= avail.top() &&
           (r.right() <= avail.right() || r.left() == avail.left()) &&
           (r.bottom() <= avail.bottom() || r.top() == avail.top());
  };
  platform::Registry reg(env.registryFile);
  reg.CreateKey(plexa::MacroSettings::kKey);
  // Only about 50 pixels would remain to the right and below, so the window has to be moved back.
  reg.WriteDword(plexa::MacroSettings::kKey, "DialogposL", avail.right() - 50);
  reg.WriteDword(plexa::MacroSettings::kKey, "DialogposT", avail.bottom() - 50);
  auto f = Make();
  f->show();
  EXPECT_TRUE(within(*f)) << "window cut off: " << f->frameGeometry().x() << "," << f->frameGeometry().y() << " " << f->frameGeometry().width() << "x" << f->frameGeometry().height() << " in " << avail.width() << "x" << avail.height();
  EXPECT_LT(f->x(), avail.right() - 50);
  f.reset();
  // Comes after f is destroyed, because the end of the window writes the settings again.
  fs::remove(env.registryFile);
  auto g = Make();
  g->show();
  EXPECT_TRUE(within(*g));
  EXPECT_LE(g->x(), Tmacroform::kDesignLeft);

  g.reset();

  // A first opening (no settings yet) over the program's window is centred on it.
  fs::remove(env.registryFile);
  QWidget owner;
  owner.setGeometry(avail.left() + 40, avail.top() + 30, 760, 560);
  owner.show();
  // Made without Make(), because this window needs an owner to be centred on.
  auto h = std::make_unique<Tmacroform>(&owner, env);
  h->SetHostVersionOk(true);
  h->show();
  EXPECT_TRUE(within(*h));
  // Whole-pixel centres of odd and even widths differ by rounding, hence the tolerance.
  EXPECT_NEAR(h->frameGeometry().center().x(), owner.frameGeometry().center().x(), 2);

  const fs::path shipped = fs::path(TESSIK_BIN_DIR) / "plexa3.html";
  ASSERT_TRUE(fs::is_regular_file(shipped));
  std::ifstream in(shipped);
  // The extra parentheses keep this from being read as a function declaration.
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* part : {"STARTMACRO", "WHILE", "Process", "Bolt Circle"})
    EXPECT_NE(page.find(part), std::string::npos) << part;
}

TEST_F(Window, GridKeyFilter) {
  auto f = Make();
  f->show();
  // Row 0 is the number #1 and row 1 the text $1. The empty braces give neither a default nor
  // decimals.
  Load(*f, "T\r\nSTARTPARMS\r\n#1 = N {}\r\n$1 = T {}\r\nENDPARMS\r\nSTARTMACRO\r\nG1X#1\r\nDISPLAY $1\r\nENDMACRO\r\n");
  struct {
    int row;
    QChar c;
    bool kept;
  } cases[] = {{0, '5', true},  {0, 'a', false}, {0, '.', true}, {0, ',', false}, {0, '-', true},
               {0, '+', true},  {1, 'a', true},  {1, ',', true}};
  for (auto& c : cases) EXPECT_EQ(f->GridCharAccepted(c.row, c.c), c.kept) << c.row << " " << c.c.toLatin1();
  // With a comma locale the two decimal characters swap roles: the point is refused as soon as the
  // comma is accepted.
  f->localeComma = true;
  EXPECT_TRUE(f->GridCharAccepted(0, ','));
  EXPECT_FALSE(f->GridCharAccepted(0, '.'));
  f->localeComma = false;

  // Typing into the value cell's editor goes through the filter.
  f->activateWindow();
  f->varEditor->setFocus();
  f->varEditor->setCurrentCell(0, 2);
  // Selecting the cell may already have opened its editor, so one is opened only if none is there.
  if (!f->varEditor->indexWidget(f->varEditor->currentIndex())) f->varEditor->editItem(f->varEditor->item(0, 2));
  auto* editor = qobject_cast<QLineEdit*>(f->varEditor->indexWidget(f->varEditor->currentIndex()));
  ASSERT_NE(editor, nullptr);
  editor->clear();
  QTest::keyClicks(editor, "1x2.5");
  EXPECT_EQ(editor->text(), "12.5");
  f->cmdProcess->click();  // takes the open editor's text
  // The x was filtered out while typing, and a parameter without stated decimals is written with
  // four.
  EXPECT_EQ(gLines.front(), "G1X12.5000");
}

TEST_F(Window, AcceptDialogTakesATypedValueAndEnter) {
  auto f = Make();
  f->show();
  Load(*f, "T\r\nSTARTMACRO\r\n#1=ACCEPT\"LENGTH?\"\r\nG01X#1\r\n$1=ACCEPTU\"NAME?\"\r\nDISPLAY $1\r\nENDMACRO\r\n");
  bool controlsLocked = false;
  // The hook is armed first because the click below returns only when the whole run, both dialogs
  // included, is over.
  OnModal([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmAccept*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(frmAccept, dialog);
    EXPECT_EQ(dialog->windowTitle(), "Enter variable value");
    EXPECT_EQ(dialog->lblUser->text(), "LENGTH?");
    // Read while the dialog is open, since the controls are free again once the run has ended:
    // everything that could disturb the run is locked, and Interrupt alone is enabled.
    controlsLocked = !f->cmdProcess->isEnabled() && !f->comboMacroList->isEnabled() &&
                     !f->cxShellSpecMacroDir->isEnabled() && f->cmdInterrupt->isEnabled();
    // ACCEPT asks for a number, so the letter is dropped and 2.5 remains.
    QTest::keyClicks(dialog->txtVarValue, "2a.5");
    QTest::keyClick(dialog->txtVarValue, Qt::Key_Return);
    // Armed after Return has closed the first dialog, so the next modal widget found is the second
    // one.
    OnModal([](QWidget* second) {
      auto* d = qobject_cast<TfrmAccept*>(second);
      ASSERT_NE(d, nullptr);
      // ACCEPTU takes text and turns it into upper case, so the output reads "AB C".
      QTest::keyClicks(d->txtVarValue, "ab c");
      d->Button1->click();
    });
  });
  f->cmdProcess->click();
  EXPECT_TRUE(controlsLocked);
  EXPECT_EQ(gLines, (Lines{"G01X2.5000", " AB C"}));
  EXPECT_EQ(frmAccept, nullptr);
  EXPECT_TRUE(f->cmdProcess->isEnabled());
}

TEST_F(Window, MessageBoxesGoThroughThePrompter) {
  auto f = Make();
  f->show();
  // One answer is queued for each box the macro will show.
  prompts.answer(platform::Answer::Ok).answer(platform::Answer::Ok);
  Load(*f, "T\r\nSTARTMACRO\r\nUSERMSG TOOL CHANGE\r\nG1\r\nERRORMSG NO TOOL\r\nG2\r\nENDMACRO\r\n");
  f->cmdProcess->click();
  // USERMSG lets the macro go on, while ERRORMSG ends it, so G2 is never put out.
  EXPECT_EQ(gLines, (Lines{"G1"}));
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[0].caption, "Plexa");
  EXPECT_EQ(prompts.shown()[0].text, " TOOL CHANGE");
  EXPECT_EQ(prompts.shown()[0].icon, platform::Icon::Information);
  EXPECT_EQ(prompts.shown()[1].text, "Error:  NO TOOL");
  EXPECT_EQ(prompts.shown()[1].icon, platform::Icon::Error);
}

TEST_F(Window, InterruptAndCloseDuringARun) {
  auto f = Make();
  f->show();
  // Jumps back to N1 without end; only the interrupt at the fifth line lets the click below
  // return.
  Load(*f, "T\r\nSTARTMACRO\r\nN1\r\nG1\r\nGOTO1\r\nENDMACRO\r\n");
  gOnLine = [&](const std::string&) {
    if (gLines.size() == 5) f->cmdInterrupt->click();
  };
  f->cmdProcess->click();
  EXPECT_EQ(gLines.size(), 5u);
  EXPECT_FALSE(f->closeFlag);

  // Escape during a run hides the window; the run goes on to its end.
  gLines.clear();
  Load(*f, "T\r\nSTARTMACRO\r\n#1=0\r\nWHILE[#1LT200]DO1\r\nG1X#1\r\n#1=[#1+1]\r\nEND1\r\nENDMACRO\r\n");
  gOnLine = [&](const std::string&) {
    if (gLines.size() == 2) f->close();
  };
  f->cmdProcess->click();
  EXPECT_EQ(gLines.size(), 200u);
  EXPECT_TRUE(f->closeFlag);
  EXPECT_FALSE(f->isVisible());

  // The Close button stops the run at its next token.
  f->closeFlag = false;
  gLines.clear();
  gOnLine = [&](const std::string&) {
    if (gLines.size() == 3) f->cmdCloseClick();
  };
  f->cmdProcess->click();
  EXPECT_EQ(gLines.size(), 3u);
  EXPECT_TRUE(f->closeFlag);
}

TEST_F(Window, LanguageFileTextsWithEnglishFallback) {
  // Holds only some of the numbers on purpose; the tool tip of Process and the label of Verbose
  // Output have no entry and must keep their English texts.
  Write(env.languageFile,
        "* Plexa texts\r\n10,\"Run\"\r\n15,Pick a macro\r\n101,Beschreibung\r\n205,\"FEHLER: Zeile \"\r\n152,Mehr Ausgaben\r\n");
  auto f = Make();
  EXPECT_TRUE(f->langFileFound);
  EXPECT_EQ(f->cmdProcess->text(), "Run");
  EXPECT_EQ(f->cmdProcess->toolTip(), "Run the selected macro");
  EXPECT_EQ(f->cbVerbose->text(), "Verbose Output");
  EXPECT_EQ(f->cbVerbose->toolTip(), "Mehr Ausgaben");
  EXPECT_EQ(f->comboMacroList->itemText(0), "Pick a macro");
  f->show();
  EXPECT_EQ(f->varEditor->horizontalHeaderItem(1)->text(), "Beschreibung");
  EXPECT_EQ(f->varEditor->horizontalHeaderItem(2)->text(), "Value");
  Load(*f, "T\r\nSTARTMACRO\r\nX=5\r\nENDMACRO\r\n");
  f->cmdProcess->click();
  // Text 205 replaces only the start of the message, and the rest stays English. The statement
  // itself is still put out, and the macro's first line counts as 0.
  EXPECT_EQ(gLines, (Lines{"X=5", "FEHLER: Zeile 0 has no variable to left of = sign"}));
}

TEST_F(Window, SessionLoopEndsOnCloseAndRefusesOldHosts) {
  // Version 1: the refusal box, no window, the settings still saved.
  prompts.answer(platform::Answer::Ok);
  // The call returns 1 even when the host is refused, so the return value does not tell the two
  // outcomes apart.
  EXPECT_EQ(plexa::RunMacroSession(CollectLine, nullptr, 1, env), 1);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.last().text, plexa::kRefusalText);
  EXPECT_EQ(prompts.last().caption, plexa::kRefusalCaption);
  EXPECT_EQ(plexa::ActiveMacroForm(), nullptr);
  EXPECT_TRUE(platform::Registry(env.registryFile).ValueExists(plexa::MacroSettings::kKey, "DialogposL"));

  // Version 10: the window shows; a close request ends the call.
  bool sawWindow = false;
  // RunMacroSession blocks, so this is queued beforehand and runs from the event loop inside the
  // call.
  QTimer::singleShot(0, [&] {
    // Waits for the window to be visible, so that the close request meets a session that has
    // really started.
    sawWindow = testwait::UntilEvents([] {
      Tmacroform* f = plexa::ActiveMacroForm();
      return f && f->isVisible();
    });
    plexa::WakeMacroSession();
    plexa::CloseMacroSession();
  });
  // Should the close request not end the call, this ends it after the test's patience.
  bool gaveUp = false;
  QTimer rescue;
  rescue.setSingleShot(true);
  QObject::connect(&rescue, &QTimer::timeout, [&] {
    gaveUp = true;
    // Deleting the window is the last way to get the call to return; gaveUp then turns this into a
    // failed check instead of a hanging test.
    delete plexa::ActiveMacroForm();
  });
  rescue.start(testwait::kPatience);
  EXPECT_EQ(plexa::RunMacroSession(CollectLine, nullptr, 10, env), 1);
  // Keeps the timer from firing after the session has ended by itself.
  rescue.stop();
  EXPECT_TRUE(sawWindow);
  EXPECT_FALSE(gaveUp) << "the close request did not end the call";
  EXPECT_EQ(plexa::ActiveMacroForm(), nullptr);
}

TEST_F(Window, DottedNamesPicturesCommaLocaleAndHelp) {
  QImage picture(200, 120, QImage::Format_RGB32);
  picture.fill(Qt::red);
  // The picture belongs to a.b.macro because it has the same name up to the last dot.
  ASSERT_TRUE(picture.save(QString::fromStdString((samples / "a.b.bmp").string()), "BMP"));
  const QLocale before;
  // The default locale holds for the whole process, so it is German only while the window is
  // built, which is when the window reads it.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  auto f = Make();
  QLocale::setDefault(before);
  EXPECT_TRUE(f->localeComma);
  f->show();
  const int plainHeight = f->height();
  emit f->comboMacroList->activated(1);  // "a.b" from a.b.macro, with its picture
  EXPECT_EQ(f->windowTitle(), "Plexa:   Dotted");
  EXPECT_TRUE(f->Image1->isVisible());
  // The window ends 10 pixels below the picture, which is 120 high.
  EXPECT_EQ(f->height(), f->Image1->y() + 120 + 10);
  // Drawn in its own colours, not greyed.
  const QImage shown = f->grab().toImage();
  EXPECT_EQ(shown.pixelColor(f->Image1->geometry().center()), QColor(Qt::red));
  EXPECT_GT(f->height(), plainHeight);
  emit f->comboMacroList->activated(2);  // "Lines": no picture
  EXPECT_FALSE(f->Image1->isVisible());

  // The grid shows and takes the locale's comma; numbers inside stay with ".".
  EXPECT_EQ(f->varEditor->item(0, 2)->text(), "12,5");
  f->varEditor->item(0, 2)->setText("3,25");
  f->cmdProcess->click();
  EXPECT_EQ(gLines.front(), "G01X3.25");

  // Help without its file is reported, not fatal.
  f->cmdHelp->click();
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_NE(prompts.last().text.find("plexa3.html"), std::string::npos);
}

// Another folder chosen with "..." takes the loaded macro away: caption,
// grid, description and Process go back to "no macro"; the chooser's title
// says what it chooses.
TEST_F(Window, AnotherFolderUnloadsTheMacro) {
  auto f = Make();
  f->show();
  emit f->comboMacroList->activated(2);  // "Lines"
  ASSERT_EQ(f->windowTitle(), "Plexa:   Two lines");
  ASSERT_TRUE(f->cmdProcess->isEnabled());
  ASSERT_TRUE(f->varEditor->isVisible());
  const fs::path other = root / "other";
  Write(other / "x.macro", "X\r\nSTARTMACRO\r\nM30\r\nENDMACRO\r\n");
  // Queues the answer for the folder chooser that the click opens.
  prompts.pickFolder(other.string());
  f->cmdBrowseDir->click();
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.last().folder.title, "Choose the Macro Folder");
  EXPECT_EQ(f->macroDir, other.string());
  EXPECT_EQ(f->comboMacroList->currentText(), "Select Macro");
  EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Plexa\u2122 3.0 for tessik"));
  EXPECT_FALSE(f->cmdProcess->isEnabled());
  EXPECT_TRUE(f->Memo2->toPlainText().isEmpty());
  EXPECT_FALSE(f->varEditor->isVisible());
  // Clicking a disabled button does nothing, so no line of the old macro may appear.
  f->cmdProcess->click();
  EXPECT_TRUE(gLines.empty());
}

// Help with its file but no program to show it says so.
TEST_F(Window, HelpWithoutAViewerSaysSo) {
  Write(env.helpFile, "<html></html>");
  std::vector<std::string> opened;
  // Stands in for the desktop's own opener, records the path and reports failure by returning
  // false.
  const platform::DesktopOpener previous = platform::setDesktopOpener([&](const std::string& p) {
    opened.push_back(p);
    return false;
  });
  auto f = Make();
  f->cmdHelp->click();
  platform::setDesktopOpener(previous);
  EXPECT_EQ(opened, Lines{env.helpFile});
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.last().text, "No program is set up to show the help file:\n" + env.helpFile);
}

}  // namespace
