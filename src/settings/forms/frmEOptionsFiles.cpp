// The Editor Options dialog: the Files and Editing page.
#include "settings/forms/frmEOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "settings/EboOptionSets.h"
#include "settings/EditorOptionsText.h"
#include "settings/RegData.h"
#include "settings/forms/EditorOptionsHost.h"
#include "settings/forms/frmEOptionsControls.h"
#include "settings/forms/frmSetEBO.h"
#include "settings/forms/frmSetRelated.h"
#include "syntaxedit/EditView.h"

using namespace editoptions;

namespace {

// The tab stop box is filled in this order, so an index in the box is an index here: index 3 is
// "6".
const char* const kTabCols[] = {"1", "2", "4", "6", "8", "10", "12", "14", "16"};

} // namespace

// Creates the page's controls and connects them to their handlers. No settings are read: the
// controls start in the literal states given below, and the extension rows are not made here but
// by AddExtensionRow, one per call.
void TeditOptions::BuildFilesPage()
{
    TabSheet1 = AddPage("TabSheet1", "Files and Editing", 365);
    auto* page = new QGridLayout(TabSheet1);

    auto* folders = Group(TabSheet1, "groupBox1", "");
    auto* f = new QGridLayout(folders);
    auto* lblStartDir = Label(folders, "lblStartDir", "Default Folder (File Open)");
    txtStartDir = Edit(folders, "txtStartDir");
    cmdBrowse = Button(folders, "cmdBrowse", "...");
    auto* lblDefaultSaveDir = Label(folders, "lblDefaultSaveDir", "Default Folder (File Save)");
    txtDefaultSaveDir = Edit(folders, "txtDefaultSaveDir");
    cmdBrowseDefaultSaveDir = Button(folders, "cmdBrowseDefaultSaveDir", "...");
    // A langTargets_ entry pairs a widget with a text number; the caption given at creation shows
    // until something replaces it.
    langTargets_.emplace_back(lblStartDir, 270);
    langTargets_.emplace_back(lblDefaultSaveDir, 1180);
    f->addWidget(lblStartDir, 0, 0, 1, 2);
    f->addWidget(txtStartDir, 1, 0);
    f->addWidget(cmdBrowse, 1, 1);
    f->addWidget(lblDefaultSaveDir, 2, 0, 1, 2);
    f->addWidget(txtDefaultSaveDir, 3, 0);
    f->addWidget(cmdBrowseDefaultSaveDir, 3, 1);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowseClick(txtStartDir); });
    connect(cmdBrowseDefaultSaveDir, &QPushButton::clicked, this, [this] { cmdBrowseClick(txtDefaultSaveDir); });
    page->addWidget(folders, 0, 0);

    gbFileExt = Group(TabSheet1, "gbFileExt", "File Extensions");
    langTargets_.emplace_back(gbFileExt, 1376);
    auto* fe = new QVBoxLayout(gbFileExt);
    auto* lblExtHint = Label(gbFileExt, "lblExtHint",
                             "Enter file extensions and descriptions to be used in file open and save dialogs. Do "
                             "not enter the period (.)   Multiple extensions on a single line can be entered  "
                             "separated by a  semicolon.");
    lblExtHint->setWordWrap(true);
    langTargets_.emplace_back(lblExtHint, 734);
    fe->addWidget(lblExtHint);
    auto* ebo = new QHBoxLayout;
    optUseEBO = Check(gbFileExt, "optUseEBO", "Save Editor Options Based on File Extension");
    cmdSaveOptionsSetup = Button(gbFileExt, "cmdSaveOptionsSetup", "Manage File Extensions");
    langTargets_.emplace_back(optUseEBO, 741);
    langTargets_.emplace_back(cmdSaveOptionsSetup, 745);
    ebo->addWidget(optUseEBO);
    ebo->addWidget(cmdSaveOptionsSetup);
    fe->addLayout(ebo);
    auto* headings = new QHBoxLayout;
    auto* lblHdgExt = Label(gbFileExt, "lblHdgExt", "Extension(s)");
    auto* lblHdgDesc = Label(gbFileExt, "lblHdgDesc", "Description");
    langTargets_.emplace_back(lblHdgExt, 840);
    langTargets_.emplace_back(lblHdgDesc, 839);
    // Puts the first heading roughly over the extension boxes, which AddExtensionRow starts at 7 +
    // 28 + 4 = 39 when the row label has its least width of 28.
    headings->addSpacing(39);
    headings->addWidget(lblHdgExt);
    headings->addWidget(lblHdgDesc);
    headings->addStretch();
    fe->addLayout(headings);
    auto* scroll = new QScrollArea(gbFileExt);
    scroll->setContextMenuPolicy(Qt::NoContextMenu);
    // Made without a parent because setWidget hands it to the scroll area, which then owns it. It
    // has no layout: AddExtensionRow places the children by coordinates.
    ScrollBox1 = new QWidget;
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // With no layout to report a size, the minimum size has to cover the rows. Ten rows, for
    // example, would need 6 + 180 + 6 = 192 pixels of height. The 6 and the 18 must match those in
    // AddExtensionRow.
    ScrollBox1->setMinimumSize(310, 6 + kExtensionRows * 18 + 6);
    scroll->setWidget(ScrollBox1);
    scroll->setMinimumHeight(120);
    fe->addWidget(scroll);
    cmdRelatedFiles = Button(gbFileExt, "cmdRelatedFiles", "Setup Related Files");
    langTargets_.emplace_back(cmdRelatedFiles, 332);
    fe->addWidget(cmdRelatedFiles);
    connect(cmdSaveOptionsSetup, &QPushButton::clicked, this, &TeditOptions::cmdSaveOptionsSetupClick);
    connect(cmdRelatedFiles, &QPushButton::clicked, this, &TeditOptions::cmdRelatedFilesClick);
    page->addWidget(gbFileExt, 1, 0, 2, 1);

    auto* other = Group(TabSheet1, "groupBox5", "Other File Options");
    langTargets_.emplace_back(other, 1375);
    auto* o = new QVBoxLayout(other);
    auto* lblNullChar = Label(other, "lblNullChar", "Character Used to Represent Null Characters Contained in Files");
    lblNullChar->setWordWrap(true);
    langTargets_.emplace_back(lblNullChar, 290);
    comboNullChar = new QComboBox(other);
    comboNullChar->setObjectName(QStringLiteral("comboNullChar"));
    ckNoNulls = Check(other, "ckNoNulls", "Delete Null Characters When File is Read");
    ckAutoBackup = Check(other, "ckAutoBackup", "Automatically create backup files");
    ckLockFiles = Check(other, "ckLockFiles", "Prevent multiple editor write access");
    ckWarnExtPgmChg = Check(other, "ckWarnExtPgmChg", "Notify if another program overwrites file");
    ckWarnExtPgmChg->setToolTip(QStringLiteral("Notify if another user overwrites the file being edited"));
    langTargets_.emplace_back(ckNoNulls, 845);
    langTargets_.emplace_back(ckAutoBackup, 193);
    langTargets_.emplace_back(ckLockFiles, 38);
    langTargets_.emplace_back(ckWarnExtPgmChg, 377);
    // The same box is entered a second time with a negative number, so code that walks
    // langTargets_ cannot assume one entry per widget or positive numbers.
    langTargets_.emplace_back(ckWarnExtPgmChg, -378);
    for (QWidget* w : std::initializer_list<QWidget*>{lblNullChar, comboNullChar, ckNoNulls, ckAutoBackup,
                                                       ckLockFiles, ckWarnExtPgmChg})
        o->addWidget(w);
    page->addWidget(other, 0, 1);

    auto* editing = Group(TabSheet1, "editTabGroupBox1", "Editing Options");
    langTargets_.emplace_back(editing, 1386);
    auto* e = new QVBoxLayout(editing);
    optHideLineNumbers = Check(editing, "optHideLineNumbers", "Hide line numbers");
    optAllowDragDrop = Check(editing, "optAllowDragDrop", "Enable Drag and Drop editing");
    ckUpperCase = Check(editing, "ckUpperCase", "Convert Keyboard Input to Upper Case");
    langTargets_.emplace_back(optHideLineNumbers, 1387);
    langTargets_.emplace_back(optAllowDragDrop, 25);
    langTargets_.emplace_back(ckUpperCase, 108);
    e->addWidget(optHideLineNumbers);
    e->addWidget(optAllowDragDrop);
    e->addWidget(ckUpperCase);
    auto* tabs = Group(editing, "gbTabs", "Tabs");
    langTargets_.emplace_back(tabs, 1388);
    auto* t = new QGridLayout(tabs);
    lblTabCols = Label(tabs, "lblTabCols", "Tab stop every n columns. n = ");
    langTargets_.emplace_back(lblTabCols, 28);
    dropdownTabCols = new QComboBox(tabs);
    dropdownTabCols->setObjectName(QStringLiteral("dropdownTabCols"));
    dropdownTabCols->setContextMenuPolicy(Qt::NoContextMenu);
    for (const char* c : kTabCols)
        dropdownTabCols->addItem(QString::fromLatin1(c));
    optInsertSpaces = new QRadioButton(QStringLiteral("Tab key inserts spaces"), tabs);
    optInsertSpaces->setObjectName(QStringLiteral("optInsertSpaces"));
    optInsertTabs = new QRadioButton(QStringLiteral("Tab key inserts a tab character"), tabs);
    optInsertTabs->setObjectName(QStringLiteral("optInsertTabs"));
    // Checked before the toggled connection below exists, so EnableTabColumns does not run for it.
    // The tab stop controls start enabled, which matches this choice.
    optInsertTabs->setChecked(true);
    optShowTabChar = Check(tabs, "optShowTabChar", "Show tab characters");
    langTargets_.emplace_back(optInsertSpaces, 27);
    langTargets_.emplace_back(optInsertTabs, 26);
    langTargets_.emplace_back(optShowTabChar, 43);
    t->addWidget(lblTabCols, 0, 0);
    t->addWidget(dropdownTabCols, 0, 1);
    t->addWidget(optInsertSpaces, 1, 0, 1, 2);
    t->addWidget(optInsertTabs, 2, 0, 1, 2);
    t->addWidget(optShowTabChar, 3, 0, 1, 2);
    e->addWidget(tabs);
    page->addWidget(editing, 1, 1);
    // The two radio buttons share a parent, so Qt keeps them exclusive and choosing either one
    // toggles this button. One connection covers both directions.
    connect(optInsertTabs, &QRadioButton::toggled, this, [this](bool) { EnableTabColumns(optInsertTabs->isChecked()); });
    // toggled also fires when code changes the check state, so loading a setting into the box
    // updates textTestView as well. The pointer is read at that moment, so textTestView must exist
    // before the first toggle. The sense is reversed: a checked box means the bar is not visible.
    connect(optHideLineNumbers, &QCheckBox::toggled, this, [this](bool hide) {
        textTestView->SetGutterBarVisible(EditView::LineNumberBar, !hide);
    });
    connect(optAllowDragDrop, &QCheckBox::toggled, this, [this](bool on) { textTestView->SetDragDropEditing(on); });
    connect(optShowTabChar, &QCheckBox::toggled, this,
            [this](bool on) { textTestView->SetSpecialChars(on ? EditView::ShowTabs : 0); });
}

