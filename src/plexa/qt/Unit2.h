#pragma once
// Tmacroform: the macro window of the macro processor. It shows the macro
// folder, the list of its macros, the loaded macro's description, picture and
// parameter grid, and the Process, Interrupt and Close buttons; it is also
// the host of the session's macro engine (output lines to the host's line
// routine, the value-entry dialog, the event pump during a run, the texts of
// "plexa.lan"). Settings and persistent variables are read when it is built
// and saved when it is destroyed.
//
// While a run goes on (inside the Process handler) the folder, the macro list
// and Process are disabled and Interrupt is enabled; closing the window then
// hides it and the run goes on to its end.
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "plexa/MacroSettings.h"
#include "plexa/MacroTexts.h"
#include "plexa/engine/MacroHost.h"
#include "plexa/plexa3.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace platform {
class Registry;
}
namespace plexa {
class MacroEngine;
}

// Files and folders a session uses; tests point them at temporary ones.
struct MacroEnvironment {
  std::string languageFile;   // "plexa.lan" beside the host program
  std::string registryFile;   // the per-user registry
  std::string commonDataDir;  // common application data (default macro folder below it)
  std::string helpFile;       // the help file beside the host program
  static MacroEnvironment Default();
};

class Tmacroform : public QWidget, private plexa::MacroHost {
  Q_OBJECT
 public:
  static constexpr int kDesignLeft = 421, kDesignTop = 360;

  explicit Tmacroform(QWidget* owner, const MacroEnvironment& env = MacroEnvironment::Default());
  ~Tmacroform() override;

  // ---- controls of the design
  QComboBox* comboMacroList = nullptr;
  QLabel* lblMacroDirectory = nullptr;
  QLineEdit* cxShellSpecMacroDir = nullptr;
  QToolButton* cmdBrowseDir = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  QTableWidget* varEditor = nullptr;
  QWidget* Panel1 = nullptr;
  QCheckBox* cbVerbose = nullptr;
  QCheckBox* cbCol1Disp = nullptr;
  QPushButton* cmdHelp = nullptr;
  QPushButton* cmdInterrupt = nullptr;
  QPushButton* cmdProcess = nullptr;
  QPushButton* cmdClose = nullptr;
  QFrame* shapeBottomLine = nullptr;
  QLabel* Image1 = nullptr;
  QFrame* shBG = nullptr;

  // ---- session state
  MacroLineCallback lineCallback = nullptr;
  MacroRunCallback runCallback = nullptr;  // told of each run's start (1) and end (0)
  bool closeFlag = false;
  bool selectMacroItem = false;
  bool langFileFound = false;
  bool localeComma = false;
  std::string macroDir;

  plexa::MacroEngine& Engine() { return *engine_; }
  plexa::MacroSettings& Settings() { return settings_; }
  const plexa::MacroTexts& Texts() const { return texts_; }
  bool Running() const;
  void SetHostVersionOk(bool ok);

  // Sends one output line to the host; false when there is no line routine.
  bool EmitLine(const std::string& text);
  std::string TextOrDefault(int number, const char* english) const { return texts_.OrDefault(number, english); }

  // ---- operations
  void LoadMacro(const std::string& path);
  // Forgets the loaded macro and shows the window as with none loaded.
  void UnloadMacro();
  void ShowVariableGrid(bool visible);
  void ShowMacroPicture(const std::string& macroPath);
  static bool IsOffScreen(int x, int y);
  // Puts a folder into the folder box and lists its macros (as a change of the box).
  void SetMacroFolder(const std::string& dir);
  // The grid's key filter: true when the character typed into `row` is kept.
  bool GridCharAccepted(int row, QChar c) const;
  // Brings the window to the front when it is shown and not blocked by a prompt.
  void Wake();

  // ---- handlers
  void cxShellSpecMacroDirPropertiesEditValueChanged();
  void comboMacroListDropDown();
  void comboMacroListChange(int index);
  void cbCol1DispClick();
  void cmdHelpClick();
  void cmdInterruptClick();
  void cmdProcessClick();
  void cmdCloseClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class GridDelegate;
  class ListCombo;

  void BuildControls();
  void Translate();
  void FormShow();
  void FillGrid();
  void SizeGridColumns();
  void SetRunState(bool running);
  void CommitGridEditor();
  void SaveSettings(bool withVariables);

  // MacroHost
  void OutputLine(const std::string& line) override;
  std::optional<std::string> AskValue(const std::string& prompt, bool freeText) override;
  void ProcessPendingMessages() override;
  const std::string* LanguageText(int number) const override;
  std::string DateText() const override;
  std::string TimeText() const override;

  MacroEnvironment env_;
  std::unique_ptr<plexa::MacroEngine> engine_;
  std::unique_ptr<platform::Registry> registry_;
  plexa::MacroSettings settings_;
  plexa::MacroTexts texts_;
  bool shown_ = false;
  qint64 lastPump_ = 0;
};
