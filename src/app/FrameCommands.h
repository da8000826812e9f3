#pragma once
// The frame's Edit, Search, Action and Calcs commands and the File and
// Window commands that work on document windows: each finds the active
// document window and hands the command to it, or opens a tool window on it;
// the menus' item states computed when a menu opens; the mark drop-downs;
// the edit popup of value boxes; and the translation of the frame's menus
// and hints from the UI text table.
//
// Commands whose tool window is not part of the program yet keep their menu
// item, disabled (RouteTo gives them their handler once it exists).
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class BasicCalcHost;
class CalcHost;
class MDIFindHost;
class QAction;
class QComboBox;
class QMdiSubWindow;
class QMenu;
class QWidget;
class RegData;
class TMainForm;
class TMDIChild;

class FrameCommands : public QObject {
    Q_OBJECT
public:
    // Mark drop-down modes.
    enum class MarkMode { None, GoTo, SelectTo, Set, Clear };

    explicit FrameCommands(TMainForm& frame);
    ~FrameCommands() override;

    // The active document window (nullptr when none).
    TMDIChild* ActiveChild() const;
    std::vector<TMDIChild*> Children() const;
    static TMDIChild* ChildOf(QMdiSubWindow* sub);
    // False for a command whose tool window is not part of the program yet.
    static bool Routable(const char* name);
    bool ActiveIsRelatedFile() const;
    // The settings store: the frame's once set, else the active window's.
    RegData* Settings() const;
    RegData* settings = nullptr;
    // The calculators' host (the frame's once set, else one of our own).
    CalcHost* calcHost = nullptr;
    // Menu items or toolbar buttons by name.
    QAction* Item(const char* name) const;

    // After the frame's creation: the find window (it lives for the whole run)
    // on the frame's settings and switches.
    void Start();
    MDIFindHost& FindHost() { return *findHost_; }

    // Wires the toolbar buttons that differ from their menu items (after the
    // toolbars are built).
    void ConnectToolbars();

    // Gives a command whose tool window is built later its handler; the
    // menu item is enabled from then on.
    void RouteTo(const char* name, std::function<void()> handler);

    // ---- Edit
    void UndoBtnClick();
    void CutBtnClick();
    void CopyBtnClick();
    void PasteBtnClick();
    void mnuEDeleteClick();
    void mnuESelectAllClick();
    void mnuESelectToolClick();
    void mnuESelectToMarkClick(int mark);
    void mnuESetMarkClick(int mark);
    void mnuEClearMarkClick(int mark);
    void mnuEColumnsClick();
    void mnuEAsciiClick();
    void mnuEShowHexClick();
    void mnuEDateTimeClick();
    // The text Date and Time inserts: the locale's short date and its time
    // without seconds.
    static QString DateTimeText(const QDateTime& when, const QLocale& locale);
    void mnuEFilenameClick();
    void InsertAsDocumentText(TMDIChild& c, const QString& text);
    void mnuCommentSelectedClick();
    void mnuEBlkskipInsertClick();
    void mnuEBlkskipRemoveClick();
    void mnuEBPToggleClick();
    void mnuEBPClearAllClick();
    // ---- Search
    void mnuSFindClick();
    void SearchBtnClick();
    void mnuSFToolClick();
    void mnuSFSpeedClick();
    void mnuSFFeedClick();
    void ToolBtnClick();
    void SSpeedBtnClick();
    void FeedBtnClick();
    void mnuSJTopClick();
    void mnuSJBotClick();
    void buttonFindMarkClick();
    void markPopupGotoClick(int mark);
    // ---- File, Calcs
    void mnuFOpenRelatedClick();
    void mnuFCloseRelatedClick();
    void mnuCBasicClick();
    void mnuCTrigClick();
    void mnuCProgClick();
    void ListFiletypesClick(int index);

    // ---- menu and popup state (run when the menu opens)
    void mnuEditClick();
    void mnuSearchClick();
    void mnuGlobalClick();
    void mnuCalcsClick();
    // Refills a mark drop-down for its mode from the active window's marks.
    void markPopupPopup(QMenu& popup, MarkMode mode);
    // The value-box popup: state for the control it opens over.
    void editPopupMenuPopup(QWidget* control);
    void mnuCopyAllClick(QWidget* control);
    void mnuPasteClick(QWidget* control);
    void mnuInsertClick(QWidget* control);
    QMenu* editPopupMenu = nullptr;

    // The go-to-mark button's states, as the document windows report them.
    void MarkButtonsChanged(bool anyMark, bool dropDown);
    bool markButtonEnabled = false;
    bool markDropDownEnabled = false;

    // ---- translation: pass 1 or 2, then the DNC group in DNC mode.
    void TranslateMainForm(int pass);

    // While a file-wide operation shows the progress bar and lets events
    // through, the commands and windows that could close or change its
    // document take no input.
    void SetBusy(bool busy);
    bool Busy() const { return busy_; }

private:
    void BuildMenus();
    void ConnectHandlers();
    QAction* AddItem(QMenu* menu, const char* name, const char* caption, const char* hint);
    QMenu* AddSubmenu(QMenu* menu, const char* name, const char* caption, const char* hint);
    void SetMarkItemStyle(const char* name, QMenu* popup, bool dropDown);
    bool LineCommandOk(TMDIChild* child) const;
    void ApplyBlockRule(int rule);

    TMainForm& frame_;
    std::unique_ptr<CalcHost> ownCalcHost_;
    std::unique_ptr<MDIFindHost> findHost_;
    QMenu* markPopups_[4] = {nullptr, nullptr, nullptr, nullptr}; // go to, select to, set, clear
    QMenu* toolbarMarkPopup_ = nullptr;
    QWidget* popupControl_ = nullptr;
    bool busy_ = false;
    QPointer<QWidget> focusBeforeBusy_;
    QPointer<QWidget> frameFocusBeforeBusy_; // the frame's own, while a tool window had the keys
    std::vector<QPointer<QWidget>> disabled_;
    std::vector<QPointer<QWidget>> windowsOff_; // separate windows the disabling reached
};

// Installs the commands on the frame (once); the frame's instance.
FrameCommands* InstallFrameCommands(TMainForm& frame);
extern FrameCommands* frameCommands;
