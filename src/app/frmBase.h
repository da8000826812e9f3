#pragma once
// TMainForm: the MDI frame window of tessik10_5 and the state the whole
// program shares (start-up switches, captions, folders, trace codes through
// the platform helpers). One instance, reachable through MainForm.
//
// This is the frame's base: construction (FormCreate), the hand-over
// receiver, dropped files, minimum size and the system close flag. The file
// commands extend OpenFileInWindow, IsFileOpen, AddToMRU and LockFileForEdit.
#include "app/StartupSwitches.h"

#include <QByteArray>
#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class MacroBridge;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;

namespace platform {
class SingleInstanceServer;
}

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // --- hand-over and drops -------------------------------------------
    // Opens each file named in a hand-over text: items end at separator (","
    // in the classic text form, NUL on the single-instance channel); in the
    // "," form a NUL ends the text. Items of fewer than 3 characters are
    // skipped, missing files reported ("File not found: "), the rest opened
    // under their long names with the read-only rule of File > Open.
    void WMCopyData(const QByteArray& text, char separator = ',');
    // Opens each dropped path as given, with the read-only rule of File > Open.
    void WMDropFiles(const std::vector<std::string>& paths);
    // The system Close command (SC_CLOSE 0xF060) sets sysCloseRequested.
    void WMSysCommand(unsigned command);

    // --- file hooks (completed by the file commands) --------------------
    virtual void OpenFileInWindow(const std::string& name, bool readOnly);
    virtual bool IsFileOpen(const std::string& name) const;
    virtual void AddToMRU(const std::string& name);
    // True when another user's editing lock holds the file (else this user's
    // lock is taken). No locks yet: always false.
    virtual bool LockFileForEdit(const std::string& name);
    // Read-only when the file cannot be written, is open in another window or
    // is locked by another user.
    bool ReadOnlyDecision(const std::string& name);
    // The StartDir setting ("" until the settings store provides it).
    virtual std::string StartDirSetting() const { return {}; }

    // --- single instance --------------------------------------------------
    // Starts the per-user channel (setting SingleInstanceSw or "-sx").
    bool StartSingleInstanceChannel();
    bool singleInstanceListening() const;

    // --- errors -----------------------------------------------------------
    // The application error box: message, trace line; empty caption, error icon.
    void ShowException(const std::string& message);
    void IgnoreException(const std::string&) {}
    // Posts the quit request: start-up finishes, the frame shows once, then the program ends.
    void RequestTerminate();
    bool terminateRequested() const { return terminateRequested_; }

    // First show: opens the command-line files.
    void FormShow();

    // --- shared state (names as the other parts of the program use them) --
    bool langLoaded = false;
    std::string msgCaption;
    std::string msgText;
    std::string startFolder;
    std::string openFolder;
    std::string editCompareFile;
    bool dncMode = false, viewMode = false, viewCompare = false, viewCompareBackplot = false;
    bool compareMode = false, editCompareMode = false, backplotOnly = false, printMode = false;
    bool twoWindowsMode = false, textMode = false, limitedOptions = false, classicDialogs = false;
    bool yieldInReplace = false, restrictedMode = false, exitAfterSend = false;
    bool sysCloseRequested = false;
    bool singleInstanceSw = false; // setting SingleInstanceSw
    int untitledCount = 0;
    bool firstOpenReuses = true;

    // Files opened in windows so far, in order (name, read-only).
    struct OpenedFile {
        std::string name;
        bool readOnly;
    };
    const std::vector<OpenedFile>& openedFiles() const { return openedFiles_; }
    const std::vector<std::string>& mruList() const { return mru_; }

    QMdiArea* mdiArea() const { return mdiArea_; }
    void SetProgress(double percent);

    // Menus of the main menu bar.
    QMenu *mnuFile = nullptr, *mnuEdit = nullptr, *mnuSearch = nullptr, *mnuGlobal = nullptr,
          *mnuCalcs = nullptr, *mnuAnalysis = nullptr, *mnuDNC = nullptr, *mnuWindow = nullptr,
          *mnuHelp = nullptr;
    QLabel* statusPanels[3] = {nullptr, nullptr, nullptr};
    QProgressBar* PBar = nullptr;
    // The macro processor bridge (Calcs > Plexa Processor), owned by the frame.
    MacroBridge* macroBridge = nullptr;

protected:
    void FormCreate();
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildMenus();
    void BuildStatusBar();
    void OnHandOver(const QByteArray& payload);

    QMdiArea* mdiArea_ = nullptr;
    std::unique_ptr<platform::SingleInstanceServer> channel_;
    std::vector<OpenedFile> openedFiles_;
    std::vector<std::string> mru_;
    bool terminateRequested_ = false;
};

// The program's frame; set as soon as construction starts.
extern TMainForm* MainForm;
