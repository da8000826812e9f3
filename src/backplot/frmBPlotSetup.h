#pragma once
// TBPlotSetup: the "Backplot Setup" dialog. Shows the backplotter's settings
// (machine characteristics, display, fixture offsets, tool-image strings) in
// four pages and checks them when Set is pressed. It changes nothing of the
// window but the user view of the current machine type ("Set" of the XYZ
// view and "Restore Defaults" act at once); the window's setup command takes
// the fields over after the dialog closes with Set.

#include <QDialog>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ncwords/NcWordContext.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTabWidget;
class TBPlot;

class TBPlotSetup : public QDialog {
  Q_OBJECT
 public:
  explicit TBPlotSetup(TBPlot& plot);
  ~TBPlotSetup() override;

  // Fills the fields from the window's settings; runs when first shown.
  void FormShow();
  // Checks the offsets and tool-image strings; closes with OK when they pass,
  // else tells what is wrong and shows the page of the error.
  void cmdSetClick();
  void cmdClearOffsetsClick();
  // The window's current rotation becomes the user view of its machine type.
  void cmdSetXYZClick();
  void cmdDefaultDisplayClick();
  void cbAAxisUsedClick();
  void cbBAxisUsedClick();
  void ApplyLanguageTexts();

  // Colour chosen in one of the colour boxes (0x00BBGGRR).
  static uint32_t SelectedColor(const QComboBox* box);
  static void SelectColor(QComboBox* box, uint32_t color);
  // A number field's or cell's text with '.' as the decimal point, as the
  // settings read it (the fields show the user's decimal point).
  static std::string NumberText(const QString& shown);

  // Set by the window's setup command before the dialog is shown.
  bool toolImageCheck = false;  // check the tool-image strings (a CNC program)
  int docType = -1;             // the active document's type; -1 none
  NcWordContext words;          // its comment starters

  // The setup dialog that exists, or none.
  static TBPlotSetup* BPlotSetup;

  QTabWidget* pages = nullptr;
  QWidget* tabBasic = nullptr;
  QWidget* tabColors = nullptr;
  QWidget* tabFixtureOffsets = nullptr;
  QWidget* tabToolImages = nullptr;
  QPushButton* cmdSet = nullptr;
  QPushButton* cmdCancel = nullptr;
  QCheckBox* cbTempSetup = nullptr;

  // "Machine Characteristics"
  QComboBox* listArcOverride = nullptr;
  QLineEdit* txtNumDecimals = nullptr;
  QCheckBox* cbShowDecMsg = nullptr;
  QCheckBox* cbIJKNotModal = nullptr;
  QCheckBox* cbStartUpG91 = nullptr;
  QCheckBox* cbIgnoreMacroErrors = nullptr;
  QCheckBox* cbAAxisUsed = nullptr;
  QLabel* lblAAxis = nullptr;
  QLineEdit* txtAAxisLocY = nullptr;
  QLineEdit* txtAAxisLocZ = nullptr;
  QCheckBox* cbBAxisUsed = nullptr;
  QLabel* lblBAxis = nullptr;
  QLineEdit* txtBAxisLocZ = nullptr;
  QLineEdit* txtBAxisLocX = nullptr;
  QCheckBox* cbLatheDiaProgramming = nullptr;
  QCheckBox* cbLatheHonorG90G91 = nullptr;
  QLineEdit* txtFixedZ = nullptr;

  // "Display"
  QComboBox* colBG = nullptr;
  QComboBox* colFeed = nullptr;
  QComboBox* colRapid = nullptr;
  QComboBox* colCycle = nullptr;
  QComboBox* colHighlight = nullptr;
  QPushButton* cmdSetXYZ = nullptr;
  QCheckBox* cbOpenAngles = nullptr;
  QCheckBox* cbIgnoreRapids = nullptr;
  QCheckBox* cbReverseZoom = nullptr;
  QCheckBox* cbIncludeFilename = nullptr;
  QCheckBox* cbPlotDateTime = nullptr;
  QCheckBox* cbLandscape = nullptr;
  QRadioButton* optTBSmall = nullptr;
  QRadioButton* optTBLarge = nullptr;
  QCheckBox* optAllowToolbarUpdate = nullptr;
  QPushButton* cmdDefaultDisplay = nullptr;

  // "Fixture Offsets": rows 1-6 G54-G59 (entries 301-306); the extended grid's
  // rows 1-300 "G54.1 P1".."G54.1 P300" (entries 1-300). Row 0 of the design
  // is the header here, so table row r is grid row r + 1.
  QGroupBox* grpStandard = nullptr;
  QGroupBox* grpExtended = nullptr;
  QTableWidget* OffsetGrid = nullptr;
  QTableWidget* OffsetExtGrid = nullptr;
  QPushButton* cmdClearOffsets = nullptr;

  // "Tool Images"
  QCheckBox* optSaveToolImageYN = nullptr;
  QLineEdit* txtToolListStart = nullptr;
  QLineEdit* txtToolListSkeleton = nullptr;
  QLineEdit* txtToolListEnd = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  int MachineType() const;
  void EnableAxisFields();
  // Remembers a control whose caption the language file may replace.
  template <class T>
  T* Translated(T* control, int textNo) {
    langTargets_.emplace_back(control, textNo);
    return control;
  }
  TBPlot& plot_;
  std::vector<std::pair<QObject*, int>> langTargets_;
  struct AxisFields {
    QCheckBox* box = nullptr;
    QWidget* widgets[5] = {};  // position label, two axis letters, two fields
  };
  AxisFields axes_[2];  // A, B
  bool shown_ = false;
};