// Appends a label, an extension box and a description box to ScrollBox1. rowLabels, extEdits and
// descEdits grow together, so one index addresses a whole row. Each control is placed from the one
// on its left: with the least label width, row 2 has its top at 6 + 2 * 18 = 42, its extension box
// from x 39 to 139 and its description box from 149 to 299, inside the minimum width of 310.
void TeditOptions::AddExtensionRow()
{
    // Read before the new label is stored, so it is the index of the row being added, and the
    // object names carry the same number.
    const int n = static_cast<int>(rowLabels.size());
    auto* label = new QLabel(QStringLiteral("xxxx."), ScrollBox1);
    // Wide enough for its dot in the dialog's font.
    label->setGeometry(7, 6 + n * 18, std::max(28, label->fontMetrics().horizontalAdvance(label->text()) + 2), 18);
    rowLabels.push_back(label);
    auto* ext = new QLineEdit(ScrollBox1);
    ext->setObjectName(QStringLiteral("extEdit%1").arg(n));
    ext->setGeometry(label->x() + label->width() + 4, label->y(), 100, 18);
    RefuseChars(ext, kExtensionBoxRefused);
    extEdits.push_back(ext);
    auto* desc = new QLineEdit(ScrollBox1);
    desc->setObjectName(QStringLiteral("descEdit%1").arg(n));
    desc->setGeometry(ext->x() + ext->width() + 10, ext->y(), 150, 18);
    RefuseChars(desc, kDescriptionBoxRefused);
    descEdits.push_back(desc);
    // Made while the dialog is being shown: a child added to a shown parent
    // stays hidden until it is shown itself.
    for (QWidget* w : std::initializer_list<QWidget*>{label, ext, desc})
        w->show();
}

