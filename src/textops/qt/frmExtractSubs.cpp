/*
 * Splits a CNC document into its programs and puts them into new editor windows or straight into
 * files. The constructor lists the programs; cmdApplyClick names them and fills entries and
 * startLines, which run in parallel with the main program at index 0. The extraction methods work
 * only while both have the same length. splitState ties the windows together: 1 marks an extracted
 * window, 2 the source. Edits are counted after an extraction or removal, so that cmdUndoClick can
 * tell when a plain undo or a silent close is enough. Options are kept in the registry or an INI
 * section.
 */
#include "textops/qt/frmExtractSubs.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <Qsci/qsciscintillabase.h>

#include <dirent.h>
#include <sys/stat.h>

#include "editor/frmChild.h"
#include "platform/AtomicFile.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/ViewHelpers.h"
#include "platform/qt/WindowPlacement.h"

using namespace extract;

namespace {

QString Lang(int n, const char* english) { return QString::fromStdString(LangTextOr(n, english)); }

const char* const kKey = "\\FileSplit";

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// True when the folder holds any entry but "." and "..".
bool FolderHoldsFiles(const std::string& folder) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return false;
    bool any = false;
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") {
            any = true;
            break;
        }
    }
    ::closedir(d);
    return any;
}

// Characters the name fields refuse: those of a file name (and the point in
// the mask field).
QValidator* NameValidator(bool allowPoint, QObject* parent) {
    const QString set = allowPoint ? QStringLiteral("[^\\\\/:*?\"<>|]*") : QStringLiteral("[^.\\\\/:*?\"<>|]*");
    return new QRegularExpressionValidator(QRegularExpression(set), parent);
}

}  // namespace

// The controls must exist before LoadOptions fills them, and the signals that apply the options
// again are connected only after the first apply, so loading does not set them off. Without an
// active window the options are still shown, but the extract buttons stay disabled as
// BuildControls left them.
TExtractSubs::TExtractSubs(ExtractHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("ExtractSubs"));
    BuildControls();
    TMDIChild* source = host_.ActiveChild();
    LoadOptions(source);
    if (!source) return;
    WaitCursorScope wait;
    const std::string text = source->text1Doc->Text();
    const OpeningList list = ListPrograms(DocumentLines(text), source->WordContext(),
                                          LangTextOr(1511, " (Main Program)"));
    entries = list.entries;
    ShowEntries();
    // Extraction needs the main program and at least one more, so a single entry is not enough.
    // With a duplicate name Apply stays disabled too, cmdApplyClick does not run and the extract
    // buttons are not switched on.
    cmdApply->setEnabled(entries.size() >= 2 && !list.duplicate);
    // The options apply as they stand and again as they change, so the
    // extract buttons are ready without a press of Apply Options.
    if (cmdApply->isEnabled())
        cmdApplyClick();
    // Both extraction methods clear autoApply_, so that a later change of an option does not list
    // and name the programs anew from a source that may have been shortened. The Apply button
    // itself does not ask for the flag.
    auto reapply = [this] {
        if (autoApply_ && cmdApply->isEnabled())
            cmdApplyClick();
    };
    for (QRadioButton* r : {rbOnnnn, rbnnnn, rbUseMask})
        connect(r, &QRadioButton::toggled, this, [reapply](bool on) {
            if (on)
                reapply();
        });
    connect(optUseComment, &QCheckBox::toggled, this, reapply);
    // cmdApplyClick writes the extension back with setText, which does not emit editingFinished,
    // so this cannot call itself in a circle.
    for (QLineEdit* f : {txtExt, txtMask})
        connect(f, &QLineEdit::editingFinished, this, reapply);
    lblNumSubs->setText(QString::number(entries.size()) + Lang(1513, " programs found"));
    if (list.duplicate)
        platform::prompter().message({host_.MsgCaption(),
                                      LangTextOr(1512, "Duplicate macro or program name - can not extract"),
                                      platform::Icon::Error, platform::Buttons::Ok, 0});
    // A window left open by an earlier extraction locks the dialog until it is saved or undone.
    for (TMDIChild* c : host_.Children()) {
        if (c->splitState != 1) continue;
        for (QWidget* w : std::initializer_list<QWidget*>{cmdSplit, cmdApply, lBoxNames, txtExt, txtMask,
                                                         optReplaceColons, optBracketPercents,
                                                         optRemoveFromOriginal, optUseComment, rbOnnnn, rbnnnn,
                                                         rbUseMask})
            w->setEnabled(false);
        cmdSaveSplit->setEnabled(c->text1Doc->Modified());
        break;
    }
}

