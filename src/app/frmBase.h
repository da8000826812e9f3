#pragma once
// TMainForm: the MDI frame window of tessik10_5 and the state the whole
// program shares (settings store, option files, start-up switches, captions,
// folders). One instance, reachable through MainForm.
//
// The implementation is split by concept: frmBase.cpp (construction, menus,
// hand-over and drops, shutdown), frmBaseBars.cpp (toolbars, window list,
// tabs, layout), frmBaseFile.cpp (New, Open, recent files, Save, Save As),
// frmBaseStartup.cpp (first show and the start-up modes).
#include "app/BarLayout.h"
#include "app/RecentFiles.h"
#include "app/StartupSwitches.h"
#include "dnc/MachineEntry.h"
#include "dnc/TapeCode.h"
#include "dnc/TransferState.h"
#include "platform/Prompter.h"

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DncPanel;
enum class LeftoverQuestion;
class DocWindow;
class TMDIChild;
class FrameDocumentHost;
class FrameProgress;
class MacroBridge;
class QAction;
class QPainter;
struct PageSetup;
struct PrintSource;
namespace print {
struct Heading;
}
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QToolButton;
class QTabBar;
class QTimer;
class QToolBar;
class RegData;
class SerialBridge;

namespace dnc {
class DncPortControl;
}

namespace platform {
class IniFile;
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

    // --- documents --------------------------------------------------------
    // Every document window, in window-list order.
    std::vector<DocWindow*> DocWindows() const;
    // The document window that every command, the tab, the status bar, the
    // type box and the frame's title follow.
    QMdiSubWindow* CurrentWindow() const;
    // Makes w the current window: activated, raised and given the keys. While
    // a dialog holds the frame inactive the MDI area activates no window: w is
    // then activated as soon as the frame is active again, and CurrentWindow()
    // names it meanwhile.
    void MakeCurrent(QMdiSubWindow* w);
    // The document of the current window, or none.
    TMDIChild* CurrentChild() const;
    DocWindow* ActiveDocWindow() const;
    static DocWindow* DocWindowOf(QMdiSubWindow* w);
    // Creates an empty document window with the settings applied; it enters
    // the window list and the tabs.
    DocWindow* CreateDocWindow();

    // --- file commands ----------------------------------------------------
    void mnuFNewClick();
    void mnuFOpenClick();
    // The frame's open dialog with the given title: the filter of the
    // settings, the folder and filter type of the last open, the dialog folders.
    platform::FileRequest OpenDialogRequest(const std::string& title) const;
    void mnuFCloseClick();
    // File > Insert: a file's text at the caret.
    void mnuFInsertClick();
    // Help > About.
    void mnuHAboutClick();
    // The help handler every help request passes through (frmBaseHelp.cpp):
    // contexts over 999 open the DNC help file, the others the main help file
    // for the commands 1 (context) and 8 (pop-up) only. Always handled.
    bool AppHelp(int command, int context);
    // Help > Help... and the help button: context 10.
    void mnuHHelpClick();
    void mnuFSaveClick();
    void mnuFSaveAsClick();
    // The File commands' state from the active window (the File menu opening,
    // window activation, view-mode and read-only changes); the Save buttons follow.
    void UpdateFileCommands();
    void EnableSaveButtons();
    // Everything that follows the active window when it changes.
    void UpdateDocumentCommands();
    // The lock timer renews this program's editing locks; the outside-change
    // watch asks to reload files written by another program.
    void filelocktimerTimer();
    void FileChangedOutsideEditorTimerTimer();
    void mnuFExitClick();
    void mnuFileClick(); // the File menu's item states
    void OpenFromMRU(const std::string& name);
    // Loads the file into a window: the unmodified first window while the
    // first open after start may reuse it, else a new one.
    // Opens the file in a window (the untitled first window is reused once);
    // false, with the reason shown and no window left, when it cannot be read.
    virtual bool OpenFileInWindow(const std::string& name, bool readOnly);
    // Some window holds the file (names compared without regard to case).
    virtual bool IsFileOpen(const std::string& name) const;
    void AddToMRU(const std::string& name);
    // True when another user's editing lock holds the file (else this user's
    // lock is taken when locks are on).
    virtual bool LockFileForEdit(const std::string& name);
    // Read-only when the file cannot be written, is open in another window or
    // is locked by another user.
    bool ReadOnlyDecision(const std::string& name);
    // How the leftovers of stopped saves are named when a file opens in
    // this start-up mode.
    LeftoverQuestion LeftoverMode() const;
    // The one save routine: free space, folder test, backup, write. Reports
    // its failures; true when the file was written. clearModified false saves
    // a copy: the document (modified flag, undo history, read-only) is left
    // as it is.
    bool SaveDocument(DocWindow& w, const std::string& fileName, bool clearModified);
    // A window named after a file it never read (an extracted program) asks
    // before its first save replaces that file; false when the user says No.
    bool MayReplaceOnSave(DocWindow& w);
    // The Save As flow for a window; true when the document was saved.
    bool SaveAsDialog(DocWindow& w);
    // Saves the window under its name, or through Save As when it is
    // untitled or read-only; true when saved (the close question's Yes).
    bool SaveWindow(DocWindow& w);
    // The last-write time the outside-change watch compares (0 when the
    // watch is off or the file is missing).
    int64_t GetFileWriteTime(const std::string& name) const;
    // The setting StartDir ("" before the settings store is loaded).
    std::string StartDirSetting() const;

