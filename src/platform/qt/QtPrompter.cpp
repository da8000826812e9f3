/*
 * Answers the program's questions with Qt dialogs and translates between its UTF-8 request
 * structures and Qt's types. The dialogs built here follow one path: they are made in a Guarded
 * with parent() as their window, filled, passed to keepAboveParent and run with exec, and alive()
 * is asked before they are used again. Opening and saving share fileDialog, whose helpers add rows
 * to the grid of Qt's own dialog. They find its parts by Qt's internal object names, so a part
 * that is not found is passed over.
 */
#include "platform/qt/QtPrompter.h"

#include "platform/Cp1252.h"
#include "platform/FileFilter.h"
#include "platform/Folders.h"
#include "platform/qt/PrintDialog.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QColorDialog>
#include <QCommandLinkButton>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QVBoxLayout>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <utility>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QUrl>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

namespace platform {

namespace {
QMessageBox::Icon qtIcon(Icon i)
{
    switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A dialog on the heap: the window it belongs to may close while it is open
// (a timer closing a tool window) and take it along.
template <class Dialog>
class Guarded {
public:
    template <class... Args>
    explicit Guarded(Args&&... args) : dialog_(new Dialog(std::forward<Args>(args)...)) {}
    // The pointer is null once the dialog was destroyed with its parent, and deleting null does
    // nothing, so the dialog is never deleted twice.
    ~Guarded() { delete dialog_.data(); }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;
    // Valid only while alive() is true. A reference taken before exec dangles if the dialog goes
    // during it.
    Dialog& operator*() const { return *dialog_; }
    // False once the dialog went with its window.
    bool alive() const { return !dialog_.isNull(); }

private:
    // A QPointer becomes null by itself when its object is destroyed; alive() and the destructor
    // rest on that.
    QPointer<Dialog> dialog_;
};

QMessageBox::StandardButton qtButton(Answer a)
{
    switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::None: break;
    }
    return QMessageBox::NoButton;
}
} // namespace

QWidget* QtPrompter::parent() const
{
    // The window that asks: a modal dialog in front (its questions would
    // otherwise open behind it and block it), else the program's active
    // window, else the owner.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return owner_;
}

QString QtPrompter::captionOf(const std::string& caption) const
{
    return fromUtf8(caption.empty() ? defaultCaption_ : caption);
}

// An ordinary dialog could open hidden behind a window that stays on top, so it takes over that
// flag. The flag is looked up on the top-level window, as the parent may be a widget inside it.
// Call this before exec: changing window flags hides a widget that is already shown.
void QtPrompter::keepAboveParent(QWidget& box)
{
    const QWidget* over = box.parentWidget() ? box.parentWidget()->window() : nullptr;
    if (over && over->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
}

// Builds the box from standard buttons and finds the answer by comparing the clicked button with
// the one made for each answer. With a single button, that answer comes back however the box ends.
// With several, an end without a click gives Cancel, even for a Yes/No question, so callers must
// expect it.
Answer QtPrompter::message(const MessageRequest& req)
{
    Guarded<QMessageBox> guard(qtIcon(req.icon), captionOf(req.caption), fromUtf8(req.text), QMessageBox::NoButton,
                               parent());
    QMessageBox& box = *guard;
    int n = buttonCount(req.buttons);
    for (int i = 0; i < n; ++i)
        box.addButton(qtButton(buttonAnswer(req.buttons, i)));
    Answer def = buttonAnswer(req.buttons, req.defaultButton);
    if (def != Answer::None)
        box.setDefaultButton(qtButton(def));
    // Closing the box answers Cancel, else No, else the only button.
    for (Answer esc : {Answer::Cancel, Answer::No, Answer::Ok})
        if (QAbstractButton* b = box.button(qtButton(esc))) {
            box.setEscapeButton(b);
            break;
        }
    keepAboveParent(box);
    box.exec();
    // From here on box may refer to a destroyed object, so this test has to come before
    // clickedButton.
    if (!guard.alive())
        return n == 1 ? buttonAnswer(req.buttons, 0) : Answer::Cancel;
    QAbstractButton* clicked = box.clickedButton();
    for (int i = 0; i < n; ++i) {
        Answer a = buttonAnswer(req.buttons, i);
        if (clicked && clicked == box.button(qtButton(a)))
            return a;
    }
    return n == 1 ? buttonAnswer(req.buttons, 0) : Answer::Cancel;
}

// Shows buttons with the caller's captions and returns the id of the one clicked. They all have
// the same role, so the button pointers are kept beside their ids to tell them apart. Closing the
// box, or losing it with its window, gives cancelId.
int QtPrompter::task(const TaskRequest& req)
{
    Guarded<QMessageBox> guard(qtIcon(req.icon), captionOf(req.caption), QString(), QMessageBox::NoButton, parent());
    QMessageBox& box = *guard;
    // An instruction becomes the main text with the request's text below it; without one, the text
    // itself takes the main place.
    if (!req.instruction.empty()) {
        box.setText(fromUtf8(req.instruction));
        box.setInformativeText(fromUtf8(req.text));
    } else {
        box.setText(fromUtf8(req.text));
    }
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (const auto& b : req.buttons) {
        QAbstractButton* btn;
        if (req.commandLinks)
            btn = new QCommandLinkButton(fromUtf8(b.caption));
        else
            btn = new QPushButton(fromUtf8(b.caption));
        box.addButton(btn, QMessageBox::AcceptRole);
        buttons.emplace_back(btn, b.id);
        // A defaultId of 0 means the first button: the size is 1 only just after that one was
        // added. Command links derive from QPushButton, so the cast below works for both kinds.
        if (b.id == req.defaultId || (req.defaultId == 0 && buttons.size() == 1))
            if (auto* pb = qobject_cast<QPushButton*>(btn))
                box.setDefaultButton(pb);
    }
    // QMessageBox needs an escape button before Esc or the window's close button can end it, and
    // the caller's buttons do not mark one. This Cancel serves as that button and stays hidden,
    // unless the request has no buttons and the box would show none.
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    if (!buttons.empty())
        cancel->hide();
    box.setEscapeButton(cancel);
    keepAboveParent(box);
    box.exec();
    if (!guard.alive())
        return req.cancelId;
    for (auto& [btn, id] : buttons)
        if (box.clickedButton() == btn)
            return id;
    return req.cancelId;
}

QStringList QtPrompter::qtFilters(const std::string& filter)
{
    QStringList out;
    // Removes a pattern list at the end of the description, which would otherwise appear twice:
    // "Programs (*.nc)" becomes "Programs" before the patterns are added again.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    // Each parsed entry gives one Qt filter in the same order. fileDialog and addOtherNames rely
    // on this when they use a position in one list as an index into the other.
    for (const auto& e : parseFileFilter(filter)) {
        QString desc = fromUtf8(e.description);
        desc.remove(trailingPatterns);
        QStringList pats;
        // Qt takes "*.*" literally and would leave out names without a dot, such as "README", so
        // it becomes "*".
        for (const auto& p : e.patterns)
            pats << (p == "*.*" ? QStringLiteral("*") : fromUtf8(p));
        out << QStringLiteral("%1 (%2)").arg(desc, pats.join(QLatin1Char(' ')));
    }
    return out;
}

// Runs the dialog for opening and for saving. The connected lambdas refer to dlg, filters, picked
// and req, so these must stay in place until exec returns.
FileResult QtPrompter::fileDialog(const FileRequest& req, bool save)
{
    Guarded<QFileDialog> guard(parent(), fromUtf8(req.title), fromUtf8(req.initialDir));
    QFileDialog& dlg = *guard;
    // Qt's own dialog: the desktop's native one cannot carry the folder buttons.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile
                         : (req.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
    if (save && !req.overwritePrompt)
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
    // Program names come in any letter case: "*.nc" lists "PART.NC" too.
    dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);
    // The details, each column as wide as its texts and the name taking the rest.
    dlg.setViewMode(QFileDialog::Detail);
    dlg.resize(dlg.sizeHint().expandedTo(QSize(760, 460)));
    if (auto* details = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < header->count(); ++c)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        // The type column guesses from the name alone and calls part
        // programs "*.nc" NetCDF documents: left out.
        details->hideColumn(2);
    }
    // The places at the left as wide as their names, once shown (the dialog
    // sets its own widths when it opens).
    QTimer::singleShot(0, &dlg, [&dlg] {
        // Runs from the event loop that exec starts. The dialog is the timer's context, so the
        // call is dropped if the dialog is gone by then.
        auto* places = dlg.findChild<QListView*>(QStringLiteral("sidebar"));
        auto* split = dlg.findChild<QSplitter*>(QStringLiteral("splitter"));
        if (!places || !split || split->count() != 2)
            return;
        // The widest name plus both frame edges and 24 pixels to spare, but at most a third of the
        // dialog: 300 pixels in one 900 wide.
        const int want = std::min(places->sizeHintForColumn(0) + 2 * places->frameWidth() + 24, dlg.width() / 3);
        // The list is only ever widened here, and the file list beside it gets the rest.
        if (split->sizes().value(0) < want)
            split->setSizes({want, std::max(1, split->width() - want)});
    });
    QStringList filters = qtFilters(req.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // filterIndex counts from 1, so 2 selects filters[1]. With 0 or a number past the end,
        // Qt's own selection stays.
        int idx = req.filterIndex - 1;
        if (idx >= 0 && idx < filters.size())
            dlg.selectNameFilter(filters[idx]);
    }
    if (!req.defaultExt.empty())
        dlg.setDefaultSuffix(fromUtf8(req.defaultExt));
    if (!req.fileName.empty())
        dlg.selectFile(fromUtf8(req.fileName));
    if (!req.favourites.empty()) {
        // Favourites are added behind the places already listed, and a folder that does not exist
        // is left out.
        QList<QUrl> urls = dlg.sidebarUrls();
        for (const auto& f : req.favourites)
            if (QFileInfo(fromUtf8(f)).isDir())
                urls << QUrl::fromLocalFile(fromUtf8(f));
        dlg.setSidebarUrls(urls);
    }
    addFolderButtons(dlg, req.folderButtons);
    std::vector<std::string> picked; // chosen among the names Qt's list leaves out
    // Has to follow the choice of folder, filter and preset name, because it fills its list at
    // once from the dialog's current folder and filter.
    addOtherNames(dlg, req.filter, filters, picked);
    std::vector<QCheckBox*> optionBoxes = addOptionBoxes(dlg, req.options);
    if (save) {
        // Picking another file type gives a typed name that type's extension.
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg, &filters, &req](const QString& chosen) {
            // The position in filters counts from 0 and the filter number from 1, hence the added
            // 1. An empty name field is left empty, so no bare extension appears in it.
            std::string ext = extensionFromFilter(req.filter, static_cast<int>(filters.indexOf(chosen)) + 1);
            auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (ext.empty() || !edit || edit->text().isEmpty())
                return;
            QString name = QFileInfo(edit->text()).fileName();
            edit->setText(fromUtf8(replaceExtension(toUtf8(name), ext)));
        });
    }

    FileResult res;
    res.filterIndex = req.filterIndex;
    keepAboveParent(dlg);
    const int result = dlg.exec();
    // The option boxes went with the dialog too, so the result holds nothing but the requested
    // filter index.
    if (!guard.alive())
        return res;
    // Read before the test for acceptance, so the states of the boxes are reported for a cancelled
    // dialog as well.
    for (QCheckBox* box : optionBoxes)
        res.options.push_back(box->isChecked());
    if (result != QDialog::Accepted)
        return res;
    // Names from the extra list replace Qt's selection, since a QString cannot carry their bytes
    // unchanged.
    res.files = picked;
    if (picked.empty())
        for (const QString& f : dlg.selectedFiles()) {
            std::string name = toUtf8(f);
            // The preset name as the dialog showed it: the name as it is.
            if (!req.fileName.empty() && name == readableUtf8(req.fileName))
                name = req.fileName;
            res.files.push_back(name);
        }
    res.accepted = !res.files.empty();
    // The position is -1 when the request has no filters, and the requested index then stays in
    // the result.
    int chosen = static_cast<int>(filters.indexOf(dlg.selectedNameFilter()));
    if (chosen >= 0)
        res.filterIndex = chosen + 1;
    return res;
}

