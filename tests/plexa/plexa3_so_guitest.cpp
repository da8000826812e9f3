// plexa3.so loaded as the program loads it, inside the test's QApplication:
// a session on the shipped sample macros, the line routine, the close request,
// and the refusal of an old host. Links none of the library's code.
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/SharedLibrary.h"
#include "plexa/plexa3.h"

namespace {

namespace fs = std::filesystem;

// A global, because CollectLine is a plain function with no context argument to carry a test
// object. The fixture's constructor empties it, so no test sees another's lines.
std::vector<std::string> gLines;
void CollectLine(const char* line) { gLines.push_back(line ? line : "<null>"); }

// Null while no visible top-level widget carries the name, which lets the tests use it both to
// wait for the window and to check that it has gone.
QWidget* MacroWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "macroform" && w->isVisible()) return w;
  return nullptr;
}

// Runs `action` with the macro window once it is shown.
void WhenShown(std::function<void(QWidget*)> action) {
  // Call this before init, which returns only when the session is over; the timer fires from the
  // event loop that runs meanwhile.
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    if (QWidget* w = MacroWindow()) {
      // Stopped before the action, so that an event loop run inside the action cannot start it a
      // second time. Deletion is deferred because the timer is still delivering its own signal.
      timer->stop();
      timer->deleteLater();
      action(w);
    }
  });
  timer->start();
}

// Built anew for each test, so every test loads the library afresh and starts with an empty
// settings folder.
struct Library : ::testing::Test {
  Library() {
    config = fs::temp_directory_path() / ("plexa_so_" + std::to_string(::getpid()));
    fs::remove_all(config);
    fs::create_directories(config);
    // Set before the library is loaded, so that settings land in the temp folder and not in the
    // user's own.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    gLines.clear();
    EXPECT_TRUE(lib.loadFromDir(TESSIK_BIN_DIR, "plexa3.so")) << lib.error();
    init = lib.function<InitMacroProcessorFunc>("InitMacroProcessor");
    wake = lib.function<WakeMacroProcessorFunc>("WakeMacroProcessor");
    close = lib.function<CloseMacroProcessorFunc>("CloseMacroProcessor");
  }
  ~Library() override {
    lib.free();
    fs::remove_all(config);
  }
  fs::path config;
  platform::SharedLibrary lib;
  InitMacroProcessorFunc init = nullptr;
  WakeMacroProcessorFunc wake = nullptr;
  CloseMacroProcessorFunc close = nullptr;
};

TEST_F(Library, ExportsOnlyTheEntryPoints) {
  ASSERT_NE(init, nullptr);
  ASSERT_NE(wake, nullptr);
  ASSERT_NE(close, nullptr);
  // The mangled name of an internal method must not resolve, which shows that the library hides
  // its C++ symbols.
  EXPECT_EQ(lib.symbol("_ZN5plexa11MacroEngine3RunEv"), nullptr);  // plexa::MacroEngine::Run()
}

TEST_F(Library, SessionOnTheSampleMacros) {
  ASSERT_NE(init, nullptr);
  QWidget owner;
  bool owned = false, listed = false;
  WhenShown([&](QWidget* w) {
    owned = w->parentWidget() == &owner;
    auto* list = w->findChild<QComboBox*>("comboMacroList");
    ASSERT_NE(list, nullptr);
    const int bolt = list->findText("Bolt Circle");
    // findText gives -1 for a missing entry, and index 0 is refused too, so some other entry must
    // stand first.
    listed = bolt > 0 && list->findText("Rectangular Pocket") > 0;
    // Emitted by hand because Qt sends activated for a user's choice, not when code changes the
    // index.
    emit list->activated(bolt);
    auto* grid = w->findChild<QTableWidget*>("varEditor");
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(grid->rowCount(), 4);
    // The 2 comes back as "2 HOLES" in the expected lines, with the holes half a turn apart at X50
    // and X-50 on the radius of 50.
    grid->item(3, 2)->setText("2");
    w->findChild<QPushButton*>("cmdProcess")->click();
    wake(&owner);
    close(&owner);
  });
  EXPECT_EQ(init(CollectLine, &owner, 10), 1);
  EXPECT_TRUE(owned);
  EXPECT_TRUE(listed);
  EXPECT_EQ(gLines, (std::vector<std::string>{"(BOLT CIRCLE 2 HOLES ON R50.000)",
                                               "G90G99G81X50.000Y0.000Z-10.000R2.000F120", "X-50.000Y0.000", "G80"}));
  EXPECT_EQ(MacroWindow(), nullptr);
  // The session saved its settings under the program's key.
  EXPECT_TRUE(fs::exists(config / "tessik/registry"));
}

TEST_F(Library, OldHostIsRefused) {
  ASSERT_NE(init, nullptr);
  QString text, caption;
  bool windowShown = false;
  // Queued before init is called, since the message box blocks it; accepting the box lets init
  // return.
  QTimer::singleShot(50, [&] {
    windowShown = MacroWindow() != nullptr;
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      text = box->text();
      caption = box->windowTitle();
      box->accept();
    }
  });
  // A refused host gets 1 as well, so only the message, the absent window and the empty line list
  // tell the two outcomes apart.
  EXPECT_EQ(init(CollectLine, nullptr, 1), 1);
  EXPECT_FALSE(windowShown);
  EXPECT_EQ(text, "Plexa R3 requires tessik R10.4.0 or later");
  EXPECT_EQ(caption, QString::fromUtf8("Plexa\u2122 processor for tessik"));
  EXPECT_TRUE(gLines.empty());
}

}  // namespace
