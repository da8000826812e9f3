/*
 * Builds the main frame and runs it from start to close. The constructor puts up menus, commands,
 * toolbars and status bar, then FormCreate loads the settings and switches and shows or hides
 * items by them. The steps share members such as regData and find actions by object name, so their
 * order matters. Files handed over by another instance and dropped files both go through a
 * read-only decision, a window and the recent list. Closing asks the backplotter, the document
 * windows, a macro session and the DNC part; FormClose saves and tears down once none refuses.
 */
#include "app/PathParts.h"
#include "app/frmBase.h"
#include "app/ProgramIcon.h"
#include "platform/qt/WindowPlacement.h"
#include "platform/MenuLetters.h"

#include <algorithm>

#include "app/AnalysisCommand.h"
#include "app/BackplotCommand.h"
#include "app/ExtractCommand.h"
#include "app/ChildDocWindow.h"
#include "app/FrameDocumentHost.h"
#include "app/FrameCommands.h"
#include "app/FrameProgress.h"
#include "app/AbsIncCommand.h"
#include "app/PrintCommand.h"
#include "app/DncConfigCommand.h"
#include "app/AdjustCommand.h"
#include "app/EditorOptionsCommand.h"
#include "app/ReseqCommand.h"
#include "app/FormatCommands.h"
#include "app/frmAbout.h"
#include "app/HelpCommand.h"
#include "app/SearchFilesCommand.h"
#include "app/CompareCommand.h"
#include "app/ConvertCommand.h"
#include "app/MacroExecutorCommand.h"
#include "app/HandOver.h"
#include "app/MacroBridge.h"
#include "app/TessikApplication.h"
#include "backplot/frmBPlot.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/SharedLibrary.h"
#include "platform/TraceCodes.h"
#include "platform/qt/QtText.h"
#include "platform/qt/SingleInstance.h"
#include "settings/RegData.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QProgressBar>
#include <QToolButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Set at the start of the constructor and cleared by the destructor, but there only if it still
// points at the frame being destroyed.
TMainForm* MainForm = nullptr;

namespace {
constexpr unsigned kScClose = 0xF060;

// Menu items of the main menu: menu, name, caption, shortcut, status hint.
struct MenuItem {
    // Object name of a top menu, or of a submenu that an earlier row has made.
    const char* menu;
    // Becomes the object name by which Action() finds the item; "-" makes a separator instead.
    const char* name;
    const char* caption;
    const char* shortcut;
    const char* hint;
};

// Row order is the order on screen. A row that names a submenu as its menu must stand after the
// row that makes it, as the mnuODNCCfg rows do, because BuildMenus looks the parent up while it
// goes through the table.
const MenuItem kMenuItems[] = {
    {"mnuFile", "mnuFNew", "&New", "Ctrl+N", "Create a new document"},
    {"mnuFile", "mnuFOpen", "&Open...", "Ctrl+O", "Open a file"},
    {"mnuFile", "mnuFOpenRelated", "Open &Related", "", "Open the files related to this program"},
    {"mnuFile", "mnuFCloseRelated", "Close Relate&d", "", "Close the related files of this program"},
    {"mnuFile", "mnuFClose", "&Close", "", "Close the active document"},
    {"mnuFile", "-", "", "", ""},
    {"mnuFile", "mnuFInsert", "&Insert...", "", "Insert a file at the caret"},
    {"mnuFile", "mnuFSave", "&Save", "Ctrl+S", "Save the active document"},
    {"mnuFile", "mnuFSaveAs", "Save &As...", "", "Save the active document under a new name"},
    {"mnuFile", "mnuFLocal", "Local Single", "", "Start a program or copy a file"},
    {"mnuFile", "mnuFLocalMult", "Send To", "", "Start a program or copy a file"},
    {"mnuFile", "-", "", "", ""},
    {"mnuFile", "mnuFPrint", "&Print...", "Ctrl+P", "Print the active document"},
    {"mnuFile", "-", "", "", ""},
    {"mnuFile", "mnuFExtractSubs", "&Extract Programs...", "", "Extract and save the programs of this file"},
    {"mnuFile", "mnuFMergeSubs", "&Merge Programs...", "", "Append program files"},
    {"mnuFile", "mnuFSearchInFiles", "Search for &Files...", "", "Search folders for programs"},
    {"mnuFile", "-", "", "", ""},
    {"mnuFile", "mnuFmru", "Recent &Files", "", ""},
    {"mnuFile", "-", "", "", ""},
    {"mnuFile", "mnuFExit", "E&xit", "", "Exit tessik"},

    // The Edit, Search, Action and Calcs menus: FrameCommands.

    {"mnuAnalysis", "mnuAGeneral", "&General Analysis...", "", "Ranges, codes, checks and machining time"},
    {"mnuAnalysis", "mnuACompare", "&Compare...", "", "Compare two programs line by line"},
    {"mnuAnalysis", "mnuAVarToggle", "&Macro Executor", "", "Step the program's macro statements"},

    {"mnuOptions", "mnuOEditor", "&Editor Options...", "", "Colours, fonts, folders and editing options"},
    {"mnuOptions", "mnuOTool", "Machine &Tool...", "", "Machine tool settings"},

    {"mnuDNC", "mnuDNCDown", "&Send", "", "Send the program to a machine"},
    {"mnuDNC", "mnuDNCUp", "&Receive", "", "Receive a program from a machine"},
    {"mnuDNC", "mnuDNCTerm", "&Port Explorer...", "", "A terminal on a serial port"},
    {"mnuDNC", "mnuODNCCfg", "&DNC Configuration", "", "Configure DNC"},
    {"mnuODNCCfg", "mnuODNCMlist", "Machine &List...", "", "Maintain list of CNC machines"},
    {"mnuODNCCfg", "mnuODNCMCfg", "Machine &Configurations...", "", "Specify CNC machine comm parms"},
    {"mnuDNC", "mnuDNCHelp", "DNC &Help", "", ""},

    {"mnuWindow", "mnuWCascade", "&Cascade", "", "Cascade the document windows"},
    {"mnuWindow", "mnuWTileH", "Tile &Horizontal", "", "Tile the document windows one above the other"},
    {"mnuWindow", "mnuWTileV", "Tile &Vertical", "", "Tile the document windows side by side"},
    {"mnuWindow", "-", "", "", ""},

    {"mnuHelp", "mnuHHelp", "&Help...", "F1", "View Help text"},
    {"mnuHelp", "mnuHelpReference", "CNC &Reference", "", "The CNC reference file"},
    {"mnuHelp", "-", "", "", ""},
    {"mnuHelp", "mnuHAbout", "&About...", "", "About the Editor"},
};

// Items designed never visible until a setting or a library shows them.
const char* const kDesignedHidden[] = {"mnuFOpenRelated", "mnuFCloseRelated", "mnuFSearchInFiles",
                                       "mnuODNCCfg", "mnuDNCHelp"};

// Every visible item of a menu (or of the menu bar) gets its own access letter.
void AssignMenuLetters(const QList<QAction*>& actions)
{
    // Two lists with the same indexes, so that the letters can be matched back to their actions.
    // Hidden items are left out and use up no letter; they take part once they are visible and the
    // menu is opened again.
    std::vector<QAction*> items;
    std::vector<std::string> captions;
    for (QAction* a : actions) {
        if (a->isSeparator() || !a->isVisible() || a->text().isEmpty())
            continue;
        items.push_back(a);
        captions.push_back(a->text().toStdString());
    }
    const std::vector<std::string> letters = platform::UniqueMenuLetters(captions);
    for (size_t i = 0; i < items.size(); ++i)
        if (letters[i] != captions[i])
            items[i]->setText(QString::fromStdString(letters[i]));
}

// The window that has the keys is the one on top.
void bringForward(QMdiArea* area, QMdiSubWindow* active)
{
    // Without a usable active window the order left by the caller's loop stands.
    if (!active || active->isHidden())
        return;
    area->setActiveSubWindow(active);
    active->raise();
}

void cascade(QMdiArea* area);

// Keeps cascaded windows cascaded while the document area changes its size
// (the frame reaching its final size after start-up, or the user resizing
// it), until the user moves, resizes or maximises one of them.
class CascadeKeeper : public QObject {
public:
    // The area is the parent, so the keeper lives as long as the area, and Record can find it
    // again by its object name.
    explicit CascadeKeeper(QMdiArea* area) : QObject(area), area_(area)
    {
        setObjectName(QStringLiteral("cascadeKeeper"));
        area->viewport()->installEventFilter(this);
    }

