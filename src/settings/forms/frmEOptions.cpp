#include "settings/forms/frmEOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "editor/DocumentSchemes.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/qt/ColorBox.h"
#include "platform/qt/QtText.h"
#include "settings/EditorOptionsText.h"
#include "settings/RegData.h"
#include "settings/SchemeBuilder.h"
#include "settings/SendToEntry.h"
#include "settings/forms/EditorOptionsHost.h"
#include "settings/forms/frmSendToAdd.h"
#include "settings/forms/frmSetEBO.h"
#include "settings/forms/frmSetRelated.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"
#include "platform/qt/WindowPlacement.h"

TeditOptions* TeditOptions::editOptions = nullptr;

namespace {

QString U(const std::string& s) { return platform::fromUtf8(s); }
std::string U(const QString& s) { return platform::toUtf8(s); }

const char* const kSampleGCode[] = {"O00120", "(PN P11050-A)", "N1 G0 G90 G40 G80 G17", "N2 T1 M6 (0.25 DIA EM)",
                                    "N3 M3 S5000", "N4 G54 X12.13 Y0.", "N5 G43 Z0.1 H1 M8", "N6 G1 Z-1. F11.",
                                    "N7 X12.125", "N8 Y-2.8416 F23.", "N9 G2 X10.8046 Y-3.9495 R1.125",
                                    "N10 G1 X2.7208 Y-2.5241", "N11 Z2. M9", "N12 M1"};
const char* const kSampleApt[] = {
    "PARTNO 00120", "LOADTL/ 1 , OSETNO, 1", "SPINDL/ 5000 $$  CLW", "ORIGIN/ FIXTURE, 54", "REMARK CONTOUR",
    "GOTO/  12.1300, 0.0000, 0.1000", "COOLNT/ ON", "FEDRAT/ 11.0000", "GOTO/  12.1300, 0.0000, -1.0000",
    "GOTO/  12.1250, 0.0000, -1.0000", "FEDRAT/ 23.0000", "GOTO/  12.1250, -2.8416, -1.0000",
    "CIRCLE/  11.0000, -2.8416, -1.0000, 0.0000, 0.0000, -1.0000, 1.1250", "GOTO/  10.8046, -3.9495, -1.0000",
    "GOTO/  2.7208, -2.5241, -1.0000", "CIRCLE/  2.5688, -3.3858, -1.0000, 0.0000, 0.0000, 1.0000, 0.8750",
    "GOTO/  2.0400, -2.6887, -1.0000", "CIRCLE/  0.0000, 0.0000, -1.0000, 0.0000, 0.0000, -1.0000, 3.3750",
    "GOTO/  2.0400, 2.6887, -1.0000", "CIRCLE/  2.5688, 3.3858, -1.0000, 0.0000, 0.0000, 1.0000, 0.8750",
    "GOTO/  2.7208, 2.5241, -1.0000", "GOTO/  10.8046, 3.9495, -1.0000",
    "CIRCLE/  11.0000, 2.8416, -1.0000, 0.0000, 0.0000, -1.0000, 1.1250", "GOTO/  12.1250, 2.8416, -1.0000",
    "GOTO/  12.1250, 0.0000, -1.0000", "FEDRAT/ 11.0000", "GOTO/  12.1300, 0.0000, -1.0000", "RAPID",
    "GOTO/  12.1300, 0.0000, 0.1000", "END"};
const char* const kSampleConversational[] = {
    "  BEGIN PGM 00120 INCH", "10 ; PROFILE", "20 TOOL CALL 1 Z S5000 ; 0.25 DIA", "30 TOOL DEF 2",
    "40 CYCL DEF 7.0 DATUM SHIFT", "50 CYCL DEF 7.1 #8", "60 L X+12.13 Y+0 F MAX", "70 L Z+0.1 F MAX M13",
    "80 L Z-1. F110", "90 L X+12.125", "100 L Y-2.8416 F230", "110 CR X+10.8046 Y-3.9495 R1.125 DR-",
    "120 L X+2.7208 Y-2.5241", "130 CR X+2.04 Y-2.6887 R0.875 DR+", "140 CR Y+2.6887 R-3.375 DR-",
    "150 CR X+2.7208 Y+2.5241 R0.875 DR+", "160 L X+10.8046 Y+3.9495", "170 CR X+12.125 Y+2.8416 R1.125 DR-",
    "180 L Y+0", "190 L X+12.13 F110", "200 L Z+0.1 R0 F MAX", "210 STOP M2", "  END PGM 00120 INCH"};
const char* const kSampleText[] = {"Tap (mm)    Drill (mm)", "1 x .25      .75", "1.1 x .25    .85",
                                   "1.2 x .25    .95",       "1.4 x .3    1.1", "1.6 x .35    .25",
                                   "1.7 x .35   1.3",        "1.8 x .35   1.45", "2 x .4      1.6",
                                   "2.2 x .45   1.75",       "2.5 x .45   2.05", "3 x .5      2.5"};

template <size_t N>
std::string Lines(const char* const (&lines)[N], bool endAfterLast)
{
    std::string text;
    for (size_t i = 0; i < N; ++i) {
        text += lines[i];
        if (i + 1 < N || endAfterLast)
            text += "\r\n";
    }
    return text;
}

const char* const kTabCols[] = {"1", "2", "4", "6", "8", "10", "12", "14", "16"};
const char* const kFontSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26"};

// Keeps the refused characters out of a box, typed or pasted.
void RefuseChars(QLineEdit* edit, std::string_view refused, bool upper = false)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, refused, upper](const QString& text) {
        QString kept;
        for (QChar c : text)
            if (c.unicode() > 0xFF || refused.find(static_cast<char>(c.unicode())) == std::string_view::npos)
                kept += upper ? c.toUpper() : c;
        if (kept != text) {
            const int cursor = edit->cursorPosition() - static_cast<int>(text.size() - kept.size());
            edit->setText(kept);
            edit->setCursorPosition(std::max(0, cursor));
        }
    });
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* Label(QWidget* parent, const char* name, const char* caption)
{
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLineEdit* Edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setContextMenuPolicy(Qt::NoContextMenu);
    return e;
}

QGroupBox* Group(QWidget* parent, const char* name, const char* caption)
{
    auto* g = new QGroupBox(QString::fromUtf8(caption), parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

void SetCaption(QObject* target, QTabWidget* tabs, const QString& text, bool hint)
{
    if (hint) {
        if (auto* w = qobject_cast<QWidget*>(target))
            w->setToolTip(text);
        return;
    }
    if (auto* l = qobject_cast<QLabel*>(target))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(target))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(target))
        g->setTitle(text);
    else if (auto* w = qobject_cast<QWidget*>(target)) {
        const int page = tabs ? tabs->indexOf(w) : -1;
        if (page >= 0)
            tabs->setTabText(page, text);
        else
            w->setWindowTitle(text);
    }
}

struct Category {
    const char* name;
    int mask;
};

std::vector<Category> Categories()
{
    static const std::vector<Category> list = [] {
        std::vector<Category> c = {{"Comment", 13}, {"Tool Change", 13}, {"Sequence No.", 9}};
        static std::vector<std::string> letters;
        letters.clear();
        for (char l = 'A'; l <= 'Z'; ++l)
            if (l != 'N')
                letters.push_back(std::string(1, l) + "nnn");
        const std::string nine = "ABCFLMRUVWXYZ";
        for (const std::string& l : letters)
            c.push_back({l.c_str(), nine.find(l[0]) != std::string::npos ? 9 : 1});
        c.push_back({"Variable", 1});
        c.push_back({"Keyword", 1});
        return c;
    }();
    return list;
}

} // namespace

// ------------------------------------------------------------------ construction