// Adds a row of buttons that take the dialog to given folders. Without a grid layout to put them
// in, the dialog stays as it is.
void QtPrompter::addFolderButtons(QFileDialog& dlg, const std::vector<FolderButton>& buttons)
{
    auto* grid = qobject_cast<QGridLayout*>(dlg.layout());
    if (!grid || buttons.empty())
        return;
    auto* row = new QWidget(&dlg);
    row->setObjectName(QStringLiteral("folderButtons"));
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 6, 0, 0);
    const QIcon icon = dlg.style()->standardIcon(QStyle::SP_DirLinkIcon);
    for (const auto& b : buttons) {
        auto* btn = new QPushButton(icon, fromUtf8(b.caption), row);
        btn->setMinimumHeight(37);
        btn->setVisible(b.visible);
        btn->setEnabled(b.enabled);
        const QString folder = fromUtf8(b.folder);
        // The path is copied into the lambda, as the click comes after the loop variables are
        // gone.
        QObject::connect(btn, &QPushButton::clicked, &dlg, [&dlg, folder] { showFolder(dlg, folder); });
        box->addWidget(btn);
    }
    box->addStretch(1);
    // rowCount() is the first free row, so the added rows stand below Qt's own in the order the
    // helpers are called.
    grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
}

// Adds a list of the files in the current folder whose names are not UTF-8. Each item shows a
// readable form and carries the exact path bytes as data, and picked receives those bytes. picked
// belongs to the caller and must outlive the dialog's run.
void QtPrompter::addOtherNames(QFileDialog& dlg, const std::string& filter, const QStringList& qtFilters,
                               std::vector<std::string>& picked)
{
    auto* grid = qobject_cast<QGridLayout*>(dlg.layout());
    if (!grid)
        return;
    auto* row = new QWidget(&dlg);
    row->setObjectName(QStringLiteral("otherNames"));
    auto* box = new QVBoxLayout(row);
    box->setContentsMargins(0, 6, 0, 0);
    auto* label = new QLabel(QStringLiteral("Files whose names are not UTF-8 (double-click to choose):"), row);
    auto* list = new QListWidget(row);
    list->setObjectName(QStringLiteral("otherNameList"));
    list->setSelectionMode(dlg.fileMode() == QFileDialog::ExistingFiles ? QAbstractItemView::ExtendedSelection
                                                                        : QAbstractItemView::SingleSelection);
    list->setMaximumHeight(list->fontMetrics().height() * 5);
    box->addWidget(label);
    box->addWidget(list);
    grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
    const std::vector<FileFilterEntry> entries = parseFileFilter(filter);
    // Runs again for each new folder or filter, after this function has returned, so it holds its
    // own copies of the entries and filters. The row is hidden while there is nothing to list.
    auto fill = [&dlg, list, row, entries, qtFilters] {
        list->clear();
        const std::string folder = toUtf8(dlg.directory().absolutePath());
        // With no filter selected the position is -1, and the names are then listed without
        // matching.
        const qsizetype chosen = qtFilters.indexOf(dlg.selectedNameFilter());
        for (const std::string& name : nonUtf8FileNames(folder)) {
            if (chosen >= 0 && static_cast<size_t>(chosen) < entries.size() &&
                !matchesFileFilter(name, entries[static_cast<size_t>(chosen)].patterns))
                continue;
            auto* item = new QListWidgetItem(fromUtf8(readableUtf8(name)), list);
            const std::string path = joinPath(folder, name);
            // Stored as a byte array because a conversion to QString would lose the bytes that are
            // not UTF-8.
            item->setData(Qt::UserRole, QByteArray(path.data(), static_cast<qsizetype>(path.size())));
        }
        row->setVisible(list->count() > 0);
    };
    fill();
    QObject::connect(&dlg, &QFileDialog::directoryEntered, row, fill);
    QObject::connect(&dlg, &QFileDialog::filterSelected, row, fill);
    QObject::connect(list, &QListWidget::itemActivated, row, [&dlg, list, &picked] {
        picked.clear();
        for (QListWidgetItem* item : list->selectedItems())
            picked.push_back(item->data(Qt::UserRole).toByteArray().toStdString());
        // done ends the dialog without the checks accept makes on the file name field, which does
        // not hold these names. QFileDialog makes done protected, hence the call through QDialog.
        if (!picked.empty())
            static_cast<QDialog&>(dlg).done(QDialog::Accepted);
    });
}

