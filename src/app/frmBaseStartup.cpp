// First show of the frame: placement, the first window, the command-line
// files and the start-up modes; the paint handler that completes them.
#include "app/BackplotCommand.h"
#include "app/DocWindow.h"
#include "app/PathParts.h"
#include "app/frmBase.h"
#include "app/CompareCommand.h"
#include "backplot/frmBPlot.h"
#include "editor/SaveLeftovers.h"
#include "editor/frmChild.h"
#include "platform/CommandLine.h"
#include "platform/FileTextReader.h"
#include "platform/Folders.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/qt/WindowPlacement.h"
#include "platform/TraceCodes.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"

#include <QComboBox>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A command-line name as a full path, in the true case of an existing file.
// Worked on as bytes: a name need not be UTF-8.
std::string fullName(const std::string& name)
{
    // An empty name stays empty because OpenCommandLineFiles takes it to mean that no file was
    // given.
    if (name.empty())
        return name;
    std::error_code ec;
    // The clean-up works on the text alone and follows no symbolic links: from /home/a,
    // "../b//p.nc" becomes "/home/b/p.nc". If the absolute path cannot be formed, the name is used
    // as typed.
    std::string full = std::filesystem::absolute(name, ec).lexically_normal().string();
    if (ec)
        full = name;
    // Normalising keeps a trailing slash, so "/data/nc/" is cut to "/data/nc" here. The size test
    // keeps the root "/" from becoming empty.
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();
    return GetLongFileName(full);
}

bool readOnlyOnDisk(const std::string& name)
{
    // A missing file also gives true, so callers need to have checked that it exists.
    return ::access(name.c_str(), W_OK) != 0;
}
} // namespace

void TMainForm::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // FormShow runs at the first show only, while the FormPaint call below is queued at each show
    // and runs once control is back in the event loop.
    if (!shown_)
        FormShow();
    QTimer::singleShot(0, this, &TMainForm::FormPaint);
}

// Calls FormPaint at every repaint, so whatever is added there must bear repetition or carry a
// flag of its own, as backplotStarted_ does.
void TMainForm::paintEvent(QPaintEvent* e)
{
    QMainWindow::paintEvent(e);
    FormPaint();
}

// Prepares the shared settings and texts, then the window's placement, and opens the command-line
// files last, because that step relies on msgCaption and the mode's set-up.
void TMainForm::FormShow()
{
    if (shown_)
        return;
    // Set before any work, because the steps below open dialogs and process events. A nested show
    // would otherwise start all this again. It also means that FormPaint can already run while
    // files are still being opened.
    shown_ = true;
    SetTraceCode(10017);

    regData->Ebo().RebuildActiveList();
    eboExtensions = regData->Ebo().ActiveList();
    aptCommentWords = {"$$", "PPRINT", "PARTNO", "REMARK"};
    // The last two characters are the single bytes 164 and 172, not UTF-8 sequences, so this
    // string has to be read byte by byte.
    nulChoices = std::string("~`^") + static_cast<char>(164) + static_cast<char>(172);
    msgCaption = kMessageCaption;
    const std::string viewSuffix = LangTextOr(128, "  - View Mode");
    const std::string readOnlySuffix = LangTextOr(127, " (Read Only)");

    helpFile = platform::programPath() + (viewMode ? "v.html" : ".html");

    // The reference file: the user's copy, made once from the one shipped.
    const std::string roaming = platform::roamingAppDataDir();
    if (!roaming.empty()) {
        std::string reference = platform::joinPath(roaming, "tessik/tessik Reference File.rtf");
        bool present = PathExists(reference);
        // The shipped file is copied only when the user has none, and an existing copy is never
        // overwritten. A failed copy raises no error here: it leaves present false, which hides
        // the menu item.
        if (!present) {
            std::error_code ec;
            present = std::filesystem::copy_file(
                platform::joinPath(platform::programDir(), "tessik Dist Reference File.rtf"), reference,
                std::filesystem::copy_options::none, ec);
        }
        Action("mnuHelpReference")->setVisible(present);
    }

    if (dncMode) {
        mnuDNC->menuAction()->setVisible(true);
        Action("mnuODNCCfg")->setVisible(true);
        ShowDncMachines();
        Action("mnuDNCHelp")->setVisible(true);
    }

    // The saved placement comes first so that the -f switch can override a stored normal size with
    // a maximised window.
    RestorePlacement();
    if (HasCmdSwitch("-f"))
        setWindowState(windowState() | Qt::WindowMaximized);

    if (terminateRequested_)
        return;
    OpenCommandLineFiles();
}

