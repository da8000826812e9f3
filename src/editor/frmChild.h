#pragma once
// TMDIChild: the document window in which one program or text file is edited,
// on an editor view over an editor document. It loads and inserts files,
// knows its document type and syntax scheme, marks its caption " *" while
// modified, asks before a modified document closes, reloads after outside
// changes and keeps the backplotter's tool list.
#include "editor/ToolList.h"
#include "ncwords/NcWordContext.h"
#include "interp/MacroVariables.h"
#include "platform/FileIdentity.h"
#include "editor/WordCompare.h"
#include "settings/SettingsWindow.h"
#include "syntaxedit/EditView.h"

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <atomic>
#include <climits>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class ComparePanel;
class DocumentHost;
class QCheckBox;
class QMenu;
class MacroExecutorPanel;
namespace interp {
class BlockMessageSink;
}
class QPushButton;
class QSplitter;

class TMDIChild : public QWidget, public SettingsWindow {
    Q_OBJECT
public:
    // The untitled marker: a window without a file has a file name beginning with it.
    static constexpr const char* kUntitled = "^~^";
    // The vacant value of macro variables.
    static constexpr double kVacant = 1.7976931348623157e308;

    explicit TMDIChild(DocumentHost& host, QWidget* parent = nullptr);
    ~TMDIChild() override;

    // ---- SettingsWindow
    std::string FileExt() const override { return extension; }

    // ---- files
    // Reads the file into the document (NUL bytes become the substitute);
    // false, after "Unable to read file", when it cannot be read. Leftovers of
    // an interrupted save beside the file are offered first. reload: the text
    // is replaced as one undo step.
    bool LoadFile(const std::string& name, bool readOnlyFlag, bool reload = false);
    // Inserts the file at the caret (NUL bytes as the substitute).
    void InsertFile(const std::string& name);
    // Asks whether to reload the file changed elsewhere, and reloads on Yes.
    void AskReload();
    bool IsUntitled() const { return fileName.compare(0, 3, kUntitled) == 0; }

    // ---- document type and schemes
    int DetectDocType(EditDocument& document) const;
    void ApplySyntaxScheme(EditDocument& document, int type);
    void SetDocType(int type);

    // ---- related files
    void OpenRelatedFiles();
    TMDIChild* OpenRelatedFile(const std::string& path);
    void UpdatePathHint();

    // ---- tool list
    int FindTool(double t) const { return tools_.FindTool(t); }
    void SetToolInfo(double t, double diameter, double shape) { tools_.SetToolInfo(t, diameter, shape); }
    const std::vector<ToolInfoBlock>& toolList() const { return tools_.entries(); }
    // Sorts the tool list in place by tool number (equal numbers keep their order).
    void SortToolImages() { tools_.SortByToolNumber(); }
    // The line of the tool-image block (from a line holding startText to the
    // next holding endText), -1 when there is none; remove deletes its lines.
    int FindToolImageBlock(bool remove, const std::string& startText, const std::string& endText);

    // ---- view modes and the Show All results panel (frmChildView.cpp)
    // Lays the window out for viewMode: 0 edit, 1 compare, 3 show-all
    // results, 4 macro executor (entering: the mode has just been set).
    void SetViewMode(bool entering);
    // "X" of the results panel: back to edit mode.
    void cmdCloseSearchAllClick();
    // "[nnn]": the block numbers beside the results show exactly while unticked.
    void optNoShowLineNumsClick();
    // The results to the clipboard, each prefixed "[block] " unless "[nnn]" is ticked.
    void cmdCopySearchToClipboardClick();
    std::string SearchResultsClipboardText() const;
    // A result line (0-based line of the results) to the editor: the caret
    // on its block, the block a few lines above the bottom of the view.
    void textSearchResultsViewClick(int line);
    void textSearchResultsViewGutterClick(int line);
    // Show All filled the results and showAllLines: the block numbers beside them.
    void ShowAllResultsChanged();
    // The window's own captions and hints from the UI text table.
    void Translate();
    void TranslateExecutorPanel();
    QWidget* panelSearch = nullptr;
    QWidget* panelSplitter = nullptr;
    QPushButton* cmdCloseSearchAll = nullptr;
    QPushButton* cmdCopySearchToClipboard = nullptr;
    QCheckBox* optNoShowLineNums = nullptr;

