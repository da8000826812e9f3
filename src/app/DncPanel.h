#pragma once
// The DNC panel: the strip at the bottom of the frame in which a transfer
// with a machine tool runs (status and operation lines, counts, times,
// progress, Start, Stop, Close, Auto Save, block highlighting, line lights)
// and its three timers. The frame (frmBaseTransfer.cpp) drives it.
#include <QFrame>

class LineLamps;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

class DncPanel : public QFrame {
    Q_OBJECT
public:
    explicit DncPanel(QWidget* parent = nullptr);

    QLabel *lblDNCStatusDesc, *lblDNCStatus, *lblDNCOper;
    QLabel *lblDNCSentCharsDesc, *lblDNCSentChars, *lblDNCTotCharsDesc, *lblDNCTotChars;
    QLabel *lblDNCTElapsedDesc, *lblDNCTElapsed, *lblDNCpsdesc, *lblDNCcps;
    QLabel *lblDNCTEstFinishDesc, *lblDNCTEstFinish;
    QProgressBar* DNCProgress;
    QPushButton *cmdStart, *cmdStop, *cmdCloseDNC, *cmdDNCSaveAs;
    QToolButton* optBtnTrack;
    LineLamps* panLights;
    QLabel *lgtTX, *lgtRX, *lgtDSR;
    // 250 ms flow text of the own send loop; 1 s times; 1 s blink of Start.
    QTimer *Timer2, *Timer3, *Timer4;

    // Lit yellow, unlit red (while the line is watched); a flash is held
    // until it has been seen.
    void SetLights(unsigned bits);
    // Grey: the line is not watched.
    void ShowLightsIdle();
    // Start's font: underline alone (blink on) or plain.
    void SetStartUnderline(bool on);
};