// Keeps the caption and the box in step: enabled while the Tab key inserts a tab character,
// disabled while it inserts spaces.
void TeditOptions::EnableTabColumns(bool enable)
{
    lblTabCols->setEnabled(enable);
    dropdownTabCols->setEnabled(enable);
}

// ------------------------------------------------------------------ sub-dialogs and resets

void TeditOptions::cmdSaveOptionsSetupClick()
{
    // The dialog reads the sections when it is built and then changes only its own list, so
    // leaving without Accepted needs nothing undone.
    TSetEBO dialog(host_.regData(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    EboOptionSets& ebo = host_.regData().Ebo();
    std::vector<std::string> active;
    for (const TSetEBO::Entry& e : dialog.Entries()) {
        // A removed entry comes back unchecked with enabled false, so it reaches the last branch
        // and its section is erased. An unchecked but enabled one keeps its stored settings and is
        // marked inactive. Example: nc checked, txt unchecked and dat removed give an active list
        // of nc alone, Inactive true for txt and an erased section for dat.
        if (e.checked) {
            active.push_back(e.text);
            ebo.Ini().WriteBool(e.text, "Inactive", false);
        } else if (e.enabled) {
            ebo.Ini().WriteBool(e.text, "Inactive", true);
        } else {
            ebo.Ini().EraseSection(e.text);
        }
    }
    // The sections and the active list are both settled before the host is told. FormShow and the
    // update of the editors come last, so they run against the new sets.
    ebo.SetActiveList(active);
    host_.OptionSetsChanged();
    FormShow();
    host_.ApplyEditorSettingsToAll();
}

void TeditOptions::cmdRelatedFilesClick()
{
    // The first argument is the form TSetRelated works with, the second its Qt parent. The result
    // is not read, so nothing further happens here after OK or Cancel.
    TSetRelated dialog(*this, this);
    dialog.exec();
}
