#pragma once
// TCNCFormat: the modeless "CNC Program Formatting" tool window with the text
// clean-up commands: insert or remove spaces, remove blank lines, remove
// comments, add or remove end-of-block characters or break lines after them,
// remove special characters, convert to upper case, and undo. Every command
// works on the document window active when it is clicked, on the selected
// lines or the whole document, as one undo step. The EOB character and the
// option boxes are kept per document window (per extension) when it closes.
#include "textops/qt/TextToolHost.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMDIChild;

namespace textops {
struct FormatResult;
}

class TCNCFormat : public QWidget {
    Q_OBJECT
public:
    TCNCFormat(TextToolHost& host, TMDIChild* owner);
    ~TCNCFormat() override;

    QGroupBox *grpBlanks, *grpComments, *grpEOB, *grpSpecialChars, *grpUpperCase;
    QPushButton *cmdInsert, *cmdRemove, *cmdRemoveBlankLines;
    QLabel *lblInsert, *lblRemove, *lblComments, *lblEOBChar, *lblEOBNote1;
    QLineEdit *txtComments, *txtEOBChar;
    QCheckBox *optTabComments, *ckNoRemoveImbedded;
    QPushButton *cmdRemoveCommentBlocks, *cmdAddEOB, *cmdDelEOB, *cmdCRLF;
    QCheckBox *ckNulls, *ckBelow32, *ckAbove127, *ckRemoveTabs;
    QPushButton *cmdRemoveSpecial, *cmdConvertToUpper;
    QCheckBox* ckSelectedOnly;
    QPushButton *cmdUndo, *cmdClose;

    void cmdInsertClick();
    void cmdRemoveClick();
    void cmdRemoveBlankLinesClick();
    void cmdAddEOBClick();
    void cmdDelEOBClick();
    void cmdCRLFClick();
    void cmdRemoveCommentBlocksClick();
    void cmdRemoveSpecialClick();
    void cmdConvertToUpperClick();
    void cmdUndoClick();
    void cmdCloseClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // How a command takes its text when "selected blocks only" is checked.
    enum class Range {
        Selection,        // the selected text; whole lines when it ends inside its last line
        WholeLines,       // the selected lines, always whole
        CommentLines,     // the selected lines, without a last one selected only at column 0
        Exact,            // exactly the selected text
        Document,         // the whole document whatever the selection
    };
    using Worker = std::function<textops::FormatResult(const std::string&)>;
    // Runs a worker over the command's range and puts its result in place;
    // the selection afterwards covers the new text.
    void Run(Range range, const Worker& worker, bool progress);
    void EnableEOBButtons();
    void StoreEOBChar(TMDIChild& child);
    void SetRunning(bool running);

    TextToolHost& host_;
    bool running_ = false;
};

// The window while it is open (at most one).
extern TCNCFormat* CNCFormat;
