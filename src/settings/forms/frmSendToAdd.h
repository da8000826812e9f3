#pragma once
// TSendToAdd: asks for the menu text of a new Send To entry. OK accepts,
// Cancel (Esc) closes with nothing added.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TSendToAdd : public QDialog {
    Q_OBJECT
public:
    explicit TSendToAdd(QWidget* parent = nullptr);
    QLineEdit* txtFileMenu = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbort = nullptr;
};
