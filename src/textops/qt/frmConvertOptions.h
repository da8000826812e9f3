#pragma once
// Options of the converter for G-code input: how I, J, K are read (the arc
// centre convention and whether a missing word counts as zero) and whether
// the G-code output writes every centre word of an arc.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TConvertOptions : public QDialog {
    Q_OBJECT
public:
    explicit TConvertOptions(QWidget* owner);

    void cmdOkClick() { done(QDialog::Accepted); }
    void cmdCancelClick() { done(QDialog::Rejected); }

    QGroupBox* cxGroupBox1 = nullptr;
    QLabel* lblArcOverride = nullptr;
    QComboBox* listArcOverride = nullptr; // item index = arc centre mode
    QCheckBox* cbIJKNotModalIn = nullptr;
    QGroupBox* cxGroupBox2 = nullptr;
    QCheckBox* cbIJKNotModalOut = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;
};