TeditOptions::TeditOptions(EditorOptionsHost& host, QWidget* parent) : QDialog(parent), host_(host)
{
    setObjectName(QStringLiteral("editOptions"));
    setWindowTitle(QStringLiteral("Editor Options"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    langTargets_.emplace_back(this, 105);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    BuildFilesPage();
    BuildAppearancePage();
    BuildCncPage();
    BuildSendToPage();
    BuildMiscPage();
    PageControl1->setCurrentIndex(0);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = Button(this, "cmdOK", "OK");
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = Button(this, "cmdCancel", "Cancel");
    langTargets_.emplace_back(cmdOK, 306);
    langTargets_.emplace_back(cmdCancel, 326);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &TeditOptions::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (LangLoaded())
        Translate();
    if (host_.viewMode()) {
        cmdRelatedFiles->hide();
        cmdSaveOptionsSetup->hide();
    }
    const auto cats = Categories();
    for (size_t i = 0; i < cats.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromUtf8(cats[i].name), lboxCats);
        item->setData(Qt::UserRole, cats[i].mask);
        if (LangLoaded() && HasLangText(1250 + static_cast<int>(i)))
            item->setText(U(GetLangText(1250 + static_cast<int>(i))));
    }
    lboxCats->setCurrentRow(0);
    editOptions = this;
}

TeditOptions::~TeditOptions()
{
    if (editOptions == this)
        editOptions = nullptr;
}

std::string TeditOptions::Text(int number, const char* english) const
{
    return LangTextOr(number, english);
}

void TeditOptions::Translate()
{
    for (const auto& [target, number] : langTargets_) {
        const int n = number < 0 ? -number : number;
        if (HasLangText(n))
            SetCaption(target, PageControl1, U(GetLangText(n)), number < 0);
    }
}

QWidget* TeditOptions::AddPage(const char* name, const char* caption, int textNo)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    PageControl1->addTab(page, QString::fromUtf8(caption));
    langTargets_.emplace_back(page, textNo);
    return page;
}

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
    headings->addSpacing(39);
    headings->addWidget(lblHdgExt);
    headings->addWidget(lblHdgDesc);
    headings->addStretch();
    fe->addLayout(headings);
    auto* scroll = new QScrollArea(gbFileExt);
    scroll->setContextMenuPolicy(Qt::NoContextMenu);
    ScrollBox1 = new QWidget;
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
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
    connect(optInsertTabs, &QRadioButton::toggled, this, [this](bool) { EnableTabColumns(optInsertTabs->isChecked()); });
    connect(optHideLineNumbers, &QCheckBox::toggled, this, [this](bool hide) {
        textTestView->SetGutterBarVisible(EditView::LineNumberBar, !hide);
    });
    connect(optAllowDragDrop, &QCheckBox::toggled, this, [this](bool on) { textTestView->SetDragDropEditing(on); });
    connect(optShowTabChar, &QCheckBox::toggled, this,
            [this](bool on) { textTestView->SetSpecialChars(on ? EditView::ShowTabs : 0); });
}

void TeditOptions::BuildAppearancePage()
{
    TabSheet2 = AddPage("TabSheet2", "Appearance", 375);
    auto* page = new QGridLayout(TabSheet2);

    auto* lblNote1 = Label(TabSheet2, "lblNote1", "Changes affect all file formats. Sample at left is in current format.");
    lblNote1->setWordWrap(true);
    langTargets_.emplace_back(lblNote1, 1281);
    textTestDoc = new EditDocument(this);
    InstallDocumentSchemes(*textTestDoc);
    textTestView = new EditView(TabSheet2);
    textTestView->setObjectName(QStringLiteral("textTestView"));
    textTestView->SetDocument(textTestDoc);
    textTestView->SetTabWidth(2);
    // Tab marks as the editor shows them (the option below); line ends unmarked, as in the editor.
    textTestView->SetSpecialChars(0);
    textTestView->setMinimumSize(280, 300);
    page->addWidget(textTestView, 0, 0, 3, 1);
    page->addWidget(lblNote1, 3, 0);

    auto* colours = Group(TabSheet2, "groupBox2", "Colors");
    langTargets_.emplace_back(colours, 366);
    auto* c = new QGridLayout(colours);
    colBG = new platform::ColorBox(colours, "colBG");
    colFG = new platform::ColorBox(colours, "colFG");
    colGutterBG = new platform::ColorBox(colours, "colGutterBG");
    colCurrentLineBG = Button(colours, "colCurrentLineBG", "");
    colBGRO = Button(colours, "colBGRO", "");
    cmdDefaults = Button(colours, "cmdDefaults", "Restore Default Colors");
    langTargets_.emplace_back(cmdDefaults, 323);
    const std::pair<const char*, int> labels[] = {{"Normal Background:", 271},
                                                  {"Normal Text:", 272},
                                                  {"Information Column Background:", 1188},
                                                  {"Current Line Background:", 263},
                                                  {"Read-only Background:", 855}};
    const char* labelNames[] = {"lblBG", "lblFG", "lblGutterBG", "lblSelectedLineBG", "lblBGRO"};
    QWidget* boxes[] = {colBG, colFG, colGutterBG, colCurrentLineBG, colBGRO};
    for (int i = 0; i < 5; ++i) {
        auto* l = Label(colours, labelNames[i], labels[i].first);
        langTargets_.emplace_back(l, labels[i].second);
        c->addWidget(l, i, 0);
        c->addWidget(boxes[i], i, 1);
    }
    c->addWidget(cmdDefaults, 5, 0, 1, 2);
    page->addWidget(colours, 0, 1);
    connect(colBG, &platform::ColorBox::colorChosen, this, [this](uint32_t col) {
        sampleBackground = col;
        textTestView->SetBackgroundColor(col);
    });
    connect(colFG, &platform::ColorBox::colorChosen, this, [this](uint32_t col) {
        textColor = col;
        textTestView->SetTextColor(col);
    });
    connect(colGutterBG, &platform::ColorBox::colorChosen, this, [this](uint32_t col) {
        sampleGutter = col;
        for (auto bar : {EditView::BookmarkBar, EditView::LineNumberBar, EditView::CustomBar})
            textTestView->SetGutterBackground(bar, col);
    });
    connect(colCurrentLineBG, &QPushButton::clicked, this, &TeditOptions::colCurrentLineBGClick);
    connect(colBGRO, &QPushButton::clicked, this, &TeditOptions::colBGROClick);
    connect(cmdDefaults, &QPushButton::clicked, this, &TeditOptions::cmdDefaultsClick);

    auto* chars = Group(TabSheet2, "groupBox3", "Characters");
    langTargets_.emplace_back(chars, 1182);
    auto* ch = new QGridLayout(chars);
    cBoxFontName = new QComboBox(chars);
    cBoxFontName->setObjectName(QStringLiteral("cBoxFontName"));
    cBoxFontName->setMaxVisibleItems(12);
    cBoxFontSize = new QComboBox(chars);
    cBoxFontSize->setObjectName(QStringLiteral("cBoxFontSize"));
    for (const char* s : kFontSizes)
        cBoxFontSize->addItem(QString::fromLatin1(s));
    cBoxItalics = Check(chars, "cBoxItalics", "Italics");
    QFont italic = cBoxItalics->font();
    italic.setItalic(true);
    cBoxItalics->setFont(italic);
    cBoxBold = Check(chars, "cBoxBold", "Bold");
    QFont bold = cBoxBold->font();
    bold.setBold(true);
    cBoxBold->setFont(bold);
    cBoxFixedFontsOnly = Check(chars, "cBoxFixedFontsOnly", "Show Fonts With Fixed-width Characters Only");
    cmdFontDefault = Button(chars, "cmdFontDefault", "Restore Default Font");
    langTargets_.emplace_back(cBoxItalics, 1183);
    langTargets_.emplace_back(cBoxBold, 1184);
    langTargets_.emplace_back(cBoxFixedFontsOnly, 1186);
    langTargets_.emplace_back(cmdFontDefault, 325);
    ch->addWidget(cBoxFontName, 0, 0, 1, 2);
    ch->addWidget(cBoxFontSize, 0, 2);
    ch->addWidget(cBoxBold, 1, 0);
    ch->addWidget(cBoxItalics, 1, 1);
    ch->addWidget(cBoxFixedFontsOnly, 2, 0, 1, 3);
    ch->addWidget(cmdFontDefault, 3, 0, 1, 3);
    page->addWidget(chars, 1, 1);
    connect(cBoxFontName, &QComboBox::activated, this, [this](int) { ApplySampleFont(); });
    connect(cBoxFontSize, &QComboBox::activated, this, [this](int) { ApplySampleFont(); });
    connect(cBoxBold, &QCheckBox::toggled, this, [this](bool) { ApplySampleFont(); });
    connect(cBoxItalics, &QCheckBox::toggled, this, [this](bool) { ApplySampleFont(); });
    connect(cBoxFixedFontsOnly, &QCheckBox::clicked, this, &TeditOptions::cBoxFixedFontsOnlyClick);
    connect(cmdFontDefault, &QPushButton::clicked, this, &TeditOptions::cmdFontDefaultClick);

    auto* high = Group(TabSheet2, "GroupBox4", "Highlighting");
    langTargets_.emplace_back(high, 1192);
    auto* h = new QGridLayout(high);
    auto* lblCats = Label(high, "lblCats", "Categories:");
    lboxCats = new QListWidget(high);
    lboxCats->setObjectName(QStringLiteral("lboxCats"));
    auto* lblHighFG = Label(high, "lblHighFG", "Highlighted Text:");
    colCatFG = new platform::ColorBox(high, "colCatFG");
    auto* lblHighBG = Label(high, "lblHighBG", "Highlighted Background:");
    colCatBG = new platform::ColorBox(high, "colCatBG");
    cBoxCatItalics = Check(high, "cBoxCatItalics", "Italics");
    cBoxCatBold = Check(high, "cBoxCatBold", "Bold");
    cmdLabelSetCatDefault = Button(high, "cmdLabelSetCatDefault", "Click here to remove highlighting for this category");
    cmdLabelSetCatDefault->setFlat(true);
    QFont link = cmdLabelSetCatDefault->font();
    link.setUnderline(true);
    cmdLabelSetCatDefault->setFont(link);
    cmdDefaultHighlight = Button(high, "cmdDefaultHighlight", "Restore Default Highlighting");
    optShowToolIcon = Check(high, "optShowToolIcon", "Show tool change icon at left of block");
    langTargets_.emplace_back(lblCats, 1189);
    langTargets_.emplace_back(lblHighFG, 1190);
    langTargets_.emplace_back(lblHighBG, 1191);
    langTargets_.emplace_back(cBoxCatItalics, 1183);
    langTargets_.emplace_back(cBoxCatBold, 1184);
    langTargets_.emplace_back(cmdLabelSetCatDefault, 1193);
    langTargets_.emplace_back(cmdDefaultHighlight, 323);
    langTargets_.emplace_back(optShowToolIcon, 854);
    h->addWidget(lblCats, 0, 0);
    h->addWidget(lboxCats, 1, 0, 6, 1);
    h->addWidget(lblHighFG, 1, 1);
    h->addWidget(colCatFG, 1, 2);
    h->addWidget(lblHighBG, 2, 1);
    h->addWidget(colCatBG, 2, 2);
    h->addWidget(cBoxCatItalics, 3, 1);
    h->addWidget(cBoxCatBold, 3, 2);
    h->addWidget(cmdLabelSetCatDefault, 4, 1, 1, 2);
    h->addWidget(cmdDefaultHighlight, 5, 1, 1, 2);
    h->addWidget(optShowToolIcon, 6, 1, 1, 2);
    page->addWidget(high, 2, 1, 2, 1);
    connect(lboxCats, &QListWidget::currentRowChanged, this, [this](int) { lboxCatsClick(); });
    connect(colCatFG, &platform::ColorBox::colorChosen, this, [this](uint32_t col) {
        const int n = lboxCats->currentRow();
        if (n < 0 || n > 29)
            return;
        syntaxColours[n].textColor = static_cast<int32_t>(col);
        RefreshSample();
    });
    connect(colCatBG, &platform::ColorBox::colorChosen, this, [this](uint32_t col) {
        const int n = lboxCats->currentRow();
        if (n < 0 || n > 29)
            return;
        syntaxColours[n].backgroundColor = static_cast<int32_t>(col);
        RefreshSample();
    });
    auto styleBit = [this](QCheckBox* box, int bit) {
        const int n = lboxCats->currentRow();
        if (loading_ || n < 0 || n > 29)
            return;
        int32_t& style = syntaxColours[n].fontStyle;
        style = box->isChecked() ? (style | bit) : (style & ~bit);
        RefreshSample();
    };
    connect(cBoxCatItalics, &QCheckBox::clicked, this, [this, styleBit] { styleBit(cBoxCatItalics, 2); });
    connect(cBoxCatBold, &QCheckBox::clicked, this, [this, styleBit] { styleBit(cBoxCatBold, 1); });
    connect(optShowToolIcon, &QCheckBox::clicked, this, [this, styleBit] { styleBit(cBoxCatBold, 1); });
    connect(cmdLabelSetCatDefault, &QPushButton::clicked, this, &TeditOptions::cmdLabelSetCatDefaultClick);
    connect(cmdDefaultHighlight, &QPushButton::clicked, this, &TeditOptions::cmdDefaultHighlightClick);
}