// mainPos holds left, top, width and height, in that order. A left of -1 stands for maximised, and
// -2 leaves size and position untouched.
void TMainForm::RestorePlacement()
{
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1024, 768);
    if (backplotOnly) {
        // Puts the frame in the bottom right corner, at (1919, 1075) on a 1920 by 1080 screen, so
        // that hardly any of it shows until FormPaint hides it. The stored positions are not read
        // in this mode.
        setWindowState(Qt::WindowNoState);
        move(screen.width() - 1, screen.height() - 5);
        return;
    }
    dialogPos = regData->GetDialogPos();
    mainPos = regData->GetMainPos();
    const int x = mainPos[0], y = mainPos[1], w = mainPos[2], h = mainPos[3];
    if (x == -1) {
        setWindowState(Qt::WindowMaximized);
        return;
    }
    // IsOffScreen takes the row first. The placement is dropped only if both the left edge and a
    // point 50 short of the right edge are off screen. With x = -700 and w = 800 the second point
    // is at 50, so a window that is still partly in view keeps its place.
    if (x == -2 || (regData->IsOffScreen(y, x) && regData->IsOffScreen(y, x + w - 50)))
        return;
    setWindowState(Qt::WindowNoState);
    resize(w, h);
    // A corner within 10 pixels of the far edge, or beyond it, moves to 1. On a screen 1920 wide,
    // 1910 becomes 1 and 1909 stays.
    int left = x >= screen.width() - 10 ? 1 : x;
    int top = y >= screen.height() - 10 ? 1 : y;
    platform::placeWindow(*this, QPoint(left, top));
}

bool TMainForm::LoadFirstWindow(DocWindow& first, const std::string& name)
{
    // The rule of File > Open: the message names the file and the reason, and
    // no window is named after a file that could not be read. A mode that
    // has nothing to do without the file ends with status 1.
    const bool needsFile = editCompareMode || printMode || backplotOnly;
    // Every failure ends here: the window becomes untitled, and the modes in needsFile also ask
    // for the program to end. The other modes go on with the untitled window, so the caller has to
    // look at terminateRequested_ as well as at the result.
    auto fail = [&] {
        UntitledFirstWindow(first);
        if (needsFile)
            RequestTerminate(1);
        return false;
    };
    if (!PathExists(name)) {
        platform::prompter().warning(msgCaption, LangTextOr(53, "File not found: ") + name);
        return fail();
    }
    if (const std::string why = WhyNotReadable(name); !why.empty()) {
        platform::prompter().error(msgCaption, LangTextOr(90, "Unable to read file") + " " + name + "\n" + why);
        return fail();
    }
    const bool readOnly = readOnlyOnDisk(name);
    std::string caption = NamePart(name);
    if (readOnly)
        caption += LangTextOr(127, " (Read Only)");
    if (viewMode) {
        caption += LangTextOr(128, "  - View Mode");
        for (QMenu* m : {mnuEdit, mnuGlobal, mnuWindow})
            m->menuAction()->setVisible(false);
    }
    // Comes before LoadFile, so that if this step changes the file, the changed content is what
    // gets loaded.
    OfferSaveLeftovers(msgCaption, name, LeftoverMode());
    if (!first.LoadFile(name, readOnly))
        return fail(); // the window said why
    first.SetCaption(caption);
    // Reached only after a successful load, so a file that failed does not change the start
    // folder.
    startFolder = FolderPart(name);
    firstOpenReuses = false;
    return true;
}

// The result tells only that the path exists; whether the window opened is not passed on.
bool TMainForm::OpenCompareFile(const std::string& name)
{
    if (!PathExists(name)) {
        platform::prompter().warning(msgCaption, LangTextOr(53, "File not found: ") + name);
        return false;
    }
    OpenFileInWindow(fullName(name), true);
    return true;
}

