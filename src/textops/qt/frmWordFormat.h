#pragma once
// TWordFormat: the modal "Word Format" dialog. The user picks address letters
// with 26 toggle buttons and a number format, previews the format on a
// number with "Try -->" and rewrites the chosen words of the whole document
// with "Start" (one undo step each run; the dialog stays open). The format is
// kept per document window (per extension) by each Start.
#include "textops/WordFormat.h"
#include "textops/qt/TextToolHost.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMDIChild;

class TWordFormat : public QDialog {
    Q_OBJECT
public:
    TWordFormat(TextToolHost& host, TMDIChild* owner);
    ~TWordFormat() override;

    QPushButton* cmdTry;
    QLineEdit* txtTry;
    QLabel *lblEqual, *lblTry, *lblLetters;
    std::vector<QPushButton*> letterButtons; // A to Z
    QCheckBox *ckDLead, *ckDyn, *ckDTrail, *ckOneAfter, *ckOneBefore, *ckNoDecIfZero, *ckPlus;
    QLabel *lblIPart, *lblDPart, *lblDAss;
    QLineEdit *txtIPart, *txtDPart, *txtDAss;
    QPushButton *cmdOK, *cmdClose;

    void cmdTryClick();
    void cmdOKClick();
    void cmdCloseClick();
    void butLettersClick();

    // The options of the boxes and fields (empty fields: 3 before, 4 after, 0 assumed).
    textops::WordFormatOptions Options() const;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TextToolHost& host_;
    bool running_ = false;
};

// The dialog while it is shown.
extern TWordFormat* WordFormat;