void TeditOptions::BuildCncPage()
{
    TabSheet3 = AddPage("TabSheet3", "CNC Program Properties", 376);
    auto* page = new QVBoxLayout(TabSheet3);
    auto* gcode = Group(TabSheet3, "panelGCode", "G Code Files");
    langTargets_.emplace_back(gcode, 1185);
    auto* g = new QHBoxLayout(gcode);

    auto* feeds = Group(gcode, "panelCNCPP2", "Feeds and Speeds");
    langTargets_.emplace_back(feeds, 141);
    auto* fs = new QGridLayout(feeds);
    const struct {
        QLineEdit** edit;
        const char* name;
        const char* label;
        const char* labelName;
        int number;
    } words[] = {{&txtToolChg, "txtToolChg", "Word for Tool Change: ", "CNCPPLabel1", 144},
                 {&txtSpeedChg, "txtSpeedChg", "Word for Speed Change: ", "CNCPPLabel2", 145},
                 {&txtFeedChg, "txtFeedChg", "Word for Feedrate Change: ", "CNCPPLabel3", 146}};
    int row = 0;
    for (const auto& w : words) {
        auto* l = Label(feeds, w.labelName, w.label);
        langTargets_.emplace_back(l, w.number);
        *w.edit = Edit(feeds, w.name);
        (*w.edit)->setMaxLength(4);
        RefuseChars(*w.edit, kChangeWordRefused, true);
        fs->addWidget(l, row, 0);
        fs->addWidget(*w.edit, row++, 1);
    }
    g->addWidget(feeds);

    auto* comments = Group(gcode, "panelCNCPP1", "Method of Starting Comments");
    langTargets_.emplace_back(comments, 140);
    auto* cm = new QVBoxLayout(comments);
    auto* lblCommentStarters = Label(comments, "lblCommentStarters", "Characters that start comments:");
    langTargets_.emplace_back(lblCommentStarters, 142);
    txtCommentStarters = Edit(comments, "txtCommentStarters");
    RefuseChars(txtCommentStarters, kCommentStartersRefused);
    ckTabComments = Check(comments, "ckTabComments", "TAB can start comment:");
    langTargets_.emplace_back(ckTabComments, 143);
    cm->addWidget(lblCommentStarters);
    cm->addWidget(txtCommentStarters);
    cm->addWidget(ckTabComments);
    g->addWidget(comments);
    page->addWidget(gcode);

    auto* macros = Group(TabSheet3, "panelCNCPP3", "Macros and Sub Programs");
    langTargets_.emplace_back(macros, 1596);
    auto* m = new QGridLayout(macros);
    auto* lblMacroDir = Label(macros, "lblMacroDir", "Default Folder (Sub Programs)");
    langTargets_.emplace_back(lblMacroDir, 1594);
    txtMacroDir = Edit(macros, "txtMacroDir");
    cmdBrowseMacroDir = Button(macros, "cmdBrowseMacroDir", "...");
    cbNWordIsSub = Check(macros, "cbNWordIsSub", "M98 Pnnnn jumps to seqno (N-word)");
    cbHonorM98H = Check(macros, "cbHonorM98H", "Allow M98 Hnnnn jump to seqno (N-word)");
    cbShowMacroDir = Check(macros, "cbShowMacroDir", "Show Folder on Open and Save dialogs");
    langTargets_.emplace_back(cbNWordIsSub, 847);
    langTargets_.emplace_back(cbHonorM98H, 851);
    langTargets_.emplace_back(cbShowMacroDir, 1595);
    m->addWidget(lblMacroDir, 0, 0, 1, 2);
    m->addWidget(txtMacroDir, 1, 0);
    m->addWidget(cmdBrowseMacroDir, 1, 1);
    m->addWidget(cbShowMacroDir, 2, 0, 1, 2);
    m->addWidget(cbNWordIsSub, 3, 0, 1, 2);
    m->addWidget(cbHonorM98H, 4, 0, 1, 2);
    page->addWidget(macros);
    connect(cmdBrowseMacroDir, &QPushButton::clicked, this, [this] { cmdBrowseClick(txtMacroDir); });
    cmdCNCPropDefaults = Button(TabSheet3, "cmdCNCPropDefaults", "Restore Default Values");
    langTargets_.emplace_back(cmdCNCPropDefaults, 323);
    page->addWidget(cmdCNCPropDefaults, 0, Qt::AlignLeft);
    page->addStretch();
    connect(cmdCNCPropDefaults, &QPushButton::clicked, this, &TeditOptions::cmdCNCPropDefaultsClick);
}

