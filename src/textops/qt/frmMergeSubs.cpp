/*
 * Runs a dialog that copies files from a chosen folder to the end of the active document window.
 * The first showing loads the options, fills the file list and the list of missing subprograms,
 * and blocks appending when the target is read-only. The button and the double-click both build
 * full paths from folder_ and pass them to Append, which edits the document inside one undo
 * action, then refreshes the missing list and checks for repeated numbers. Methods that need the
 * target ask the host for the active window afresh instead of keeping a pointer to it.
 */
#include "textops/qt/frmMergeSubs.h"

#include <QCheckBox>
#include <QDir>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "editor/frmChild.h"
#include "platform/FileTextReader.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"
#include "textops/ExtractPrograms.h"
#include "textops/qt/frmExtractSubs.h"
#include "platform/qt/WindowPlacement.h"

using namespace extract;

namespace {

QString Lang(int n, const char* english) { return QString::fromStdString(LangTextOr(n, english)); }

// LoadOptions and SaveOptions both append this to GetKeyPath(), so the two stay on the same
// registry key.
const char* const kKey = "\\FileMerge";

}  // namespace

// Builds the controls with English captions, which the first showEvent replaces through Lang. Qt
// frees the widgets through their parent, so the destructor has nothing to do.
TMergeSubs::TMergeSubs(ExtractHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("MergeSubs"));
    setWindowTitle(QStringLiteral("Append Program Files"));
    setWindowFlag(Qt::Tool);
    auto* top = new QVBoxLayout(this);
    labelManual1 = new QLabel(
        QStringLiteral("Double-click on file to be appended or select file(s) and click 'Append File'"), this);
    labelManual1->setWordWrap(true);
    top->addWidget(labelManual1);
    auto* middle = new QHBoxLayout;
    top->addLayout(middle, 1);
    auto* left = new QVBoxLayout;
    middle->addLayout(left, 2);
    auto* dirRow = new QHBoxLayout;
    txtDir = new QLineEdit(this);
    QFont bold = txtDir->font();
    bold.setBold(true);
    txtDir->setFont(bold);
    cmdBrowse = new QPushButton(QStringLiteral("..."), this);
    cmdBrowse->setMaximumWidth(40);
    dirRow->addWidget(txtDir, 1);
    dirRow->addWidget(cmdBrowse);
    left->addLayout(dirRow);
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileListBox1->setMinimumSize(260, 220);
    left->addWidget(FileListBox1, 1);
    cmdAppendFile = new QPushButton(QStringLiteral("Append File(s)"), this);
    left->addWidget(cmdAppendFile);
    cBoxRemoveEmbeddedPcts = new QCheckBox(QStringLiteral("Remove embedded percent chars (%)"), this);
    cBoxInsertFNameComment = new QCheckBox(QStringLiteral("Insert comment with file name at start of each file"), this);
    left->addWidget(cBoxRemoveEmbeddedPcts);
    left->addWidget(cBoxInsertFNameComment);
    auto* right = new QVBoxLayout;
    middle->addLayout(right, 1);
    lblList = new QLabel(QStringLiteral("List shows Sub Programs called and not present"), this);
    lblList->setAlignment(Qt::AlignCenter);
    lblList->setWordWrap(true);
    right->addWidget(lblList);
    lBoxNames = new QListWidget(this);
    lBoxNames->setObjectName(QStringLiteral("lBoxNames"));
    lBoxNames->setFocusPolicy(Qt::NoFocus);
    right->addWidget(lBoxNames, 1);
    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    buttons->addStretch(1);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(cmdClose);
    // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter in
    // txtDir would press one of them.
    for (QPushButton* b : {cmdBrowse, cmdAppendFile, cmdClose}) b->setAutoDefault(false);

    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowseClick(); });
    connect(cmdAppendFile, &QPushButton::clicked, this, [this] { cmdAppendFileClick(); });
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { FileListBox1DblClick(item); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

TMergeSubs::~TMergeSubs() = default;

// Does its set-up on the first showing; later showings return at placed_, so the folder, the
// options and the read-only state are not looked at again.
void TMergeSubs::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (placed_) return;
    placed_ = true;
    const auto& pos = host_.DialogPos();
    // An x of -12345678 stands for no stored position, and the window then stays where Qt puts it.
    if (pos[0] != -12345678) platform::placeWindow(*this, QPoint(pos[0], pos[1]));
    setWindowTitle(Lang(1573, "Append Program Files"));
    lblList->setText(Lang(1574, "List shows Sub Programs called and not present"));
    cmdClose->setText(Lang(300, "Close"));
    labelManual1->setText(Lang(1579, "Double-click on file to be appended or select file(s) and click 'Append File'"));
    cmdAppendFile->setText(Lang(1580, "Append File(s)"));
    cBoxRemoveEmbeddedPcts->setText(Lang(1607, "Remove embedded percent chars (%)"));
    cBoxInsertFNameComment->setText(Lang(1608, "Insert comment with file name at start of each file"));
    TMDIChild* target = host_.ActiveChild();
    if (!target) return;
    LoadOptions(target);
    ShowFolder(host_.LastOpenDir());
    ListMissingSubprograms();
    if (target->readOnly) {
        // Disabling the button does not stop a double-click in the file list, so
        // FileListBox1DblClick tests this flag as well.
        readOnly_ = true;
        cmdAppendFile->setEnabled(false);
        platform::prompter().message(
            {host_.MsgCaption(), LangTextOr(1519, "File is read-only"), platform::Icon::Error, platform::Buttons::Ok, 0});
    }
}