    // --- toolbars, window list, layout --------------------------------------
    // False when the registry file could not be written.
    bool SaveBarLayout(int bar);
    void LoadBarLayout(int bar);
    BarPlacement BarPlacementOf(int bar) const;
    void ApplyBarPlacement(int bar, const BarPlacement& p);
    // The toolbar buttons of a bar, in their stored order (index = HIDE bit).
    const std::vector<QAction*>& BarItems(int bar) const { return barItems_[bar]; }
    void UpdateWindowListEntry(QMdiSubWindow* w);
    void mnuWListClick(int index);
    void tabsWListClick(int index);
    bool barRestored[3] = {false, false, false};

    // --- first show and start-up modes ------------------------------------
    // Runs once: placement, first window, command-line files, the start-up mode.
    void FormShow();
    void FormPaint();
    void StartCompare(const std::string& first, const std::string& second, bool viewOnly, DocWindow* w);
    bool NoCompareWindow() const;
    // Hooks of the tools that later parts of the program provide; until then
    // each says it is not yet available.
    virtual void OpenBackplotOnly();
    virtual void PrintDirect(DocWindow* w);
    // Draws one page of a listing: the heading line (with the page number when
    // the options ask), then lines first..last from the third row on, at x = left
    // in the painter's units; the setup's fonts and metrics give every position.
    static void PrintPage(QPainter& dc, const PrintSource& doc, const PageSetup& setup, int options, int pageNumber,
                          int first, int last, const print::Heading& heading, int left, int rangeLines);
    virtual void ImmediateSend();
    // Puts the second file into the window's compare view.
    virtual void ShowCompareView(DocWindow& w, const std::string& second, bool viewOnly);

    // --- Send To (frmBaseSendTo.cpp) -------------------------------------
    // Shows or hides the Send To items for the entries of the settings: one
    // entry gives the File item mnuFLocal and the button ButtonSingleSendTo,
    // two or more the "Send To" submenu mnuFLocalMult and the drop-down
    // ButtonSendToMult (whose items it rebuilds). Called with the setting
    // LocalMenu at creation and after the Editor Options OK. Nothing is shown
    // in view mode and restricted mode, which start no outside programs.
    void BuildSendToMenu(bool shown);
    bool SendToAllowed() const { return !viewMode && !restrictedMode; }
    // Fills the "Send To" submenu (LocalMenu on, two or more entries).
    void BuildSendToButtons();
    // The click of every Send To item and button: copies the active document
    // into the entry's folder, or starts the entry's program with the
    // document's file name for "&fn" (after offering to save it).
    void mnuFLocalAllClick(int entry);
    // Writes a copy of the active document into the folder under its own name
    // ("Untitled" without one); the window keeps its name and modified mark.
    void SendToFolder(const std::string& folder);
    // The command's program runs (see platform::isProgramRunning).
    bool IsProgramRunning(const std::string& command);
    // Process pid runs the program file at path.
    static bool ProcessHasModule(int pid, const std::string& path);
    QAction* lastSendToButton = nullptr; // the drop-down's last item
    QAction* lastSendToItem = nullptr;   // the submenu's last item