// Sorts the arguments by mode. The special modes load one file into the first window through
// LoadFirstWindow and then open a second file, compare, send or print. A normal start leaves that
// window to OpenFileInWindow and goes through all the arguments. Menus are adjusted after that,
// because the view and restricted modes need to know whether a file was loaded.
void TMainForm::OpenCommandLineFiles()
{
    DocWindow* firstWindow = CreateDocWindow();

    std::string first;
    bool twoFiles = false;
    if (editCompareMode || twoWindowsMode) {
        editCompareFile = GetCmdFileArg(1);
        first = GetCmdFileArg(0);
    } else {
        // Outside the two-file modes the second argument wins: "a.nc b.nc" gives b.nc and sets
        // twoFiles, while "a.nc" alone leaves argument 1 empty and falls back to argument 0. The
        // compare mode reads both again in their typed order further down.
        first = GetCmdFileArg(1);
        twoFiles = !first.empty();
        if (first.empty())
            first = GetCmdFileArg(0);
    }
    first = fullName(first);
    editCompareFile = fullName(editCompareFile);
    // A true result drops the name from editCompareFile only. The second file opened below is read
    // from the arguments again.
    if (!editCompareFile.empty() && LockFileForEdit(editCompareFile))
        editCompareFile.clear();

    if (first.empty())
        UntitledFirstWindow(*firstWindow);

    const bool sendNow = HasCmdSwitch("-d");
    if (!first.empty() && (backplotOnly || compareMode || editCompareMode || twoWindowsMode || printMode || sendNow)) {
        if (LoadFirstWindow(*firstWindow, first)) {
            // Has to be set before ImmediateSend, so that it already holds when the send ends.
            if (dncMode && HasCmdSwitch("-x"))
                exitAfterSend = true;
            if (dncMode && sendNow)
                ImmediateSend();
            if (printMode) {
                // Printing needs none of the later steps, so the method marks the document
                // unmodified, prints and returns.
                firstWindow->Document().SetModified(false);
                UpdateWindowListEntry(firstWindow->Window());
                PrintDirect(firstWindow);
                return;
            }
        } else if (terminateRequested_) {
            // Reached when a mode that cannot do without its file failed to load it. The return
            // keeps the later steps from opening or asking for more files.
            firstWindow->Document().SetModified(false);
            UpdateWindowListEntry(firstWindow->Window());
            return;
        }
    }
    firstWindow->Document().SetModified(false);
    UpdateWindowListEntry(firstWindow->Window());

    if (editCompareMode || twoWindowsMode) {
        std::string second = fullName(GetCmdFileArg(1));
        if (!PathExists(second)) {
            platform::prompter().warning(msgCaption, LangTextOr(53, "File not found: ") + second);
            RequestTerminate(1);
            return;
        } else {
            OpenFileInWindow(second, true);
            // The first window is passed explicitly, because opening the second file may have
            // changed the active window, which is what StartCompare uses when it gets none.
            if (editCompareMode)
                StartCompare(first, second, false, firstWindow);
        }
    } else if (compareMode) {
        std::string second;
        // Without names the user is asked for both files. Cancelling the first dialog leaves both
        // names empty; cancelling the second leaves only the second empty.
        if (first.empty()) {
            platform::FileRequest req;
            req.filter = regData->GetFilter();
            req.title = LangTextOr(74, "Open First File For Compare");
            req.initialDir = openFolder.empty() ? startFolder : openFolder;
            auto a = platform::prompter().openFile(req);
            if (a.accepted && !a.files.empty()) {
                first = a.file();
                req.title = LangTextOr(75, "Open Second File For Compare");
                auto b = platform::prompter().openFile(req);
                if (b.accepted && !b.files.empty())
                    second = b.file();
            }
        } else if (twoFiles) {
            first = fullName(GetCmdFileArg(0));
            second = fullName(GetCmdFileArg(1));
        }
        // The second file is opened before the first on purpose: StartCompare gets no window below
        // and takes the active one, so swapping the two opens could put the comparison in the
        // wrong window.
        if (!second.empty())
            OpenCompareFile(second);
        if (!first.empty())
            OpenCompareFile(first);
        StartCompare(first, second, true, nullptr);
    }

    // A normal start opens every file argument.
    int normalFiles = 0;
    if (!compareMode && !editCompareMode && !sendNow && !printMode && !backplotOnly && !twoWindowsMode) {
        std::vector<std::string> args;
        GetCmdFileArgs(args);
        if (!args.empty())
            startFolder = FolderPart(fullName(args.front()));
        bool opened = false;
        for (size_t i = 0; i < args.size(); ++i) {
            std::string name = fullName(args[i]);
            if (!PathExists(name)) {
                platform::prompter().warning(msgCaption, LangTextOr(53, "File not found: ") + name);
                // An empty caption is taken as the sign that nothing has filled the first window
                // yet. It is then made untitled, so that a file that cannot be opened does not
                // leave it bare.
                if (firstWindow->Caption().empty())
                    UntitledFirstWindow(*firstWindow);
                continue;
            }
            bool readOnly = ReadOnlyDecision(name);
            // A folder, a FIFO or an unreadable file: said by the open, and
            // neither a window nor a recent-files entry is made for it.
            if (!OpenFileInWindow(name, readOnly)) {
                if (firstWindow->Caption().empty())
                    UntitledFirstWindow(*firstWindow);
                continue;
            }
            AddToMRU(name);
            opened = true;
            // Only the first argument sets openFolder, and only when the settings name no start
            // directory.
            if (i == 0 && regData->GetStartDir().empty() && !FolderPart(name).empty())
                openFolder = FolderPart(name);
            if (viewMode)
                if (DocWindow* w = ActiveDocWindow())
                    w->SetCaption(w->Caption() + LangTextOr(128, "  - View Mode"));
            Action("mnuWCascade")->trigger();
        }
        // Counts the arguments, not the files opened: three names of which one opens give 3, and
        // none opened gives 0. A count of 2 or more keeps the first window from being maximised at
        // the end.
        if (args.size() >= 2 && opened)
            normalFiles = static_cast<int>(args.size());
    }

    if (viewMode || restrictedMode) {
        // A viewer or a restricted editor without its file has nothing to
        // show: it ends with status 1.
        if (first.empty()) {
            platform::prompter().error(msgCaption, LangTextOr(84, "No filename provided"));
            RequestTerminate(1);
            return;
        }
        // A name was given, so a window that is still untitled means that the file did not load.
        if (firstWindow->IsUntitled()) {
            firstWindow->Document().SetModified(false);
            RequestTerminate(1);
            return;
        }
        if (viewMode)
            HideForViewMode();
        else
            HideForRestrictedMode();
    }
    // Must follow the mode's hiding above, since it reads the visibility of the items: the menu
    // goes away once all three are hidden.
    mnuAnalysis->menuAction()->setVisible(Action("mnuACompare")->isVisible() || Action("mnuAGeneral")->isVisible() ||
                                          Action("mnuABPlot")->isVisible());

    // An editor names what stopped saves left for files that were never made.
    if (!viewMode && !restrictedMode && !compareMode && !printMode && !backplotOnly)
        OfferLeftoversWithoutFile(msgCaption);

    QCoreApplication::processEvents();
    if (!editCompareMode && !twoWindowsMode && !compareMode && normalFiles < 2)
        firstWindow->Window()->showMaximized();
}

