#pragma once
// TAbsIncL: the modal "Absolute <-> Incremental" dialog. Converts the X, Y
// and Z words of the selected whole lines of a G-code document between
// absolute and incremental values, from a tool position it proposes from the
// lines above the selection; each Convert is one undo step and leaves the new
// lines selected.
#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TMDIChild;

namespace platform {
class ProgressSink;
}

class TAbsIncL : public QDialog {
    Q_OBJECT
public:
    // child: the active document window (none: nothing to convert).
    TAbsIncL(TMDIChild* child, std::array<int32_t, 2>* dialogPos, platform::ProgressSink* progress,
             QWidget* owner = nullptr);

    void FormShow();
    void cmdOkClick();
    void cmdCloseClick();
    void optAbsToIncClick();
    void Translate();

    QGroupBox *boxOp = nullptr, *boxOpts = nullptr, *boxCurrPos = nullptr;
    QRadioButton *optAbsToInc = nullptr, *optIncToAbs = nullptr;
    QCheckBox *cbG9091start = nullptr, *cbG9091end = nullptr;
    QLabel* lblDass = nullptr;
    QSpinBox* txtDass = nullptr; // read-only, with its up-down control (0 to 9)
    QLineEdit *txtCurrX = nullptr, *txtCurrY = nullptr, *txtCurrZ = nullptr;
    QPushButton *cmdOk = nullptr, *cmdClose = nullptr;
    QLabel* lblNoSelection = nullptr; // shown when there is no selection to convert
    // Hides the frame's progress bar after a run.
    std::function<void()> endProgress;

public slots:
    void done(int result) override; // FormClose: the shared position

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Setup();

    TMDIChild* child_;
    std::array<int32_t, 2>* dialogPos_;
    platform::ProgressSink* progress_;
    bool shown_ = false;
};
