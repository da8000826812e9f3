#include "app/frmBase.h"

#include "app/BackplotCommand.h"
#include "app/MacroExecutorCommand.h"
#include "app/HandOver.h"
#include "app/MacroBridge.h"
#include "app/TessikApplication.h"
#include "platform/CommandLine.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "platform/qt/QtText.h"
#include "platform/qt/SingleInstance.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

TMainForm* MainForm = nullptr;

namespace {
constexpr unsigned kScClose = 0xF060;

bool fileExists(const std::string& name)
{
    struct stat st;
    return ::stat(name.c_str(), &st) == 0;
}

std::string folderPart(const std::string& name)
{
    auto slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}
} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    MainForm = this;
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea_);
    BuildMenus();
    macroBridge = InstallMacroBridge(*this);
    InstallBackplotCommand(*this);
    InstallMacroExecutorCommand(*this);
    BuildStatusBar();
    resize(756, 458 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    setMinimumSize(350, 240);

    FormCreate();

    SetTraceCode(10001);
    setAcceptDrops(true);
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::FormCreate()
{
    SetTraceCode(10002);
    if (auto* app = TessikApplication::instance())
        app->setExceptionHandler([this](const std::string& m) { ShowException(m); });

    langLoaded = LoadLangTable();

    msgCaption = "Zolt Tessik";
    if (singleInstanceSw || HasCmdSwitch("-sx"))
        StartSingleInstanceChannel();

    untitledCount = 0;
    setWindowTitle(QStringLiteral("tessik"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(QStringLiteral("tessik"));

    StartupSwitches sw = EvaluateStartupSwitches(platform::programCommandLine(), dncMode);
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
        msgText = LangTextOr(m.number, m.english);
        platform::prompter().error(msgCaption, msgText);
    }
    if (sw.terminate())
        RequestTerminate();
    mnuDNC->menuAction()->setVisible(dncMode);

    firstOpenReuses = true;
    startFolder = StartDirSetting();
}

void TMainForm::BuildMenus()
{
    auto menu = [this](const char* name, const char* caption) {
        QMenu* m = menuBar()->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QString::fromUtf8(name));
        return m;
    };
    mnuFile = menu("mnuFile", "&File");
    mnuEdit = menu("mnuEdit", "&Edit");
    mnuSearch = menu("mnuSearch", "&Search");
    mnuGlobal = menu("mnuGlobal", "&Action");
    mnuCalcs = menu("mnuCalcs", "&Calcs");
    mnuAnalysis = menu("mnuAnalysis", "A&nalysis");
    mnuDNC = menu("mnuDNC", "&DNC");
    mnuWindow = menu("mnuWindow", "&Window");
    mnuHelp = menu("mnuHelp", "&Help");

    QAction* exit = mnuFile->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("mnuFExit"));

    QAction* cascade = mnuWindow->addAction(QStringLiteral("&Cascade"), mdiArea_, &QMdiArea::cascadeSubWindows);
    cascade->setObjectName(QStringLiteral("mnuWCascade"));
    QAction* tileH = mnuWindow->addAction(QStringLiteral("Tile &Horizontal"), mdiArea_, &QMdiArea::tileSubWindows);
    tileH->setObjectName(QStringLiteral("mnuWTileH"));
    QAction* tileV = mnuWindow->addAction(QStringLiteral("Tile &Vertical"), mdiArea_, &QMdiArea::tileSubWindows);
    tileV->setObjectName(QStringLiteral("mnuWTileV"));
}

void TMainForm::BuildStatusBar()
{
    const int widths[3] = {370, 150, 80};
    for (int i = 0; i < 3; ++i) {
        statusPanels[i] = new QLabel(this);
        statusPanels[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(statusPanels[i], i == 0 ? 1 : 0);
    }
    PBar = new QProgressBar(statusBar());
    PBar->setRange(0, 100);
    PBar->setTextVisible(false);
    PBar->hide();
}

void TMainForm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (PBar && statusPanels[2]) {
        QRect r = statusPanels[2]->geometry();
        PBar->setGeometry(r.x() + 1, 0, std::max(10, r.width() - 14), statusBar()->height() - 3);
    }
}

void TMainForm::SetProgress(double percent)
{
    if (percent < 0) {
        PBar->hide();
        return;
    }
    PBar->setValue(static_cast<int>(std::min(percent, 100.0)));
    PBar->show();
    QCoreApplication::processEvents();
}

