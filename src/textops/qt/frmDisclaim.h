#pragma once
// The converter's disclaimer: the output of a conversion needs review before
// it goes near a machine. "Don't show this again" switches it off.
#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

class TDisclaim : public QDialog {
    Q_OBJECT
public:
    // caption: the program's caption, which its boxes carry.
    TDisclaim(QWidget* owner, const std::string& caption);
    void FormShow();

    QLabel* Image1 = nullptr;
    QLabel* lblInfo = nullptr;
    QPushButton* cmdClose = nullptr;
    QCheckBox* optNoShow = nullptr;
};