    // Stores the geometry just given to the shown windows and the area size it was worked out for.
    // One keeper per area is made at the first cascade and used again after that; the old list is
    // emptied first, so closed or moved windows do not linger in it.
    static void Record(QMdiArea* area)
    {
        auto* keeper = dynamic_cast<CascadeKeeper*>(
            area->findChild<QObject*>(QStringLiteral("cascadeKeeper"), Qt::FindDirectChildrenOnly));
        if (!keeper)
            keeper = new CascadeKeeper(area);
        keeper->placed_.clear();
        for (QMdiSubWindow* sub : area->subWindowList())
            if (!sub->isHidden() && !sub->isMinimized())
                keeper->placed_.append({sub, sub->geometry()});
        keeper->size_ = area->viewport()->size();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The size test skips resize events that change nothing, and an empty list means that no
        // cascade is being kept. cascade() ends in Record(), which stores the new size and
        // rectangles for the next event.
        if (event->type() == QEvent::Resize && watched == area_->viewport() && !placed_.isEmpty() &&
            area_->viewport()->size() != size_ && StillAsPlaced())
            cascade(area_);
        // The event is watched, not consumed: the viewport must still handle its own resize.
        return false;
    }

private:
    // True while the shown windows are exactly where the last cascade put them. The count catches
    // a window opened or restored since; the loop catches one that was closed, hidden, maximised,
    // moved or resized.
    bool StillAsPlaced() const
    {
        QList<QMdiSubWindow*> shown;
        for (QMdiSubWindow* sub : area_->subWindowList())
            if (!sub->isHidden() && !sub->isMinimized())
                shown.append(sub);
        if (shown.size() != placed_.size())
            return false;
        for (const auto& [sub, rect] : placed_)
            if (!sub || sub->isHidden() || sub->isMinimized() || sub->isMaximized() || sub->geometry() != rect)
                return false;
        return true;
    }

