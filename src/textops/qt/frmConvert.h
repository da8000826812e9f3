#pragma once
// "Convert CNC Program Types and Formats": converts the program of the active
// document window (G-code, APT CL or conversational) into a new untitled
// window as G-code in one of three arc styles, APT CL, DXF or conversational
// text. The reading and writing are the Qt-free engines of textops/Converter.h;
// the dialog gathers the choices, keeps them per source window and puts the
// output into the new window in one piece.
#include <QDialog>

#include <functional>
#include <string>

#include "textops/ConvertSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMDIChild;

namespace platform {
class ProgressSink;
}

// What the dialog needs of the frame.
struct ConvertFrameHooks {
    // Opens the output window (File > New) and answers it when it became the
    // active document window; null otherwise.
    std::function<TMDIChild*()> newWindow;
    // The progress bar and its stop key; endProgress hides the bar.
    platform::ProgressSink* progress = nullptr;
    std::function<void()> endProgress;
    std::string msgCaption;
    // The document's lathe settings: every G-code program read as a turning
    // program (else one that names X and Z and no Y), X read as a diameter.
    bool forceLathe = false;
    bool diameterProgramming = true;
};

class TConvert : public QDialog {
    Q_OBJECT
public:
    TConvert(TMDIChild* active, ConvertFrameHooks hooks, QWidget* owner);
    ~TConvert() override;

    // Mode 1 names the input type; true when the type cannot be converted.
    // Mode 2 fills the output list and selects its first item.
    bool InitTypes(int mode);
    void cmdProcessClick();
    void cmdOptionsClick();
    void comboOutputFormatPropertiesCloseUp();
    // The output window of the last Process (null when none was opened).
    TMDIChild* outputWindow() const { return output_; }

    QLabel* lblInputFormat = nullptr;
    QLabel* lblAssumedInputFormat = nullptr;
    QLabel* lblOutputFormat = nullptr;
    QComboBox* comboOutputFormat = nullptr;
    QLabel* lblDAss = nullptr;
    QLineEdit* txtDAss = nullptr;
    QLabel* lblDOut = nullptr;
    QLineEdit* txtDOut = nullptr;
    QCheckBox* ckComments = nullptr;
    QPushButton* cmdOptions = nullptr;
    QPushButton* cmdProcess = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The options dialog's values.
    int arcCenterMode = textops::kArcAuto;
    bool ijkNotModalIn = false;
    bool ijkNotModalOut = false;

protected:
    void done(int result) override;

private:
    void Translate();
    QString InputNameForGCode() const;
    int Decimals(const QLineEdit* box) const;
    void SaveSettings();
    std::string SourceName() const;

    TMDIChild* source_;
    ConvertFrameHooks hooks_;
    TMDIChild* output_ = nullptr;
    bool saved_ = false;

    QString inputNames_[4];  // G-code, conversational, APT CL, unknown
    QString outputNames_[6];
    textops::ConvertMarkers markers_;
};