bool TMainForm::StartSingleInstanceChannel()
{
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
    if (separator != '\0') {
        auto nul = view.find('\0');
        if (nul != std::string_view::npos)
            view = view.substr(0, nul);
    }
    auto items = SplitHandOverText(view, separator);
    const std::string viewSuffix = LangTextOr(128, "  - View Mode");
    for (size_t i = 0; i < items.size(); ++i) {
        std::string name = items[i];
        if (name.size() < 3)
            continue;
        // The existence test ignores case, as the long-name lookup does.
        std::string longName = GetLongFileName(name);
        bool wildcard = name.find_first_of("*?[") != std::string::npos;
        if (!fileExists(name) && (wildcard || !fileExists(longName))) {
            platform::prompter().warning(msgCaption, LangTextOr(53, "File not found: ") + name);
            continue;
        }
        name = fileExists(name) && wildcard ? name : longName;
        bool readOnly = ReadOnlyDecision(name);
        OpenFileInWindow(name, readOnly);
        AddToMRU(name);
        if (i == 0 && StartDirSetting().empty()) {
            std::string folder = folderPart(name);
            if (!folder.empty())
                openFolder = folder;
        }
        if (viewMode) {
            if (QMdiSubWindow* w = mdiArea_->activeSubWindow())
                w->setWindowTitle(w->windowTitle() + platform::fromUtf8(viewSuffix));
        }
        mdiArea_->cascadeSubWindows();
    }
}

void TMainForm::WMDropFiles(const std::vector<std::string>& paths)
{
    for (const auto& path : paths) {
        bool readOnly = ReadOnlyDecision(path);
        OpenFileInWindow(path, readOnly);
        AddToMRU(path);
    }
}

void TMainForm::WMSysCommand(unsigned command)
{
    if (command == kScClose)
        sysCloseRequested = true;
}

bool TMainForm::ReadOnlyDecision(const std::string& name)
{
    if (fileExists(name) && ::access(name.c_str(), W_OK) != 0)
        return true;
    if (IsFileOpen(name))
        return true;
    return LockFileForEdit(name);
}

void TMainForm::OpenFileInWindow(const std::string& name, bool readOnly)
{
    openedFiles_.push_back({name, readOnly});
    auto* view = new QPlainTextEdit;
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFile f(platform::fromUtf8(name));
    if (f.open(QIODevice::ReadOnly))
        view->setPlainText(platform::fromCp1252(f.readAll().toStdString()));
    QMdiSubWindow* w = mdiArea_->addSubWindow(view);
    w->setAttribute(Qt::WA_DeleteOnClose);
    QString caption = platform::fromUtf8(name);
    if (readOnly)
        caption += QStringLiteral(" (Read Only)");
    w->setWindowTitle(caption);
    w->show();
    mdiArea_->setActiveSubWindow(w);
}

bool TMainForm::IsFileOpen(const std::string& name) const
{
    for (const auto& f : openedFiles_)
        if (f.name == name)
            return true;
    return false;
}

void TMainForm::AddToMRU(const std::string& name)
{
    std::erase(mru_, name);
    mru_.insert(mru_.begin(), name);
}

bool TMainForm::LockFileForEdit(const std::string&)
{
    return false;
}

void TMainForm::ShowException(const std::string& message)
{
    platform::MessageRequest req;
    req.text = ErrorBoxText(message);
    req.icon = platform::Icon::Error;
    req.buttons = platform::Buttons::Ok;
    platform::prompter().message(req);
}

void TMainForm::RequestTerminate()
{
    terminateRequested_ = true;
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TMainForm::FormShow()
{
    msgCaption = "Zolt Tessik";
    if (terminateRequested_)
        return;
    for (const auto& f : platform::programCommandLine().fileArgs()) {
        std::string name = GetLongFileName(QFileInfo(platform::fromUtf8(f)).absoluteFilePath().toStdString());
        if (!fileExists(name)) {
            platform::prompter().warning(msgCaption, LangTextOr(53, "File not found: ") + name);
            continue;
        }
        OpenFileInWindow(name, ReadOnlyDecision(name) || viewMode);
        AddToMRU(name);
        if (openFolder.empty())
            openFolder = folderPart(name);
    }
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    if (e->spontaneous())
        WMSysCommand(kScClose);
    // A macro session runs inside this frame's call: close after it returns.
    if (macroBridge && !macroBridge->CloseQuery()) {
        e->ignore();
        return;
    }
    if (channel_)
        channel_->close();
    QMainWindow::closeEvent(e);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* e)
{
    std::vector<std::string> paths;
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile())
            paths.push_back(platform::toUtf8(u.toLocalFile()));
    if (!paths.empty()) {
        e->acceptProposedAction();
        WMDropFiles(paths);
    }
}