    QMdiArea* area_;
    // The QPointer turns null when its window is deleted, so a window closed since the cascade
    // reads as a change instead of a dangling pointer.
    QList<std::pair<QPointer<QMdiSubWindow>, QRect>> placed_;
    QSize size_;
};

// Cascades the windows from the top left, each 2/3 of the area's size.
void cascade(QMdiArea* area)
{
    // Remembered first, because showing and raising the others below can change which window is
    // active.
    QMdiSubWindow* active = area->activeSubWindow();
    QList<QMdiSubWindow*> list = area->subWindowList();
    list.removeIf([](QMdiSubWindow* w) { return w->isMinimized() || w->isHidden(); });
    const QRect r = area->viewport()->rect();
    const int step = 26;
    // The minimum of 300 by 200 wins in a small area, so the windows may then be larger than the
    // area.
    const int w = std::max(300, r.width() * 2 / 3), h = std::max(200, r.height() * 2 / 3);
    int i = 0;
    for (QMdiSubWindow* sub : list) {
        sub->showNormal();
        // Wraps the offset so that windows stay inside the area. At 900 x 600 a window is 600 x
        // 400 and the modulus is min(300, 200) + 1 = 201: offsets run 0, 26 up to 182, and the
        // ninth window gets 208 % 201 = 7. When the room is under 26 the modulus is 26 and every
        // offset is 0.
        int offset = (i++ * step) % std::max(step, std::min(r.width() - w, r.height() - h) + 1);
        sub->setGeometry(offset, offset, w, h);
        sub->raise();
    }
    bringForward(area, active);
    CascadeKeeper::Record(area);
}

// Tiles the windows in one column (horizontal) or one row (vertical).
void tile(QMdiArea* area, bool horizontal)
{
    QMdiSubWindow* active = area->activeSubWindow();
    QList<QMdiSubWindow*> list = area->subWindowList();
    list.removeIf([](QMdiSubWindow* w) { return w->isMinimized() || w->isHidden(); });
    // Also keeps the divisions by n below from dividing by zero.
    if (list.isEmpty())
        return;
    QRect r = area->viewport()->rect();
    int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = list[i];
        w->showNormal();
        if (horizontal) {
            // Whole pixels: three windows in a height of 500 get 166 each, and the last 2 pixels
            // stay free at the bottom.
            int h = r.height() / n;
            w->setGeometry(0, i * h, r.width(), h);
        } else {
            int wd = r.width() / n;
            w->setGeometry(i * wd, 0, wd, r.height());
        }
    }
    // No Record() here, so tiled windows are not re-tiled when the area changes its size.
    bringForward(area, active);
}
} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    // From here on the global points at a frame that is still being built; regData, for one, stays
    // null until FormCreate.
    MainForm = this;
    centre_ = new QWidget(this);
    auto* box = new QVBoxLayout(centre_);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    mdiArea_ = new QMdiArea(centre_);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    BuildWindowTabs();
    box->addWidget(tabsWList);
    box->addWidget(mdiArea_, 1);
    setCentralWidget(centre_);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &TMainForm::OnSubWindowActivated);
    mdiArea_->installEventFilter(this); // a window made current while the frame was inactive

    // A child of the viewport, as the document windows are, so that it can be lowered behind them.
    Image1 = new QLabel(mdiArea_->viewport());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();

    // The menus come before the installers, and FormCreate comes after both: it looks items up by
    // name and uses the pointer at once, so an item that does not exist yet would be a null
    // pointer.
    BuildMenus();
    InstallFrameCommands(*this);
    macroBridge = InstallMacroBridge(*this);
    InstallBackplotCommand(*this);
    InstallMacroExecutorCommand(*this);
    InstallCompareCommand(*this);
    InstallAdjustCommand(*this);
    InstallConvertCommand(*this);
    InstallAnalysisCommand(*this);
    InstallReseqCommand(*this);
    InstallFormatCommands(*this);
    InstallAbsIncCommand(*this);
    InstallExtractCommands(*this);
    InstallSearchFilesCommand(*this);
    InstallHelpCommands(*this);
    InstallAnalysisMenu();
    InstallPrintCommand(*this);
    InstallEditorOptionsCommand(*this);
    InstallDncConfigCommands(*this);
    BuildToolbars();
    InstallSendTo();
    BuildStatusBar();
    InstallDncPanel();
    // Items come and go (visibility, translations, the window list): each menu
    // sorts its letters out as it opens.
    std::vector<QMenu*> menus;
    for (QAction* a : menuBar()->actions())
        if (a->menu())
            menus.push_back(a->menu());
    // Goes by index because the body appends submenus to the same vector, which may move its
    // storage and would invalidate iterators. Submenus found this way are visited in turn, however
    // deep they lie.
    for (size_t i = 0; i < menus.size(); ++i) {  // the menus and their submenus
        QMenu* menu = menus[i];
        for (QAction* a : menu->actions())
            if (a->menu())
                menus.push_back(a->menu());
        // The menu is captured by value, since the loop variable is gone by the time the signal
        // comes.
        connect(menu, &QMenu::aboutToShow, this, [menu] { AssignMenuLetters(menu->actions()); });
        AssignMenuLetters(menu->actions());
    }
    AssignMenuLetters(menuBar()->actions());
    filelocktimer = new QTimer(this);
    // Setting an interval does not start a timer. Of the timers made here, FormCreate starts the
    // one for outside file changes, and that only if the setting asks for it.
    filelocktimer->setInterval(90000);
    connect(filelocktimer, &QTimer::timeout, this, &TMainForm::filelocktimerTimer);
    FileChangedOutsideEditorTimer = new QTimer(this);
    FileChangedOutsideEditorTimer->setInterval(10000);
    connect(FileChangedOutsideEditorTimer, &QTimer::timeout, this, &TMainForm::FileChangedOutsideEditorTimerTimer);
    DelayTimer = new QTimer(this);
    DelayTimer->setInterval(3);
    connect(DelayTimer, &QTimer::timeout, this, [] { std::this_thread::yield(); });
    timerRYM = new QTimer(this);
    timerRYM->setInterval(5000);

    frameCommands->ConnectToolbars();
    resize(756, 458 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    setMinimumSize(350, 240);

    // Needs the bars, the timers and the installed commands: it hides PBar, may start a timer and
    // changes the visibility of items. It also creates regData, whose plain pointer is handed to
    // frameCommands right after, so the two lines cannot change places.
    FormCreate();
    frameCommands->settings = regData.get();
    frameCommands->Start();
    // langLoaded was set in FormCreate; without a language table the English captions of the
    // tables stay.
    if (langLoaded) {
        frameCommands->TranslateMainForm(1);
        frameCommands->TranslateMainForm(2);
        ApplyToolbarHints();
    }

    // The rest of the construction.
    SetTraceCode(10001);
    startFolder = StartDirSetting();
    // Until the user sets a start folder, the first File > Open shows the
    // sample programs; the setting stays unset (Save As and Search for Files
    // do not start in a folder shared by all users).
    if (startFolder.empty()) {
        std::string samples = platform::joinPath(platform::commonAppDataDir(), "tessik/Samples/CNC Programs");
        struct stat st;
        if (::stat(samples.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            startFolder = samples;
    }
    saveDialogFolder_ = regData->GetDefaultSaveDir();
    setAcceptDrops(true);
}

TMainForm::~TMainForm()
{
    // The backplotter writes its settings through this frame's store as it goes.
    if (TBPlot::BPlot && TBPlot::BPlot->parent() == this)
        delete TBPlot::BPlot;
    // The windows die with the frame; the lists need no more updates.
    for (QMdiSubWindow* w : windowList_) {
        // Child windows are deleted by the base class destructor, when this class's members are
        // already gone. A signal they sent then could still reach a slot of this frame, so the
        // ties are cut now.
        w->removeEventFilter(this);
        disconnect(w, nullptr, this, nullptr);
    }
    windowList_.clear();
    disconnect(mdiArea_, nullptr, this, nullptr);
    if (MainForm == this)
        MainForm = nullptr;
}

QAction* TMainForm::Action(const char* name) const
{
    // A menu and its menuAction carry the same object name; asking for a QAction picks the action.
    // The result is null for an unknown name.
    return findChild<QAction*>(QString::fromLatin1(name));
}

std::string TMainForm::StartDirSetting() const
{
    // Empty both when no folder is set and while regData does not exist yet.
    return regData ? regData->GetStartDir() : std::string();
}

void TMainForm::FormCreate()
{
    SetTraceCode(10002);
    // Installed before the settings are read, so that errors in later events already end in a
    // message box.
    if (auto* app = TessikApplication::instance())
        app->setExceptionHandler([this](const std::string& m) { ShowException(m); });

    langLoaded = LoadLangTable();
    msgCaption = kMessageCaption;

    try {
        regData = std::make_unique<RegData>();
        // Tells the settings whether a point lies on a connected screen. It is set before Load so
        // that it is in place while the stored values are read.
        regData->SetScreenTest([](int x, int y) { return QGuiApplication::screenAt(QPoint(x, y)) != nullptr; });
        regData->Load();
        if (regData->GetSingleInstanceSw() || HasCmdSwitch("-sx"))
            StartSingleInstanceChannel();
    } catch (const std::exception& e) {
        platform::prompter().error(msgCaption, e.what());
    }
    // Reached with null when the RegData constructor itself threw. If Load threw, the object
    // exists and is kept with what it has. The code below dereferences regData without a test, so
    // it must not stay null.
    if (!regData)
        regData = std::make_unique<RegData>();
    // The host gets the frame's two save paths as callbacks; each turns the child it is given back
    // into its document window first.
    docHost_ = std::make_unique<FrameDocumentHost>(
        *this, *regData, [this](TMDIChild& c) { return SaveWindow(*ChildDocWindow::Of(c)); },
        [this](TMDIChild& c) { return SaveAsDialog(*ChildDocWindow::Of(c)); });

    untitledCount = 0;

    // The option and DNC files: in the user's "tessik" folder, else beside the program.
    const std::string program = platform::programPath();
    regData->Ebo().Open(EboOptionSets::LocateFile(program, "ebo.ini"));
    dncIni = std::make_unique<platform::IniFile>(EboOptionSets::LocateFile(program, "dnc.ini"));
    // After a reset of the settings the option sets are emptied too and written at once. The flag
    // is taken back so that the next start does not empty them again, and eboOn is read below so
    // that it sees the result.
    if (regData->GetWasReset()) {
        regData->Ebo().ClearAll();
        regData->SetWasReset(false);
        regData->Ebo().Write();
    }
    eboOn = regData->Ebo().On();
    upperCaseTyping = regData->GetUpperCaseTyping();
    mru_.Assign(regData->GetRecentFiles());
    RebuildMruMenu();
    BuildSendToButtons();
    BuildSendToMenu(regData->GetLocalMenu());

    reseqNoN = false;
    setWindowTitle(QStringLiteral("tessik"));
    // Every window of the program shows it (Qt's own logo otherwise).
    QApplication::setWindowIcon(ProgramIcon());
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(QStringLiteral("tessik"));

    PlaceBackground();
    // Has to run after the macro bridge was installed, because it reads the visibility of that
    // bridge's menu item.
    TestLibraries();

    StartupSwitches sw = EvaluateStartupSwitches(platform::programCommandLine(), regData->GetDncMode());
    dncMode = sw.dncMode;
    viewMode = sw.viewMode;
    viewCompare = sw.viewCompare;
    viewCompareBackplot = sw.viewCompareBackplot;
    yieldInReplace = sw.yieldInReplace;
    textMode = sw.textMode;
    limitedOptions = sw.limitedOptions;
    classicDialogs = sw.classicDialogs;
    compareMode = sw.compareMode;
    backplotOnly = sw.backplotOnly;
    editCompareMode = sw.editCompareMode;
    printMode = sw.printMode;
    twoWindowsMode = sw.twoWindowsMode;
    restrictedMode = sw.restrictedMode;
    editCompareFile = sw.editCompareFile;
    for (const auto& m : sw.messages) {
        // Message texts are looked up by number, with the English text as the fallback when the
        // table has no entry.
        msgText = LangTextOr(m.number, m.english);
        platform::prompter().error(msgCaption, msgText);
    }
    // This only queues the quit; the rest of FormCreate and of the constructor still runs, so the
    // frame is complete when the program ends.
    if (sw.terminate())
        RequestTerminate();
    mnuDNC->menuAction()->setVisible(dncMode);
    if (sw.hideEditorOptions)
        Action("mnuOEditor")->setVisible(false);

    // In view mode the setting alone is not enough: the items appear there only when the -rf
    // switch is given as well.
    if (regData->GetRelatedFileOption(4) && (!viewMode || HasCmdSwitch("-rf"))) {
        Action("mnuFOpenRelated")->setVisible(true);
        Action("mnuFCloseRelated")->setVisible(true);
    }
    // ListFiletypes must exist by now, which is why the toolbars are built before FormCreate is
    // called.
    if (textMode) {
        mnuCalcs->menuAction()->setVisible(false);
        for (const char* n : {"mnuOTool", "mnuAGeneral", "mnuSFands"})
            Action(n)->setVisible(false);
        ListFiletypes->setEnabled(false);
    }
    firstOpenReuses = true;
    ApplyToolbarSettings();
    // Bit 0x40 of the toolbar setting stands for the window tabs: a value of 0x41 shows them, 0x01
    // does not. Compare mode hides them whatever the setting says.
    tabsWList->setVisible((regData->GetToolbarSw() & 0x40) != 0 && !compareMode);
    PBar->hide();

    if (regData->GetFileChangeSw())
        FileChangedOutsideEditorTimer->start();

}

void TMainForm::PlaceBackground()
{
    QPixmap picture(platform::fromUtf8(platform::joinPath(platform::programDir(), "tessikbg.bmp")));
    // A missing or unreadable picture ends here, before the event filter is installed, as there is
    // nothing to keep centred.
    if (picture.isNull()) {
        Image1->hide();
        return;
    }
    Image1->setPixmap(picture);
    Image1->resize(picture.size());
    CentreBackground();
    Image1->lower();
    Image1->show();
    // The area has its real size only once the frame is laid out, and changes
    // it with the frame, the bars and the status bar.
    mdiArea_->viewport()->installEventFilter(this);
}

void TMainForm::CentreBackground()
{
    const QSize client = mdiArea_->viewport()->size();
    // A viewport 800 wide and a picture 300 wide give x = 400 - 150 = 250. A picture wider than
    // the viewport gets a negative x and is cut off equally on both sides.
    Image1->move(client.width() / 2 - Image1->width() / 2, client.height() / 2 - Image1->height() / 2);
}

void TMainForm::TestLibraries()
{
    // The macro bridge showed its menu item when a macro library is there.
    QAction* plexa = Action("mnuCPlexa");
    // False when the item is missing altogether, not just when it is hidden.
    macroLibPresent = plexa && plexa->isVisible();
    // The library is loaded to learn whether that works; the result decides if the search item is
    // shown.
    platform::SharedLibrary preview;
    Action("mnuFSearchInFiles")->setVisible(preview.loadFromProgramDir("rastrel.so", platform::SharedLibrary::DeepBind));
}

void TMainForm::BuildMenus()
{
    struct MenuDef {
        const char* name;
        const char* caption;
        QMenu** member;
    };
    // The Options menu has no member of its own, so a local variable takes the pointer that the
    // table below wants.
    QMenu* options = nullptr;
    const MenuDef menus[] = {
        {"mnuFile", "&File", &mnuFile},       {"mnuEdit", "&Edit", &mnuEdit},
        {"mnuSearch", "&Search", &mnuSearch}, {"mnuGlobal", "&Action", &mnuGlobal},
        {"mnuCalcs", "&Calcs", &mnuCalcs},    {"mnuAnalysis", "A&nalysis", &mnuAnalysis},
        {"mnuOptions", "&Options", &options}, {"mnuDNC", "&DNC", &mnuDNC},
        {"mnuWindow", "&Window", &mnuWindow}, {"mnuHelp", "&Help", &mnuHelp},
    };
    // The menu and its action get the same name: the menu is then found as the parent of later
    // rows, the action through Action().
    for (const auto& m : menus) {
        *m.member = menuBar()->addMenu(QString::fromUtf8(m.caption));
        (*m.member)->setObjectName(QString::fromUtf8(m.name));
        (*m.member)->menuAction()->setObjectName(QString::fromUtf8(m.name));
    }
    // Null for a name that is not a top menu; the loop below then searches the submenus.
    auto menuNamed = [&](const char* name) -> QMenu* {
        for (const auto& m : menus)
            if (std::string_view(m.name) == name)
                return *m.member;
        return nullptr;
    };
    for (const auto& item : kMenuItems) {
        QMenu* menu = menuNamed(item.menu);
        if (!menu) // a submenu made by an earlier item
            menu = findChild<QMenu*>(QString::fromLatin1(item.menu));
        if (std::string_view(item.name) == "-") {
            menu->addSeparator();
            continue;
        }
        // These rows open submenus and are not commands. Two of them are kept in members because
        // their contents are filled in later; the DNC configuration submenu takes further rows of
        // the table.
        if (std::string_view(item.name) == "mnuFmru" || std::string_view(item.name) == "mnuFLocalMult" ||
            std::string_view(item.name) == "mnuODNCCfg" || std::string_view(item.name) == "mnuODNCMCfg") {
            QMenu* sub = menu->addMenu(QString::fromUtf8(item.caption));
            sub->setObjectName(QString::fromUtf8(item.name));
            sub->menuAction()->setObjectName(QString::fromUtf8(item.name));
            if (std::string_view(item.name).starts_with("mnuODNC"))
                sub->menuAction()->setStatusTip(QString::fromUtf8(item.hint));
            if (std::string_view(item.name) == "mnuFmru")
                mnuFmru = sub;
            else if (std::string_view(item.name) == "mnuFLocalMult")
                mnuFLocalMult = sub;
            continue;
        }
        QAction* a = menu->addAction(QString::fromUtf8(item.caption));
        a->setObjectName(QString::fromUtf8(item.name));
        // An empty string in the table means no shortcut.
        if (*item.shortcut)
            a->setShortcut(QKeySequence(QString::fromUtf8(item.shortcut)));
        a->setStatusTip(QString::fromUtf8(item.hint));
        a->setToolTip(QString::fromUtf8(item.hint));
    }
    for (const char* n : kDesignedHidden)
        Action(n)->setVisible(false);
    mnuFLocalMult->menuAction()->setVisible(false);
    Action("mnuFLocal")->setVisible(false);

    connect(Action("mnuFNew"), &QAction::triggered, this, &TMainForm::mnuFNewClick);
    connect(Action("mnuFOpen"), &QAction::triggered, this, &TMainForm::mnuFOpenClick);
    connect(Action("mnuFClose"), &QAction::triggered, this, &TMainForm::mnuFCloseClick);
    connect(Action("mnuFSave"), &QAction::triggered, this, &TMainForm::mnuFSaveClick);
    connect(Action("mnuFSaveAs"), &QAction::triggered, this, &TMainForm::mnuFSaveAsClick);
    connect(Action("mnuFExit"), &QAction::triggered, this, &TMainForm::mnuFExitClick);
    connect(Action("mnuFInsert"), &QAction::triggered, this, &TMainForm::mnuFInsertClick);
    connect(Action("mnuHAbout"), &QAction::triggered, this, &TMainForm::mnuHAboutClick);
    connect(mnuFile, &QMenu::aboutToShow, this, &TMainForm::mnuFileClick);
    connect(Action("mnuWCascade"), &QAction::triggered, this, [this] { cascade(mdiArea_); });
    connect(Action("mnuWTileH"), &QAction::triggered, this, [this] { tile(mdiArea_, true); });
    connect(Action("mnuWTileV"), &QAction::triggered, this, [this] { tile(mdiArea_, false); });
    connect(mnuWindow, &QMenu::aboutToShow, this, &TMainForm::RebuildWindowList);
    // The status bar shows the hint of the item under the mouse while the
    // menus are open; its own text comes back when they close.
    for (QMenu* m : findChildren<QMenu*>())
        connect(m, &QMenu::hovered, this, [this](QAction* a) {
            // The status bar is built after the menus, so the panel may not exist yet.
            if (statusPanels[0])
                statusPanels[0]->setText(a->statusTip());
        });
    static const char* const kTextBeforeMenu = "textBeforeMenu";
    for (QAction* top : menuBar()->actions()) {
        QMenu* m = top->menu();
        if (!m)
            continue;
        connect(m, &QMenu::aboutToShow, this, [this] {
            // Saved only when nothing is saved yet. Moving from File to Edit opens Edit while the
            // panel shows a File hint; without the test that hint would replace the real text and
            // come back as if it were the status.
            if (statusPanels[0] && !statusPanels[0]->property(kTextBeforeMenu).isValid())
                statusPanels[0]->setProperty(kTextBeforeMenu, statusPanels[0]->text());
        });
        // Queued: moving from one menu to the next opens the next one first.
        connect(m, &QMenu::aboutToHide, this, [this] {
            // By the time this runs, a neighbouring menu may have opened. An active popup means
            // the user is still in the menus, so the text is restored by a later hide.
            QTimer::singleShot(0, this, [this] {
                QLabel* panel = statusPanels[0];
                if (!panel || QApplication::activePopupWidget() || !panel->property(kTextBeforeMenu).isValid())
                    return;
                panel->setText(panel->property(kTextBeforeMenu).toString());
                // An invalid QVariant removes the property, which lets the next opening save the
                // text afresh.
                panel->setProperty(kTextBeforeMenu, QVariant());
            });
        });
    }
}

void TMainForm::BuildStatusBar()
{
    const int widths[3] = {370, 150, 80};
    for (int i = 0; i < 3; ++i) {
        statusPanels[i] = new QLabel(this);
        statusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // The first panel takes the spare width and may shrink to 100; the others never get
        // narrower than 150 and 80.
        statusPanels[i]->setMinimumWidth(i == 0 ? 100 : widths[i]);
        statusBar()->addWidget(statusPanels[i], i == 0 ? 1 : 0);
    }
    // Not added to the status bar's layout: resizeEvent places it by hand over the third panel.
    PBar = new QProgressBar(statusBar());
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setRange(0, 100);
    PBar->setTextVisible(false);
    PBar->hide();
    butStopProgress = new QToolButton(statusBar());
    butStopProgress->setObjectName(QStringLiteral("butStopProgress"));
    butStopProgress->setText(QStringLiteral("Stop"));
    butStopProgress->setToolTip(QStringLiteral("Stop the running job (Esc)"));
    // A click on Stop must not take the keyboard focus away from the document.
    butStopProgress->setFocusPolicy(Qt::NoFocus);
    statusBar()->addPermanentWidget(butStopProgress);
    butStopProgress->hide();
    connect(butStopProgress, &QToolButton::clicked, this, [this] { progressSink().RequestStop(); });
}

void TMainForm::resizeEvent(QResizeEvent* e)
{
    SetTraceCode(10029);
    QMainWindow::resizeEvent(e);
    // A resize may come before the status bar is built. The bar and the panel have the same
    // parent, so the panel's coordinates can be used as they are: a panel 80 wide gives a bar 66
    // wide, and a very narrow one still gives 10.
    if (PBar && statusPanels[2]) {
        QRect r = statusPanels[2]->geometry();
        PBar->setGeometry(r.x() + 1, 0, std::max(10, r.width() - 14), statusBar()->height() - 3);
    }
}

void TMainForm::SetProgress(double percent)
{
    if (frameCommands)
        frameCommands->SetBusy(percent >= 0);
    // A negative value ends the job: it hides the bar and Stop and finishes the sink, if one was
    // ever made. Zero is a running job that has just begun.
    if (percent < 0) {
        PBar->hide();
        butStopProgress->hide();
        if (progress_)
            progress_->Finish();
        return;
    }
    PBar->setValue(static_cast<int>(std::min(percent, 100.0)));
    PBar->show();
    butStopProgress->show();
    // Lets the bar repaint and a click on Stop get through while the job holds the program. Other
    // events are handled here too, so a caller must expect its surroundings to have changed when
    // this returns.
    QCoreApplication::processEvents();
}

void TMainForm::mnuHAboutClick()
{
    SetTraceCode(10011);
    // The build's web address, else the program's own help index.
    const std::string web = TESSIK_WEB_ADDRESS;
    TAbout about(this, web.empty() ? helpFile : web, msgCaption);
    about.exec();
}

FrameProgress& TMainForm::progressSink()
{
    // Made at first use and then kept, so the Stop button and the running job talk to the same
    // object.
    if (!progress_)
        progress_ = new FrameProgress(this);
    return *progress_;
}

void TMainForm::NotYetAvailable(const std::string& what)
{
    platform::prompter().info(msgCaption, what + " is not yet available.");
}

bool TMainForm::StartSingleInstanceChannel()
{
    // A second call while the channel is open changes nothing. Otherwise a new server replaces the
    // old one, and the result says whether it could start listening.
    if (channel_ && channel_->isListening())
        return true;
    channel_ = std::make_unique<platform::SingleInstanceServer>();
    connect(channel_.get(), &platform::SingleInstanceServer::handOver, this, &TMainForm::OnHandOver);
    return channel_->listen();
}

bool TMainForm::singleInstanceListening() const
{
    return channel_ && channel_->isListening();
}

void TMainForm::OnHandOver(const QByteArray& payload)
{
    // Brings the frame forward even when the payload is empty, as when the program is started
    // again without a file.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    QApplication::alert(this);
    if (!payload.isEmpty())
        WMCopyData(payload, platform::kHandOverSeparator);
}

void TMainForm::WMCopyData(const QByteArray& text, char separator)
{
    std::string_view view(text.constData(), static_cast<size_t>(text.size()));
    // With a real separator the text ends at its first NUL: "a.nc|b.nc", a NUL and further bytes,
    // split at "|", give two names. When NUL is itself the separator, cutting there would lose all
    // names but the first.
    if (separator != '\0') {
        auto nul = view.find('\0');
        if (nul != std::string_view::npos)
            view = view.substr(0, nul);
    }
    auto items = SplitHandOverText(view, separator);
    const std::string viewSuffix = LangTextOr(128, "  - View Mode");
    for (size_t i = 0; i < items.size(); ++i) {
        std::string name = items[i];
        // Pieces under three characters are passed over without a message.
        if (name.size() < 3)
            continue;
        // The existence test ignores case, as the long-name lookup does.
        std::string longName = GetLongFileName(name);
        // A name with one of these characters is accepted only if a file of exactly that name
        // exists, so "PART[1].NC" can be opened but a pattern is reported as not found. Other
        // names may also be found through their long form.
        bool wildcard = name.find_first_of("*?[") != std::string::npos;
        if (!PathExists(name) && (wildcard || !PathExists(longName))) {
            platform::prompter().warning(msgCaption, LangTextOr(53, "File not found: ") + name);
            continue;
        }
        // An existing name with such characters is kept as given; any other is replaced by its
        // long form.
        name = PathExists(name) && wildcard ? name : longName;
        bool readOnly = ReadOnlyDecision(name);
        if (OpenFileInWindow(name, readOnly))
            AddToMRU(name);
        // Only the first item sets the folder for the next File > Open, and only while the user
        // has set no start folder. If the first item was skipped above, the later ones do not take
        // its place.
        if (i == 0 && StartDirSetting().empty()) {
            std::string folder = FolderPart(name);
            if (!folder.empty())
                openFolder = folder;
        }
        if (viewMode)
            if (DocWindow* w = ActiveDocWindow())
                w->SetCaption(w->Caption() + viewSuffix);
        // Inside the loop, so the windows are cascaded again after each item that was found.
        Action("mnuWCascade")->trigger();
    }
}

void TMainForm::WMDropFiles(const std::vector<std::string>& paths)
{
    for (const auto& path : paths) {
        bool readOnly = ReadOnlyDecision(path);
        // Only a file that really opened goes into the recent list.
        if (OpenFileInWindow(path, readOnly))
            AddToMRU(path);
    }
}

void TMainForm::WMSysCommand(unsigned command)
{
    // Remembers that the window system asked for the close; closeEvent takes the mark back when
    // the backplotter, a document or the DNC question refuses.
    if (command == kScClose)
        sysCloseRequested = true;
}

void TMainForm::ShowException(const std::string& message)
{
    platform::MessageRequest req;
    req.text = ErrorBoxText(message);
    req.icon = platform::Icon::Error;
    req.buttons = platform::Buttons::Ok;
    platform::prompter().message(req);
}

void TMainForm::RequestTerminate(int status)
{
    exitStatus = status;
    terminateRequested_ = true;
    // Queued, because a quit before the event loop runs would have no effect. A request made
    // during construction is carried out once the loop starts.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- shutdown

void TMainForm::mnuFExitClick()
{
    close();
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    // FormClose has already run; a repeated close must not ask or save a second time.
    if (closed_) {
        e->accept();
        return;
    }
    // A spontaneous event comes from the window system, such as the title bar's button, and not
    // from close() called by File > Exit.
    if (e->spontaneous())
        WMSysCommand(kScClose);
    // The backplotter goes first; it may refuse (its tool-image question).
    if (TBPlot::BPlot && !TBPlot::BPlot->close()) {
        sysCloseRequested = false;
        e->ignore();
        return;
    }
    // Every document window may refuse; nothing is saved or closed before all
    // agreed. A receive may store its data into a new window while a question
    // is open: each window is asked once, one that came meanwhile too.
    std::vector<DocWindow*> asked;
    const auto everyWindowAgrees = [this, &asked] {
        for (DocWindow* w : DocWindows()) {
            if (std::find(asked.begin(), asked.end(), w) != asked.end())
                continue;
            asked.push_back(w);
            if (!w->CloseQuery())
                return false;
        }
        return true;
    };
    // The first of two rounds. The second, after the DNC question, reaches only windows that have
    // appeared since, because asked is shared by both.
    if (!everyWindowAgrees()) {
        sysCloseRequested = false;
        e->ignore();
        return;
    }
    // A macro session runs inside this frame's call: close after it returns.
    if (macroBridge && !macroBridge->CloseQuery()) {
        e->ignore();
        return;
    }
    // Received data not stored yet are offered last: nothing runs between
    // the answer and the closing.
    if ((dncMode && !DncCloseQuery()) || !everyWindowAgrees()) {
        sysCloseRequested = false;
        e->ignore();
        return;
    }
    // Stops listening before the windows go, so that no other instance can hand files to a frame
    // that is closing.
    if (channel_)
        channel_->close();
    FormClose();
    e->accept();
    // In backplot-only mode the frame is never shown: its close does not end
    // the program as the last window's would.
    if (backplotOnly)
        QCoreApplication::quit();
}

void TMainForm::FormClose()
{
    SetTraceCode(10014);
    // From now on changeEvent leaves wasMaximized_ alone, so state changes during the teardown do
    // not count as the user's choice.
    closing_ = true;
    std::vector<std::string> failures;
    // Settings deleted while the editor ran stay deleted, so that the next
    // start installs the defaults: the toolbar layouts live below the settings
    // key and would bring it back.
    const bool settingsKept = regData->GetRegistry().KeyExists(regData->GetKeyPath());
    // In backplot-only mode the frame was never shown, so its position and bar layouts are not
    // worth storing and the saved ones stay.
    if (!backplotOnly) {
        // A left position of -1 with zeros marks a maximised frame, for which no normal rectangle
        // is stored.
        if (isMaximized() || wasMaximized_)
            mainPos = {-1, 0, 0, 0};
        else
        {
            const QPoint at = platform::framePosition(*this);
            mainPos = {at.x(), at.y(), width(), height()};
        }
        regData->SetMainPos(mainPos);
        regData->SetDialogPos(dialogPos);
        // The test stops at the first layout that fails, so the second is then not written and
        // LastError still belongs to the failed one.
        if (settingsKept && (!SaveBarLayout(1) || !SaveBarLayout(2)))
            failures.push_back(regData->GetRegistry().LastError());
        SetTraceCode(10115);
    }
    tabClicksOn_ = false;
    // No questions here: closeEvent has the agreement of the windows already.
    for (DocWindow* w : DocWindows())
        w->CloseWithoutQuestion();
    // The error box further down runs its own event loop; a timer still ticking would fire into a
    // frame whose documents are gone.
    filelocktimer->stop();
    FileChangedOutsideEditorTimer->stop();
    // Before the temporary file is deleted below, so that the DNC part is stopped by the time its
    // file goes.
    if (dncMode)
        StopDncForClose();
    // The send file, or received data the user chose not to store.
    if (dncMode && !sendTempFile.empty())
        ::unlink(sendTempFile.c_str());

    // The list must be handed over before Save, which would otherwise write the one read at the
    // start.
    regData->SetRecentFiles(mru_.Items());
    if (settingsKept && !regData->Save())
        failures.push_back(regData->GetRegistry().LastError());
    SetTraceCode(10116);
    // The option sets live in a file of their own and are written even when the settings key has
    // been deleted.
    std::string error;
    if (!regData->Ebo().Write(&error))
        failures.push_back(error);
    // dnc.ini is written whenever it changes (merged into the file on disk), so
    // closing leaves what another instance wrote meanwhile.
    eboExtensions.clear();
    // Set before the error box opens, so a close that arrives while the box is up is accepted at
    // once.
    closed_ = true;
    if (!failures.empty()) {
        std::string text = "The settings could not all be saved:";
        // A failure without a text adds no line, but the box still appears with its heading.
        for (const auto& f : failures)
            if (!f.empty())
                text += "\n" + f;
        platform::prompter().error(msgCaption, text);
    }
}

void TMainForm::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange && !closing_)
        wasMaximized_ = isMaximized();
    QMainWindow::changeEvent(e);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* e)
{
    // Accepts whatever carries URLs; whether they are local files is sorted out at the drop.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* e)
{
    std::vector<std::string> paths;
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile())
            paths.push_back(platform::toUtf8(u.toLocalFile()));
    // A drop of web links alone leaves the list empty: it is not accepted and opens nothing.
    if (!paths.empty()) {
        e->acceptProposedAction();
        WMDropFiles(paths);
    }
}
