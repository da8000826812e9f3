#pragma once
// TsearchInFiles1: the "Search for Files" tool window. The search runs on a
// worker thread (entries and progress arrive a few times a second); the
// preview of the selected file renders on a thread of its own. One window at
// a time, held in searchInFiles1 while it exists; it frees itself when closed.
#include "app/FileSearch.h"

#include <QDialog>
#include <QImage>

#include <memory>
#include <string>

class PreviewWorker;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class QTreeWidget;
class TMainForm;

class TsearchInFiles1 : public QDialog {
    Q_OBJECT
public:
    explicit TsearchInFiles1(TMainForm& frame);
    ~TsearchInFiles1() override;

    // Where the preview renderer is loaded from ("" = the program's folder).
    static std::string libraryDir;
    // How often a running search shows its progress and new entries.
    static int progressIntervalMs;

    void cmdScanClick();
    void cmdStopClick();
    void listFilesClick();
    void listFilesDblClick();
    void cbPreviewClick();
    void cmdToClipboardClick();
    void ShowPreview();

    bool Searching() const { return run_ != nullptr; }
    // The whole text of the status panel (the panel elides it).
    const QString& StatusText() const { return status_; }
    // The list entry of a row: "name;folder;TYPE;date;size".
    std::string Entry(int row) const;
    int EntryCount() const;
    // The preview shows results up to this request (tests wait for it).
    int PreviewsDone() const { return previewsDone_; }
    int PreviewsAsked() const { return previewGeneration_; }

    QComboBox* comboSearchDir = nullptr;
    QToolButton* cmdBrowse = nullptr;
    QCheckBox *optSubDirs = nullptr, *optIgnoreCase = nullptr, *cbPreview = nullptr;
    QLineEdit *txtFileMask = nullptr, *txtCharString = nullptr;
    QRadioButton *rBoxAny = nullptr, *rBox2 = nullptr, *rBox7 = nullptr, *rBox31 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QTreeWidget* listFiles = nullptr;
    QPushButton *cmdToClipboard = nullptr, *cmdStop = nullptr, *cmdScan = nullptr, *cmdClose = nullptr;
    QLabel* statusBar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Run;
    void Drain();
    void FinishSearch();
    void SetStatus(const QString& text);
    void ShowImage(const QImage& image);
    void FillWhite();
    void ShowCrossed();
    void SaveSettings();
    std::string SelectedPath() const;

    TMainForm& frame_;
    std::shared_ptr<Run> run_;
    QTimer* progressTimer_ = nullptr;
    QString status_;
    QString progressPrefix_;
    int longestPath_ = 0;
    std::unique_ptr<PreviewWorker> preview_;
    int previewGeneration_ = 0;
    int previewsDone_ = 0;
    bool settingsSaved_ = false;
};

// The window while it exists.
extern TsearchInFiles1* searchInFiles1;