void TeditOptions::BuildSendToPage()
{
    TabSheet4 = AddPage("TabSheet4", "Send To", 369);
    auto* page = new QVBoxLayout(TabSheet4);
    auto* panel = Group(TabSheet4, "panelLocalMenu", "");
    auto* p = new QGridLayout(panel);
    cbLocalMenuItem = Check(panel, "cbLocalMenuItem", "Enable 'Send To' capability on File menu");
    QFont bold = cbLocalMenuItem->font();
    bold.setBold(true);
    cbLocalMenuItem->setFont(bold);
    auto* lblMenuText = Label(panel, "lblMenuText", "Menu item text desired (e.g. Run Notepad):");
    listSendTo = new QListWidget(panel);
    listSendTo->setObjectName(QStringLiteral("listSendTo"));
    cmdSendToAdd = Button(panel, "cmdSendToAdd", "Add Item");
    cmdSendToDelete = Button(panel, "cmdSendToDelete", "Remove Item");
    cmdSendUp = new QToolButton(panel);
    cmdSendUp->setObjectName(QStringLiteral("cmdSendUp"));
    cmdSendUp->setArrowType(Qt::UpArrow);
    cmdSendDown = new QToolButton(panel);
    cmdSendDown->setObjectName(QStringLiteral("cmdSendDown"));
    cmdSendDown->setArrowType(Qt::DownArrow);
    auto* lblCmdLine = Label(panel, "lblCmdLine",
                             "Command to be executed (e.g. /usr/bin/gedit &fn ) The &fn will be "
                             "replaced by the current file name when executed:");
    lblCmdLine->setWordWrap(true);
    lblCmdLine->setTextFormat(Qt::PlainText);
    txtcmdline = Edit(panel, "txtcmdline");
    butSendToBrowse = Button(panel, "butSendToBrowse", "...");
    auto* lblToolTip = Label(panel, "lblToolTip", "Tool tip (e.g. Send to notepad):");
    txtToolTip = Edit(panel, "txtToolTip");
    opt1Instance = Check(panel, "opt1Instance", "Do not start multiple copies");
    langTargets_.emplace_back(cbLocalMenuItem, 284);
    langTargets_.emplace_back(lblMenuText, 285);
    langTargets_.emplace_back(lblCmdLine, 286);
    langTargets_.emplace_back(lblToolTip, 287);
    langTargets_.emplace_back(opt1Instance, 288);
    langTargets_.emplace_back(cmdSendToAdd, 371);
    langTargets_.emplace_back(cmdSendToDelete, 372);
    p->addWidget(cbLocalMenuItem, 0, 0, 1, 3);
    p->addWidget(lblMenuText, 1, 0, 1, 3);
    p->addWidget(listSendTo, 2, 0, 4, 1);
    p->addWidget(cmdSendToAdd, 2, 1);
    p->addWidget(cmdSendToDelete, 3, 1);
    p->addWidget(cmdSendUp, 4, 1);
    p->addWidget(cmdSendDown, 5, 1);
    p->addWidget(lblCmdLine, 6, 0, 1, 3);
    p->addWidget(txtcmdline, 7, 0, 1, 2);
    p->addWidget(butSendToBrowse, 7, 2);
    p->addWidget(lblToolTip, 8, 0, 1, 3);
    p->addWidget(txtToolTip, 9, 0, 1, 3);
    p->addWidget(opt1Instance, 10, 0, 1, 3);
    page->addWidget(panel);
    page->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{txtcmdline, butSendToBrowse, txtToolTip, opt1Instance})
        w->setEnabled(false);
    connect(listSendTo, &QListWidget::currentRowChanged, this, [this](int) { listSendToClick(); });
    connect(cmdSendToAdd, &QPushButton::clicked, this, &TeditOptions::cmdSendToAddClick);
    connect(cmdSendToDelete, &QPushButton::clicked, this, &TeditOptions::cmdSendToDeleteClick);
    connect(cmdSendUp, &QToolButton::clicked, this, &TeditOptions::cmdSendUpClick);
    connect(cmdSendDown, &QToolButton::clicked, this, &TeditOptions::cmdSendDownClick);
    connect(butSendToBrowse, &QPushButton::clicked, this, &TeditOptions::butSendToBrowseClick);
    auto edited = [this](std::vector<std::string>& list, const QString& text) {
        QListWidgetItem* item = listSendTo->currentItem();
        if (!item)
            return;
        const size_t i = item->data(Qt::UserRole).toUInt();
        if (i < list.size())
            list[i] = U(text);
    };
    connect(txtcmdline, &QLineEdit::textEdited, this, [this, edited](const QString& t) { edited(sendToCommands, t); });
    connect(txtToolTip, &QLineEdit::textEdited, this, [this, edited](const QString& t) { edited(sendToHints, t); });
    connect(opt1Instance, &QCheckBox::toggled, this, [this](bool on) {
        QListWidgetItem* item = listSendTo->currentItem();
        if (loading_ || !item)
            return;
        const size_t i = item->data(Qt::UserRole).toUInt();
        if (i < sendToFlags.size())
            sendToFlags[i] = on ? "T" : "";
    });
}

