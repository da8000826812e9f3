#pragma once
// Chooses the device a DNC port number stands for: the present serial
// devices (by-id names first, each with what it points to) or a typed path.
#include <QDialog>

#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;

class TDeviceChoice : public QDialog {
    Q_OBJECT
public:
    TDeviceChoice(QWidget* owner, const QString& portName, const std::string& current);
    // The chosen or typed path.
    std::string Chosen() const;

    QListWidget* listDevices = nullptr;
    QLineEdit* txtDevice = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;
};