// Returns the check boxes in the order of the options, so the caller matches states to options by
// position. The dialog owns the boxes, and the pointers are good only while it lives.
std::vector<QCheckBox*> QtPrompter::addOptionBoxes(QFileDialog& dlg, const std::vector<FileOption>& options)
{
    std::vector<QCheckBox*> boxes;
    auto* grid = qobject_cast<QGridLayout*>(dlg.layout());
    if (!grid || options.empty())
        return boxes;
    auto* row = new QWidget(&dlg);
    row->setObjectName(QStringLiteral("fileOptions"));
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 6, 0, 0);
    for (const auto& o : options) {
        auto* check = new QCheckBox(fromUtf8(o.caption), row);
        check->setChecked(o.checked);
        box->addWidget(check);
        boxes.push_back(check);
    }
    box->addStretch(1);
    grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
    return boxes;
}

bool QtPrompter::showFolder(QFileDialog& dlg, const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Changing the folder can alter the name field, so the typed name is saved first and put back
    // afterwards.
    const QString typed = edit ? edit->text() : QString();
    dlg.setDirectory(folder);
    if (edit)
        edit->setText(typed);
    return true;
}

FileResult QtPrompter::openFile(const FileRequest& req)
{
    return fileDialog(req, false);
}

FileResult QtPrompter::saveFile(const FileRequest& req)
{
    return fileDialog(req, true);
}