namespace {
// The toolbar buttons each mode hides.
constexpr std::string_view kViewModeButtons[] = {"ButtonNew",      "ButtonOpen",           "ButtonSave",
                                            "ButtonSaveAs",   "ButtonCut",            "ButtonCopy",
                                            "ButtonPaste",    "ButtonUndo",           "buttonFindMark",
                                            "ButtonWindowsCascade", "ButtonWindowsTileHorizontal",
                                            "ButtonWindowsTileVertical"};
constexpr std::string_view kRestrictedModeButtons[] = {"ButtonNew", "ButtonOpen", "ButtonSaveAs"};

// Every item of a menu and of its submenus: hidden with the menu, so that
// their keys do not reach what the menu no longer offers.
void hideItemsOf(QMenu* menu)
{
    // Reaches the items present at the time of the call; items added later start out visible.
    for (QAction* a : menu->actions()) {
        if (a->menu())
            hideItemsOf(a->menu());
        a->setVisible(false);
    }
}
} // namespace

// Only hides and never shows, so it can be called again after other code has made the buttons
// visible.
void TMainForm::HideModeButtons()
{
    for (QAction* a : barItems_[1])
        if (HiddenByMode(a->objectName().toLatin1().constData()))
            a->setVisible(false);
}

// The names must equal the actions' object names exactly, case included; "buttonFindMark" with its
// small b is one of them. When both modes are on, both lists apply.
bool TMainForm::HiddenByMode(std::string_view button) const
{
    auto among = [button](const auto& names) {
        return std::find(std::begin(names), std::end(names), button) != std::end(names);
    };
    return (viewMode && among(kViewModeButtons)) || (restrictedMode && among(kRestrictedModeButtons));
}