    // --- Analysis menu and the post-processor backplot (frmBaseKorv.cpp) --
    // The Analysis items' state for the active window; run when the menu
    // opens (which also builds the post submenu) and when a window comes forward.
    void mnuAnalysisClick();
    void UpdateAnalysisItems();
    // A post item: runs Korv with the configuration and opens the
    // backplotter on its result.
    void BackplotPostClick(const std::string& config);
    // Runs Korv on the active window's document (the plotted window's for a
    // refresh): 0 when its result is in the window's KorvDoc, -1 otherwise.
    int RunKorvBackplot(const std::string& config);
    int RunKorvBackplot(TMDIChild* child, const std::string& config);
    bool korvMenuOn = false;
    bool plotFromKorv = false;
    // The folder of Korv and its "posts" (default "Korv" beside the program).
    std::string korvFolder;
    // How long a Korv run may take before it is stopped.
    int korvTimeoutMs = 300000;
    // A compare runs in some window (Compare stays disabled meanwhile).
    bool compareRunning = false;
    QMenu* mnuABPlotX = nullptr;

    // --- DNC machine list and send preparation (frmBaseDnc.cpp) ----------
    using MEntry = dnc::MEntry;
    // Caret notation of filter characters: mode 0 encodes, 1 decodes.
    static std::string EncodeControlChars(const std::string& text, int mode);
    // DNC mode only: appends the machines of dnc.ini to `machines` and reads
    // the trigger display format; true when dnc.ini was converted before.
    bool LoadMachineList();
    // DNC mode only: writes the whole list into dnc.ini (merged into the file
    // on disk, every machine section replaced), then rebuilds the menus that
    // list the machines. False after reporting a failed write.
    bool WriteMachineList();
    // The same for `list`, which becomes `machines` once it is written.
    bool WriteMachineList(const std::vector<MEntry>& list);
    // DNC mode only: appends the machines of the old registry key.
    void ConvertMachineRegistry(const std::string& keyPath);
    // Applies a change to dnc.ini as it is on disk now and writes it at once;
    // a failure is reported with the file name and reason (false).
    bool UpdateDncIni(const std::function<void(platform::IniFile&)>& change);
    // How long a change of dnc.ini waits for another program's lock.
    std::chrono::milliseconds dncIniLockWait{3000};
    // The Machine Configurations submenu and the Send and Receive submenus
    // for `count` machines; the number of items made (Send/Receive: 1 Send,
    // 2 Receive, 3 both). Filled by the machine dialogs and the transfer.
    int BuildMachineConfigMenu(int count);
    int BuildSendReceiveMenus(int count);
    // Fills tapeTable: mode 0 ASCII to EIA, mode 1 EIA to ASCII.
    void BuildTapeCodeTable(int mode);
    // Prepares the active document window's text for machines[curMachine]
    // into a new send file (sendTempFile). False with `error` set for the
    // status line, or empty when the caller shows "Could not process file".
    bool PrepareSendFile(std::string& error);
    static std::string ParseIncludeLine(const std::string& text, int position, int& start, int& end);
    static bool IsEmptyBlock(const char* block, int length, bool spacesOnly);

    std::vector<MEntry> machines;
    int curMachine = 0;
    int triggerFormat = 0;
    int sendStartLine = 0;
    std::vector<int> skippedLines; // ascending, counted from 1 over the sent text
    unsigned char sendEobChar = '\n';
    uint64_t sendFileSize = 0;
    dnc::TapeTable tapeTable{};

    // --- DNC serial port (frmBasePort.cpp) --------------------------------
    // Opens the frame's port for machines[curMachine] (closed first); true
    // when it is open. Its error, or "Port open - Ready", goes to lblDNCStatus;
    // while DNCTerm is set, an error goes to dncTermStatus and success says
    // nothing.
    bool OpenDNCPort();
    // Sets the protocol for machines[curMachine].
    void SetDNCProtocol();
    // The port, its protocol and the port devices (made at first use).
    dnc::DncPortControl& DncPort();
    // The port's and the protocol's events, on the GUI thread.
    SerialBridge* PortEvents();
    QLabel* lblDNCStatus = nullptr;   // the DNC panel's status line
    QWidget* DNCTerm = nullptr;       // the Port Explorer while it is shown
    QLabel* dncTermStatus = nullptr;  // the Port Explorer's status label
    std::function<void()> openPortExplorer; // shows the Port Explorer (set by its unit)

