#pragma once
// TAdjust: the modal Transform / Rotate XY / Feeds & Speeds / Mirror dialog of
// a document window. Start runs the file-wide worker of the active page over
// the whole program or its selected blocks, loads the result over the document
// as one undo step and reports how many words changed. The presets live under
// the settings key ("AdjustFands", "AdjustTrans1", "AdjustTrans2",
// "AdjustRotate1", "AdjustRotate2", "AdjustMirror").
#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TMDIChild;

struct HeldAtLimits;
struct MirrorRequest;
struct RotateRequest;
struct TransformRequest;

namespace platform {
class ProgressSink;
}

// What the dialog needs of the frame.
struct AdjustFrame {
    int* adjustTab = nullptr;                  // page preset by the toolbar buttons (1-4)
    std::array<int32_t, 2>* dialogPos = nullptr; // shared tool-window position
    platform::ProgressSink* progress = nullptr;  // status-bar progress, Escape stops
    std::function<void()> endProgress;           // hides the progress bar
    std::function<void(bool)> busy;              // frame commands off while a run goes
};

class TAdjust : public QDialog {
    Q_OBJECT
public:
    TAdjust(TMDIChild& child, AdjustFrame frame, QWidget* owner = nullptr);
    ~TAdjust() override;

    static constexpr double kEmptyRange = std::numeric_limits<double>::max();

    void FormShow();
    void cmdOKClick();
    void cmdCloseClick();
    void pageControlAdjustChange();
    void txtAxis1Change();
    void txtAngleChange();
    void txtAdjustFandsPctChange();
    void btnAdjustFeedClick();
    void btnAdjustSpeedClick();
    void cmdTransClearClick();
    void Translate();
    void ShowFeedSpeedRange();

    QPushButton *cmdOK = nullptr, *cmdClose = nullptr, *cmdTransClear = nullptr;
    QCheckBox *ckSelectedOnly = nullptr, *cbIJNotModal = nullptr;
    QTabWidget* pageControlAdjust = nullptr;
    QWidget *tabXform = nullptr, *tabRotate = nullptr, *tabFands = nullptr, *tabMirror = nullptr;
    QLineEdit *txtAxis1 = nullptr, *txtAxis2 = nullptr, *txtAxis3 = nullptr;
    QComboBox *comboOp1 = nullptr, *comboOp2 = nullptr, *comboOp3 = nullptr;
    QLineEdit *txtAmount1 = nullptr, *txtAmount2 = nullptr, *txtAmount3 = nullptr;
    QComboBox *comboDec1 = nullptr, *comboDec2 = nullptr, *comboDec3 = nullptr;
    QLineEdit *txtDAss = nullptr, *txtAngle = nullptr, *txtXPoint = nullptr, *txtYPoint = nullptr;
    QLineEdit *txtDAssRotate = nullptr, *txtDOutRotate = nullptr;
    QToolButton *btnAdjustFeed = nullptr, *btnAdjustSpeed = nullptr;
    QLabel *lblCurrMinOut = nullptr, *lblCurrMaxOut = nullptr;
    QLineEdit* txtAdjustFandsPct = nullptr;
    QToolButton *udFandsUp = nullptr, *udFandsDown = nullptr; // its up-down control (1 to 300)
    QLineEdit *txtMinValue = nullptr, *txtMaxValue = nullptr;
    QRadioButton *optMirX = nullptr, *optMirY = nullptr, *optMirZ = nullptr;
    QRadioButton *optReplace = nullptr, *optClipboard = nullptr;
    QLabel *lblAxis = nullptr, *lblOp = nullptr, *lblDAss = nullptr, *lblDAssRotate = nullptr, *lblAmount = nullptr,
           *lblCurrMin = nullptr, *lblCurrMax = nullptr, *lblAdjustFandsPct = nullptr, *lblMin = nullptr,
           *lblMax = nullptr, *lblAngle = nullptr, *lblRotatePt = nullptr, *lblDecPosOut = nullptr,
           *lblDOutRotate = nullptr;

    std::array<double, 2> feedRange{0.0, 0.0};
    std::array<double, 2> speedRange{0.0, 0.0};
    bool rangeScanned = false;
    bool running() const { return running_; }

public slots:
    void done(int result) override; // FormClose: position and presets

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Build();
    // The pages, each in a file of its own.
    void BuildTransformTab();
    void BuildRotateTab();
    void BuildFandsTab();
    void BuildMirrorTab();
    // A page's fields read into its worker's request; false (after telling
    // the user) when a field does not hold a number.
    bool ReadTransformRequest(TransformRequest& transform);
    bool ReadRotateRequest(RotateRequest& rotate);
    bool ReadFandsRequest(TransformRequest& transform, char& fandsLetter);
    void ReadMirrorRequest(MirrorRequest& mirror);
    void LoadPresets();
    void SavePresets();
    // The range in the Current Minimum and Maximum boxes ("None" when empty).
    void ShowRange(const std::array<double, 2>& range);
    void MirrorOptions();
    void Run(int page);
    // Asks whether to apply a Feeds & Speeds result some of whose values were
    // held at a bound; true for Yes.
    bool ConfirmHeldAtLimits(char letter, int changes, const HeldAtLimits& held);
    // Loads a worker's result over the document; false when it could not be read.
    bool LoadResult(const std::string& path);
    std::string KeyPath() const;

    TMDIChild& child_;
    AdjustFrame frame_;
    bool shown_ = false;
    bool running_ = false;
};

// Opens the dialog on a document window: G-code or conversational, two lines
// or more.
void ShowAdjustDialog(TMDIChild& child, AdjustFrame frame, QWidget* owner);
