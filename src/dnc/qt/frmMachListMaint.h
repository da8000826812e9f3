#pragma once
// The Machine List dialog: machines are added, copied, deleted and put in
// order on a copy of the host's list; only OK puts the copy in place,
// rewrites dnc.ini and rebuilds the DNC menus.
#include "dnc/MachineEntry.h"

#include <QDialog>

#include <vector>

class DncHost;
class QLineEdit;
class QListWidget;
class QPushButton;

class TMachListMaint : public QDialog {
    Q_OBJECT
public:
    explicit TMachListMaint(DncHost& host);

    // The dialog's copy of the machine list.
    std::vector<dnc::MEntry> workList;

    void FillNameList();

    QLineEdit* txtMTName = nullptr;
    QPushButton* cmdAddMT = nullptr;
    QListWidget* listExistingMachNames = nullptr;
    QPushButton *cmdDelMT = nullptr, *cmdCopyMT = nullptr, *cmdMTUp = nullptr, *cmdMTDn = nullptr;
    QPushButton *cmdCancel = nullptr, *cmdClose = nullptr;

private:
    void ApplyLangTexts();
    void txtMTNameChange();
    void cmdAddMTClick();
    void listExistingMachNamesClick();
    void cmdDelMTClick();
    void cmdMTUpClick();
    void cmdMTDnClick();
    void cmdCopyMTClick();
    void cmdCloseClick();
    void Move(int by);
    // False, after saying so, when the name is taken or the list is full.
    bool MayAppend(const std::string& name);

    DncHost& host_;
};

// Removes '"' and ',' from a name field, also from pasted text.
void DropNameSeparators(QLineEdit& field);

extern TMachListMaint* MachListMaint;