    // --- DNC configuration (DncConfigCommand.cpp) --------------------------
    // A machine of the Machine Configurations submenu (its index in the
    // action's data): its settings dialog; on OK the Send and Receive submenus.
    void MachineConfigItemClick(QAction* sender);
    // DNC > DNC Configuration > Machine List.
    void mnuODNCMlistClick();

    // --- DNC transfer (frmBaseTransfer.cpp, frmBaseReceive.cpp) ------------
    // The DNC panel; hidden until a Send or Receive item or Immediate Send.
    DncPanel* PanelDNC = nullptr;
    bool DncPanelShown() const;
    // Rebuilds the menus that list the machines (Machine Configurations, Send,
    // Receive) from `machines` and enables them by what they hold.
    void RefreshDncMenus();
    void SendMachineItemClick(int machine);
    void ReceiveMachineItemClick(int machine);
    void cmdCloseDNCClick();
    void cmdStartClick();
    void cmdStopClick();
    void mnuDNCClick();      // the DNC menu's item states
    void mnuDNCTermClick();  // opens the Port Explorer through openPortExplorer
    void mnuDNCHelpClick();
    // True when the send was started (false when Stop came first).
    bool StartSend();
    // Starts the own send loop on the port's thread.
    void SendLoop();
    void UpdateSendProgress(int64_t total);
    // total < 0 resets the times; done < 0 stops them and shows the figures of
    // the whole transfer; else updates them.
    void UpdateTransferTimes(int64_t total, int64_t done);
    void ComPort1TriggerData(int handle);
    void ComPort1TriggerLineError(int error, bool lineBreak);
    void DNCProtocolProtocolStatus(int status, int64_t bytes, int64_t total);
    void DNCProtocolProtocolError(int code);
    void DNCProtocolProtocolFinish(int code);
    void Timer2Timer();
    // The receive side: the start with its handshake; the received data into
    // a new window (saved under autoSaveFile when set); the Auto Save button.
    void StartReceive();
    enum class ReceiveStored { Nothing, Window, Saved };
    ReceiveStored ReceiveFinished();
    void cmdDNCSaveAsClick();
    // The clock of the transfer times (a test's fake clock; the system's while unset).
    std::function<std::chrono::system_clock::time_point()> dncClock;
    // An Xmodem transfer whose machine has sent nothing for this long says so
    // on the panel (its own waits go on).
    std::chrono::milliseconds dncSilenceNotice{10000};
    void ShowMachineSilence();
    char dncDirection = 0;
    bool dncStartedOnce = false, dncCancel = false, dncWaitTrigger = false, dncStopRequest = false;
    bool dncSendLoopActive = false, dncTrackBlocks = false, dncEndOfData = false, dncReceivePending = false;
    uint16_t dncEndTrigger = 0;
    int64_t dncTotalChars = 0, dncSentChars = 0;
    std::string sendingText, xoffText, dncStatusText, autoSaveFile;
    // --- editor options (EditorOptionsCommand.cpp) -------------------------
    // Toolbars from "ToolbarSw": sizes, docking, visibility.
    void ApplyToolbarSettings();
    // The editor settings for every document window, in window-list order.
    void ApplyEditorSettingsToAll();

    // --- single instance --------------------------------------------------
    // Starts the per-user channel (setting SingleInstanceSw or "-sx").
    bool StartSingleInstanceChannel();
    bool singleInstanceListening() const;

    // --- errors -----------------------------------------------------------
    // The application error box: message, trace line; empty caption, error icon.
    void ShowException(const std::string& message);
    void IgnoreException(const std::string&) {}
    // Posts the quit request: start-up finishes, then the program ends with
    // `status` (a request made before the event loop runs is seen when the
    // frame's first show returns).
    void RequestTerminate(int status = 1);
    bool terminateRequested() const { return terminateRequested_; }
    // The shutdown ran (the frame saved its state and let its windows go).
    bool isClosed() const { return closed_; }
    // The progress bar over status panel 2 and its Stop button: 0..100 shows
    // them, -1 hides them.
    void SetProgress(double percent);
    // The sink long jobs report through: the progress bar, Escape stops.
    FrameProgress& progressSink();
    // Shows a tool that a later part of the program provides.
    void NotYetAvailable(const std::string& what);

