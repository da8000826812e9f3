#pragma once
// TCompareSelect: the small window in which the user picks the second text of
// a compare (or of the backplotter's overlay): another open document window,
// or a file from disk.
#include <QDialog>

#include <deque>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

class TCompareSelect : public QDialog {
    Q_OBJECT
public:
    // One offered window: its full file name (its caption when untitled) and
    // its index among the frame's document windows.
    struct Candidate {
        std::string name;
        int index = -1;
    };
    // filter, initialFolder: the open dialog of "Get a file". overlayOwner:
    // the backplotter owns the window (it stays on top again after a
    // cancelled file dialog).
    TCompareSelect(const std::vector<Candidate>& candidates, const std::string& filter,
                   const std::string& initialFolder, bool overlayOwner, QWidget* parent = nullptr);

    void listFilesClick();
    void listFilesDblClick();
    void cmdSelectFileClick();
    void cmdFileClick();
    void cmdCancelClick();
    void TranslateCaptions();

    std::string dialogTitle;
    std::deque<int> windowIndexes;
    std::string chosenName;
    // The result besides chosenName: a file from disk, or the chosen window's index.
    bool compareFromFile = false;
    int compareWindowIndex = -1;

    QListWidget* listFiles;
    QPushButton *cmdSelectFile, *cmdFile, *cmdCancel;

private:
    std::string filter_, initialFolder_;
    bool overlayOwner_;
};
