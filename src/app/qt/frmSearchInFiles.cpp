/*
 * Finds files by folder, mask, text and age on a thread of its own and lists them while the window
 * stays usable. cmdScanClick starts the thread on a shared Run, and run_ is non-null as long as
 * the search lasts. A timer calls Drain, which moves found files into the list and ends through
 * FinishSearch once the thread is done; stopping lets an unfinished thread go without waiting.
 * With the preview box ticked, a chosen row's path goes to a PreviewWorker, whose answer is queued
 * back and dropped if a newer request exists.
 */
#include "app/qt/frmSearchInFiles.h"

#include "app/qt/PreviewWorker.h"
#include "app/frmBase.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/qt/LangTextQt.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

TsearchInFiles1* searchInFiles1 = nullptr;
std::string TsearchInFiles1::libraryDir;
int TsearchInFiles1::progressIntervalMs = 200;

// State a search shares with its thread. The thread holds it too, so a
// search that was stopped while its thread waits on a slow folder may end
// later without the window.
struct TsearchInFiles1::Run : filesearch::Events {
    // The mutex guards found alone; the counters and flags are atomic and are read without it.
    std::mutex m;
    std::vector<filesearch::FoundFile> found;
    std::atomic<long> folders{0}, files{0};
    std::atomic<bool> stop{false}, done{false};
    std::thread thread;

    // These three are called on the search thread, so they touch only this struct and no widget.
    void DirEntered(const std::string&) override { ++folders; }
    void FileExamined() override { ++files; }
    void Found(const filesearch::FoundFile& f) override
    {
        std::lock_guard<std::mutex> lock(m);
        found.push_back(f);
    }
    // Swaps an empty list in under the lock: each file is handed out once, and the search thread
    // waits only for the swap, not for the rows to be built.
    std::vector<filesearch::FoundFile> Take()
    {
        std::lock_guard<std::mutex> lock(m);
        return std::exchange(found, {});
    }
};

namespace {

// File names travel as the system's raw bytes and are decoded for display only; the bytes kept
// with a row are what opens the file.
QString DecodeName(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

// Short date, then the long time without its zone, the time left out at midnight.
QString DateText(int64_t seconds)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(seconds);
    const QLocale loc;
    QString text = loc.toString(t.date(), QLocale::ShortFormat);
    if (t.time() != QTime(0, 0)) {
        QString format = loc.timeFormat(QLocale::LongFormat);
        // In a Qt time format "t" stands for the zone; "HH:mm:ss t" becomes "HH:mm:ss " and
        // trimmed() takes off the blank left behind.
        format.remove(QLatin1Char('t'));
        text += QLatin1Char(' ') + loc.toString(t.time(), format.trimmed());
    }
    return text;
}

// The order here has to match the header labels, the widths and the text numbers in the
// constructor, which go by position.
enum Column { ColName, ColFolder, ColType, ColDate, ColSize };
// The role under which the first column keeps the file's full path as bytes.
constexpr int kPathRole = Qt::UserRole;

} // namespace

