// The program's macro bridge with the real plexa3.so: the menu command runs a
// session whose lines land at the caret of the active document window; a
// frame close during the session is refused and carried out afterwards; an
// old library name gets host version 1 and the refusal.
#include "app/MacroBridge.h"

#include "app/frmBase.h"
#include "platform/CommandLine.h"
#include "platform/ScriptedPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "platform/Registry.h"
#include "settings/RegData.h"

namespace {

namespace fs = std::filesystem;

// A document host whose settings live in a registry at the path given by the fixture. Both save
// calls report failure, so no test can save a document through it.
class Host : public DocumentHost {
 public:
  explicit Host(const std::string& registryPath) : registry(registryPath), settings(&registry) { settings.SetDefaults(); }
  RegData& regData() override { return settings; }
  bool SaveDocument(TMDIChild&) override { return false; }
  bool SaveAsDialog(TMDIChild&) override { return false; }
  // Must stay declared before settings, which is constructed with a pointer to it.
  platform::Registry registry;
  RegData settings;
};

// Returns null until the session window is visible, which the polling steps below take as "try
// again".
QWidget* MacroWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "macroform" && w->isVisible()) return w;
  return nullptr;
}

// Calls step every 20 ms until it returns true, then disposes of the timer. It has to be set up
// before a call that blocks in an event loop of its own, such as a macro session or a message box,
// because the test's next statement runs only after that call returns. The steps capture locals by
// reference, so they must be finished before the test ends.
void Every20ms(std::function<bool()> step) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, step] {
    if (step()) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

// Holds a bridge with its frame, a document area and a folder of its own for each test. The
// members are built in the order of their declaration, so the comma expression for host can create
// the folder before the registry path in it is used.
struct Bridge : ::testing::Test {
  Bridge()
      : dir(fs::temp_directory_path() / ("plexa_bridge_" + std::to_string(::getpid()))),
        host((fs::create_directories(dir), (dir / "registry").string())),
        bridge(&frame, [this] {
          // Looked up at each call, so a change of the active window is followed; null without a
          // window.
          QMdiSubWindow* sub = area.currentSubWindow();
          return sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr;
        }) {
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    bridge.SetLibraryDir(TESSIK_BIN_DIR);
    bridge.closeFrame = [this] { ++frameCloses; };
  }
  ~Bridge() override {
    // subWindowList returns a copy, so windows can be deleted while looping. They go while the
    // bridge, the area and the host still exist.
    for (QMdiSubWindow* sub : area.subWindowList()) delete sub;
    fs::remove_all(dir);
  }
  // Writes text to a file, loads it into a new window and makes that window the active one. The
  // child's parent widget is the sub window that addSubWindow wrapped around it.
  TMDIChild* Open(const std::string& name, const std::string& text, bool readOnly = false) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << text;
    auto* child = new TMDIChild(host);
    area.addSubWindow(child)->show();
    EXPECT_TRUE(child->LoadFile(path, readOnly));
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
    return child;
  }

  fs::path dir;
  Host host;
  QWidget frame;
  QMdiArea area;
  MacroBridge bridge;
  int frameCloses = 0;
};

TEST_F(Bridge, LinesGoToTheCaretOfTheActiveWritableWindow) {
  TMDIChild* a = Open("a.nc", "%\r\nM30\r\n");
  a->text1View->SetCaret(1, 0);
  bridge.InsertMacroText("G1X1");
  // An empty text still inserts a line end: the blank line after G1X1 in the expected document
  // comes from here.
  bridge.InsertMacroText("");
  EXPECT_EQ(a->text1Doc->Text(), "%\r\nG1X1\r\n\r\nM30\r\n");

  TMDIChild* locked = Open("b.nc", "O1\r\n", true);
  // The active window is read-only, so the line is dropped; it does not go to the other, writable
  // window either.
  bridge.InsertMacroText("G1X2");
  EXPECT_EQ(locked->text1Doc->Text(), "O1\r\n");
  EXPECT_EQ(a->text1Doc->Text(), "%\r\nG1X1\r\n\r\nM30\r\n");

  // A selection is replaced.
  area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
  // Selects the "%" of the first line.
  a->text1View->SetSelection(0, 0, 0, 1);
  bridge.InsertMacroText("(NEW)");
  EXPECT_EQ(a->text1Doc->Text().substr(0, 7), "(NEW)\r\n");
}