void TeditOptions::BuildMiscPage()
{
    TabSheet5 = AddPage("TabSheet5", "Miscellaneous", 368);
    auto* page = new QGridLayout(TabSheet5);

    auto* warnings = Group(TabSheet5, "panelDialogOptions", "Show Warnings and Information?");
    langTargets_.emplace_back(warnings, 631);
    auto* w = new QVBoxLayout(warnings);
    optWngNullRead = Check(warnings, "optWngNullRead", "Notify when file containing nulls is read");
    optWngNullWrite = Check(warnings, "optWngNullWrite", "Notify when file containing nulls is saved");
    optWngActionNotSaved = Check(warnings, "optWngActionNotSaved",
                                 "Warn if file should be saved before editor makes file-wide changes");
    optWngActionStats = Check(warnings, "optWngActionStats", "Show statistics and comments after file-wide changes");
    langTargets_.emplace_back(optWngNullRead, 627);
    langTargets_.emplace_back(optWngNullWrite, 628);
    langTargets_.emplace_back(optWngActionNotSaved, 629);
    langTargets_.emplace_back(optWngActionStats, 630);
    for (QWidget* c : std::initializer_list<QWidget*>{optWngNullRead, optWngNullWrite, optWngActionNotSaved, optWngActionStats})
        w->addWidget(c);
    page->addWidget(warnings, 0, 0);

    panelResets = Group(TabSheet5, "panelResets", "Reset to Defaults");
    langTargets_.emplace_back(panelResets, 323);
    auto* r = new QGridLayout(panelResets);
    cmdResetOptions = Button(panelResets, "cmdResetOptions", "\u21ba");
    lblResetOptions = Label(panelResets, "lblResetOptions", "Restore most editor options to their \"as installed\" settings");
    cmdResetReferences = Button(panelResets, "cmdResetReferences", "\u21ba");
    lblResetReferences = Label(panelResets, "lblResetReferences", "Restore the original CNC reference file");
    langTargets_.emplace_back(lblResetOptions, 1378);
    langTargets_.emplace_back(lblResetReferences, 1379);
    r->addWidget(cmdResetOptions, 0, 0);
    r->addWidget(lblResetOptions, 0, 1);
    r->addWidget(cmdResetReferences, 1, 0);
    r->addWidget(lblResetReferences, 1, 1);
    page->addWidget(panelResets, 1, 0);
    connect(cmdResetOptions, &QPushButton::clicked, this, &TeditOptions::cmdResetOptionsClick);
    connect(cmdResetReferences, &QPushButton::clicked, this, &TeditOptions::cmdResetReferencesClick);

    auto* editor = Group(TabSheet5, "panelEditor", "Editor");
    auto* e = new QVBoxLayout(editor);
    optSingleInstance = Check(editor, "optSingleInstance", "Do not run multiple editor copies");
    langTargets_.emplace_back(optSingleInstance, 1181);
    e->addWidget(optSingleInstance);
    page->addWidget(editor, 0, 1);

    panelToolBar = Group(TabSheet5, "panelToolBar", "Tool Bars");
    langTargets_.emplace_back(panelToolBar, 276);
    langTargets_.emplace_back(panelToolBar, 1377);
    auto* t = new QVBoxLayout(panelToolBar);
    optTBSmall = new QRadioButton(QStringLiteral("Small"), panelToolBar);
    optTBSmall->setObjectName(QStringLiteral("optTBSmall"));
    optTBSmall->setChecked(true);
    optTBLarge = new QRadioButton(QStringLiteral("Large"), panelToolBar);
    optTBLarge->setObjectName(QStringLiteral("optTBLarge"));
    optTBNone = new QRadioButton(QStringLiteral("None"), panelToolBar);
    optTBNone->setObjectName(QStringLiteral("optTBNone"));
    optAllowToolbarUpdate = Check(panelToolBar, "optAllowToolbarUpdate", "Allow toolbar customizing and docking");
    optShowAuxToolbar = Check(panelToolBar, "optShowAuxToolbar", "Show auxiliary toolbar");
    optWTabs = Check(panelToolBar, "optWTabs", "Show file names in tabs");
    langTargets_.emplace_back(optTBSmall, 278);
    langTargets_.emplace_back(optTBLarge, 279);
    langTargets_.emplace_back(optTBNone, 280);
    langTargets_.emplace_back(optAllowToolbarUpdate, 339);
    langTargets_.emplace_back(optShowAuxToolbar, 949);
    langTargets_.emplace_back(optWTabs, 853);
    for (QWidget* c : std::initializer_list<QWidget*>{optTBSmall, optTBLarge, optTBNone, optAllowToolbarUpdate,
                                                       optShowAuxToolbar, optWTabs})
        t->addWidget(c);
    page->addWidget(panelToolBar, 1, 1);
    page->setRowStretch(2, 1);
    connect(optTBNone, &QRadioButton::toggled, this, [this](bool none) { optShowAuxToolbar->setEnabled(!none); });
}

