#pragma once
// The General Analysis dialog: file data and the min/max of the address
// words, codes and checks, the machining-time estimate for milling and
// turning, and the tool list with each tool's time, for the program of a
// document window. The work is done by GeneralAnalysis; the dialog shows its
// report, keeps its settings and locates lines in the document's view.

#include <QDialog>
#include <QPoint>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "analysis/AnalysisSettings.h"
#include "analysis/GeneralAnalysis.h"

class EditView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

// What the dialog needs of the document window and the frame.
struct AnalysisContext {
  std::string text;        // the document's lines joined by CR LF
  int lineCount = 0;
  std::string filePath;    // empty for an untitled document
  EditView* view = nullptr;  // for locating lines; none: clicks locate nothing
  NcWordContext words;
  int macroOpts = 0;
  const interp::MacroVariables* variables = nullptr;
  interp::ReaderPrompts* prompts = nullptr;
  platform::ProgressSink* progress = nullptr;
  std::function<void()> progressDone;  // hides the frame's progress bar
  analysis::AnalysisSettingsStore store;
  std::string badChars;                                 // the settings' character list
  std::function<void(const std::string&)> saveBadChars;  // "Save Char List"
  std::array<int32_t, 2>* dialogPos = nullptr;  // the shared tool-window position; x -12345678: never placed
  bool langLoaded = false;
  std::string msgCaption;  // caption of the dialog's message boxes
};

class TAnalysis : public QDialog {
  Q_OBJECT
 public:
  // Loads the settings and runs the analysis; stopped() tells whether the
  // user stopped it (the dialog is then not to be shown).
  explicit TAnalysis(AnalysisContext context, QWidget* owner = nullptr);
  ~TAnalysis() override;

  bool stopped() const { return stopped_; }

  void Analyse();    // the pass: reads again when the read's inputs changed, then the report
  void Reanalyse() { Analyse(); }
  void Translate();

  // Handlers.
  void cmdCloseClick();
  void cmdBadCharClick();
  void cmdCopyToClipboardClick();
  void cmdRecalcTimeClick();
  void cmdReCalcLatheClick();
  void StringGridGAminmaxSelectCell(int row, int column);
  void lboxToolsClick();
  void PageControl2Change(int index);

  // The estimate's mode: 0 the program's kind, 1 three-axis, 2 two-axis.
  int MachineModeOverride = 0;
  bool RecalcPending = false;
  bool IsLatheEstimate = false;

  const analysis::AnalysisReport& report() const { return report_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void done(int r) override;

 private:
  void BuildForm();
  void LoadSettings();
  void SaveSettings();
  analysis::AnalysisInput Inputs();
  void ShowReport();
  void ShowFileData();
  void ShowMemo();
  bool ParseMaxRpm();
  // A negative rapid rate or tool change time: says so in a message, puts
  // the focus on the field and gives true (the estimate is not run).
  bool RefuseNegativeRates(QLineEdit* rapid, QLineEdit* toolChange);
  bool eventFilter(QObject* watched, QEvent* e) override;
  std::string T(int number, const char* english) const;
  void txtTCTimeChange();
  void txtTCTimeLatheChange();

  AnalysisContext ctx_;
  analysis::GeneralAnalysis analysis_;
  analysis::AnalysisReport report_;
  bool stopped_ = false;
  bool scanned_ = false;
  bool saved_ = false;
  int readDecimals_[4] = {-1, -1, -1, -1};
  bool readDiameter_ = false;
  bool maxRpmOverride_ = false;
  double maxRpm_ = interp::kVacant;

  // Controls, named as the form names them.
  QTabWidget* PageControl1 = nullptr;
  QTabWidget* PageControl2 = nullptr;
  QWidget *tabFileData = nullptr, *tabMisc = nullptr, *tabTime = nullptr, *tabToolInfo = nullptr;
  QWidget *tabTime3 = nullptr, *tabTime2 = nullptr;
  QLineEdit* txtFilespec = nullptr;
  QLabel *lblFileData = nullptr, *lblBlocks = nullptr, *lblBytes = nullptr, *lblFeet = nullptr, *lblMeters = nullptr,
         *lblDateCreated = nullptr, *lblModified = nullptr, *lblWarning = nullptr;
  QTableWidget* StringGridGAminmax = nullptr;
  QPlainTextEdit* memoMiscList = nullptr;
  QLabel* lblBadChar = nullptr;
  QLineEdit* txtBadChar = nullptr;
  QPushButton *cmdBadChar = nullptr, *cmdClose = nullptr, *cmdCopyToClipboard = nullptr;
  QTreeWidget* lboxTools = nullptr;
  QLabel* lblNote = nullptr;
  // Three-axis page.
  QLineEdit *txtTCTime = nullptr, *txtRapidUpm = nullptr, *txtDAss = nullptr, *txtDAssFR = nullptr;
  QPushButton* cmdRecalcTime = nullptr;
  QLabel *lblRapidDistOut = nullptr, *lblLinearDistOut = nullptr, *lblArcDistOut = nullptr,
         *lblRapidTimeOut = nullptr, *lblLinearTimeOut = nullptr, *lblArcTimeOut = nullptr,
         *lblCycTimeOut = nullptr, *lblTCTimeOut = nullptr, *lblTCOut = nullptr, *lblTotalTimeOut = nullptr,
         *lblTimeError = nullptr;
  // Two-axis page.
  QLineEdit *txtMaxRPM = nullptr, *txtTCTimeLathe = nullptr, *txtRapidUpmLathe = nullptr, *txtDAssLathe = nullptr,
            *txtDAssFRLathe = nullptr;
  QCheckBox *optForceCSS = nullptr, *optForceIPR = nullptr, *optDiaProgramming = nullptr,
            *optOverrideMaxRPM = nullptr;
  QRadioButton *optEnglishLathe = nullptr, *optMetricLathe = nullptr;
  QPushButton* cmdReCalcLathe = nullptr;
  QLabel *lblTimeEstOut = nullptr, *lblArcDistOutLathe = nullptr, *lblArcTimeOutLathe = nullptr,
         *lblRapidDistOutLathe = nullptr, *lblRapidTimeOutLathe = nullptr, *lblLinearDistOutLathe = nullptr,
         *lblLinearTimeOutLathe = nullptr, *lblSpeedRangeOut = nullptr, *lblUnitsOutLathe = nullptr, *lblTCOutLathe = nullptr,
         *lblTCOutDescLathe = nullptr, *lblTimeErrorLathe = nullptr;
};