TExtractSubs::~TExtractSubs() = default;

void TExtractSubs::BuildControls() {
    setWindowTitle(QStringLiteral("Extract and Save Programs"));
    setWindowFlag(Qt::Tool);
    auto* top = new QVBoxLayout(this);
    lblSummary = new QLabel(QStringLiteral("Extract program segments starting with Onnnn or :nnnn"), this);
    QFont bold = lblSummary->font();
    bold.setBold(true);
    lblSummary->setFont(bold);
    top->addWidget(lblSummary);
    auto* middle = new QHBoxLayout;
    top->addLayout(middle, 1);
    auto* left = new QVBoxLayout;
    middle->addLayout(left, 1);
    lBoxNames = new QListWidget(this);
    lBoxNames->setObjectName(QStringLiteral("lBoxNames"));
    lBoxNames->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lBoxNames->setMinimumSize(260, 220);
    left->addWidget(lBoxNames, 1);
    lblNumSubs = new QLabel(this);
    left->addWidget(lblNumSubs);

    TntGroupBox3 = new QGroupBox(QStringLiteral("Options"), this);
    auto* opts = new QGridLayout(TntGroupBox3);
    optReplaceColons = new QCheckBox(QStringLiteral("Change ' : ' to 'O'"), TntGroupBox3);
    optBracketPercents = new QCheckBox(QStringLiteral("Bracket new files with %"), TntGroupBox3);
    optRemoveFromOriginal = new QCheckBox(QStringLiteral("Remove copied segments from original file"), TntGroupBox3);
    optUseComment = new QCheckBox(QStringLiteral("If present, use comment for file name"), TntGroupBox3);
    lblFOpts = new QLabel(QStringLiteral("Extracted file names:"), TntGroupBox3);
    rbOnnnn = new QRadioButton(QStringLiteral("Onnnn.ext"), TntGroupBox3);
    rbnnnn = new QRadioButton(QStringLiteral("nnnn.ext"), TntGroupBox3);
    rbUseMask = new QRadioButton(QStringLiteral("Use mask"), TntGroupBox3);
    lblExt = new QLabel(QStringLiteral("File extension:"), TntGroupBox3);
    txtExt = new QLineEdit(QStringLiteral(".mac"), TntGroupBox3);
    txtExt->setValidator(NameValidator(true, txtExt));
    lblMask = new QLabel(QStringLiteral("File mask for extracted programs:"), TntGroupBox3);
    txtMask = new QLineEdit(QStringLiteral("SUB#"), TntGroupBox3);
    txtMask->setValidator(NameValidator(false, txtMask));
    cmdApply = new QPushButton(QStringLiteral("Apply Options"), TntGroupBox3);
    int row = 0;
    for (QWidget* w : {static_cast<QWidget*>(optReplaceColons), static_cast<QWidget*>(optBracketPercents),
                       static_cast<QWidget*>(optRemoveFromOriginal), static_cast<QWidget*>(optUseComment),
                       static_cast<QWidget*>(lblFOpts), static_cast<QWidget*>(rbOnnnn),
                       static_cast<QWidget*>(rbnnnn), static_cast<QWidget*>(rbUseMask)})
        opts->addWidget(w, row++, 0, 1, 2);
    opts->addWidget(lblExt, row, 0);
    opts->addWidget(txtExt, row++, 1);
    opts->addWidget(lblMask, row, 0);
    opts->addWidget(txtMask, row++, 1);
    opts->addWidget(cmdApply, row++, 0, 1, 2);
    middle->addWidget(TntGroupBox3);

    auto* actions = new QHBoxLayout;
    top->addLayout(actions);
    TntGroupBox1 = new QGroupBox(QStringLiteral("Create files in editor"), this);
    auto* g1 = new QHBoxLayout(TntGroupBox1);
    cmdSplit = new QPushButton(QStringLiteral("Extract to Editor"), TntGroupBox1);
    cmdSaveSplit = new QPushButton(QStringLiteral("Save Files"), TntGroupBox1);
    g1->addWidget(cmdSplit);
    g1->addWidget(cmdSaveSplit);
    actions->addWidget(TntGroupBox1);
    TntGroupBox2 = new QGroupBox(QStringLiteral("Save all"), this);
    auto* g2 = new QVBoxLayout(TntGroupBox2);
    lblSaveAllWarning = new QLabel(
        QStringLiteral("Any existing files in chosen folder will be overwritten. Create a new folder if necessary."),
        TntGroupBox2);
    lblSaveAllWarning->setWordWrap(true);
    cmdSplitAll = new QPushButton(QStringLiteral("Extract and Save All"), TntGroupBox2);
    g2->addWidget(lblSaveAllWarning);
    g2->addWidget(cmdSplitAll);
    actions->addWidget(TntGroupBox2, 1);
    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    buttons->addStretch(1);
    cmdUndo = new QPushButton(QStringLiteral("Undo"), this);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(cmdUndo);
    buttons->addWidget(cmdClose);
    for (QPushButton* b : {cmdSplit, cmdSaveSplit, cmdSplitAll, cmdUndo}) b->setEnabled(false);
    // Push buttons in a QDialog are auto-default, so Return in a text field would press one. With
    // that switched off, Return there only ends the edit, which applies the options again.
    for (QPushButton* b : {cmdApply, cmdSplit, cmdSaveSplit, cmdSplitAll, cmdUndo, cmdClose}) b->setAutoDefault(false);

    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApplyClick(); });
    connect(cmdSplit, &QPushButton::clicked, this, [this] { cmdSplitClick(); });
    connect(cmdSaveSplit, &QPushButton::clicked, this, [this] { cmdSaveSplitClick(); });
    connect(cmdSplitAll, &QPushButton::clicked, this, [this] { cmdSplitAllClick(); });
    connect(cmdUndo, &QPushButton::clicked, this, [this] { cmdUndoClick(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

void TExtractSubs::Translate() {
    setWindowTitle(Lang(1551, "Extract and Save Programs"));
    lblSummary->setText(Lang(1552, "Extract program segments starting with Onnnn or :nnnn"));
    cmdClose->setText(Lang(300, "Close"));
    cmdUndo->setText(Lang(35, "Undo"));
    TntGroupBox1->setTitle(Lang(1553, "Create files in editor"));
    cmdSplit->setText(Lang(1554, "Extract to Editor"));
    cmdSaveSplit->setText(Lang(1555, "Save Files"));
    TntGroupBox2->setTitle(Lang(1556, "Save all"));
    lblSaveAllWarning->setText(
        Lang(1557, "Any existing files in chosen folder will be overwritten. Create a new folder if necessary."));
    cmdSplitAll->setText(Lang(1558, "Extract and Save All"));
    TntGroupBox3->setTitle(Lang(257, "Options"));
    lblExt->setText(Lang(1559, "File extension:"));
    lblFOpts->setText(Lang(1560, "Extracted file names:"));
    lblMask->setText(Lang(1561, "File mask for extracted programs:"));
    cmdApply->setText(Lang(1562, "Apply Options"));
    optBracketPercents->setText(Lang(1563, "Bracket new files with %"));
    optRemoveFromOriginal->setText(Lang(1564, "Remove copied segments from original file"));
    optReplaceColons->setText(Lang(1565, "Change ' : ' to 'O'"));
    optUseComment->setText(Lang(1566, "If present, use comment for file name"));
    rbUseMask->setText(Lang(1567, "Use mask"));
}

void TExtractSubs::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A show event comes again after the window was hidden or minimised, so placing and
    // translating are limited to the first.
    if (placed_) return;
    placed_ = true;
    const auto& pos = host_.DialogPos();
    if (pos[0] != -12345678) platform::placeWindow(*this, QPoint(pos[0], pos[1]));
    Translate();
}

// Close, Escape and the window's close button end here, so the position and the options are saved
// on each of these ways out. The position is read before QDialog::done hides the window.
void TExtractSubs::done(int result) {
    host_.DialogPos() = platform::framePositionXY(*this);
    SaveOptions();
    QDialog::done(result);
}

// Reads in layers, each giving the fallback of the next: the defaults of ExtractOptions, the
// registry, then the INI section of the source if it has one. The INI layer is reached only when
// the registry key exists, so SaveOptions has to open that key before it writes to either place.
void TExtractSubs::LoadOptions(TMDIChild* source) {
    RegData& reg = host_.Settings();
    platform::Registry& r = reg.GetRegistry();
    const std::string key = reg.GetKeyPath() + kKey;
    ExtractOptions o;
    int bits = 0;
    if (r.KeyExists(key)) {
        bits = r.ReadDword(key, "SplitOpts").value_or(0);
        o.naming = r.ReadDword(key, "SplitFnOpt").value_or(0);
        // An empty registry string counts as missing, so a cleared extension comes back as ".mac"
        // and a cleared mask as "SUB#".
        auto text = [&](const char* name, const char* def) {
            auto v = r.ReadString(key, name);
            return v && !v->empty() ? *v : std::string(def);
        };
        o.extension = text("SplitExt", ".mac");
        o.mask = text("SplitMask", "SUB#");
        if (source)
            if (auto section = reg.Ebo().SectionFor(source)) {
                const platform::IniFile& ini = reg.Ebo().Ini();
                bits = ini.ReadInteger(*section, "SplitOpts", bits);
                o.naming = ini.ReadInteger(*section, "SplitFnOpt", o.naming);
                o.extension = ini.ReadString(*section, "SplitExt", o.extension);
                o.mask = ini.ReadString(*section, "SplitMask", o.mask);
            }
    }
    o.SetBits(bits);
    optBracketPercents->setChecked(o.bracketPercents);
    optRemoveFromOriginal->setChecked(o.removeFromOriginal);
    optUseComment->setChecked(o.useComment);
    optReplaceColons->setChecked(o.replaceColons);
    // These two have no control in this dialog; they are held as members and change through the
    // options of the save dialog in cmdSaveSplitClick.
    overwrite = o.overwrite;
    closeOnSave = o.closeOnSave;
    // Radio buttons of one group: none is checked for an unknown value.
    rbOnnnn->setAutoExclusive(false);
    rbnnnn->setAutoExclusive(false);
    rbUseMask->setAutoExclusive(false);
    // With exclusivity on, Qt would keep the last checked button on and ignore setChecked(false).
    // Naming 1, for example, gives off, on, off.
    rbOnnnn->setChecked(o.naming == 0);
    rbnnnn->setChecked(o.naming == 1);
    rbUseMask->setChecked(o.naming == 2);
    for (QRadioButton* b : {rbOnnnn, rbnnnn, rbUseMask}) b->setAutoExclusive(true);
    txtExt->setText(platform::fromCp1252(o.extension));
    txtMask->setText(platform::fromCp1252(o.mask));
    // A disabled box can still be ticked from the stored options, so both extraction methods test
    // readOnly again before they remove text.
    optRemoveFromOriginal->setEnabled(source && !source->readOnly);
}

ExtractOptions TExtractSubs::Options() const {
    ExtractOptions o;
    o.bracketPercents = optBracketPercents->isChecked();
    o.removeFromOriginal = optRemoveFromOriginal->isChecked();
    o.useComment = optUseComment->isChecked();
    o.replaceColons = optReplaceColons->isChecked();
    o.overwrite = overwrite;
    o.closeOnSave = closeOnSave;
    // With no button on, as after loading an unknown naming value, 0 is used, so the next save
    // stores 0 in its place.
    o.naming = rbOnnnn->isChecked() ? 0 : rbnnnn->isChecked() ? 1 : rbUseMask->isChecked() ? 2 : 0;
    o.extension = platform::toCp1252(txtExt->text());
    o.mask = platform::toCp1252(txtMask->text());
    return o;
}

void TExtractSubs::SaveOptions() {
    RegData& reg = host_.Settings();
    platform::Registry& r = reg.GetRegistry();
    const std::string key = reg.GetKeyPath() + kKey;
    const ExtractOptions o = Options();
    r.OpenKey(key, true);
    TMDIChild* active = host_.ActiveChild();
    if (auto section = active ? reg.Ebo().SectionFor(active) : std::nullopt) {
        platform::IniFile& ini = reg.Ebo().Ini();
        ini.WriteInteger(*section, "SplitOpts", o.Bits());
        ini.WriteInteger(*section, "SplitFnOpt", o.naming);
        ini.WriteString(*section, "SplitExt", o.extension);
        ini.WriteString(*section, "SplitMask", o.mask);
        return;
    }
    platform::Registry::Batch batch(r);
    batch.WriteDword(key, "SplitOpts", o.Bits());
    batch.WriteDword(key, "SplitFnOpt", o.naming);
    batch.WriteString(key, "SplitExt", o.extension);
    batch.WriteString(key, "SplitMask", o.mask);
}

void TExtractSubs::ShowEntries() {
    lBoxNames->clear();
    for (size_t k = 0; k < entries.size(); ++k) {
        auto* item = new QListWidgetItem(platform::fromCp1252(entries[k]), lBoxNames);
        if (k == 0) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
    }
}

// Parses the active document afresh and replaces entries and startLines together, so that index k
// means the same program in both. It runs from the button, from the constructor and on option
// changes. The line numbers belong to the text as it is now, so another apply is needed after
// lines of the source have moved.
void TExtractSubs::cmdApplyClick() {
    TMDIChild* source = host_.ActiveChild();
    if (!source || entries.empty()) return;
    WaitCursorScope wait;
    const std::string text = source->text1Doc->Text();
    ExtractOptions o = Options();
    std::string extension = o.extension;
    const NamedList named = NameProgramList(DocumentLines(text), source->WordContext(), entries[0], o, extension);
    txtExt->setText(platform::fromCp1252(extension));
    entries = named.entries;
    startLines = named.startLines;
    ShowEntries();
    // The limit of 20 includes the main program, so at most 19 windows are opened at once; a list
    // of 21 can still go to files with Extract and Save All.
    cmdSplit->setEnabled(entries.size() >= 1 && entries.size() <= 20);
    cmdSplitAll->setEnabled(!entries.empty());
}

// The user's subprogram folder wins, and an untitled source, having no folder of its own, uses the
// same setting. Otherwise the folder of the source is taken, "/nc" for "/nc/part.nc". An empty
// result falls back to what DirName makes of ".".
std::string TExtractSubs::ProgramFolder(const TMDIChild& source) const {
    const RegData& reg = host_.Settings();
    // Without a subprogram folder of the user's: beside the source, not in
    // the start folder (the samples).
    std::string folder = reg.MacroDirSet() || source.IsUntitled() ? reg.GetMacroDir()
                                                                  : platform::AtomicFile::DirName(source.fileName);
    if (folder.empty()) folder = platform::AtomicFile::DirName(".");
    return folder;
}

// Counts the edits of a document (the documents announce text changes before they happen).
void TExtractSubs::Watch(TMDIChild& child, int& counter) {
    counter = 0;
    connect(child.text1Doc->Engine(), &QsciScintillaBase::SCN_MODIFIED, this,
            [&counter](int, int type, const char*, int, int, int, int, int, int, int) {
                // Only the notice before a change is counted, so one change is not counted twice;
                // undo and redo count as well. Replacing text may add two, a deletion and an
                // insertion, which does no harm, as cmdUndoClick only asks whether the count is
                // zero.
                if (type & (QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE))
                    ++counter;
            });
}

void TExtractSubs::Error(const std::string& text) {
    platform::prompter().message({host_.MsgCaption(), text, platform::Icon::Error, platform::Buttons::Ok, 0});
}

bool TExtractSubs::AskYesNo(const std::string& text) {
    return platform::prompter().message({host_.MsgCaption(), text, platform::Icon::Question,
                                         platform::Buttons::YesNo, 1}) == platform::Answer::Yes;
}

// Deletes the programs from the end of the document towards its start, so the line numbers of
// those still to come stay valid; this relies on startLines rising with k. Entry 0, the main
// program, is left alone, and so are the programs marked in keep. An empty list must return first,
// because size() - 1 would wrap around.
void TExtractSubs::RemovePrograms(TMDIChild& source, const std::vector<bool>& keep) {
    if (entries.empty()) return;
    EditDocument& doc = *source.text1Doc;
    if (removedFrom_ && removedFrom_ != &source)
        disconnect(removedFrom_->text1Doc->Engine(), nullptr, this, nullptr);
    // Kept whole for cmdUndoClick, which puts it back when the document has been edited since and
    // one undo step would no longer be the removal.
    beforeRemoval_ = doc.Text();
    const int lineCount = ProgramLineCount(DocumentLines(beforeRemoval_));
    // The deletions form one undo action, so a single Undo brings the programs back together.
    doc.BeginUndoAction();
    for (size_t k = entries.size() - 1; k >= 1; --k) {
        if (k < keep.size() && keep[k]) continue;
        int first = 0, last = 0;
        ProgramRange(startLines, k, lineCount, first, last);
        if (first > last || first >= doc.LineCount()) continue;
        const long from = doc.LineStart(first);
        const long to = last + 1 < doc.LineCount() ? doc.LineStart(last + 1) : doc.Length();
        doc.DeleteRange(from, to - from);
    }
    doc.EndUndoAction();
    removedFrom_ = &source;
    // Watching starts after the deletions, otherwise they would count as edits and cmdUndoClick
    // would ask its question even for an untouched document.
    Watch(source, editsSinceRemoval_);
}

// Opens windows for the programs after the main one, last program first, and fills them from a
// copy of the source text. Programs whose name gives no usable path or whose file is already open
// are passed over. The source text is changed only after the loop, and only with the remove option
// on and a source that is not read-only.
void TExtractSubs::cmdSplitClick() {
    TMDIChild* source = host_.ActiveChild();
    if (!source || entries.empty() || startLines.size() != entries.size()) return;
    autoApply_ = false;
    source->splitState = 2;
    extractedFrom_ = source;
    const ExtractOptions o = Options();
    // The entries of lines are views into this string, so text has to outlive them.
    const std::string text = source->text1Doc->Text();
    const std::vector<std::string_view> lines = DocumentLines(text);
    const std::string folder = ProgramFolder(*source);
    std::vector<bool> keep(entries.size(), false);
    std::string refused;
    for (size_t k = entries.size() - 1; k >= 1; --k) {
        const std::optional<std::string> path = SafePathInFolder(folder, CleanFileName(entries[k]));
        if (!path) {
            refused += "\r\n" + entries[k];
            keep[k] = true;
            continue;
        }
        // Its text exists nowhere else: a program whose window is open stays in the source.
        if (host_.IsFileOpen(*path)) {
            keep[k] = true;
            continue;
        }
        TMDIChild* w = host_.NewChild(entries[k], *path);
        if (!w) continue;
        int first = 0, last = 0;
        ProgramRange(startLines, k, ProgramLineCount(lines), first, last);
        std::vector<std::string> program;
        for (int i = first; i <= last; ++i) program.emplace_back(lines[i]);
        // Only the opening line is touched; colons further down stay as they are. This has to come
        // before the percent brackets, while the opening line is still at index 0.
        if (o.replaceColons && !program.empty()) program[0] = ReplaceFirstColon(program[0]);
        if (o.bracketPercents) BracketWithPercents(program);
        std::string body;
        for (size_t i = 0; i < program.size(); ++i) {
            if (i) body += "\r\n";
            body += program[i];
        }
        EditDocument& doc = *w->text1Doc;
        doc.SetText(body);
        // Emptying the undo history keeps Undo from going back to the blank window. The modified
        // mark is set last, as the Save Files button and its method look for extracted windows
        // that carry it.
        doc.EmptyUndoBuffer();
        doc.SetModified(true);
        w->splitState = 1;
        w->askBeforeReplacing = FileExists(*path);
        // Started after SetText, so filling the window is not counted and a window the user has
        // not touched can be closed without a question.
        Watch(*w, editsSinceExtraction_[w]);
        // The window is being destroyed when this runs, so w serves only as the key to erase.
        connect(w, &QObject::destroyed, this, [this, w] { editsSinceExtraction_.erase(w); });
    }
    if (!refused.empty())
        Error("These programs have names that cannot be file names and were not extracted:" + refused);
    if (o.removeFromOriginal && !source->readOnly) {
        RemovePrograms(*source, keep);
        // After a removal startLines still describes the longer text, so another extraction has to
        // wait for a new apply, which switches the button on again.
        cmdSplit->setEnabled(false);
    }
    host_.Cascade();
    cmdUndo->setEnabled(true);
    cmdSaveSplit->setEnabled(AnyExtractedWindowModified());
    cmdSplitAll->setEnabled(false);
    SaveOptions();
}

bool TExtractSubs::AnyExtractedWindowModified() {
    for (TMDIChild* c : host_.Children())
        if (c->splitState == 1 && c->text1Doc->Modified()) return true;
    return false;
}

// Works in two passes: the first loop restores the source and collects the extracted windows, and
// only then are these closed, so no window closes while the children are being walked.
void TExtractSubs::cmdUndoClick() {
    std::vector<TMDIChild*> extracted;
    for (TMDIChild* c : host_.Children()) {
        if (c == removedFrom_ && c->splitState == 2 && optRemoveFromOriginal->isChecked() &&
            c->text1Doc->CanUndo()) {
            // With no edit since, the last undo action is the removal itself. With edits, one Undo
            // would take back the latest edit and not the removal, so the saved text is offered
            // instead.
            if (editsSinceRemoval_ == 0) {
                c->text1Doc->Undo();
            } else if (AskYesNo(c->fileName + "\r\n" +
                                "This file has been edited since the programs were removed from it. Undo puts "
                                "its whole text back as it was before the removal (the editor's Undo can bring "
                                "your edits back). Continue?")) {
                c->text1Doc->SetText(beforeRemoval_);
            } else {
                continue;
            }
            // The restored source needs no watch and no saved text. Clearing removedFrom_ also
            // keeps a second press of Undo from restoring it again.
            disconnect(c->text1Doc->Engine(), nullptr, this, nullptr);
            removedFrom_ = nullptr;
            beforeRemoval_.clear();
        }
        if (c->splitState == 1) extracted.push_back(c);
    }
    for (TMDIChild* c : extracted) {
        auto edits = editsSinceExtraction_.find(c);
        // An edited window goes through CloseWithQuestion. For an untouched one the modified mark,
        // set when it was filled, is cleared first and the window closes silently, since its text
        // is just what the extraction put in.
        if (edits != editsSinceExtraction_.end() && edits->second > 0) {
            host_.CloseWithQuestion(*c);
        } else {
            c->text1Doc->SetModified(false);
            host_.CloseWithoutQuestion(*c);
        }
    }
    // The source comes to the front, not whichever window the area takes next.
    if (extractedFrom_ && !extracted.empty())
        host_.MakeActive(*extractedFrom_);
}

void TExtractSubs::cmdSaveSplitClick() {
    RegData& reg = host_.Settings();
    // Windows can close while the save dialog is open; QPointer then turns null, and the loop
    // tests it before and after the dialog.
    std::vector<QPointer<TMDIChild>> windows;
    for (TMDIChild* c : host_.Children())
        if (c->splitState == 1 && c->text1Doc->Modified()) windows.emplace_back(c);
    // First proposal: the folder the windows were named in.
    if (proposalFolder_.empty())
        proposalFolder_ = windows.empty() ? reg.GetMacroDir() : platform::AtomicFile::DirName(windows.front()->fileName);
    // Two folders are tracked: dialogFolder follows the last name chosen, while proposalFolder_
    // moves only after a successful save and is kept for the next call.
    std::string dialogFolder = proposalFolder_;
    for (const QPointer<TMDIChild>& w : windows) {
        if (!w) continue;
        platform::FileRequest req;
        req.title = LangTextOr(410, "Save As");
        req.initialDir = dialogFolder;
        std::string proposal = proposalFolder_;
        if (!proposal.empty() && proposal.back() != '/') proposal += '/';
        req.fileName = proposal + NameOf(w->fileName);
        req.filter = "All Files (*.*)|*.*";
        req.filterIndex = 1;
        req.overwritePrompt = false;  // asked below, after the name is final
        const std::string macroDir = reg.GetMacroDir();
        req.folderButtons = {{"Default Save Folder", reg.GetDefaultSaveDir(), true, true},
                             {"Sub Program Folder", macroDir, (reg.GetOpenSaveOpts() & 1) != 0, !macroDir.empty()}};
        req.options = {{"Close files as they are saved", closeOnSave}, {"Write over existing files", overwrite}};
        const platform::FileResult res = platform::prompter().saveFile(req);
        // Read before the accepted test, so ticks that come back from a cancelled dialog are kept
        // as well. The size check guards the two indexes when no options are returned.
        if (res.options.size() == 2) {
            closeOnSave = res.options[0];
            overwrite = res.options[1];
        }
        if (!res.accepted || !w) continue;
        std::string name = res.file();
        // The name written is the name checked.
        if (name.size() > 1 && name.back() == '.') name.pop_back();
        dialogFolder = platform::AtomicFile::DirName(name);
        if (FileExists(name)) {
            // An existing file has to be locked for editing first; without the lock the window is
            // skipped, even with overwriting on.
            if (!host_.LockFileForEdit(name)) continue;
            if (!overwrite &&
                platform::prompter().message({host_.MsgCaption(),
                                              NameOf(name) + LangTextOr(99, " exists. Do you want to overwrite it?"),
                                              platform::Icon::Question, platform::Buttons::YesNo, 1}) !=
                    platform::Answer::Yes)
                continue;
        }
        if (!host_.SaveAs(*w, name)) {
            Error(LangTextOr(852, "Unable to save file. Confirm that the folder exists."));
            continue;
        }
        proposalFolder_ = platform::AtomicFile::DirName(name);
        w->askBeforeReplacing = false;
        w->text1Doc->SetModified(false);
        editsSinceExtraction_.erase(w);
        if (closeOnSave) host_.CloseWithoutQuestion(*w);
    }
    cmdSaveSplit->setEnabled(AnyExtractedWindowModified());
}

// Writes the programs, the main one included, to files in a folder the user picks, without opening
// windows. Nothing is written before the folder is chosen and the question is answered with Yes.
void TExtractSubs::cmdSplitAllClick() {
    TMDIChild* source = host_.ActiveChild();
    if (!source || startLines.size() != entries.size() || entries.empty()) return;
    platform::FolderRequest fr;
    fr.title = LangTextOr(121, "Choose a folder");
    fr.initialDir = ProgramFolder(*source);
    const std::string folder = platform::prompter().chooseFolder(fr);
    if (folder.empty()) return;
    const std::string question =
        FolderHoldsFiles(folder) ? LangTextOr(1514, "Existing files in this folder may be overwritten. Continue?")
                                 : LangTextOr(1515, "About to save all extracted programs to this folder. Continue?");
    if (!AskYesNo(folder + "\r\n" + question)) return;
    autoApply_ = false;
    const ExtractOptions o = Options();
    // The programs that were not written stay in the source.
    std::vector<bool> keep(entries.size(), false);
    {
        WaitCursorScope wait;
        cmdSplitAll->setEnabled(false);
        const std::string text = source->text1Doc->Text();
        const std::vector<std::string_view> lines = DocumentLines(text);
        std::string refused;
        // Every program goes to a temporary file first; one flush, then each
        // replaces its target, the last program first and the main program last.
        platform::AtomicFileSet files;
        // The test lowers k before the body runs, so three entries are taken as 2, 1, 0 and the
        // unsigned index does not wrap inside the loop. Unlike in cmdSplitClick, index 0 is
        // written too.
        for (size_t k = entries.size(); k-- > 0;) {
            const std::optional<std::string> path = SafePathInFolder(folder, CleanFileName(entries[k]));
            if (!path) {
                refused += "\r\n" + entries[k];
                keep[k] = true;
                continue;
            }
            int first = 0, last = 0;
            ProgramRange(startLines, k, ProgramLineCount(lines), first, last);
            std::string why;
            if (!files.Stage(*path, ProgramFileBytes(lines, first, last, o.replaceColons, o.bracketPercents), 0666,
                             &why)) {
                Error(LangTextOr(1516, "Stopped: Can not open output file ") + *path + "\r\n" + why);
                return;
            }
        }
        std::string failed, why;
        if (!files.Commit(&failed, &why)) {
            Error(LangTextOr(1516, "Stopped: Can not open output file ") + failed + "\r\n" + why);
            return;
        }
        if (!refused.empty())
            Error("These programs have names that cannot be file names and were not written:" + refused);
    }
    // Reached only when Commit has succeeded, so text leaves the source after the files are in
    // place. The refused entries are marked in keep and stay.
    if (o.removeFromOriginal && !source->readOnly) {
        if (!AskYesNo(LangTextOr(1517, "About to remove extracted programs from original. Continue?"))) return;
        RemovePrograms(*source, keep);
        source->splitState = 2;
        cmdUndo->setEnabled(true);
    }
    cmdSplitAll->setEnabled(true);
}
