#pragma once
// The copy-name dialog of the Machine List: asks for the name of a copied machine.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TMTListCopy : public QDialog {
    Q_OBJECT
public:
    explicit TMTListCopy(QWidget* owner, bool langLoaded);
    // The name as typed (Windows-1252 bytes).
    std::string NewName() const;

    QLineEdit* txtNewName = nullptr;
    QPushButton* cmdAbort = nullptr;
    QPushButton* cmdOk = nullptr;

private:
    void txtNewNameChange();
};

extern TMTListCopy* MTListCopy;