    // --- shared state (names as the other parts of the program use them) --
    std::unique_ptr<RegData> regData;
    std::unique_ptr<platform::IniFile> dncIni;
    bool langLoaded = false;
    // The program's exit status (command-line printing sets 1 when nothing was printed).
    int exitStatus = 0;
    // The caption of every message box of the program.
    static constexpr const char* kMessageCaption = "Zolt Tessik";
    std::string msgCaption;
    // The program's title for the active document (message caption, and the
    // caption of a maximised window).
    std::string applicationTitle;
    // The backplotter's missing-decimal message was shown in this run.
    bool decimalWarningShown = false;
    std::string msgText;
    std::string startFolder;
    std::string openFolder;
    std::string editCompareFile;
    std::string helpFile;
    std::string nulChoices;
    std::string sendTempFile;
    std::array<std::string, 4> aptCommentWords;
    std::vector<std::string> eboExtensions;
    std::array<int32_t, 4> mainPos{-2, 0, 0, 0};
    std::array<int32_t, 2> dialogPos{-12345678, 0};
    bool dncMode = false, viewMode = false, viewCompare = false, viewCompareBackplot = false;
    bool compareMode = false, editCompareMode = false, backplotOnly = false, printMode = false;
    bool twoWindowsMode = false, textMode = false, limitedOptions = false, classicDialogs = false;
    bool yieldInReplace = false, restrictedMode = false, exitAfterSend = false;
    bool sysCloseRequested = false;
    bool eboOn = false, upperCaseTyping = false;
    bool macroLibPresent = false;
    bool reseqNoN = false;
    int adjustTab = 0;
    int untitledCount = 0;
    bool firstOpenReuses = true;
    bool compareAbort = false;
    // The compare selection's last choice (the backplotter's overlay reads it too).
    TMDIChild* compareWindow = nullptr;
    bool compareFromFile = false;
    int compareWindowIndex = -1;
    // The filter type last chosen in the open dialog (Save As starts with it).
    int openFilterIndex = 1;

    const std::vector<std::string>& mruList() const { return mru_.Items(); }

    QMdiArea* mdiArea() const { return mdiArea_; }
    // A menu item or toolbar button by its name ("mnuFSave", "ButtonSave").
    QAction* Action(const char* name) const;

    // Menus of the main menu bar.
    QMenu *mnuFile = nullptr, *mnuEdit = nullptr, *mnuSearch = nullptr, *mnuGlobal = nullptr,
          *mnuCalcs = nullptr, *mnuAnalysis = nullptr, *mnuDNC = nullptr, *mnuWindow = nullptr,
          *mnuHelp = nullptr, *mnuFmru = nullptr, *mnuFLocalMult = nullptr;
    QToolBar* bars[3] = {nullptr, nullptr, nullptr}; // [1] main toolbar, [2] auxiliary toolbar
    QTabBar* tabsWList = nullptr;
    QComboBox* ListFiletypes = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* statusPanels[3] = {nullptr, nullptr, nullptr};
    QProgressBar* PBar = nullptr;
    // Beside the progress bar while a job reports: stops it as Escape does.
    QToolButton* butStopProgress = nullptr;
    // The macro processor bridge (Calcs > Plexa Processor), owned by the frame.
    MacroBridge* macroBridge = nullptr;
    QTimer *filelocktimer = nullptr, *FileChangedOutsideEditorTimer = nullptr, *DelayTimer = nullptr,
           *timerRYM = nullptr;

protected:
    void FormCreate();
    // The shutdown after every close question agreed.
    void FormClose();
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildMenus();
    void BuildToolbars();
    void BuildStatusBar();
    void BuildWindowTabs();
    void ApplyToolbarHints();
    void PlaceBackground();
    void CentreBackground();
    void TestLibraries();
    void OnHandOver(const QByteArray& payload);
    void OnSubWindowActivated(QMdiSubWindow* w);
    void RebuildWindowList();
    void RebuildMruMenu();
    void UntitledNaming(DocWindow& w);
    // The first window when no file could be put in it: untitled, of the
    // kind File > New makes (a CNC program; plain text with "-t").
    void UntitledFirstWindow(DocWindow& w);
    void RestorePlacement();
    void OpenCommandLineFiles();
    bool LoadFirstWindow(DocWindow& first, const std::string& name);
    bool OpenCompareFile(const std::string& name);
    void HideForViewMode();
    void HideForRestrictedMode();
    // The toolbar buttons that view and restricted mode hide, hidden again
    // (a restored toolbar layout may have shown them).
    void HideModeButtons();
    bool HiddenByMode(std::string_view button) const;
    // First show in DNC mode: the machine list (converted from the old
    // registry key once) and the DNC menus built from it.
    void ShowDncMachines();
    void InstallSendTo();
    void InstallAnalysisMenu();
    int SaveFilterIndexForDialog(const std::string& fileName) const;