TsearchInFiles1::TsearchInFiles1(TMainForm& frame) : QDialog(&frame, Qt::Tool), frame_(frame)
{
    setObjectName(QStringLiteral("searchInFiles1"));
    // close() also frees the window, so it has to be created with new and not be used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("helpContext", 75);
    setWindowTitle(QStringLiteral("Search for Files"));
    setSizeGripEnabled(true);
    setMinimumSize(826, 555);
    resize(818, 527);

    auto* top = new QGridLayout;
    auto* lblStartDir = new QLabel(QStringLiteral("Starting Folder:"), this);
    comboSearchDir = new QComboBox(this);
    comboSearchDir->setObjectName(QStringLiteral("comboSearchDir"));
    comboSearchDir->setEditable(true);
    comboSearchDir->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cmdBrowse = new QToolButton(this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setText(QStringLiteral("..."));
    optSubDirs = new QCheckBox(QStringLiteral("Search subfolders"), this);
    optSubDirs->setObjectName(QStringLiteral("optSubDirs"));
    optSubDirs->setChecked(true);
    auto* lblFileMask = new QLabel(QStringLiteral("File mask: ( e.g. *.nc;*.txt )"), this);
    txtFileMask = new QLineEdit(QStringLiteral("*.nc;*.ncd"), this);
    txtFileMask->setObjectName(QStringLiteral("txtFileMask"));
    txtFileMask->setToolTip(QStringLiteral("Separate masks with a semi-colon (;)"));
    auto* lblCharStringDesc = new QLabel(QStringLiteral("Character string to search for:"), this);
    txtCharString = new QLineEdit(this);
    txtCharString->setObjectName(QStringLiteral("txtCharString"));
    optIgnoreCase = new QCheckBox(QStringLiteral("Ignore character case"), this);
    optIgnoreCase->setObjectName(QStringLiteral("optIgnoreCase"));
    auto* lblDate1 = new QLabel(QStringLiteral("Last modified:"), this);
    rBoxAny = new QRadioButton(QStringLiteral("Any"), this);
    rBox2 = new QRadioButton(QStringLiteral("< 2 days ago"), this);
    rBox7 = new QRadioButton(QStringLiteral("Past week"), this);
    rBox31 = new QRadioButton(QStringLiteral("Past month"), this);
    rBoxAny->setObjectName(QStringLiteral("rBoxAny"));
    rBox2->setObjectName(QStringLiteral("rBox2"));
    rBox7->setObjectName(QStringLiteral("rBox7"));
    rBox31->setObjectName(QStringLiteral("rBox31"));
    rBoxAny->setChecked(true);

    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(comboSearchDir);
    dirRow->addWidget(cmdBrowse);
    top->addWidget(lblStartDir, 0, 0);
    top->addLayout(dirRow, 1, 0);
    top->addWidget(optSubDirs, 2, 0);
    top->addWidget(lblFileMask, 3, 0);
    top->addWidget(txtFileMask, 4, 0);
    top->addWidget(lblCharStringDesc, 5, 0);
    top->addWidget(txtCharString, 6, 0);
    top->addWidget(optIgnoreCase, 7, 0);
    auto* dates = new QHBoxLayout;
    dates->addWidget(lblDate1);
    for (QRadioButton* r : {rBoxAny, rBox2, rBox7, rBox31})
        dates->addWidget(r);
    dates->addStretch();
    top->addLayout(dates, 8, 0);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel1->setLineWidth(1);
    Panel1->setFixedSize(215, 215);
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(Panel1->contentsRect());
    cbPreview = new QCheckBox(QStringLiteral("Preview file"), this);
    cbPreview->setObjectName(QStringLiteral("cbPreview"));
    // The preview box and the clipboard button stay off until FinishSearch counts at least one
    // file.
    cbPreview->setEnabled(false);
    auto* previewBox = new QVBoxLayout;
    previewBox->addWidget(Panel1);
    previewBox->addWidget(cbPreview);
    previewBox->addStretch();
    top->addLayout(previewBox, 0, 1, 10, 1);
    top->setColumnStretch(0, 1);

    listFiles = new QTreeWidget(this);
    listFiles->setObjectName(QStringLiteral("listFiles"));
    listFiles->setRootIsDecorated(false);
    listFiles->setUniformRowHeights(true);
    listFiles->setColumnCount(5);
    listFiles->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Folder"), QStringLiteral("Type"),
                                QStringLiteral("Date"), QStringLiteral("Size")});
    const int widths[5] = {235, 349, 35, 125, 70};
    for (int i = 0; i < 5; ++i)
        listFiles->setColumnWidth(i, widths[i]);
    listFiles->header()->setMinimumSectionSize(20);
    listFiles->header()->setSectionResizeMode(ColFolder, QHeaderView::Stretch);
    // Dates and sizes are shown whole, whatever the locale's date format.
    listFiles->header()->setSectionResizeMode(ColDate, QHeaderView::ResizeToContents);
    listFiles->header()->setSectionResizeMode(ColSize, QHeaderView::ResizeToContents);
    listFiles->header()->setStretchLastSection(false);
    listFiles->headerItem()->setTextAlignment(ColSize, Qt::AlignRight | Qt::AlignVCenter);
    listFiles->header()->setSectionsClickable(true);

    cmdToClipboard = new QPushButton(QStringLiteral("Copy File Names to Clipboard"), this);
    cmdToClipboard->setObjectName(QStringLiteral("cmdToClipboard"));
    cmdToClipboard->setEnabled(false);
    cmdStop = new QPushButton(QStringLiteral("Stop Search"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    cmdStop->setEnabled(false);
    cmdScan = new QPushButton(QStringLiteral("Search"), this);
    cmdScan->setObjectName(QStringLiteral("cmdScan"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // No button may take Enter by itself: in the mask, the text and the list, eventFilter decides
    // what that key does.
    for (QPushButton* b : {cmdToClipboard, cmdStop, cmdScan, cmdClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdToClipboard);
    buttons->addStretch();
    buttons->addWidget(cmdStop);
    buttons->addSpacing(10);
    buttons->addWidget(cmdScan);
    buttons->addSpacing(10);
    buttons->addWidget(cmdClose);

    statusBar = new QLabel(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar->setMinimumWidth(50);
    // With the width ignored, a long path in the status line cannot force the window wider;
    // SetStatus shortens the text to fit.
    statusBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(listFiles, 1);
    box->addLayout(buttons);
    box->addWidget(statusBar);

    // Texts of the UI text table where it has them.
    TranslateControlText(lblStartDir, 270);
    TranslateControlText(optSubDirs, 1154);
    TranslateControlText(lblFileMask, 1150);
    TranslateControlText(lblCharStringDesc, 1153);
    TranslateControlText(optIgnoreCase, 1152);
    TranslateControlText(lblDate1, 1568);
    TranslateControlText(rBoxAny, 1569);
    TranslateControlText(rBox2, 1570);
    TranslateControlText(rBox7, 1571);
    TranslateControlText(rBox31, 1572);
    TranslateControlText(cbPreview, 1159);
    const int columnTexts[5] = {157, 1160, 1161, 1162, 1163};
    for (int i = 0; i < 5; ++i)
        listFiles->headerItem()->setText(i, LangTextOrQ(columnTexts[i], listFiles->headerItem()->text(i)));
    TranslateControlText(cmdToClipboard, 1625);
    TranslateControlText(cmdStop, 1155);
    TranslateControlText(cmdScan, 1166);
    TranslateControlText(cmdClose, 300);
    TranslateControlText(this, 1164);
    SetStatus(LangTextOrQ(1007, QString()));
    progressPrefix_ = LangTextOrQ(1545, QStringLiteral("Folders searched = "));

    // Settings.
    RegData& reg = *frame_.regData;
    // The start folder is written to the setting itself when none is stored, so the line below
    // reads it back like a saved one.
    if (reg.GetFileSearchDir().empty())
        reg.SetFileSearchDir(reg.GetStartDir());
    comboSearchDir->setEditText(DecodeName(reg.GetFileSearchDir()));
    // Bit 1 is subfolders and bit 2 ignore case, as SaveSettings writes them; a value of 3 ticks
    // both.
    optSubDirs->setChecked(reg.GetFileSearchOpts() & 1);
    optIgnoreCase->setChecked(reg.GetFileSearchOpts() & 2);
    txtFileMask->setText(platform::fromCp1252(reg.GetFileSearchExt()));

    progressTimer_ = new QTimer(this);
    // The interval is taken once; changing progressIntervalMs later affects only windows made
    // after that.
    progressTimer_->setInterval(progressIntervalMs);
    connect(progressTimer_, &QTimer::timeout, this, &TsearchInFiles1::Drain);
    connect(cmdScan, &QPushButton::clicked, this, &TsearchInFiles1::cmdScanClick);
    connect(cmdStop, &QPushButton::clicked, this, &TsearchInFiles1::cmdStopClick);
    connect(cmdClose, &QPushButton::clicked, this, &TsearchInFiles1::close);
    connect(cmdToClipboard, &QPushButton::clicked, this, &TsearchInFiles1::cmdToClipboardClick);
    // clicked comes from the user and not from setChecked, so ticking the box in code alone draws
    // no preview.
    connect(cbPreview, &QCheckBox::clicked, this, &TsearchInFiles1::cbPreviewClick);
    connect(listFiles, &QTreeWidget::itemSelectionChanged, this, &TsearchInFiles1::listFilesClick);
    connect(listFiles, &QTreeWidget::itemDoubleClicked, this, &TsearchInFiles1::listFilesDblClick);
    connect(listFiles->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        QHeaderView* h = listFiles->header();
        const Qt::SortOrder order = h->sortIndicatorSection() == column && h->sortIndicatorOrder() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        h->setSortIndicatorShown(true);
        listFiles->sortItems(column, order);
    });
    connect(cmdBrowse, &QToolButton::clicked, this, [this] {
        platform::FolderRequest req;
        req.title = platform::toUtf8(LangTextOrQ(270, QStringLiteral("Starting Folder:")));
        req.initialDir = QFile::encodeName(comboSearchDir->currentText()).toStdString();
        // An empty answer means no folder was chosen, and the box keeps its text.
        const std::string folder = platform::prompter().chooseFolder(req);
        if (!folder.empty())
            comboSearchDir->setEditText(DecodeName(folder));
    });
    // Only these three widgets pass their keys through eventFilter; the folder box keeps its own
    // handling of Enter.
    txtCharString->installEventFilter(this);
    txtFileMask->installEventFilter(this);
    listFiles->installEventFilter(this);
    FillWhite();
}

TsearchInFiles1::~TsearchInFiles1()
{
    // Waiting here could freeze the program on a slow folder. The detached thread holds its own
    // reference to the Run and ends when it next looks at stop; a std::thread destroyed while
    // still joinable would end the program.
    if (run_) {
        run_->stop = true;
        run_->thread.detach();
    }
    // The worker's callback captures this, so the worker goes before the members it uses. Answers
    // already queued are dropped by Qt along with their receiver.
    preview_.reset();
    if (searchInFiles1 == this)
        searchInFiles1 = nullptr;
}

// ------------------------------------------------------------------ search

void TsearchInFiles1::cmdScanClick()
{
    // Only one search runs at a time, even if this is called other than by the button.
    if (run_)
        return;
    cmdScan->setEnabled(false);
    // With Close disabled, reject() ignores Esc as well; the title bar still works, and closeEvent
    // then stops the search.
    cmdClose->setEnabled(false);
    cmdStop->setEnabled(true);
    listFiles->clear();
    // Drain raises this with each file, and the clipboard text uses it as its column width.
    longestPath_ = 0;
    SetStatus(QString());
    cbPreview->setEnabled(false);

    filesearch::Options o;
    o.folder = QFile::encodeName(comboSearchDir->currentText()).toStdString();
    o.masks = QFile::encodeName(txtFileMask->text()).toStdString();
    // The string is sought in the files' bytes as Windows-1252 text.
    o.text = platform::toCp1252(txtCharString->text());
    o.subfolders = optSubDirs->isChecked();
    // The box says ignore while the option says match, hence the negation.
    o.matchCase = !optIgnoreCase->isChecked();
    // 0 stands for Any and leaves modifiedAfter at its default. Otherwise the limit lies that many
    // days of 86400 seconds before now: 7 days give 604800 seconds.
    const int days = rBox2->isChecked() ? 2 : rBox7->isChecked() ? 7 : rBox31->isChecked() ? 31 : 0;
    if (days)
        o.modifiedAfter = static_cast<int64_t>(std::time(nullptr)) - int64_t(days) * 24 * 3600;

    // Rows come in the order they are found, so the header shows no sorted column and takes no
    // clicks until FinishSearch.
    QHeaderView* h = listFiles->header();
    h->setSectionsClickable(false);
    h->setSortIndicatorShown(false);
    h->setSortIndicator(-1, Qt::AscendingOrder);

    run_ = std::make_shared<Run>();
    // The thread captures this second reference and a copy of the options, never the window. It
    // sets done last, after the final Found, so whoever sees done can rely on all results being in
    // found.
    std::shared_ptr<Run> run = run_;
    run->thread = std::thread([run, o] {
        filesearch::Run(o, *run, run->stop);
        run->done = true;
    });
    progressTimer_->start();
}

void TsearchInFiles1::cmdStopClick()
{
    if (!run_)
        return;
    // The search ends at once for the window; its thread ends at its next check.
    run_->stop = true;
    // Lists what was found up to now. If the thread had already finished, Drain ends the search
    // itself and run_ is null, hence the second test.
    Drain();
    if (run_)
        FinishSearch();
}

void TsearchInFiles1::Drain()
{
    if (!run_)
        return;
    // done must be read before Take. If it is true, nothing can follow and this batch holds the
    // last files; read afterwards, the thread could add files and finish between the two steps,
    // and those would never be listed.
    const bool done = run_->done;
    std::vector<filesearch::FoundFile> found = run_->Take();
    if (!found.empty()) {
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<qsizetype>(found.size()));
        for (const filesearch::FoundFile& f : found) {
            auto* item = new QTreeWidgetItem;
            item->setText(ColName, DecodeName(f.name));
            item->setText(ColFolder, DecodeName(f.folder));
            item->setText(ColType, DecodeName(filesearch::TypeColumn(f.name)));
            item->setText(ColDate, DateText(f.mtime));
            item->setText(ColSize, QString::fromLatin1(filesearch::SizeColumn(f.size)));
            item->setTextAlignment(ColSize, Qt::AlignRight | Qt::AlignVCenter);
            // Folder and name are joined as they stand, so the folder has to come with its closing
            // separator. The bytes are stored because decoded text may not turn back into the same
            // name.
            item->setData(ColName, kPathRole, QByteArray::fromStdString(f.folder + f.name));
            // Counted in characters of the shown text, as the clipboard pads that text and not the
            // bytes.
            longestPath_ = std::max(longestPath_, static_cast<int>(item->text(ColFolder).size() + item->text(ColName).size()));
            items.push_back(item);
        }
        // One call for the whole batch spares the view an update per row.
        listFiles->addTopLevelItems(items);
    }
    // A dot per file examined, back to none every 51 files.
    const long dots = run_->files % 51;
    SetStatus(progressPrefix_ + QString::number(run_->folders) + QString(static_cast<int>(dots), QLatin1Char('.')));
    if (done)
        FinishSearch();
}

void TsearchInFiles1::FinishSearch()
{
    progressTimer_->stop();
    // A finished thread has nothing left to run after setting done, so join returns at once; one
    // still busy is detached. One of the two has to come before the reset, since dropping the last
    // reference to a joinable thread would end the program.
    if (run_->done)
        run_->thread.join();
    else
        run_->thread.detach();
    run_.reset();
    cmdScan->setEnabled(true);
    cmdClose->setEnabled(true);
    cmdStop->setEnabled(false);
    // The count is taken from the list, so a stopped search reports the files listed up to that
    // point.
    const int count = listFiles->topLevelItemCount();
    cmdToClipboard->setEnabled(count > 0);
    SetStatus(LangTextOrQ(1156, QStringLiteral("Files found = ")) + QString::number(count));
    cbPreview->setEnabled(count > 0);
    listFiles->header()->setSectionsClickable(true);
}

void TsearchInFiles1::SetStatus(const QString& text)
{
    // The full text is kept because the label holds only the shortened one; resizeEvent passes it
    // in again to be cut to the new width.
    status_ = text;
    // Cutting in the middle keeps both the start of a path and its file name in view. The floor of
    // 20 pixels covers a label that is very narrow or not laid out yet.
    statusBar->setText(statusBar->fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(20, statusBar->width() - 8)));
}

void TsearchInFiles1::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    SetStatus(status_);
}

int TsearchInFiles1::EntryCount() const { return listFiles->topLevelItemCount(); }

// Gives the row's five texts in column order with semicolons between them, or an empty string for
// a row that does not exist.
std::string TsearchInFiles1::Entry(int row) const
{
    const QTreeWidgetItem* item = listFiles->topLevelItem(row);
    if (!item)
        return {};
    QString e;
    for (int c = 0; c < 5; ++c)
        e += (c ? QStringLiteral(";") : QString()) + item->text(c);
    return platform::toUtf8(e);
}

// Takes the path from the bytes Drain stored, so it names the very file that was found; without a
// selection it is empty, which the callers test for.
std::string TsearchInFiles1::SelectedPath() const
{
    const QList<QTreeWidgetItem*> sel = listFiles->selectedItems();
    return sel.isEmpty() ? std::string() : sel.front()->data(ColName, kPathRole).toByteArray().toStdString();
}

// ------------------------------------------------------------------ list

void TsearchInFiles1::listFilesClick()
{
    // The signal also comes when a selection is taken away. The path is then empty, the status
    // line stays as it is and ShowPreview returns at once.
    const std::string path = SelectedPath();
    if (!path.empty())
        SetStatus(DecodeName(path));
    if (cbPreview->isChecked())
        ShowPreview();
}

void TsearchInFiles1::listFilesDblClick()
{
    const std::string path = SelectedPath();
    if (path.empty())
        return;
    // The read-only question is settled before opening, and only a file that did open goes to
    // AddToMRU.
    const bool readOnly = frame_.ReadOnlyDecision(path);
    if (frame_.OpenFileInWindow(path, readOnly))
        frame_.AddToMRU(path);
}

void TsearchInFiles1::cmdToClipboardClick()
{
    QString text;
    for (int i = 0; i < listFiles->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = listFiles->topLevelItem(i);
        // Each path is padded to the longest one: with a longest of 40 characters, a path of 25
        // gets 15 blanks, then two more before the date, so the dates line up in a fixed-width
        // font.
        text += (item->text(ColFolder) + item->text(ColName)).leftJustified(longestPath_) + QStringLiteral("  ") +
                item->text(ColDate) + QStringLiteral("\r\n");
    }
    QApplication::clipboard()->setText(text);
}

// ------------------------------------------------------------------ preview

void TsearchInFiles1::cbPreviewClick()
{
    if (cbPreview->isChecked())
        ShowPreview();
    else
        FillWhite();
}

void TsearchInFiles1::ShowPreview()
{
    const std::string path = SelectedPath();
    if (path.empty())
        return;
    if (!preview_) {
        // The worker is made at the first preview and kept for later ones; a libraryDir set
        // beforehand replaces the program's folder.
        const std::string dir = libraryDir.empty() ? platform::programDir() : libraryDir;
        preview_ = std::make_unique<PreviewWorker>(dir, [this](PreviewWorker::Result r) {
            // Queued so that the widgets are touched from the window's own event loop, whichever
            // thread the worker calls from.
            QMetaObject::invokeMethod(
                this,
                [this, r = std::move(r)] {
                    // Raised even for an answer that is dropped below, so it tells how far the
                    // worker has come, not what is shown.
                    previewsDone_ = std::max(previewsDone_, r.generation);
                    // An older request's picture never replaces a newer one.
                    if (r.generation != previewGeneration_)
                        return;
                    // Kinds 1 and -1 get the crossed box. A rendering with a nonzero result or a
                    // null image matches no branch and leaves the earlier picture standing.
                    if (r.kind == 1 || r.kind == -1)
                        ShowCrossed();
                    else if (r.noRenderer)
                        SetStatus(LangTextOrQ(1157, QStringLiteral("Could not find preview routine")));
                    else if (r.rendered == 0 && !r.image.isNull())
                        ShowImage(r.image);
                },
                Qt::QueuedConnection);
        });
    }
    const QRect client = Panel1->contentsRect();
    // The number goes up before posting: if request 5 follows 4, the answer to 4 meets a
    // previewGeneration_ of 5 and is dropped.
    preview_->Post({++previewGeneration_, path, client.width(), client.height()});
}

void TsearchInFiles1::ShowImage(const QImage& image)
{
    Image1->setGeometry(Panel1->contentsRect());
    Image1->setPixmap(QPixmap::fromImage(image));
}

void TsearchInFiles1::FillWhite()
{
    QImage img(Panel1->contentsRect().size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    ShowImage(img);
}

void TsearchInFiles1::ShowCrossed()
{
    QImage img(Panel1->contentsRect().size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    // The last pixel of a row is width - 1 and of a column height - 1, so both lines run exactly
    // from corner to corner.
    p.drawLine(0, 0, img.width() - 1, img.height() - 1);
    p.drawLine(img.width() - 1, 0, 0, img.height() - 1);
    // The painter has to let go of the image before it is turned into a pixmap.
    p.end();
    ShowImage(img);
}

// ------------------------------------------------------------------ keys, closing

bool TsearchInFiles1::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter opens the chosen file in the list and starts a search in the two text fields. The
        // key is used up even while a search runs, so it never goes on to the dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == listFiles)
                listFilesDblClick();
            else if (cmdScan->isEnabled())
                cmdScanClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TsearchInFiles1::reject()
{
    // Esc is the Close button.
    if (cmdClose->isEnabled())
        close();
}

void TsearchInFiles1::closeEvent(QCloseEvent* e)
{
    // Closing stops a running search first.
    if (run_)
        cmdStopClick();
    // The event is accepted here and not passed to QDialog::closeEvent, which would call reject()
    // and from there close() again.
    SaveSettings();
    e->accept();
}

void TsearchInFiles1::SaveSettings()
{
    // The settings are written once per window, at the first close; later calls change nothing.
    if (settingsSaved_ || !frame_.regData)
        return;
    settingsSaved_ = true;
    RegData& reg = *frame_.regData;
    reg.SetFileSearchDir(QFile::encodeName(comboSearchDir->currentText()).toStdString());
    // The same bits the constructor reads: both boxes ticked give 1 + 2 = 3.
    reg.SetFileSearchOpts((optSubDirs->isChecked() ? 1 : 0) + (optIgnoreCase->isChecked() ? 2 : 0));
    reg.SetFileSearchExt(platform::toCp1252(txtFileMask->text()));
}