TEST_F(Bridge, MenuCommandRunsASessionAndDefersTheFrameClose) {
  ASSERT_TRUE(bridge.LibraryAvailable());
  EXPECT_FALSE(bridge.Running());
  TMDIChild* doc = Open("p.nc", "%\r\n");
  doc->text1View->SetCaret(1, 0);
  bool wokeOnly = false, refused = false, owned = false;
  Every20ms([&] {
    QWidget* w = MacroWindow();
    if (!w) return false;
    owned = w->parentWidget() == &frame;
    auto* list = w->findChild<QComboBox*>("comboMacroList");
    // Qt emits activated only for a choice made by the user, so the test emits it itself.
    emit list->activated(list->findText("Bolt Circle"));
    // This cell sets the number of holes: 2 gives "2 HOLES" and the two positions X50 and X-50 in
    // the document below.
    w->findChild<QTableWidget*>("varEditor")->item(3, 2)->setText("2");
    w->findChild<QPushButton*>("cmdProcess")->click();
    bridge.mnuCPlexaClick();  // nested: wakes the window only
    wokeOnly = bridge.Running() && MacroWindow() == w;
    refused = !bridge.CloseQuery() && bridge.closePending();
    return true;
  });
  // Returns only when the session has ended, so the flags checked next were set by the timer step
  // during the call.
  bridge.mnuCPlexaClick();
  EXPECT_TRUE(owned);
  EXPECT_TRUE(wokeOnly);
  EXPECT_TRUE(refused);
  EXPECT_FALSE(bridge.Running());
  EXPECT_EQ(frameCloses, 1);
  EXPECT_TRUE(bridge.CloseQuery());
  EXPECT_EQ(doc->text1Doc->Text(),
            "%\r\n(BOLT CIRCLE 2 HOLES ON R50.000)\r\nG90G99G81X50.000Y0.000Z-10.000R2.000F120\r\n"
            "X-50.000Y0.000\r\nG80\r\n");
  // The run's lines are one change: one Undo takes them all out.
  doc->text1Doc->Undo();
  EXPECT_EQ(doc->text1Doc->Text(), "%\r\n");
}

TEST_F(Bridge, OldLibraryNameGetsHostVersionOne) {
  const fs::path old = dir / "old";
  fs::create_directories(old);
  bridge.SetLibraryDir(old.string());
  EXPECT_FALSE(bridge.LibraryAvailable());
  bridge.mnuCPlexaClick();  // nothing there: nothing happens
  EXPECT_FALSE(bridge.Running());

  // The same library under the older name, so only the name can cause the refusal.
  fs::copy_file(fs::path(TESSIK_BIN_DIR) / "plexa3.so", old / "plexa.so");
  EXPECT_TRUE(bridge.LibraryAvailable());
  QString text;
  Every20ms([&] {
    // The refusal is a modal box that holds up mnuCPlexaClick until it is accepted.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return false;
    text = box->text();
    box->accept();
    return true;
  });
  bridge.mnuCPlexaClick();
  EXPECT_EQ(text, "Plexa R3 requires tessik R10.4.0 or later");
  EXPECT_FALSE(bridge.Running());
  EXPECT_EQ(frameCloses, 0);
}

// The frame carries the menu item and refuses its close while a session runs.
TEST_F(Bridge, FrameWiring) {
  platform::ScriptedPrompter prompts;
  platform::ScopedPrompter scope(prompts);
  platform::setProgramCommandLine(platform::CommandLine({"tessik10_5"}));
  auto main = std::make_unique<TMainForm>();
  ASSERT_NE(main->macroBridge, nullptr);
  QAction* item = main->mnuCalcs->findChild<QAction*>("mnuCPlexa");
  // findChild sees only actions that are children of the menu; one merely listed in it is found by
  // going through actions().
  if (!item)
    for (QAction* a : main->mnuCalcs->actions())
      if (a->objectName() == "mnuCPlexa") item = a;
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isVisible());  // no library beside the test program
  main->show();
  main->macroBridge->SetLibraryDir(TESSIK_BIN_DIR);
  bool closeRefused = false;
  Every20ms([&] {
    QWidget* w = MacroWindow();
    if (!w) return false;
    // close() returns false when the window refuses the close event. The request must be
    // remembered, since the form is expected to be gone after trigger returns.
    closeRefused = !main->close() && main->isVisible() && main->macroBridge->closePending();
    return true;
  });
  item->trigger();
  EXPECT_TRUE(closeRefused);
  EXPECT_FALSE(main->isVisible());  // closed once the session had returned
}

}  // namespace