void TMainForm::HideForViewMode()
{
    for (const char* n : {"mnuFNew", "mnuFOpen", "mnuFClose", "mnuFExtractSubs", "mnuFMergeSubs", "mnuFSave",
                          "mnuFSaveAs", "mnuFInsert", "mnuACompare", "mnuAVarToggle", "mnuFSearchInFiles"})
        Action(n)->setVisible(false);
    for (QMenu* m : {mnuEdit, mnuGlobal, mnuWindow, mnuCalcs}) {
        hideItemsOf(m);
        m->menuAction()->setVisible(false);
    }
    // Has to come after the loop above, which hides mnuACompare without regard to viewCompare.
    Action("mnuACompare")->setVisible(viewCompare);
    Action("mnuABPlot")->setVisible(viewCompareBackplot);
    HideModeButtons();
    BuildSendToMenu(false);
}

// Unlike the view mode, this leaves mnuFSave and the edit menus alone, so the one file can still
// be changed and saved under its own name.
void TMainForm::HideForRestrictedMode()
{
    for (const char* n : {"mnuFNew", "mnuFOpen", "mnuFClose", "mnuFExtractSubs", "mnuFMergeSubs",
                          "mnuFSearchInFiles", "mnuFSaveAs", "mnuFInsert", "mnuACompare", "mnuAVarToggle"})
        Action(n)->setVisible(false);
    HideModeButtons();
    BuildSendToMenu(false);
}

// Runs from the timer in showEvent and from each repaint, and does nothing before the first show
// or after closing.
void TMainForm::FormPaint()
{
    if (!shown_ || closed_)
        return;
    SetTraceCode(10112);
    if (backplotOnly) {
        hide();
        if (!backplotStarted_ && !terminateRequested_) {
            // Set before the call, so that a repaint arriving while the plot is being opened does
            // not open it a second time.
            backplotStarted_ = true;
            OpenBackplotOnly();
        }
    } else if (compareMode) {
        menuBar()->hide();
        bars[1]->hide();
        bars[2]->hide();
    } else {
        LoadBarLayout(1);
        LoadBarLayout(2);
    }
}

// Turns a window into the compare view. Without a window it takes the active one, and with none
// open it does nothing. A view-only comparison also hides the main toolbar and makes the document
// read-only.
void TMainForm::StartCompare(const std::string& /*first*/, const std::string& second, bool viewOnly, DocWindow* w)
{
    SetTraceCode(10031);
    if (!w)
        w = ActiveDocWindow();
    if (!w)
        return;
    if (viewOnly) {
        bars[1]->hide();
        w->SetReadOnly(true);
    }
    w->Window()->showMaximized();
    ShowCompareView(*w, second, viewOnly);
}

// Gives true as well when no document window is open.
bool TMainForm::NoCompareWindow() const
{
    for (DocWindow* w : DocWindows())
        if (w->ViewMode() == 1)
            return false;
    return true;
}

void TMainForm::ShowCompareView(DocWindow& w, const std::string& second, bool)
{
    ShowStartupCompare(w, second);
}

void TMainForm::OpenBackplotOnly()
{
    // An existing plot window is left as it is, and the frame stays open behind it.
    if (TBPlot::BPlot)
        return;
    if (!OpenBackplot(*this, CurrentChild(), false))
        close();  // nothing to plot: a hidden frame would linger
}

