#pragma once
// The machine settings dialog: every setting of the host's current machine
// (serial line, protocol, filters, editor options and its ten triggers). Only
// OK stores the values into the entry and rewrites the machine's section of
// dnc.ini.
#include <QDialog>

#include <array>
#include <map>
#include <string>
#include <vector>

class DncHost;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace dnc {
class PortNames;
}

class TDNCParmsForm : public QDialog {
    Q_OBJECT
public:
    explicit TDNCParmsForm(DncHost& host);
    ~TDNCParmsForm() override;

    DncHost& Host() const { return host_; }
    // The ten triggers of the machine, four places each (trigger n at
    // 4n..4n+3), 0 = empty place; stored into the entry on OK.
    std::array<unsigned char, 40> triggerStage{};

    // The format chosen on the trigger page showing (the Send page's while
    // the General Specifications page shows).
    int GetTriggerFormat() const;
    // The format of a page's buttons.
    int PageFormat(bool sendPage) const;
    void ShowTriggerFormat();
    // Shows the field's staged character in `format`.
    void ShowTriggerChar(QLineEdit* field, int format);
    QLineEdit* FindTriggerEdit(const QString& name) const;
    // The field Insert and Clear act on.
    QLineEdit* curTrigEdit = nullptr;
    // Whether the field lies on the Send page.
    bool OnSendPage(const QLineEdit* field) const;
    // The page showing is a trigger page (Send or Receive).
    bool TriggerPageShowing() const;
    // Shows every field of a page again in its buttons' format.
    void ShowPageTriggers(bool sendPage);
    // The page's description of the field's trigger, and what the trigger is
    // when an empty place lies before one of its characters.
    void DescribeTrigger(QLineEdit* field);

    QTabWidget* pageControlMain = nullptr;
    QWidget *tabDNCGeneral = nullptr, *tabDNCSend = nullptr, *tabDNCReceive = nullptr;
    QCheckBox *cbDownload = nullptr, *cbUpload = nullptr, *cbDripFeed = nullptr;
    QComboBox *comboPort = nullptr, *comboSpeed = nullptr, *comboDataBits = nullptr, *comboStopBits = nullptr,
              *comboParity = nullptr, *comboHandshake = nullptr, *comboProtocol = nullptr, *comboCCode = nullptr,
              *comboEOB = nullptr;
    QPushButton* cmdDevice = nullptr;
    QLabel* lblPortDevice = nullptr;
    QLineEdit *txtDelay = nullptr, *txtCDelay = nullptr;
    QCheckBox *cbNulls = nullptr, *cbSpaces = nullptr, *cbComments = nullptr, *cbNoSendLT32 = nullptr,
              *cbNoSendGT127 = nullptr, *cbImmediateOk = nullptr, *cbNullsAtStart = nullptr,
              *cbNullsAtEnd = nullptr, *cbProcessIncludes = nullptr;
    QLineEdit *txtCharsFilterOut = nullptr, *txtDownExt = nullptr;
    QCheckBox *cbNullsUp = nullptr, *cbSpacesUp = nullptr, *cbCommentsUp = nullptr, *cbRemBlankLines = nullptr,
              *cbNoReceiveLT32 = nullptr, *cbNoReceiveGT127 = nullptr;
    QLineEdit* txtCharsFilterIn = nullptr;
    QRadioButton *optCtrlDn = nullptr, *optSOHDn = nullptr, *optHexDn = nullptr, *optDecDn = nullptr;
    QRadioButton *optCtrlUp = nullptr, *optSOHUp = nullptr, *optHexUp = nullptr, *optDecUp = nullptr;
    QLabel *lblDesc = nullptr, *lblDescUp = nullptr;
    QLabel *imgLaptop = nullptr, *imgControl = nullptr, *imgArrowRt = nullptr, *imgArrowLt = nullptr;
    QLabel *imgLaptopUp = nullptr, *imgControlUp = nullptr, *imgArrowRtUp = nullptr, *imgArrowLtUp = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;
    std::vector<QLineEdit*> triggerEdits; // by their place (Tag) 0-39

    void cmdOkClick();
    void cmdDeviceClick();
    // A trigger field is left: its highlight, the descriptions and the pictures go.
    void txtTrigStartDown1Exit(QLineEdit* field);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildTriggerPage(bool send);
    void FillPortList();
    // The devices chosen with Device... (port number -> path), stored on OK.
    bool StorePendingDevices();
    std::map<int, std::string> pendingDevices_;
    void ShowPortDevice();
    void LoadTriggerEdits(const QString& prefix, int trigger);
    void txtTrigStartDown1Click(QLineEdit* field);
    void pageControlMainChange();

    DncHost& host_;
    dnc::PortNames* ports_ = nullptr;
    bool shownOnce_ = false;
};

extern TDNCParmsForm* DNCParmsForm;
