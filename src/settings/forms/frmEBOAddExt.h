#pragma once
// TEBOExtAdd: one file extension to add to the Set Extensions list. The ten
// characters a file name cannot hold are refused, typed or pasted; OK is
// enabled once the text holds a non-blank character.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TEBOExtAdd : public QDialog {
    Q_OBJECT
public:
    explicit TEBOExtAdd(QWidget* parent = nullptr);
    QLineEdit* txtEBOExt = nullptr;
    QPushButton* cmdAbort = nullptr;
    QPushButton* cmdOk = nullptr;
};
