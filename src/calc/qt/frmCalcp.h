#pragma once
// The programming calculator window ("Programming Calculator"): seven pages of
// shop-floor computations (Conversion, Feedrates, Speeds, Drill, Tapping, Hole
// Circles, Lettering) with an English/metric unit mode kept in the registry as
// the DWORD "ModeM" under the settings key, which this window reads when shown
// and writes when closed.
//
// Opening: TCalcProg::showTool(host, mainWindow) creates the one window when none
// exists (else does nothing) and shows it; the window frees itself when closed
// and clears CalcProg.
#include "calc/qt/CalcWindow.h"

#include <QString>

class QCheckBox;
class PaintBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class ValueDrag;

class TCalcProg : public CalcWindow {
    Q_OBJECT
public:
    enum Tab { TabConversion, TabFeedrates, TabSpeeds, TabDrill, TabTapping, TabHoleCircles, TabLettering };

    static TCalcProg* showTool(CalcHost& host, QWidget* owner);

    TCalcProg(CalcHost& host, QWidget* owner);
    ~TCalcProg() override;

    bool metric() const;

    QTabWidget* tabMain = nullptr;
    QRadioButton *rbEnglish = nullptr, *rbMetric = nullptr;
    QPushButton* cmdClose = nullptr;
    // Conversion
    QLineEdit *txtConvMM = nullptr, *txtConvIN = nullptr, *txtConvDecTop = nullptr, *txtConvDecBot = nullptr;
    QLabel *lblMM = nullptr, *lblIN = nullptr, *lblFrac = nullptr;
    // Drag of the converted value out of the two fields.
    ValueDrag *dragConvMM = nullptr, *dragConvIN = nullptr;
    // Feedrates
    QLineEdit *txtFeedVar0 = nullptr, *txtFeedVar1 = nullptr, *txtFeedVar2 = nullptr, *txtFeedResult = nullptr;
    QLabel *lblFeedVar0 = nullptr, *lblFeedVar1 = nullptr, *lblFeedVar2 = nullptr, *lblFeedResult = nullptr;
    QLabel *lblF0 = nullptr, *lblF1 = nullptr, *lblF2 = nullptr, *TransIPR = nullptr, *TransFPT = nullptr;
    QRadioButton *rbUprUpm = nullptr, *rbUpmUpr = nullptr, *rbFptUpm = nullptr, *rbUpmFpt = nullptr;
    // Speeds
    QLineEdit *txtSpeedVar0 = nullptr, *txtSpeedVar1 = nullptr, *txtSpeedResult = nullptr;
    QLabel *lblSpeedVar0 = nullptr, *lblSpeedVar1 = nullptr, *lblSpeedResult = nullptr;
    QLabel *lblS0 = nullptr, *lblS1 = nullptr, *TransSFM = nullptr;
    QRadioButton *rbRpmSfm = nullptr, *rbSfmRpm = nullptr;
    // Drill
    QLineEdit *txtDrillVar0 = nullptr, *txtDrillVar1 = nullptr, *txtDrillTpa = nullptr;
    QLineEdit *txtDrillResult0 = nullptr, *txtDrillResult1 = nullptr, *txtDrillResult2 = nullptr;
    PaintBox* TransDrill = nullptr;  // the sketch of the drill point
    // Tapping
    QLineEdit *txtTapVar0 = nullptr, *txtTapVar1 = nullptr, *txtTapResult = nullptr;
    QPushButton *cmdToggleRPMandFeed = nullptr, *cmdToggleTPIandPitch = nullptr;
    QLabel *lblTapResult = nullptr, *lblT0 = nullptr, *lblT1 = nullptr;
    QLabel *TransTap = nullptr, *TransTapRPM = nullptr, *TransThread = nullptr;
    QRadioButton *rbTapFeed = nullptr, *rbTapPitch = nullptr;
    // Hole circles
    QLineEdit *txtXCenter = nullptr, *txtYCenter = nullptr, *txtRadius = nullptr, *txtAngle = nullptr;
    QLineEdit *txtNumHoles = nullptr, *txtAngleInc = nullptr, *txtNumDecs = nullptr;
    QCheckBox* cbAngleInc = nullptr;
    QLabel* lblAngleInc = nullptr;
    QRadioButton *rbCLW = nullptr, *rbCCW = nullptr;
    QPushButton* cmdCalc = nullptr;
    QPlainTextEdit* memoOut = nullptr;
    // Lettering
    QLineEdit *txtLetChars = nullptr, *txtLetHeight = nullptr, *txtLetAngle = nullptr, *txtLetSpacing = nullptr;
    QLineEdit *txtLetFeedPlunge = nullptr, *txtLetFeedCut = nullptr, *txtLetCutDepth = nullptr;
    QCheckBox* cboxReverse = nullptr;
    QPushButton* cmdLetCompute = nullptr;
    QPlainTextEdit* memoLet = nullptr;
    QLabel* lblTextLOA = nullptr;

    bool pitchEntry() const { return pitchEntry_; }
    bool feedEntry() const { return feedEntry_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildConversion();
    void buildFeeds();
    void buildSpeeds();
    void buildDrill();
    void buildTapping();
    void buildHoleCircles();
    void buildLettering();
    void ApplyLanguageTexts();

    void tabMainChange(int t);
    void rbEnglishClick();
    void rbUprUpmClick();
    void rbRpmSfmClick();
    void rbTapFeedClick();
    void cmdToggleTPIandPitchClick();
    // The tapping formulas for the thread as entered (threads per unit or pitch).
    void ShowTapFormulas();
    void cmdToggleRPMandFeedClick();
    void ClearFeedFields();
    void ClearSpeedFields();
    void setFeedCaptions();
    void setSpeedCaptions();

    void txtConvINKeyUp();
    void txtConvMMKeyUp();
    void txtConvDecTopKeyUp();
    void setFraction(double inches);
    void txtFeedVar0Change();
    void txtSpeedVar0Change();
    void txtDrillVar0Change();
    void txtDrillVar1Change();
    void txtTapVar0Change();
    void cmdCalcClick();
    void cmdLetComputeClick();

    bool IsValidNumber(QLineEdit* field) const;
    QString unitWord(int i) const { return unitWords_[i]; }

    // Texts that the language file may replace.
    QString unitWords_[8];            // IPM IPR RPM MMPM MMPR IPT MMPT "# Teeth"
    QString feedCaptionsInch_[4];
    QString feedCaptionsMetric_[4];
    QString wordDiameter_, wordSMM_, wordSFM_;
    QString speedCaptionsInch_[2];
    QString speedCaptionsMetric_[2];
    QString wordTPI_, wordTPMM_, wordFeedIPM_, wordFeedMMPM_, wordPitch_;

    bool pitchEntry_ = false;
    bool feedEntry_ = false;
    bool placedMode_ = false;
};

extern TCalcProg* CalcProg;