// The Close button, Escape and the window's close box all end in QDialog::done, so overriding it
// saves the position and options on each of these ways out.
void TMergeSubs::done(int result) {
    host_.DialogPos() = platform::framePositionXY(*this);
    SaveOptions();
    QDialog::done(result);
}

// Reads the registry value first and then passes it as the default for the section that belongs to
// the target. With 1 in the registry and 2 in the section the result is 2; with no section it
// stays 1. If the registry key does not exist, the section is not consulted and both boxes start
// unchecked.
void TMergeSubs::LoadOptions(TMDIChild* target) {
    RegData& reg = host_.Settings();
    platform::Registry& r = reg.GetRegistry();
    const std::string key = reg.GetKeyPath() + kKey;
    int opts = 0;
    if (r.KeyExists(key)) {
        opts = r.ReadDword(key, "MergeOpts").value_or(0);
        if (auto section = reg.Ebo().SectionFor(target)) opts = reg.Ebo().Ini().ReadInteger(*section, "MergeOpts", opts);
    }
    // Bit 1 is the percent box and bit 2 the comment box, so 3 checks both. SaveOptions packs them
    // the same way.
    cBoxRemoveEmbeddedPcts->setChecked(opts & 1);
    cBoxInsertFNameComment->setChecked(opts & 2);
}

void TMergeSubs::SaveOptions() {
    RegData& reg = host_.Settings();
    platform::Registry& r = reg.GetRegistry();
    const std::string key = reg.GetKeyPath() + kKey;
    const int opts = (cBoxRemoveEmbeddedPcts->isChecked() ? 1 : 0) | (cBoxInsertFNameComment->isChecked() ? 2 : 0);
    // The key is opened even when the value goes to the section below, because LoadOptions looks
    // at the section only if this key exists.
    r.OpenKey(key, true);
    TMDIChild* active = host_.ActiveChild();
    // Without an active window there is no section to ask for, and the value goes to the registry.
    if (auto section = active ? reg.Ebo().SectionFor(active) : std::nullopt)
        reg.Ebo().Ini().WriteInteger(*section, "MergeOpts", opts);
    else
        r.WriteDword(key, "MergeOpts", opts);
}

// Makes folder_ and the list change together. Paths are built from folder_, not from the text in
// txtDir, so typing there affects just the starting folder of the browse dialog.
void TMergeSubs::ShowFolder(const std::string& folder) {
    folder_ = folder;
    txtDir->setText(QString::fromStdString(folder));
    FileListBox1->clear();
    // QDir treats an empty path as the working directory, so without this return an unknown folder
    // would list unrelated files.
    if (folder.empty()) return;
    const QDir dir(QString::fromStdString(folder));
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        FileListBox1->addItem(name);
}

void TMergeSubs::cmdBrowseClick() {
    platform::FolderRequest req;
    req.title = LangTextOr(121, "Choose a folder");
    req.initialDir = txtDir->text().toStdString();
    const std::string chosen = platform::prompter().chooseFolder(req);
    // An empty result means no folder was chosen, and the current list stays.
    if (!chosen.empty()) ShowFolder(chosen);
}

void TMergeSubs::FileListBox1DblClick(QListWidgetItem* item) {
    if (!item || readOnly_) return;
    // The slash is added only where it is needed: "/nc" and "/nc/" both give "/nc/A.NC", and an
    // empty folder gives the bare name. The empty test must come first, since back() on an empty
    // string is undefined.
    const std::string path = folder_ + (folder_.empty() || folder_.back() == '/' ? "" : "/") + item->text().toStdString();
    // The full path also serves as the comment name here, giving "(/nc/A.NC)", while the button
    // passes the bare name and gives "(A.NC)".
    Append({path}, {path});
}

void TMergeSubs::cmdAppendFileClick() {
    std::vector<std::string> paths, names;
    // Walks the list by row, so files are appended in list order, whatever order they were clicked
    // in.
    for (int i = 0; i < FileListBox1->count(); ++i) {
        QListWidgetItem* item = FileListBox1->item(i);
        if (!item->isSelected()) continue;
        names.push_back(item->text().toStdString());
        paths.push_back(folder_ + (folder_.empty() || folder_.back() == '/' ? "" : "/") + names.back());
    }
    if (paths.empty()) return;
    Append(paths, names);
    FileListBox1->clearSelection();
}

