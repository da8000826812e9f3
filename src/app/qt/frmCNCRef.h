#pragma once
// TCNCRef: the "CNC Reference" tool window: the user's reference file (rich
// text) read-only, its "T:" terms and the user's earlier searches in a history
// box, search and search again, reload, and Edit with the desktop's program.
// One window at a time, held in CNCRef while it exists; it frees itself when
// closed.
#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QPushButton;
class QTextEdit;
class QToolButton;
class TMainForm;

class TCNCRef : public QDialog {
    Q_OBJECT
public:
    explicit TCNCRef(TMainForm& frame);
    ~TCNCRef() override;

    // "tessik/tessik Reference File.rtf" in the user's settings folder ("" without one).
    static std::string ReferenceFilePath();

    void FormShow();
    void mruEditSearchArgClick();
    void cmdSearchAgainClick();
    void cmdRefreshClick();
    void cmdEditClick();
    // Reads the file into the view and sets the box's entries: the file's
    // terms after the history when keepHistory, else the terms alone.
    void CollectSearchTerms(bool keepHistory);

    std::vector<std::string> Entries() const; // the box's entries (UTF-8)

    QComboBox* mruEditSearchArg = nullptr;
    QToolButton* cmdSearchAgain = nullptr;
    QTextEdit* richeditRef = nullptr;
    QToolButton* cmdRefresh = nullptr;
    QPushButton *cmdEdit = nullptr, *cmdClose = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override; // Esc closes as Close does
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool Find(int from);
    void SetEntries(const std::vector<std::string>& entries);
    std::string KeyPath() const;

    TMainForm& frame_;
    std::string file_;
    bool shown_ = false;
    bool closed_ = false;
};

extern TCNCRef* CNCRef;
