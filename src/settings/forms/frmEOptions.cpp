/*
 * Loads the editor settings into a tabbed dialog and writes them back on OK. The constructor
 * builds the pages, which collect pairs of object and text number for one translation pass; the
 * first show event then runs FormShow, which fills the controls and working copies from the
 * settings store. cmdOKClick writes them back and calls the host after storing what each frame
 * effect depends on, and done runs for OK and Cancel alike. FormShow and cmdOKClick must agree on
 * the option bits, the order of the change boxes and the indexes kept in the list items.
 */
#include "settings/forms/frmEOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/qt/ColorBox.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowPlacement.h"
#include "settings/EditorOptionsText.h"
#include "settings/RegData.h"
#include "settings/SendToEntry.h"
#include "settings/forms/EditorOptionsHost.h"
#include "settings/forms/frmEOptionsControls.h"
#include "syntaxedit/EditView.h"

TeditOptions* TeditOptions::editOptions = nullptr;

namespace editoptions {

// The two overloads convert in opposite directions, chosen by argument type, and both use UTF-8.
// The comment starters, change words and null substitute go through the cp1252 functions instead,
// because they are stored as single bytes.
QString U(const std::string& s) { return platform::fromUtf8(s); }
std::string U(const QString& s) { return platform::toUtf8(s); }

void RefuseChars(QLineEdit* edit, std::string_view refused, bool upper)
{
    // textEdited fires for user input only, so the setText below does not call this handler again.
    // Characters above 0xFF pass without a lookup, since cutting them to one byte could make them
    // match a refused character.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, refused, upper](const QString& text) {
        QString kept;
        for (QChar c : text)
            if (c.unicode() > 0xFF || refused.find(static_cast<char>(c.unicode())) == std::string_view::npos)
                kept += upper ? c.toUpper() : c;
        if (kept != text) {
            // Moves the cursor back by the number of characters dropped: a refused character typed
            // into "abcd" after "ab" leaves the cursor at 3 with 5 characters, 4 are kept, and the
            // cursor returns to 2. Upper-casing alone changes no length and keeps the position.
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
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter would press
    // the one with the focus. The constructor turns this on again for OK alone.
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

} // namespace editoptions

using namespace editoptions;

namespace {

// Puts a text where the kind of target shows it. Labels, buttons and group boxes are widgets too,
// so they must be tested before the plain QWidget case, which is left for tab pages (the tab's
// text) and the dialog itself (the window title). With hint set the text becomes the tool tip
// instead.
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
        // indexOf gives -1 for a widget that is not a page, and so does a null tabs pointer; both
        // lead to the window title.
        const int page = tabs ? tabs->indexOf(w) : -1;
        if (page >= 0)
            tabs->setTabText(page, text);
        else
            w->setWindowTitle(text);
    }
}

// One row of the highlighting list. The name is a borrowed pointer, so its text must outlive the
// row; the mask travels with the list item as its user data.
struct Category {
    const char* name;
    int mask;
};

// Builds the 30 rows once: three fixed ones, 25 letters (A to Z without N) and two more. Row order
// matters, because the constructor finds a row's translation by its position: row 0 uses text
// 1250, row 3 ("Annn") text 1253 and row 29 text 1279.
std::vector<Category> Categories()
{
    static const std::vector<Category> list = [] {
        std::vector<Category> c = {{"Comment", 13}, {"Tool Change", 13}, {"Sequence No.", 9}};
        // Static because the rows keep pointers into these strings. The list is filled completely
        // before the first c_str() is taken, since a vector that grows can move its strings and
        // leave such pointers dangling.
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
    // Each pair names an object and its text number; a negative number means the text is a tool
    // tip.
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
    // Button() switched auto-default off, so OK needs it set again here.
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

    // Must follow the building of the pages and buttons, as Translate reaches only objects already
    // in langTargets_.
    if (LangLoaded())
        Translate();
    if (host_.viewMode()) {
        cmdRelatedFiles->hide();
        cmdSaveOptionsSetup->hide();
    }
    // List items are not QObjects and cannot be in langTargets_, so their texts are looked up
    // here, row by row. A row without a translation keeps its English name.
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

// Clears the shared pointer only while it still names this dialog, so destroying an older dialog
// does not lose a newer one.
TeditOptions::~TeditOptions()
{
    if (editOptions == this)
        editOptions = nullptr;
}

std::string TeditOptions::Text(int number, const char* english) const
{
    return LangTextOr(number, english);
}

// Applies the loaded language to the collected targets. The sign of a number selects caption or
// tool tip and its absolute value the text: 306 sets a caption, -306 would set text 306 as a tip.
// Targets whose text is missing keep their English wording.
void TeditOptions::Translate()
{
    for (const auto& [target, number] : langTargets_) {
        const int n = number < 0 ? -number : number;
        if (HasLangText(n))
            SetCaption(target, PageControl1, U(GetLangText(n)), number < 0);
    }
}

// The page is created without a parent because addTab takes ownership. It is registered as its own
// translation target, and SetCaption recognises it as a tab by its index.
QWidget* TeditOptions::AddPage(const char* name, const char* caption, int textNo)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    PageControl1->addTab(page, QString::fromUtf8(caption));
    langTargets_.emplace_back(page, textNo);
    return page;
}

// ------------------------------------------------------------------ loading

void TeditOptions::showEvent(QShowEvent* e)
{
    // Loads on the first show only; a later show event, such as one after hiding the dialog, must
    // not overwrite what the user has edited.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    QDialog::showEvent(e);
}

// Can run more than once in a dialog's life, so each list is emptied and each box set even when
// there is nothing to show. loading_ stays true to the last line and marks control changes that
// come from loading rather than from the user.
void TeditOptions::FormShow()
{
    loading_ = true;
    RegData& reg = host_.regData();
    const SettingsWindow* w = host_.window();
    const auto pos = host_.dialogPos();
    // Until a position has been stored, x holds the marker value and the default placement stands.
    if (pos[0] != RegData::kNotPlaced)
        platform::placeWindow(*this, QPoint(pos[0], pos[1]));

    txtStartDir->setText(U(reg.GetStartDir()));
    txtDefaultSaveDir->setText(U(reg.GetDefaultSaveDir()));
    txtMacroDir->setText(U(reg.GetMacroDir()));
    // Remembers the text shown for a folder that is not set, so that OK can tell an untouched box
    // from a chosen folder. An empty string means the setting has its own value.
    defaultSaveDirFallback_ = reg.DefaultSaveDirSet() ? QString() : txtDefaultSaveDir->text();
    macroDirFallback_ = reg.MacroDirSet() ? QString() : txtMacroDir->text();

    // The row widgets are created once and reused when the dialog is loaded again.
    if (rowLabels.empty())
        for (int i = 0; i < kExtensionRows; ++i)
            AddExtensionRow();
    const auto rows = FilterToExtensionRows(reg.GetFilter());
    for (int i = 0; i < kExtensionRows; ++i) {
        // Rows beyond the stored filter are blanked, so a reload leaves no old text behind.
        const bool has = i < static_cast<int>(rows.size());
        extEdits[i]->setText(has ? U(rows[i].extensions) : QString());
        descEdits[i]->setText(has ? U(rows[i].description) : QString());
    }
    optUseEBO->setChecked(reg.Ebo().On());

    // Bit 1 is bold and bit 2 italic, so 3 is both; OK packs the style the same way.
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

    // One bit per option: 1 hides line numbers, 2 allows drag and drop, 4 inserts spaces, 8 shows
    // tabs, 16 shows the tool icon. A value of 21 (16 + 4 + 1) ticks the tool icon, spaces and
    // hidden line numbers. cmdOKClick packs the same bits, so the two must change together.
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
    // A stored width that the list does not offer selects the first entry.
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

    // Bits 1, 2 and 4 stand for small, large and no toolbar; 8, 32 and 64 are independent
    // switches. For example 74 (64 + 8 + 2) means large buttons, toolbar updates allowed and
    // window tabs shown.
    const int tb = reg.GetToolbarSw();
    optTBSmall->setChecked(tb & 1);
    optTBLarge->setChecked(tb & 2);
    optTBNone->setChecked(tb & 4);
    optAllowToolbarUpdate->setChecked(tb & 8);
    optShowAuxToolbar->setChecked(tb & 32);
    optShowAuxToolbar->setEnabled(!optTBNone->isChecked());
    optWTabs->setChecked(tb & 64);

    // The list must be filled before a family can be selected in it.
    FillFontList();
    ShowFontName(sampleFontName);
    cBoxFontSize->setCurrentIndex(cBoxFontSize->findText(QString::number(sampleFontSize)));
    {
        // With signals blocked, no handler can run between the two calls and see one new and one
        // old state.
        const QSignalBlocker b1(cBoxBold), b2(cBoxItalics);
        cBoxBold->setChecked(sampleBold);
        cBoxItalics->setChecked(sampleItalic);
    }

    for (int n = 0; n < 31; ++n)
        syntaxColours[n] = reg.GetSyntaxColour(n, w);
    {
        // The row changes silently, and ShowCategory(0) below is called directly, so the category
        // controls are filled whether or not row 0 was already current.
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
    // The error_code overload returns false for a path that cannot be examined instead of
    // throwing. Without a shipped copy there is nothing to restore, so the reset button and its
    // label are hidden.
    const bool distributed = !dist.empty() && std::filesystem::is_regular_file(dist, ec);
    cmdResetReferences->setVisible(distributed);
    lblResetReferences->setVisible(distributed);

    // Send To.
    cbLocalMenuItem->setChecked(reg.GetLocalMenu());
    listSendTo->clear();
    sendToCommands.clear();
    sendToHints.clear();
    sendToFlags.clear();
    // The list shows captions only; the other three fields go into parallel vectors, and each item
    // keeps its index into them. Entries without a caption are skipped, so indexes follow the
    // vectors and not the stored slots: with slot 1 empty, slots 0 and 2 get indexes 0 and 1.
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
    // A stored substitute that is not among the offered characters is put in front, so that
    // findData below finds it and OK does not lose it.
    if (choices.find(static_cast<char>(nul)) == std::string::npos)
        choices.insert(choices.begin(), static_cast<char>(nul));
    // The item data holds the byte as 0 to 255. Going through unsigned char matters where char is
    // signed: 164 would otherwise become -92 and not match the stored value.
    for (char c : choices)
        comboNullChar->addItem(platform::fromCp1252(std::string(1, c)), static_cast<int>(static_cast<unsigned char>(c)));
    comboNullChar->setCurrentIndex(comboNullChar->findData(static_cast<int>(nul)));

    relatedExtensions = reg.GetRFExtensions();
    relatedFolder = reg.GetRFDirectory();
    for (int k = 0; k < 6; ++k)
        relatedOptions[k] = reg.GetRelatedFileOption(k) ? 1 : 0;

    // Bits 1 and 2 are the warnings for nulls on reading and writing, 4 is for unsaved actions and
    // 8 for statistics; 5 ticks the first and third box.
    const int warn = reg.GetWarnInfo();
    optWngNullRead->setChecked(warn & 1);
    optWngNullWrite->setChecked(warn & 2);
    optWngActionNotSaved->setChecked(warn & 4);
    optWngActionStats->setChecked(warn & 8);

    const std::string comments = reg.GetComments(w);
    // A trailing tab is shown as the check box and not as text: "(;" followed by a tab gives "(;"
    // in the box and a tick. OK puts the tab back at the end.
    const bool tab = !comments.empty() && comments.back() == '\t';
    ckTabComments->setChecked(tab);
    txtCommentStarters->setText(platform::fromCp1252(tab ? comments.substr(0, comments.size() - 1) : comments));

    // The position is the index in the settings: 0 tool, 1 feed, 2 speed. The array in cmdOKClick
    // must keep this order.
    QLineEdit* changeBoxes[] = {txtToolChg, txtFeedChg, txtSpeedChg};
    for (int k = 0; k < 3; ++k)
        changeBoxes[k]->setText(platform::fromCp1252(ChangeWordText(reg.GetChangeLetter(k, w), reg.GetChangeNumber(k, w))));

    // The whole value is kept, not just the two bits shown, so that OK can leave the others as
    // they were.
    macroOpts = reg.GetMacroOpts(w);
    cbNWordIsSub->setChecked(macroOpts & 1);
    cbHonorM98H->setChecked(macroOpts & 2);
    openSaveOpts = reg.GetOpenSaveOpts();
    cbShowMacroDir->setChecked(openSaveOpts & 1);
    textTestView->SetCaret(0, 0);
    loading_ = false;
}

// ------------------------------------------------------------------ OK and closing

void TeditOptions::cmdOKClick()
{
    RegData& reg = host_.regData();
    const SettingsWindow* w = host_.window();
    reg.SetStartDir(U(txtStartDir->text()));
    // A box still showing the start folder in place of an unset folder
    // leaves the folder unset.
    auto folderOf = [](const QLineEdit* box, const QString& fallback) {
        // Compares with the text shown at loading: if an unset folder was displayed as /nc,
        // leaving /nc stores an empty string and changing it to /nc/out stores that. Typing the
        // same path again also counts as unset.
        return !fallback.isEmpty() && box->text() == fallback ? std::string() : U(box->text());
    };
    reg.SetDefaultSaveDir(folderOf(txtDefaultSaveDir, defaultSaveDirFallback_));
    reg.SetMacroDir(folderOf(txtMacroDir, macroDirFallback_));

    // All rows are passed on, blank ones too, after trimming. The trimmed text also goes back into
    // the boxes, so they show what was handed to the store.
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
    // Falls back to 4 columns when nothing is selected or the entry is not a number.
    reg.SetTabCols(dropdownTabCols->currentIndex() >= 0 && number ? tabCols : 4, w);

    reg.SetSingleInstanceSw(optSingleInstance->isChecked());
    reg.SetRemoveNullsSw(ckNoNulls->isChecked());
    reg.SetNullSubstitute(comboNullChar->currentIndex() < 0
                              ? 0
                              : static_cast<unsigned char>(comboNullChar->currentData().toInt()));

    // The sample's font is stored and not the text of the font box, because the box may show a
    // substitute for a family that is not available.
    reg.SetFontName(U(sampleFontName), w);
    reg.SetFontSize(sampleFontSize, w);
    reg.SetFontStyle((sampleBold ? 1 : 0) | (sampleItalic ? 2 : 0), w);
    for (int n = 0; n < 31; ++n)
        reg.SetSyntaxColour(syntaxColours[n].textColor, syntaxColours[n].backgroundColor, syntaxColours[n].fontStyle, n, w);
    reg.SetUpperCase(ckUpperCase->isChecked(), w);
    reg.SetAutoBackUpSw(ckAutoBackup->isChecked());

    // Exactly one size bit is written: none wins over small, and large is used when neither is
    // ticked. None with window tabs gives 4 + 64 = 68.
    const int toolbars = (optTBNone->isChecked() ? 4 : optTBSmall->isChecked() ? 1 : 2) |
                         (optAllowToolbarUpdate->isChecked() ? 8 : 0) | (optShowAuxToolbar->isChecked() ? 32 : 0) |
                         (optWTabs->isChecked() ? 64 : 0);
    reg.SetToolbarSw(toolbars);
    host_.ApplyToolbars();

    reg.SetLocalMenu(cbLocalMenuItem->isChecked());
    // Clearing first removes old entries when the list has become shorter; the loop then fills the
    // slots from 0 without gaps, in the order of the list.
    reg.ClearSendTo();
    for (int i = 0; i < listSendTo->count() && i < RegData::kSendToEntries; ++i) {
        QListWidgetItem* item = listSendTo->item(i);
        // The stored index, not the row, finds the other three fields, so rows may stand in a
        // different order from the vectors.
        const size_t o = item->data(Qt::UserRole).toUInt();
        SendToEntry entry{U(item->text()), sendToCommands[o], sendToHints[o], sendToFlags[o]};
        reg.SetSendTo(i, entry.ToText());
    }
    // The menu is rebuilt only after the new entries are in the store.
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
        // A text that does not parse as a change word leaves the stored letter and number as they
        // were, and the dialog still closes.
        if (ParseChangeWord(platform::toCp1252(changeBoxes[k]->text()), letter, number)) {
            reg.SetChangeLetter(k, letter, w);
            reg.SetChangeNumber(k, number, w);
        }
    }
    // Replaces the two lowest bits and keeps the rest: from 7, with only the second box ticked, (7
    // & ~3) | 2 gives 6.
    macroOpts = (macroOpts & ~3) | (cbNWordIsSub->isChecked() ? 1 : 0) | (cbHonorM98H->isChecked() ? 2 : 0);
    reg.SetMacroOpts(macroOpts, w);
    openSaveOpts = (openSaveOpts & ~1) | (cbShowMacroDir->isChecked() ? 1 : 0);
    reg.SetOpenSaveOpts(openSaveOpts);
    host_.ShowWindowTabs(optWTabs->isChecked());
    // These calls follow the last store, so the frame and the open windows pick up the complete
    // new settings before the dialog closes.
    host_.OptionSetsChanged();
    host_.ApplyEditorSettingsToAll();
    accept();
}

// accept and reject both end here, as do Escape and the close button through reject. The position
// is read before the base class hides the window, while the frame still has its place on the
// screen.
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
    // An empty result means no folder was chosen, and the box keeps its text.
    if (!folder.empty())
        target->setText(U(folder));
}