std::string QtPrompter::chooseFolder(const FolderRequest& req)
{
    QString dir = QFileDialog::getExistingDirectory(parent(), fromUtf8(req.title), fromUtf8(req.initialDir));
    // Qt returns an empty string when the user cancels.
    return toUtf8(dir);
}

bool QtPrompter::choosePrinter(PrinterSetup& printer, const PrintRequest& req)
{
    // Qt's dialogs need a real QPrinter, which only this kind of setup provides; for another kind
    // the answer is false.
    auto* setup = dynamic_cast<QtPrinterSetup*>(&printer);
    if (!setup)
        return false;
    if (req.pageSetup) {
        Guarded<QPageSetupDialog> guard(&setup->printer(), parent());
        QPageSetupDialog& dlg = *guard;
        if (!req.title.empty())
            dlg.setWindowTitle(fromUtf8(req.title));
        keepAboveParent(dlg);
        // exec is evaluated first, so alive() tells whether the dialog outlasted it. One that went
        // with its window counts as cancelled, here and for the print dialog below.
        return dlg.exec() == QDialog::Accepted && guard.alive();
    }
    Guarded<QPrintDialog> guard(&setup->printer(), parent());
    QPrintDialog& dlg = *guard;
    if (!req.title.empty())
        dlg.setWindowTitle(fromUtf8(req.title));
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, req.pageRange);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, req.selection);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, req.currentPage);
    keepAboveParent(dlg);
    return dlg.exec() == QDialog::Accepted && guard.alive();
}

FontResult QtPrompter::chooseFont(const FontRequest& req)
{
    // A size of zero or less starts the dialog at 10 points.
    QFont start(fromUtf8(req.family), req.pointSize > 0 ? req.pointSize : 10);
    start.setBold(req.bold);
    start.setItalic(req.italic);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, start, parent(), fromUtf8(req.title));
    if (!ok)
        return {};
    return {true, toUtf8(f.family()), f.pointSizeF(), f.bold(), f.italic()};
}

bool QtPrompter::chooseColor(const ColorRequest& req, uint32_t& color)
{
    // Red is the lowest byte, so 0x0000FF starts the dialog at pure red.
    const QColor initial(req.initial & 0xFF, (req.initial >> 8) & 0xFF, (req.initial >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(initial, parent(), fromUtf8(req.title));
    // Cancelling gives an invalid colour, and the caller's value is then left untouched.
    if (!chosen.isValid())
        return false;
    // Packs the bytes the same way round: red 255, green 128 and blue 0 give 0x0080FF.
    color = static_cast<uint32_t>(chosen.red()) | (static_cast<uint32_t>(chosen.green()) << 8) |
            (static_cast<uint32_t>(chosen.blue()) << 16);
    return true;
}

} // namespace platform