    // ---- edit and search commands (frmChildCommands.cpp)
    void mnuPopupCutClick();
    void mnuECopyClick();
    void mnuPopupPasteClick();
    void mnuESelectAllClick();
    void mnuEUndoClick();
    void mnuSJTopClick();
    void mnuSJBotClick();
    // Next tool (kind 0), feed (1) or spindle-speed (2) change; backward while
    // Shift is held. One wrap; "Not found" when there is none.
    void mnuSFToolClick();
    void mnuSFFeedClick();
    void mnuSFSpeedClick();
    void FindNextChange(int kind, bool backward);
    // Selects the blocks of the tool the caret is in.
    void mnuESelectToolClick();
    // The 0-based line of the next change of a kind from the caret (the hit
    // selected), -1 when there is none; noWrap: one pass only.
    int FindAddressWord(int kind, bool backward, bool noWrap);
    int FindConversationalWord(int kind, bool backward, bool noWrap);
    // Marks "0"-"9" (mark 10 in Clear: all of them).
    void mnuESetMarkClick(int mark);
    void mnuEClearMarkClick(int mark);
    void mnuSJMarkClick(int mark);
    void mnuESelectToMarkClick(int mark);
    void SetMark(int mark);
    void UpdateMarkButtons();
    bool HasAnyMark(int from = 0) const;
    // Opens the Delete by Column dialog (2 or more lines).
    void mnuEColumnsClick();
    // The status text of the caret ("line/lines  : column"), shown by the host.
    void text1ViewStatusChanged();
    void text1ViewGutterClick(int bar, int line);
    // The character-code window (while open) shows the line under the mouse.
    void text1ViewMouseMove(const QPoint& at);
    // Word characters follow the character left of the caret: numbers or words.
    void UpdateWordSeparators();
    // The custom bar's pictures: the current line's arrow and tool changes.
    void UpdateGutterPictures();
    // Keys the window handles before the editor; true when consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Upper-case typing of the window's extension (or the global setting).
    bool UpperCaseTyping() const;
    // The editor's context menu, rebuilt each time it opens.
    void PopupMenu1Popup(const QPoint& at);
    // The word settings of this window for the NC word tests.
    NcWordContext WordContext() const;

    // Test hook: receives the context menu in place of showing it.
    void SetPopupHook(std::function<void(QMenu&)> hook) { popupHook_ = std::move(hook); }
    // The popup's captions: Cut, Copy, Paste, Set Mark, Go to Mark, Select to
    // Mark, Top, Bottom, Toggle Breakpoint, Bring Plexa to top.
    std::array<QString, 10> popupCaptions;

    // Set by every edit and mark change; cleared when the DNC send file is
    // prepared from this window, which then alone has dncPrepared set.
    bool dncChanged = false;
    bool dncPrepared = false;
    bool replayTracking = false;
    int replayLine = -1;
    bool dncTracking = false;
    int dncTrackLine = -1;
    bool resultsJump = false;
    bool resultsEcho = false;
    int executorLine = -1; // the macro executor's current line, -1 when none

    // ---- caption and close
    // The caption without the " *" marker.
    std::string PlainCaption() const;
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // The close question: true when the window may close.
    bool FormCloseQuery();
    // Closes the window (its frame in the window area with it) for the
    // program: also in view and restricted mode, where the user's closes
    // (Ctrl+W, the window's close button) do nothing. The close question is
    // asked as always.
    void CloseByProgram();
    // Marks the window as having marks (the close saves the mark position).
    void NoteMarkSet() { tag |= 1; }
    // The application title for this window: the message caption, plus " - "
    // and the caption when the window is maximised.
    std::string ApplicationTitle() const;


    // ---- macro executor, view mode 4 (MacroExecutorMode.cpp)
    // "Macros & Variables": view mode 0 becomes 4 and 4 becomes 0, then the
    // layout; other modes stay. The executor's state is kept either way.
    void ToggleMacroExecutor();
    // One step of the executor at its current line; 1 go on, -1 stop.
    int ExecuteBlock();
    void ShowVariables();
    // The program (O block to O block) around a line, and the line of a
    // sequence number ('N') or a loop's END ('E') within it; 2147483647 after
    // "Target not found" in the message memo when there is none.
    void FindProgramBounds(int line, int& first, int& last);
    int FindJumpTarget(int line, int number, char kind);
    // The executor panel, made on first use; its memo is the window's message memo.
    MacroExecutorPanel& ExecutorPanel();
    interp::BlockMessageSink& MessageMemo();
    MacroExecutorPanel* panFanucVars = nullptr;
    // ---- compare mode (CompareMode.cpp): the program on the left, the
    // compare text on the right, filler lines aligning equal lines.
    // One marked line of one view; kind -1 changed line without a changed
    // partner, -2 filler line, n >= 0 index of its pair in compColorMap.
    struct CompFormatEntry {
        int32_t line = 0;
        int32_t kind = -1;
    };
    // One run of differing characters of a line.
    struct MismatchInfoEntry {
        int32_t start = 0;
        int32_t length = 0;
    };
    // Enters compare mode against the text already put into text2Doc
    // (otherFileName names it). False when the window cannot compare now.
    bool EnterCompareMode();
    // Puts a file into the compare view and enters compare mode (the frame's
    // start-up compare); false, after the reader's message, when it cannot be read.
    bool EnterCompareWithFile(const std::string& path);
    void cmdCompareClick();
    // Return: stops a running compare (which then returns by itself), or
    // gives the document back exactly as it was and leaves compare mode.
    void cmdCloseClick();
    void cmdAllowEditClick();
    void cmdFindNextClick();
    void cmdFindPrevClick();
    void cbNumericCompClick();
    void cbLockBarsClick();
    void cbShowCompLineNumbersClick();
    void cmdFontLargerClick();
    void cmdFontSmallerClick();
    void mnuE2CopyClick();
    void ColourDifferences();
    // Deletes the filler and padding lines of a run from the view's document
    // (never the user's lines, never into the undo history); the caller clears the list.
    void RemoveFillerLines(EditView& view, std::deque<CompFormatEntry>& marks);
    static void MismatchPositions(std::deque<MismatchInfoEntry>& runs, const std::string& mask);
    void EqualiseLineCounts();
    // The compare options word of the panel's six boxes (ACOpts bits).
    int CompareOptionBits() const;
    // The program's text without the lines a compare run added.
    std::string UserText() const;
    bool CompareRunning() const { return compareState == 2; }
    // Some window runs a compare (one run at a time).
    static bool AnyCompareRunning();
    // How often, in ms, a running compare lets the program handle its events.
    static inline int comparePumpMs = 40;

