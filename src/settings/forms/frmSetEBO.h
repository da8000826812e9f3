#pragma once
// TSetEBO: the "Set Extensions" dialog. Lists the extensions that have an
// option set, checked while active; Add, Add All (from the open dialog's
// filter) and Remove change the list, which the caller reads after OK.
// Nothing is written here.
#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class RegData;

class TSetEBO : public QDialog {
    Q_OBJECT
public:
    TSetEBO(RegData& settings, QWidget* parent = nullptr);

    struct Entry {
        std::string text;
        bool checked = false;
        bool enabled = true;  // cleared when removed
    };
    std::vector<Entry> Entries() const;

    void FormShow();
    void cmdEBOAddExtClick();
    void cmdEBOAddAllExtClick();
    void cmdEBODelExtClick();
    // Adds `text` checked unless an entry equals it without regard to case.
    bool AddEntry(const std::string& text);

    QListWidget* cklistEBOExtensions = nullptr;
    QPushButton *cmdEBOAddAllExt = nullptr, *cmdEBOAddExt = nullptr, *cmdEBODelExt = nullptr;
    QLabel* lblEBOInfo = nullptr;
    QPushButton *cmdCancel = nullptr, *cmdOk = nullptr;

private:
    RegData& settings_;
};