    QMdiArea* mdiArea_ = nullptr;
    QPointer<QMdiSubWindow> pendingCurrent_; // to activate when the frame is active again
    std::unique_ptr<FrameDocumentHost> docHost_;
    FrameProgress* progress_ = nullptr;
    QWidget* centre_ = nullptr;
    std::unique_ptr<platform::SingleInstanceServer> channel_;
    std::vector<QAction*> barItems_[3];
    std::vector<QMdiSubWindow*> windowList_;
    RecentFiles mru_;
    bool terminateRequested_ = false;
    bool shown_ = false;
    bool closing_ = false;
    bool closed_ = false;
    bool backplotStarted_ = false; // backplot-only mode opened its window
    bool tabClicksOn_ = true;
    bool wasMaximized_ = false;
    std::string saveDialogFolder_; // initial folder of the save dialog
    // The DNC port with its protocol and event bridge; the port closes first.
    struct DncPortParts;
    std::unique_ptr<DncPortParts, void (*)(DncPortParts*)> dncPortParts_{nullptr, nullptr};
    // The DNC transfer: the panel's set-up, the send's stages, the own loop.
    struct DncTransferParts;
    friend class FrameSendLoopJob;
    std::unique_ptr<DncTransferParts, void (*)(DncTransferParts*)> dncTransfer_{nullptr, nullptr};
    dnc::TransferTimes dncTimes_;
    bool dncEventsConnected_ = false;
    void InstallDncPanel();
    void ConnectDncPortEvents();
    void SetDncStatus(const QString& text);
    // The port's line monitoring and the panel's lamps with it.
    void SetDncMonitoring(bool on);
    // The start of every transfer's set-up: a clear status, `machine` chosen,
    // its port opened (false when it cannot be) and its protocol set.
    bool OpenTransferPort(int machine);
    // Sends a machine's command (none when empty) after arming its response;
    // true when a response is awaited: its trigger event moves the transfer on.
    bool CommandAwaitingResponse(const std::string& command, const std::string& response, bool anyCase);
    void ShowSendPanel();
    void FinishSendSetUp();
    void SendStep();
    void SendLoopProgress(int run, int64_t sent, int64_t blocks);
    void SendLoopFinished(int run, bool stopped, int64_t sent);
    void TrackBlock(int64_t blocks);
    void StopTracking();
    void SendCompletion();
    void FinishSend();
    void EndOfTransfer();
    // The status bar's word that Stop cancels the transfer goes with it.
    void ClearTransferHint();
    void OfferTracking();
    void ExitWhenDrained();
    void ReceiveTriggerArrived();
    void ReceiveStep();
    void AutoSaveEnding(bool saved);
    // Received data not stored yet (a receive pending, or one running with
    // data) are offered: Yes stores them, No drops them; false for Cancel.
    bool OfferPendingReceive();
    bool ReceiveHoldsData() const;
    void StorePendingReceive();
    // A send that ended before its end: `why` and how far it got.
    void SendFailed(const QString& why);
    // The port's text for its device gone ("the device ... is gone: ...").
    QString LostText();
    void ReceiveFinishOutcome(const dnc::FinishOutcome& o, int code, QString text);
    // A receive that ended before its end keeps what came: into a new window
    // (or the Auto Save file); `why` and the count go to the status line.
    void KeepReceived(const QString& why);
    // The panel's operation line for a receive from the current machine,
    // into the Auto Save file or an untitled window.
    void ShowReceiveOperation();
    // The port's device went away (its event).
    void DncDeviceLost(const QString& reason);
    // Stop, keeping (or, when the user dropped them, not keeping) received data.
    void StopTransfer(bool keepReceived);
    // Closing the frame: received data not stored yet are offered first
    // (false: the close is cancelled). The receive may store them itself
    // while the question is open: the close goes on then.
    bool DncCloseQuery();
    // Closing the frame: a running transfer stops and the port's thread ends.
    void StopDncForClose();
    bool dncDropReceived_ = false; // the user chose not to store them
};

// The program's frame; set as soon as construction starts.
extern TMainForm* MainForm;