    int compareType = 1;
    bool compareEditing = false;
    bool lockBars = true;
    int leftLineCount = 0, rightLineCount = 0;
    std::deque<CompFormatEntry> leftCompMarks, rightCompMarks;
    std::vector<CompColorMapEntry> compColorMap;
    int firstLeftMark = INT_MAX, firstRightMark = INT_MAX, lastLeftMark = 0, lastRightMark = 0;
    std::string savedCaption;
    bool savedReadOnly = false;
    EditViewLook savedLook;
    ComparePanel* panCControls = nullptr;

    // ---- members other parts of the program read and write
    std::string fileName = kUntitled;
    bool readOnly = false;
    bool loadedWithNuls = false; // the file had NUL bytes: saving restores them
    bool related = false;
    TMDIChild* relatedParent = nullptr;
    bool plainText = false;
    int docType = 1;
    int viewMode = 0;
    std::string extension;
    uint64_t lastWriteTime = 0;
    // The file as loaded or last saved: a save that finds another file there
    // asks before replacing it.
    platform::FileIdentity diskFile;
    // Opened after the question for files that do not look like programs: a
    // save asks again.
    bool openedAsBinary = false;
    interp::MacroVariables macroVars; // #0-#999, all vacant at start
    std::vector<int> showAllLines;
    std::string messageText;
    std::string statusText; // caret line "/" line count "  : " caret column, 1-based
    std::string pathHint;
    int compareState = 0;
    std::string otherFileName;
    int tag = 0;
    int macroOpts = 0;
    int acOpts = 0x30; // compare panel boxes: lock scrollbars, show line numbers
    // Extraction mark: 1 made by Extract to Editor, 2 programs were extracted from it.
    int32_t splitState = 0;
    // Named after a file it never read: the first plain save asks before
    // replacing what is on disk.
    bool askBeforeReplacing = false;

    EditDocument* text1Doc = nullptr;
    EditView* text1View = nullptr;
    EditDocument* text2Doc = nullptr;
    EditView* text2View = nullptr;
    EditDocument* textSearchResultsDoc = nullptr;
    EditView* textSearchResultsView = nullptr;
    EditDocument* KorvDoc = nullptr;

    DocumentHost& host() const { return host_; }

signals:
    void CaptionChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void InstallCommandHandlers();
    void BuildResultsPanel();
    void LayoutShowAllMode(bool entering);
    void LayoutEditMode();
    QSplitter* showAllSplitter_ = nullptr;
    int resultsLine_ = -1;
    bool gutterPicturesDefined_ = false;
    int arrowLine_ = -1;
    int toolPicturesFrom_ = -1, toolPicturesTo_ = -1;
    bool toolPicturesModified_ = false;
    long toolPicturesLength_ = -1;
    std::function<void(QMenu&)> popupHook_;
    void LayoutCompareMode(bool entering);
    void LeaveCompareLayout();
    void BuildComparePanel();
    void UpdateCompareButtons();
    void SetCompareFontSize(int size);
    void SyncCompareViews(EditView& from, EditView& to);
    void ShowCompareArrow();
    void RemoveAppendedLineBreak(EditDocument& document);
    void UnregisterCompareWindow();
    static void RefreshAllCompareButtons();

    QWidget* compareArea_ = nullptr;
    QSplitter* compareSplitter_ = nullptr;
    std::atomic<bool> compareStop_{false};
    bool navigating_ = false;

    void LayoutExecutorMode(bool entering);
    void LeaveExecutorLayout();
    QWidget* executorArea_ = nullptr;
    bool savedCustomBar_ = true;

    void text1DocDocChanged();
    void FormClose();
    void ShowLoadFailure(const std::string& name);

    DocumentHost& host_;
    ToolList tools_;
    bool asking_ = false;
    bool closeByProgram_ = false;
};
