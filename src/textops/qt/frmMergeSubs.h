#pragma once
// TMergeSubs: the modal "Append Program Files" dialog. It appends whole
// program files at the end of the active document window, each after an
// empty line (one undo step per append), optionally without their "%"
// characters and with a comment naming the file; it lists the subprograms the
// document calls but does not hold, and warns about repeated program numbers.
#include <QDialog>

#include <string>
#include <vector>

class ExtractHost;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TMDIChild;

class TMergeSubs : public QDialog {
    Q_OBJECT
public:
    TMergeSubs(ExtractHost& host, QWidget* parent = nullptr);
    ~TMergeSubs() override;

    QLabel *labelManual1, *lblList;
    QListWidget* FileListBox1;  // the files of the folder in txtDir
    QLineEdit* txtDir;
    QPushButton *cmdBrowse, *cmdAppendFile, *cmdClose;
    QCheckBox *cBoxRemoveEmbeddedPcts, *cBoxInsertFNameComment;
    QListWidget* lBoxNames;  // subprograms called and not present

    // The folder the file list shows.
    void ShowFolder(const std::string& folder);
    void cmdBrowseClick();
    void cmdAppendFileClick();
    void FileListBox1DblClick(QListWidgetItem* item);
    // The subprogram list and the repeated-number warning after an append.
    void ListMissingSubprograms();
    void CheckDuplicateProgramNumbers();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    // Appends the files (full paths) to the target in one undo step; the
    // comment names each file by `commentNames`.
    void Append(const std::vector<std::string>& paths, const std::vector<std::string>& commentNames);
    void LoadOptions(TMDIChild* target);
    void SaveOptions();

    ExtractHost& host_;
    std::string folder_;
    bool placed_ = false;
    bool readOnly_ = false;
};