void TeditOptions::AddExtensionRow()
{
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

// ------------------------------------------------------------------ loading

void TeditOptions::showEvent(QShowEvent* e)
{
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    QDialog::showEvent(e);
}

void TeditOptions::FormShow()
{
    loading_ = true;
    RegData& reg = host_.regData();
    const SettingsWindow* w = host_.window();
    const auto pos = host_.dialogPos();
    if (pos[0] != RegData::kNotPlaced)
        platform::placeWindow(*this, QPoint(pos[0], pos[1]));

    txtStartDir->setText(U(reg.GetStartDir()));
    txtDefaultSaveDir->setText(U(reg.GetDefaultSaveDir()));
    txtMacroDir->setText(U(reg.GetMacroDir()));

    if (rowLabels.empty())
        for (int i = 0; i < kExtensionRows; ++i)
            AddExtensionRow();
    const auto rows = FilterToExtensionRows(reg.GetFilter());
    for (int i = 0; i < kExtensionRows; ++i) {
        const bool has = i < static_cast<int>(rows.size());
        extEdits[i]->setText(has ? U(rows[i].extensions) : QString());
        descEdits[i]->setText(has ? U(rows[i].description) : QString());
    }
    optUseEBO->setChecked(reg.Ebo().On());

    const int style = reg.GetFontStyle(w);
    sampleFontName = U(reg.GetFontName(w));
    sampleFontSize = reg.GetFontSize(w);
    sampleBold = style == 1 || style == 3;
    sampleItalic = style == 2 || style == 3;
    textTestView->SetEditorFont(sampleFontName, sampleFontSize, sampleBold, sampleItalic);
    ShowSample();

    sampleBackground = static_cast<uint32_t>(reg.GetColorB(w));
    textColor = static_cast<uint32_t>(reg.GetColorT(w));
    currentLineColor = static_cast<uint32_t>(reg.GetColorCL(w));
    readOnlyBgColor = static_cast<uint32_t>(reg.GetColorBGRO(w));
    sampleGutter = static_cast<uint32_t>(reg.GetInfoCols(w));
    textTestView->SetBackgroundColor(sampleBackground);
    textTestView->SetTextColor(textColor);
    textTestView->SetCurrentLineBackground(currentLineColor);
    for (auto bar : {EditView::BookmarkBar, EditView::LineNumberBar, EditView::CustomBar})
        textTestView->SetGutterBackground(bar, sampleGutter);

    const int opts = reg.GetEditOpts(w);
    optHideLineNumbers->setChecked(opts & 1);
    optAllowDragDrop->setChecked(opts & 2);
    optInsertSpaces->setChecked(opts & 4);
    optInsertTabs->setChecked(!(opts & 4));
    optShowTabChar->setChecked(opts & 8);
    textTestView->SetSpecialChars(optShowTabChar->isChecked() ? EditView::ShowTabs : 0);
    optShowToolIcon->setChecked(opts & 16);
    EnableTabColumns(!optInsertSpaces->isChecked());
    ckWarnExtPgmChg->setChecked(reg.GetFileChangeSw());
    ckLockFiles->setChecked(reg.GetFileLockSw());
    const int tabIndex = dropdownTabCols->findText(QString::number(reg.GetTabCols(w)));
    dropdownTabCols->setCurrentIndex(tabIndex < 0 ? 0 : tabIndex);
    textTestView->SetGutterBarVisible(EditView::LineNumberBar, !optHideLineNumbers->isChecked());
    textTestView->SetDragDropEditing(optAllowDragDrop->isChecked());
    ckUpperCase->setChecked(reg.GetUpperCase(w));
    cBoxFixedFontsOnly->setChecked(reg.GetFixedFont());
    colFG->setColor(textColor);
    colBG->setColor(sampleBackground);
    colGutterBG->setColor(sampleGutter);
    SetFreeColour(colCurrentLineBG, currentLineColor);
    SetFreeColour(colBGRO, readOnlyBgColor);
    ckAutoBackup->setChecked(reg.GetAutoBackUpSw());

    const int tb = reg.GetToolbarSw();
    optTBSmall->setChecked(tb & 1);
    optTBLarge->setChecked(tb & 2);
    optTBNone->setChecked(tb & 4);
    optAllowToolbarUpdate->setChecked(tb & 8);
    optShowAuxToolbar->setChecked(tb & 32);
    optShowAuxToolbar->setEnabled(!optTBNone->isChecked());
    optWTabs->setChecked(tb & 64);

    FillFontList();
    ShowFontName(sampleFontName);
    cBoxFontSize->setCurrentIndex(cBoxFontSize->findText(QString::number(sampleFontSize)));
    {
        const QSignalBlocker b1(cBoxBold), b2(cBoxItalics);
        cBoxBold->setChecked(sampleBold);
        cBoxItalics->setChecked(sampleItalic);
    }

    for (int n = 0; n < 31; ++n)
        syntaxColours[n] = reg.GetSyntaxColour(n, w);
    {
        const QSignalBlocker block(lboxCats);
        lboxCats->setCurrentRow(0);
    }
    for (int i = 0; i < lboxCats->count(); ++i)
        lboxCats->item(i)->setForeground(CategoryApplies(i) ? palette().text() : palette().brush(QPalette::Disabled, QPalette::Text));
    ShowCategory(0);
    SetHighlightControlsEnabled(host_.documentType() != 1);
    RefreshSample();

    if (host_.viewMode()) {
        optAllowToolbarUpdate->hide();
        optShowAuxToolbar->hide();
    }
    panelResets->setVisible(!host_.limitedOptions());
    optSingleInstance->setChecked(reg.GetSingleInstanceSw());
    const std::string dist = host_.distributedReferenceFile();
    std::error_code ec;
    const bool distributed = !dist.empty() && std::filesystem::is_regular_file(dist, ec);
    cmdResetReferences->setVisible(distributed);
    lblResetReferences->setVisible(distributed);

    // Send To.
    cbLocalMenuItem->setChecked(reg.GetLocalMenu());
    listSendTo->clear();
    sendToCommands.clear();
    sendToHints.clear();
    sendToFlags.clear();
    for (int j = 0; j < reg.GetSendToCount(); ++j) {
        const std::string caption = reg.GetSendToField(j, 0);
        if (caption.empty())
            continue;
        sendToCommands.push_back(reg.GetSendToField(j, 1));
        sendToHints.push_back(reg.GetSendToField(j, 2));
        sendToFlags.push_back(reg.GetSendToField(j, 3));
        auto* item = new QListWidgetItem(U(caption), listSendTo);
        item->setData(Qt::UserRole, static_cast<uint>(sendToCommands.size() - 1));
    }
    listSendTo->setCurrentRow(-1);
    listSendToClick();
    cmdSendToAdd->setEnabled(listSendTo->count() < RegData::kSendToEntries);

    ckNoNulls->setChecked(reg.GetRemoveNullsSw());
    comboNullChar->clear();
    std::string choices = host_.nulChoices();
    const unsigned char nul = reg.GetNullSubstitute();
    if (choices.find(static_cast<char>(nul)) == std::string::npos)
        choices.insert(choices.begin(), static_cast<char>(nul));
    for (char c : choices)
        comboNullChar->addItem(platform::fromCp1252(std::string(1, c)), static_cast<int>(static_cast<unsigned char>(c)));
    comboNullChar->setCurrentIndex(comboNullChar->findData(static_cast<int>(nul)));

    relatedExtensions = reg.GetRFExtensions();
    relatedFolder = reg.GetRFDirectory();
    for (int k = 0; k < 6; ++k)
        relatedOptions[k] = reg.GetRelatedFileOption(k) ? 1 : 0;

    const int warn = reg.GetWarnInfo();
    optWngNullRead->setChecked(warn & 1);
    optWngNullWrite->setChecked(warn & 2);
    optWngActionNotSaved->setChecked(warn & 4);
    optWngActionStats->setChecked(warn & 8);

    const std::string comments = reg.GetComments(w);
    const bool tab = !comments.empty() && comments.back() == '\t';
    ckTabComments->setChecked(tab);
    txtCommentStarters->setText(platform::fromCp1252(tab ? comments.substr(0, comments.size() - 1) : comments));

    QLineEdit* changeBoxes[] = {txtToolChg, txtFeedChg, txtSpeedChg};
    for (int k = 0; k < 3; ++k)
        changeBoxes[k]->setText(platform::fromCp1252(ChangeWordText(reg.GetChangeLetter(k, w), reg.GetChangeNumber(k, w))));

    macroOpts = reg.GetMacroOpts(w);
    cbNWordIsSub->setChecked(macroOpts & 1);
    cbHonorM98H->setChecked(macroOpts & 2);
    openSaveOpts = reg.GetOpenSaveOpts();
    cbShowMacroDir->setChecked(openSaveOpts & 1);
    textTestView->SetCaret(0, 0);
    loading_ = false;
}

void TeditOptions::ShowSample()
{
    const int type = host_.documentType();
    const QString scheme = QString::fromStdString(SyntaxSchemeForType(type));
    textTestDoc->SetActiveSyntaxScheme(scheme);
    switch (type) {
    case 0: textTestDoc->SetText(Lines(kSampleGCode, true)); break;
    case 2: textTestDoc->SetText(Lines(kSampleApt, false)); break;
    case 3: textTestDoc->SetText(Lines(kSampleConversational, false)); break;
    default: textTestDoc->SetText(Lines(kSampleText, false)); break;
    }
}

void TeditOptions::SetFreeColour(QPushButton* button, uint32_t color)
{
    button->setIcon(platform::ColorBox::swatch(color));
    button->setText(QStringLiteral("0x%1").arg(color, 6, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x")));
}

// ------------------------------------------------------------------ OK and closing

void TeditOptions::cmdOKClick()
{
    RegData& reg = host_.regData();
    const SettingsWindow* w = host_.window();
    reg.SetStartDir(U(txtStartDir->text()));
    reg.SetDefaultSaveDir(U(txtDefaultSaveDir->text()));
    reg.SetMacroDir(U(txtMacroDir->text()));

    std::vector<ExtensionRow> rows;
    for (int r = 0; r < kExtensionRows; ++r) {
        ExtensionRow row{TrimBlanks(U(extEdits[r]->text())), TrimBlanks(U(descEdits[r]->text()))};
        extEdits[r]->setText(U(row.extensions));
        descEdits[r]->setText(U(row.description));
        rows.push_back(row);
    }
    reg.SetFilter(ExtensionRowsToFilter(rows));
    reg.Ebo().SetOn(optUseEBO->isChecked());

    reg.SetColorT(static_cast<int32_t>(textColor), w);
    reg.SetColorB(static_cast<int32_t>(sampleBackground), w);
    reg.SetInfoCols(static_cast<int32_t>(sampleGutter), w);
    reg.SetColorCL(static_cast<int32_t>(currentLineColor), w);
    reg.SetColorBGRO(static_cast<int32_t>(readOnlyBgColor), w);

    reg.SetFileLockSw(ckLockFiles->isChecked());
    reg.SetFileChangeSw(ckWarnExtPgmChg->isChecked());
    host_.WatchOutsideChanges(reg.GetFileChangeSw());

    const int editOpts = (optHideLineNumbers->isChecked() ? 1 : 0) | (optAllowDragDrop->isChecked() ? 2 : 0) |
                         (optInsertSpaces->isChecked() ? 4 : 0) | (optShowTabChar->isChecked() ? 8 : 0) |
                         (optShowToolIcon->isChecked() ? 16 : 0);
    reg.SetEditOpts(editOpts, w);
    bool number = false;
    const int tabCols = dropdownTabCols->currentText().toInt(&number);
    reg.SetTabCols(dropdownTabCols->currentIndex() >= 0 && number ? tabCols : 4, w);

    reg.SetSingleInstanceSw(optSingleInstance->isChecked());
    reg.SetRemoveNullsSw(ckNoNulls->isChecked());
    reg.SetNullSubstitute(comboNullChar->currentIndex() < 0
                              ? 0
                              : static_cast<unsigned char>(comboNullChar->currentData().toInt()));

    reg.SetFontName(U(sampleFontName), w);
    reg.SetFontSize(sampleFontSize, w);
    reg.SetFontStyle((sampleBold ? 1 : 0) | (sampleItalic ? 2 : 0), w);
    for (int n = 0; n < 31; ++n)
        reg.SetSyntaxColour(syntaxColours[n].textColor, syntaxColours[n].backgroundColor, syntaxColours[n].fontStyle, n, w);
    reg.SetUpperCase(ckUpperCase->isChecked(), w);
    reg.SetAutoBackUpSw(ckAutoBackup->isChecked());

    const int toolbars = (optTBNone->isChecked() ? 4 : optTBSmall->isChecked() ? 1 : 2) |
                         (optAllowToolbarUpdate->isChecked() ? 8 : 0) | (optShowAuxToolbar->isChecked() ? 32 : 0) |
                         (optWTabs->isChecked() ? 64 : 0);
    reg.SetToolbarSw(toolbars);
    host_.ApplyToolbars();

    reg.SetLocalMenu(cbLocalMenuItem->isChecked());
    reg.ClearSendTo();
    for (int i = 0; i < listSendTo->count() && i < RegData::kSendToEntries; ++i) {
        QListWidgetItem* item = listSendTo->item(i);
        const size_t o = item->data(Qt::UserRole).toUInt();
        SendToEntry entry{U(item->text()), sendToCommands[o], sendToHints[o], sendToFlags[o]};
        reg.SetSendTo(i, entry.ToText());
    }
    host_.RebuildSendTo();

    reg.SetRFExtensions(relatedExtensions);
    reg.SetRFDirectory(relatedFolder);
    for (int i = 0; i < 6; ++i)
        reg.SetRelatedFileOption(i, relatedOptions[i] != 0);
    host_.ShowRelatedCommands(reg.GetRelatedFileOption(4));

    reg.SetWarnInfo((optWngNullRead->isChecked() ? 1 : 0) | (optWngNullWrite->isChecked() ? 2 : 0) |
                    (optWngActionNotSaved->isChecked() ? 4 : 0) | (optWngActionStats->isChecked() ? 8 : 0));
    reg.SetComments(platform::toCp1252(txtCommentStarters->text()) + (ckTabComments->isChecked() ? "\t" : ""), w);

    QLineEdit* changeBoxes[] = {txtToolChg, txtFeedChg, txtSpeedChg};
    for (int k = 0; k < 3; ++k) {
        unsigned char letter = 0;
        int32_t number = 0;
        if (ParseChangeWord(platform::toCp1252(changeBoxes[k]->text()), letter, number)) {
            reg.SetChangeLetter(k, letter, w);
            reg.SetChangeNumber(k, number, w);
        }
    }
    macroOpts = (macroOpts & ~3) | (cbNWordIsSub->isChecked() ? 1 : 0) | (cbHonorM98H->isChecked() ? 2 : 0);
    reg.SetMacroOpts(macroOpts, w);
    openSaveOpts = (openSaveOpts & ~1) | (cbShowMacroDir->isChecked() ? 1 : 0);
    reg.SetOpenSaveOpts(openSaveOpts);
    host_.ShowWindowTabs(optWTabs->isChecked());
    host_.OptionSetsChanged();
    host_.ApplyEditorSettingsToAll();
    accept();
}

void TeditOptions::done(int result)
{
    host_.regData().SetFixedFont(cBoxFixedFontsOnly->isChecked());
    host_.dialogPos() = platform::framePositionXY(*this);
    QDialog::done(result);
}

// ------------------------------------------------------------------ live handlers

void TeditOptions::cmdBrowseClick(QLineEdit* target)
{
    platform::FolderRequest req;
    req.title = Text(122, "Locate Folder");
    const std::string folder = platform::prompter().chooseFolder(req);
    if (!folder.empty())
        target->setText(U(folder));
}

void TeditOptions::colCurrentLineBGClick()
{
    uint32_t colour = currentLineColor;
    if (!platform::prompter().chooseColor({Text(263, "Current Line Background:"), currentLineColor}, colour))
        return;
    currentLineColor = colour;
    SetFreeColour(colCurrentLineBG, colour);
    textTestView->SetCurrentLineBackground(colour);
}

void TeditOptions::colBGROClick()
{
    uint32_t colour = readOnlyBgColor;
    if (!platform::prompter().chooseColor({Text(855, "Read-only Background:"), readOnlyBgColor}, colour))
        return;
    readOnlyBgColor = colour;
    SetFreeColour(colBGRO, colour);
}

void TeditOptions::cmdDefaultsClick()
{
    colBG->setColor(0xFFFFFF);
    sampleBackground = 0xFFFFFF;
    textTestView->SetBackgroundColor(0xFFFFFF);
    colFG->setColor(0);
    textColor = 0;
    currentLineColor = 0xF5F0FF;
    readOnlyBgColor = 0xFFFBF0;
    SetFreeColour(colCurrentLineBG, currentLineColor);
    SetFreeColour(colBGRO, readOnlyBgColor);
    textTestView->SetCurrentLineBackground(currentLineColor);
    sampleGutter = 0xFFFFFF;
    for (auto bar : {EditView::BookmarkBar, EditView::LineNumberBar, EditView::CustomBar})
        textTestView->SetGutterBackground(bar, sampleGutter);
    colGutterBG->setColor(0xFFFFFF);
    textTestView->SetTextColor(0);
    RefreshSample();
}

void TeditOptions::cmdCNCPropDefaultsClick()
{
    txtToolChg->setText(QStringLiteral("T"));
    txtSpeedChg->setText(QStringLiteral("S"));
    txtFeedChg->setText(QStringLiteral("F"));
    txtCommentStarters->setText(QStringLiteral("(%;@"));
    ckTabComments->setChecked(false);
}

void TeditOptions::EnableTabColumns(bool enable)
{
    lblTabCols->setEnabled(enable);
    dropdownTabCols->setEnabled(enable);
}

// ------------------------------------------------------------------ fonts and highlighting

void TeditOptions::FillFontList()
{
    QStringList names;
    QString last;
    for (const QString& family : QFontDatabase::families()) {
        if (cBoxFixedFontsOnly->isChecked() && !QFontDatabase::isFixedPitch(family))
            continue;
        if (family == last)
            continue;
        names << family;
        last = family;
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    cBoxFontName->clear();
    cBoxFontName->addItems(names);
    // Each name is shown in its own font.
    for (int i = 0; i < cBoxFontName->count(); ++i)
        cBoxFontName->setItemData(i, QFont(names[i], cBoxFontName->font().pointSize()), Qt::FontRole);
    cBoxFontName->setCurrentIndex(-1);
}

void TeditOptions::ApplySampleFont()
{
    if (loading_)
        return;
    if (!cBoxFontName->currentText().isEmpty() && cBoxFontName->currentIndex() >= 0)
        sampleFontName = cBoxFontName->currentText();
    // A stored size the list lacks stays until another size is chosen.
    if (cBoxFontSize->currentIndex() >= 0)
        sampleFontSize = cBoxFontSize->currentText().toInt();
    sampleBold = cBoxBold->isChecked();
    sampleItalic = cBoxItalics->isChecked();
    textTestView->SetEditorFont(sampleFontName, sampleFontSize, sampleBold, sampleItalic);
}

void TeditOptions::cBoxFixedFontsOnlyClick()
{
    const QString selected = cBoxFontName->currentIndex() >= 0 ? cBoxFontName->currentText() : QString();
    FillFontList();
    cBoxFontName->setCurrentIndex(selected.isEmpty() ? -1 : cBoxFontName->findText(selected, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TeditOptions::ShowFontName(const QString& family)
{
    // The font itself, else the font the editor draws with in its place (a
    // font the system lacks would leave the box empty).
    int fontIndex = -1;
    for (const QString& name : {family, EditView::UsedFontFamily(family)}) {
        const QString wanted = name.toUpper();
        for (int i = 0; i < cBoxFontName->count() && fontIndex < 0; ++i)
            if (!wanted.isEmpty() && cBoxFontName->itemText(i).toUpper().left(wanted.size()) == wanted)
                fontIndex = i;
    }
    cBoxFontName->setCurrentIndex(fontIndex);
}

void TeditOptions::cmdFontDefaultClick()
{
    ShowFontName(QStringLiteral("Courier New"));
    cBoxBold->setChecked(true);
    cBoxItalics->setChecked(false);
    cBoxFontSize->setCurrentIndex(cBoxFontSize->findText(QStringLiteral("10")));
    sampleFontName = QStringLiteral("Courier New");
    sampleFontSize = 10;
    sampleBold = true;
    sampleItalic = false;
    textTestView->SetEditorFont(sampleFontName, sampleFontSize, sampleBold, sampleItalic);
}

bool TeditOptions::CategoryApplies(int row) const
{
    int kind = 0;
    switch (host_.documentType()) {
    case 0: kind = 1; break;
    case 2: kind = 4; break;
    case 3: kind = 8; break;
    default: break;
    }
    const QListWidgetItem* item = lboxCats->item(row);
    return item && (item->data(Qt::UserRole).toInt() & kind) != 0;
}

void TeditOptions::SetHighlightControlsEnabled(bool enabled)
{
    for (QWidget* c : std::initializer_list<QWidget*>{colCatFG, colCatBG, cBoxCatItalics, cBoxCatBold,
                                                       cmdDefaultHighlight, cmdLabelSetCatDefault})
        c->setEnabled(enabled);
}

void TeditOptions::ShowCategory(int n)
{
    const bool wasLoading = loading_;
    loading_ = true;
    const CDataEntry& e = syntaxColours[n];
    colCatFG->setColor(e.textColor == CDataEntry::kDefaultColour ? colFG->color() : static_cast<uint32_t>(e.textColor));
    colCatBG->setColor(e.backgroundColor == CDataEntry::kDefaultColour ? colBG->color()
                                                                        : static_cast<uint32_t>(e.backgroundColor));
    cBoxCatItalics->setChecked(e.fontStyle & 2);
    cBoxCatBold->setChecked(e.fontStyle & 1);
    loading_ = wasLoading;
}

void TeditOptions::lboxCatsClick()
{
    const int n = lboxCats->currentRow();
    if (n < 0 || n > 29)
        return;
    if (CategoryApplies(n)) {
        ShowCategory(n);
        SetHighlightControlsEnabled(true);
    } else {
        SetHighlightControlsEnabled(false);
    }
}

void TeditOptions::cmdLabelSetCatDefaultClick()
{
    const int n = lboxCats->currentRow();
    if (n < 0 || n > 29)
        return;
    loading_ = true;
    colCatFG->setColor(colFG->color());
    colCatBG->setColor(colBG->color());
    cBoxCatItalics->setChecked(cBoxItalics->isChecked());
    cBoxCatBold->setChecked(cBoxBold->isChecked());
    loading_ = false;
    syntaxColours[n].textColor = static_cast<int32_t>(colCatFG->color());
    syntaxColours[n].backgroundColor = static_cast<int32_t>(colCatBG->color());
    syntaxColours[n].fontStyle = (cBoxBold->isChecked() ? 1 : 0) | (cBoxItalics->isChecked() ? 2 : 0);
    RefreshSample();
}

void TeditOptions::cmdDefaultHighlightClick()
{
    for (int n = 0; n < 31; ++n)
        syntaxColours[n] = CDataEntry::Installed(n);
    loading_ = true;
    colCatFG->setColor(0xFF0000);
    colCatBG->setColor(colBG->color());
    cBoxCatItalics->setChecked(false);
    cBoxCatBold->setChecked(false);
    {
        const QSignalBlocker block(lboxCats);
        lboxCats->setCurrentRow(0);
    }
    loading_ = false;
    RefreshSample();
}

void TeditOptions::RefreshSample()
{
    ApplyColorScheme(*textTestDoc, BuildColorSchemeXml(syntaxColours));
    UpdateFanucSyntaxRegex(*textTestDoc, host_.regData(), host_.window());
    textTestView->viewport()->update();
}

// ------------------------------------------------------------------ Send To page

void TeditOptions::listSendToClick()
{
    QListWidgetItem* item = listSendTo->currentRow() >= 0 ? listSendTo->currentItem() : nullptr;
    QWidget* controls[] = {txtcmdline, txtToolTip, opt1Instance, butSendToBrowse, cmdSendToDelete};
    if (!item) {
        txtcmdline->clear();
        txtToolTip->clear();
        opt1Instance->setChecked(false);
        for (QWidget* c : controls)
            c->setEnabled(false);
        return;
    }
    const size_t i = item->data(Qt::UserRole).toUInt();
    txtcmdline->setText(U(sendToCommands[i]));
    txtToolTip->setText(U(sendToHints[i]));
    const std::string& flag = sendToFlags[i];
    opt1Instance->setChecked(flag.size() >= 2 || flag == "T");
    for (QWidget* c : controls)
        c->setEnabled(true);
}

void TeditOptions::cmdSendToAddClick()
{
    if (listSendTo->count() >= RegData::kSendToEntries)
        return;
    TSendToAdd add(this);
    if (add.exec() == QDialog::Accepted) {
        sendToCommands.emplace_back();
        sendToHints.emplace_back();
        sendToFlags.emplace_back();
        auto* item = new QListWidgetItem(add.txtFileMenu->text(), listSendTo);
        item->setData(Qt::UserRole, static_cast<uint>(sendToCommands.size() - 1));
        listSendTo->setCurrentItem(item);
        listSendToClick();
    }
    cmdSendToAdd->setEnabled(listSendTo->count() < RegData::kSendToEntries);
}

void TeditOptions::cmdSendToDeleteClick()
{
    if (QListWidgetItem* item = listSendTo->currentRow() >= 0 ? listSendTo->currentItem() : nullptr)
        delete listSendTo->takeItem(listSendTo->row(item));
    listSendTo->setCurrentRow(-1);
    listSendToClick();
    cmdSendToAdd->setEnabled(listSendTo->count() < RegData::kSendToEntries);
}

void TeditOptions::cmdSendUpClick()
{
    const int row = listSendTo->currentRow();
    if (row <= 0)
        return;
    const QSignalBlocker block(listSendTo);
    QListWidgetItem* item = listSendTo->takeItem(row);
    listSendTo->insertItem(row - 1, item);
    listSendTo->setCurrentItem(item);
}

void TeditOptions::cmdSendDownClick()
{
    const int row = listSendTo->currentRow();
    if (row < 0 || row + 1 >= listSendTo->count())
        return;
    const QSignalBlocker block(listSendTo);
    QListWidgetItem* item = listSendTo->takeItem(row);
    listSendTo->insertItem(row + 1, item);
    listSendTo->setCurrentItem(item);
}

void TeditOptions::butSendToBrowseClick()
{
    QListWidgetItem* item = listSendTo->currentRow() >= 0 ? listSendTo->currentItem() : nullptr;
    if (!item)
        return;
    platform::FileRequest req;
    req.title = "Locate file";
    // Programs here have no ".exe": all files come first.
    req.filter = "All files (*)|*|Executables (*.exe)|*.exe";
    const platform::FileResult chosen = platform::prompter().openFile(req);
    if (!chosen.accepted || chosen.files.empty())
        return;
    txtcmdline->setText(U(chosen.file()));
    sendToCommands[item->data(Qt::UserRole).toUInt()] = chosen.file();
}

// ------------------------------------------------------------------ sub-dialogs and resets

void TeditOptions::cmdSaveOptionsSetupClick()
{
    TSetEBO dialog(host_.regData(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    EboOptionSets& ebo = host_.regData().Ebo();
    std::vector<std::string> active;
    for (const TSetEBO::Entry& e : dialog.Entries()) {
        if (e.checked) {
            active.push_back(e.text);
            ebo.Ini().WriteBool(e.text, "Inactive", false);
        } else if (e.enabled) {
            ebo.Ini().WriteBool(e.text, "Inactive", true);
        } else {
            ebo.Ini().EraseSection(e.text);
        }
    }
    ebo.SetActiveList(active);
    host_.OptionSetsChanged();
    FormShow();
    host_.ApplyEditorSettingsToAll();
}

void TeditOptions::cmdRelatedFilesClick()
{
    TSetRelated dialog(*this, this);
    dialog.exec();
}

void TeditOptions::cmdResetOptionsClick()
{
    host_.regData().AskAndRequestReset(host_.msgCaption());
}

void TeditOptions::cmdResetReferencesClick()
{
    const std::string target = host_.userReferenceFile();
    const std::string source = host_.distributedReferenceFile();
    if (target.empty())
        return;
    const QString qTarget = QString::fromStdString(target);
    const bool exists = QFileInfo::exists(qTarget);
    if (exists) {
        const platform::Answer a = platform::prompter().ask(
            host_.msgCaption(),
            Text(1356, "All changes to the reference file will be discarded. Do you want to continue?"),
            platform::Buttons::YesNo, platform::Icon::Warning, 0);
        if (a != platform::Answer::Yes)
            return;
    }
    // The shipped copy goes beside the target first, so a failure leaves the
    // user's copy in place.
    const QString fresh = qTarget + QStringLiteral(".new");
    QFile::remove(fresh);
    QString reason;
    if (!QFile::exists(QString::fromStdString(source)))
        reason = QStringLiteral("The original reference file is missing: ") + QString::fromStdString(source);
    else {
        QFile in(QString::fromStdString(source));
        if (!in.copy(fresh))
            reason = in.errorString();
        else if (exists) {
            QFile old(qTarget);
            if (!old.moveToTrash())
                reason = old.errorString();
        }
        if (reason.isEmpty()) {
            QFile copied(fresh);
            if (!copied.rename(qTarget))
                reason = copied.errorString();
        }
        if (!reason.isEmpty())
            QFile::remove(fresh);
    }
    if (!reason.isEmpty()) {
        platform::prompter().error(host_.msgCaption(),
                                   "The reference file could not be restored.\n" + U(reason));
        return;
    }
    host_.ReferenceRestored();
}
