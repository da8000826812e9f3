#pragma once
// The general calculator window ("Calculator"): an immediate-execution keypad
// calculator with trigonometric functions in degrees over GeneralCalculator.
//
// Opening: TCalcGeneral::showTool(host, mainWindow) creates the one window when
// none exists (else does nothing) and shows it; the window frees itself when
// closed and clears CalcGeneral.
#include "calc/GeneralCalculator.h"
#include "calc/qt/CalcWindow.h"

class QFrame;
class QLabel;
class QPushButton;
class QSlider;

class TCalcGeneral : public CalcWindow {
    Q_OBJECT
public:
    static TCalcGeneral* showTool(CalcHost& host, QWidget* owner);

    TCalcGeneral(CalcHost& host, QWidget* owner);
    ~TCalcGeneral() override;

    QLabel* lblC = nullptr;         // the display
    QPushButton* butClr = nullptr;
    QFrame* Panel2 = nullptr;       // the keypad
    QPushButton* butDigit[10] = {};
    QPushButton* butDecimal = nullptr;
    QPushButton* butPlusMinus = nullptr;
    QPushButton* butADD = nullptr;
    QPushButton* butSUB = nullptr;
    QPushButton* butMULT = nullptr;
    QPushButton* butDIV = nullptr;
    QPushButton* butEQ = nullptr;
    QPushButton* butSIN = nullptr;
    QPushButton* butCOS = nullptr;
    QPushButton* butTAN = nullptr;
    QPushButton* butASIN = nullptr;
    QPushButton* butACOS = nullptr;
    QPushButton* butATAN = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdClose = nullptr;
    QSlider* TrackBar1 = nullptr;

    const calc::GeneralCalculator& engine() const { return calc_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void AppendDigit(char d);
    void ApplyOperator(int code);
    void ApplyFunction(int code);
    void Clear();
    void showState();
    // The display as shown: the whole number, in the exponent form when it
    // is wider than the display.
    QString FittingDisplay() const;
    void FocusDefaultButton();
    void reportConversion();

    calc::GeneralCalculator calc_;
};

extern TCalcGeneral* CalcGeneral;