void TMergeSubs::Append(const std::vector<std::string>& allPaths, const std::vector<std::string>& allNames) {
    TMDIChild* target = host_.ActiveChild();
    if (!target || target->readOnly) return;
    // A file that does not look like a program goes in only when the user says so.
    std::vector<std::string> paths, commentNames;
    // Both vectors grow together, so index f still pairs a path with its comment name after files
    // have been turned down.
    for (size_t f = 0; f < allPaths.size(); ++f)
        if (AcceptAsText(host_.MsgCaption(), allPaths[f])) {
            paths.push_back(allPaths[f]);
            commentNames.push_back(allNames[f]);
        }
    // Leaves before the undo action is opened, so declining the whole selection does not touch the
    // document.
    if (paths.empty()) return;
    EditDocument& doc = *target->text1Doc;
    EditView& view = *target->text1View;
    const NcWordContext words = target->WordContext();
    {
        // The enclosing block ends this scope before CheckDuplicateProgramNumbers can show its
        // message.
        WaitCursorScope wait;
        doc.BeginUndoAction();
        int first = 0;
        for (size_t f = 0; f < paths.size(); ++f) {
            // The first break ends the last line and the second leaves an empty one. If the text
            // had 10 lines, it now has 12, line index 10 is empty and the file starts at first =
            // 11.
            doc.AppendText("\r\n\r\n");
            first = doc.LineCount() - 1;
            // InsertFile is given no position, so the caret is moved to the end beforehand.
            view.SetCaretPosition(doc.Length());
            target->InsertFile(paths[f]);
            if (cBoxRemoveEmbeddedPcts->isChecked()) {
                // The pass covers the whole document, not just the new file, so percent characters
                // in the earlier text are removed too. The lines are views into this copy, which
                // stays unchanged while doc is edited.
                const std::string text = doc.Text();
                const std::vector<std::string_view> lines = DocumentLines(text);
                // Going from the bottom up keeps the indexes still to be visited valid when a line
                // is deleted.
                for (int l = static_cast<int>(lines.size()) - 1; l >= 0; --l) {
                    const std::optional<std::string> kept = WithoutEmbeddedPercents(lines[l], words);
                    if (!kept) continue;
                    // No value means the line stays as it is; an empty one means nothing is left
                    // of it, so the line goes away instead of staying blank.
                    if (kept->empty()) {
                        doc.DeleteLine(l);
                        if (l < first) --first;
                    } else {
                        doc.SetLine(l, *kept);
                    }
                }
            }
            if (cBoxInsertFNameComment->isChecked()) {
                // Read again because the percent pass may have changed or deleted lines.
                const std::string text = doc.Text();
                const std::vector<std::string_view> lines = DocumentLines(text);
                // If the file's lines were all deleted, first can lie one past the end; the clamp
                // brings it back to the last line.
                const int at = FileNameCommentLine(lines, std::min(first, static_cast<int>(lines.size()) - 1), words);
                doc.InsertLine(at + 1, "(" + commentNames[f] + ")");
            }
        }
        doc.EndUndoAction();
        // Scrolls to where the last appended file begins.
        view.SetTopLine(first);
        ListMissingSubprograms();
    }
    CheckDuplicateProgramNumbers();
}

// Runs on first showing and after an append, since a new file may supply a missing subprogram or
// call further ones.
void TMergeSubs::ListMissingSubprograms() {
    lBoxNames->clear();
    TMDIChild* target = host_.ActiveChild();
    if (!target) return;
    // Held in a local because DocumentLines returns views into it.
    const std::string text = target->text1Doc->Text();
    for (const std::string& n : MissingSubprograms(DocumentLines(text), target->WordContext()))
        lBoxNames->addItem(QString::fromStdString(n));
}

// Reads the finished document, so repeats between the old text and the new files count as well as
// those among the files. Numbers 1000 and 2000 are shown as "1000, 2000".
void TMergeSubs::CheckDuplicateProgramNumbers() {
    TMDIChild* target = host_.ActiveChild();
    if (!target) return;
    const std::string text = target->text1Doc->Text();
    const std::vector<std::string> repeats = RepeatedProgramNumbers(DocumentLines(text), target->WordContext());
    if (repeats.empty()) return;
    std::string list;
    for (const std::string& n : repeats) list += (list.empty() ? "" : ", ") + n;
    platform::prompter().message({host_.MsgCaption(),
                                  LangTextOr(1575, "Duplicate program numbers in file:") + "\r\n" + list,
                                  platform::Icon::Warning, platform::Buttons::Ok, 0});
}
