#pragma once
// TReseq: the modeless "Resequence" tool window. It keeps the numbering
// options per document window in the settings store and runs the resequence
// on the document window that is active when "Add / Change" or "Remove Only"
// is pressed; the change is one undo step, the view's top line and a
// selection come back as they were.
#include "textops/Reseq.h"
#include "textops/qt/TextToolHost.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMDIChild;

// What the window needs of the main window.
class ReseqHost : public TextToolHost {
public:
    // The last numbers-without-N choice, kept while the program runs.
    virtual bool& ReseqWithoutN() = 0;
};

// Resequences the document of `child`: the numbered text goes through a work
// file; references the run cannot keep right are listed in a Yes/No question
// (No leaves the document as it was); the new text replaces the document in
// one undo step. False when nothing was run (fewer than two characters, the
// work file failed, or the user stopped the run with Escape).
bool ResequenceProgram(TMDIChild& child, const textops::ReseqOptions& options, ReseqHost& host);

class TReseq : public QWidget {
    Q_OBJECT
public:
    TReseq(ReseqHost& host, TMDIChild* owner);
    ~TReseq() override;

    QLabel *lblIncrement, *lblStartNum, *lblStartBlockNum, *lblNumDigits, *lblSkipNum;
    QLineEdit *txtIncrement, *txtStartNum, *txtStartBlockNum, *txtNumDigits, *txtSkipNum, *txtNoSeqChars;
    QCheckBox *ckNoSeqChars, *ckStartCursor, *ckSelected, *ckSuppressLeading, *ckTCOnly, *ckNoComments,
        *ckNoBlanks, *ckBlankAfter, *ckSerialize, *ckReseqCurrentOnly;
    QPushButton *cmdReseq, *cmdRemove, *cmdClose;

    void cmdReseqClick();
    void cmdRemoveClick();
    void cmdCloseClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FillFields(TMDIChild& child);
    void SaveFields(TMDIChild* child);
    void Run(bool removeOnly);

    ReseqHost& host_;
    bool running_ = false;
};

// The window while it is open (at most one).
extern TReseq* Reseq;
