#pragma once
// The Port Explorer: a small terminal on the frame's serial port for finding
// a machine's line settings. It opens the port through the host's port
// opening with a temporary machine entry, shows what comes back with control
// characters made visible, and can keep a log that opens in the editor when
// it closes. Its settings live in the settings key's subkey "\PE".
#include "dnc/MachineEntry.h"

#include <QDialog>

#include <cstdio>
#include <string>

class DncHost;
class LineLamps;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TDNCTerm : public QDialog {
    Q_OBJECT
public:
    explicit TDNCTerm(DncHost& host);
    ~TDNCTerm() override;

    QComboBox *comboPort = nullptr, *comboSpeed = nullptr, *comboDataBits = nullptr, *comboStopBits = nullptr,
              *comboParity = nullptr, *comboHandshake = nullptr;
    QLabel* lblPortDevice = nullptr;
    QPushButton *cmdOpenPort = nullptr, *cmdClosePort = nullptr, *cmdClose = nullptr, *cmdClear = nullptr;
    QCheckBox *cboxCRLF = nullptr, *cboxEcho = nullptr, *cboxLog = nullptr;
    QGroupBox* gboxCCDisp = nullptr;
    QRadioButton *optNone = nullptr, *optCtrl = nullptr, *optSOH = nullptr, *optReact = nullptr;
    QLabel* lblStatus = nullptr;
    // Lit while data are received (RD) or sent (SD), and while DSR and CTS are on.
    QLabel *statLgtRec = nullptr, *statLgtSend = nullptr, *statLgtDSR = nullptr, *statLgtCTS = nullptr;
    QPlainTextEdit* memoTerm = nullptr;

    // How long a closing port is given to settle (ms); tests shorten it.
    int closeWaitMs = 500;
    // The log's path while one exists.
    const std::string& LogPath() const { return logPath_; }

    void cmdOpenPortClick();
    void cmdClosePortClick();
    // Received data: `count` bytes are waiting.
    void PortTriggerAvail(int count);

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void comboSpeedChange();
    void memoTermKeyPress(const QString& text, int key);
    void ShowDirection(int direction);
    void Append(const std::string& display);
    void LogTime();
    void LogSettings();
    void Log(const std::string& bytes);
    void PushTempMachine();
    void PopTempMachine();
    void ClosePortQuietly();
    void Hook(bool on);
    int CharMode() const;
    // RD, SD and DSR from the port's light bits.
    void ShowLights(unsigned bits);

    DncHost& host_;
    LineLamps* lamps_ = nullptr;
    int direction_ = 0;
    std::string logPath_;
    std::FILE* log_ = nullptr;
    bool logFailed_ = false;
    bool logging_ = false;
    bool closing_ = false;
    bool lastWasCr_ = false;
    dnc::MEntry temp_;
    QMetaObject::Connection dataHook_, lightHook_, linesHook_;
};

// DNC > Port Explorer: shows the explorer modally; the host is told while it
// is shown.
void RunPortExplorer(DncHost& host);

extern TDNCTerm* DNCTermForm;
