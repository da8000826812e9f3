/*
 * Drives the editor options dialog and the dialogs it opens through their widgets, then checks the
 * settings store, the INI sections and the host's log. A test prepares the host first, because a
 * dialog loads its controls when it is opened; later dialogs use the same host and so show what
 * earlier ones stored. Answers to message boxes are queued before the click that asks for them.
 * Work inside a modal dialog is also scheduled beforehand, since that click returns only after the
 * dialog has closed.
 */
#include "settings/forms/frmEOptions.h"

#include "platform/LangText.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"
#include "platform/qt/ColorBox.h"
#include "settings/RegData.h"
#include "settings/SendToEntry.h"
#include "settings/forms/EditorOptionsHost.h"
#include "settings/forms/frmEBOAddExt.h"
#include "settings/forms/frmSendToAdd.h"
#include "settings/forms/frmSetEBO.h"
#include "settings/forms/frmSetRelated.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

class Window : public SettingsWindow {
public:
    std::string ext = "nc";
    std::string FileExt() const override { return ext; }
};

// Keeps real settings objects in a temporary folder and records the dialog's callbacks as text in
// `log`, so that one string comparison checks both which calls were made and their order.
class Host : public EditorOptionsHost {
public:
    explicit Host(const std::string& dir) : registry(dir + "/registry"), reg(&registry), dir_(dir)
    {
        reg.Load();
        reg.Ebo().Open(dir + "/ebo.ini");
    }
    RegData& regData() override { return reg; }
    const SettingsWindow* window() const override { return &win; }
    int documentType() const override { return docType; }
    bool limitedOptions() const override { return limited; }
    std::array<int32_t, 2>& dialogPos() override { return pos; }
    std::string distributedReferenceFile() const override { return dir_ + "/dist.rtf"; }
    std::string userReferenceFile() const override { return dir_ + "/user/ref.rtf"; }
    void ApplyToolbars() override { log += "toolbars;"; }
    void RebuildSendTo() override { log += "sendto;"; }
    void ShowRelatedCommands(bool v) override { log += v ? "related+;" : "related-;"; }
    void ApplyEditorSettingsToAll() override { log += "restyle;"; }
    void OptionSetsChanged() override { log += "sets;"; }
    void ReferenceRestored() override { log += "reference;"; }

    // `registry` must stay before `reg`, which receives its address in the constructor.
    platform::Registry registry;
    RegData reg;
    Window win;
    int docType = 0;
    bool limited = false;
    // Handed out by reference through dialogPos(), so the dialog can both read its stored position
    // here and write the new one back.
    std::array<int32_t, 2> pos{RegData::kNotPlaced, 0};
    std::string log;

private:
    std::string dir_;
};

// Runs `work` on the modal dialog of type T once it is open.
template <class T>
void WhenModal(std::function<void(T&)> work)
{
    // The zero timer fires when the modal dialog's event loop runs, so this has to be called
    // before the click that opens the dialog. `work` is captured by value because WhenModal has
    // returned by then. The assertion leaves only the lambda, not the calling test.
    QTimer::singleShot(0, [work] {
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        work(*d);
    });
}

class EditorOptions : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::unique_ptr<TeditOptions> Open()
    {
        auto d = std::make_unique<TeditOptions>(host);
        d->show();
        return d;
    }
    std::string path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }

    // Declaration order is also the order of construction: `host` needs the path of `dir`, and
    // `use` needs `prompts`. Destruction runs the other way, so the prompter is released before
    // the object it refers to.
    QTemporaryDir dir;
    Host host{dir.path().toStdString()};
    platform::ScriptedPrompter prompts;
    platform::ScopedPrompter use{prompts};
};

TEST_F(EditorOptions, LoadingShowsTheStoredValues)
{
    RegData& r = host.reg;
    r.SetFilter("All Files (*.*)|*.*");
    r.SetChangeLetter(0, 'T');
    r.SetChangeNumber(0, -1);
    r.SetChangeLetter(1, 'M');
    r.SetChangeNumber(1, 6);
    r.SetChangeLetter(2, 188);
    r.SetChangeNumber(2, -1);
    // The tab in the stored comment characters is not shown in the text box; it is taken out and
    // shown as the ckTabComments check mark.
    r.SetComments("(%\t");
    r.SetEditOpts(13);
    // 4 is the value that OK stores in the low three bits when optTBNone is checked.
    r.SetToolbarSw(4);
    r.SetWarnInfo(255);
    host.pos = {37, 41};
    auto d = Open();
    EXPECT_EQ(d->extEdits.size(), 10u);
    EXPECT_EQ(d->extEdits[0]->text(), "*");
    EXPECT_EQ(d->descEdits[0]->text(), "All Files");
    EXPECT_TRUE(d->extEdits[1]->text().isEmpty());
    EXPECT_EQ(d->txtToolChg->text(), "T");
    EXPECT_EQ(d->txtFeedChg->text(), "M6");
    EXPECT_TRUE(d->txtSpeedChg->text().isEmpty());
    EXPECT_EQ(d->txtCommentStarters->text(), "(%");
    EXPECT_TRUE(d->ckTabComments->isChecked());
    EXPECT_TRUE(d->optHideLineNumbers->isChecked());
    EXPECT_TRUE(d->optInsertSpaces->isChecked());
    // The column choice has no use while spaces are inserted, so its box is disabled.
    EXPECT_FALSE(d->dropdownTabCols->isEnabled());
    EXPECT_FALSE(d->textTestView->GutterBarVisible(EditView::LineNumberBar));
    EXPECT_TRUE(d->optTBNone->isChecked());
    EXPECT_FALSE(d->optShowAuxToolbar->isEnabled());
    EXPECT_TRUE(d->optWngActionStats->isChecked());
    // At the stored place, pulled left only as far as the screen makes it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. With a screen from 0
    // to 799 and a dialog 780 wide, x becomes min(37, 800 - 780) = 20; the outer max keeps a
    // dialog wider than the screen at the left edge.
    EXPECT_EQ(d->pos(), QPoint(std::max(screen.left(), std::min(37, screen.right() + 1 - d->frameGeometry().width())), 41));
    EXPECT_EQ(d->comboNullChar->count(), 5);
    EXPECT_EQ(d->comboNullChar->currentIndex(), 4);
    EXPECT_EQ(d->textTestDoc->ActiveSyntaxScheme(), "FanucSyntax");
    EXPECT_EQ(d->textTestDoc->Text().substr(0, 8), "O00120\r\n");
    EXPECT_TRUE(d->colCatFG->isEnabled());
}

TEST_F(EditorOptions, EachDocumentTypeHasItsSampleAndCategories)
{
    struct Case {
        int type;
        const char* scheme;
        const char* firstLine;
        bool comment, seqNo, xWord, tWord;
    } cases[] = {{1, "", "Tap (mm)", false, false, false, false},
                 {2, "APTSyntax", "PARTNO", true, false, false, false},
                 {3, "HeidenhainSyntax", "  BEGIN", true, true, true, false},
                 {0, "FanucSyntax", "O00120", true, true, true, true}};
    for (const Case& c : cases) {
        // Set before Open(), so that the new dialog picks its sample and its categories for this
        // type.
        host.docType = c.type;
        auto d = Open();
        EXPECT_EQ(d->textTestDoc->ActiveSyntaxScheme().toStdString(), c.scheme) << c.type;
        EXPECT_EQ(d->textTestDoc->Text().rfind(c.firstLine, 0), 0u) << c.type;
        // Type 1 has no syntax scheme, so there is nothing to colour and the colour boxes stay
        // disabled for it.
        EXPECT_EQ(d->colCatFG->isEnabled(), c.type != 1) << c.type;
        // Each pair names a row of the category list and whether that category exists in the
        // document type. The enabled state of the bold box stands for the whole group of controls.
        const std::pair<int, bool> rows[] = {{0, c.comment}, {2, c.seqNo}, {25, c.xWord}, {21, c.tWord}};
        for (auto [row, applies] : rows) {
            d->lboxCats->setCurrentRow(row);
            EXPECT_EQ(d->cBoxCatBold->isEnabled(), applies) << c.type << " row " << row;
        }
    }
}

TEST_F(EditorOptions, OkStoresTheControls)
{
    auto d = Open();
    // The blanks around the text are trimmed when OK stores the row, and the box itself is
    // rewritten with the trimmed text.
    d->extEdits[0]->setText(" nc;tap ");
    d->descEdits[0]->setText("Mill");
    // This row has no description, so it must be missing from the stored filter.
    d->extEdits[1]->setText("txt");
    d->txtToolChg->setText("T");
    d->txtFeedChg->clear();
    d->txtSpeedChg->setText("S12");
    d->txtCommentStarters->setText("(%;@");
    d->ckTabComments->setChecked(true);
    d->optTBNone->setChecked(true);
    d->optWTabs->setChecked(true);
    d->dropdownTabCols->setCurrentIndex(d->dropdownTabCols->findText("8"));
    // The value before OK is checked because the range test below means something only if OK
    // really replaces 255.
    ASSERT_EQ(host.reg.GetWarnInfo(), 255);
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const RegData& r = host.reg;
    EXPECT_EQ(r.GetFilter(), "Mill(*.nc;*.tap)|*.nc;*.tap");
    EXPECT_EQ(d->extEdits[0]->text(), "nc;tap");
    EXPECT_LE(r.GetWarnInfo(), 15);
    EXPECT_EQ(r.GetChangeLetter(0), 'T');
    EXPECT_EQ(r.GetChangeNumber(0), -1);
    // An empty box is stored as letter 188 with number -1, the pair that stands for no change
    // word.
    EXPECT_EQ(r.GetChangeLetter(1), 188);
    EXPECT_EQ(r.GetChangeNumber(1), -1);
    EXPECT_EQ(r.GetChangeLetter(2), 'S');
    EXPECT_EQ(r.GetChangeNumber(2), 12);
    // The check mark for tab comments is stored as a tab after the typed characters, the reverse
    // of what loading does.
    EXPECT_EQ(r.GetComments(), "(%;@\t");
    // The low three bits hold the toolbar choice as one number; bit 64 is a separate flag in the
    // same value, so the choice has to be masked out before it is compared.
    EXPECT_EQ(r.GetToolbarSw() & 7, 4);
    EXPECT_TRUE(r.GetToolbarSw() & 64);
    EXPECT_EQ(r.GetTabCols(), 8);
    // OK calls the host back in this fixed order, with the restyling of the editors last, after
    // the report that the option sets changed.
    EXPECT_EQ(host.log, "toolbars;sendto;related-;sets;restyle;");

    // No complete row: the filter for every file.
    auto again = Open();
    for (QLineEdit* e : again->descEdits)
        e->clear();
    again->cmdOKClick();
    EXPECT_EQ(r.GetFilter(), "All Files (*.*)|*.*");
}

TEST_F(EditorOptions, OptionSetOfTheWindowTakesThePerExtensionValues)
{
    RegData& r = host.reg;
    // The section is spelt "NC" while the window's extension is "nc"; they match because case is
    // ignored.
    r.Ebo().Ini().WriteBool("NC", "Inactive", false);
    r.Ebo().RebuildActiveList();
    r.SetTabCols(4);
    r.SetUpperCaseTyping(false);
    auto d = Open();
    // The per-window setters write to a section only while the sets are on. OK therefore has to
    // apply this box before it stores the other controls, or the 6 chosen below would replace the
    // global 4.
    d->optUseEBO->setChecked(true);
    d->dropdownTabCols->setCurrentIndex(d->dropdownTabCols->findText("6"));
    d->txtCommentStarters->setText("(");
    d->ckUpperCase->setChecked(true);
    d->cmdOKClick();
    EXPECT_TRUE(r.Ebo().On());
    EXPECT_EQ(r.GetTabCols(), 4);
    EXPECT_EQ(r.GetTabCols(&host.win), 6);
    EXPECT_EQ(r.Ebo().Ini().ReadString("NC", "Comments", "?"), "(");
    EXPECT_TRUE(r.Ebo().Ini().ReadBool("NC", "UpperCase", false));
    EXPECT_FALSE(r.GetUpperCaseTyping());
}

TEST_F(EditorOptions, CancelStoresOnlyTheFontFilterAndPosition)
{
    auto d = Open();
    d->move(120, 130);
    d->txtStartDir->setText("/elsewhere");
    QTest::mouseClick(d->cBoxFixedFontsOnly, Qt::LeftButton);
    QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(host.reg.GetFixedFont());
    EXPECT_NE(host.reg.GetStartDir(), "/elsewhere");
    // Compared with the dialog's actual position and not with 120 and 130, because the window
    // system may place a window elsewhere than asked.
    EXPECT_EQ(host.pos, (std::array<int32_t, 2>{d->x(), d->y()}));
    // An empty log means that Cancel made none of the host's callbacks.
    EXPECT_EQ(host.log, "");
}

// The font box never stays empty: a stored font the system lacks shows as the
// fixed-pitch font the editor draws with instead; the sample marks line ends
// as the editor does (not at all) and tabs as the option says.
TEST_F(EditorOptions, AppearanceShowsTheFontInUseAndTheEditorsLineEnds)
{
    host.reg.SetFontName("No Such Font Family Here");
    host.reg.SetEditOpts(8);
    auto d = Open();
    const QString used = EditView::UsedFontFamily("No Such Font Family Here");
    EXPECT_FALSE(used.isEmpty());
    EXPECT_TRUE(QFontInfo(QFont(used)).fixedPitch()) << used.toStdString();
    EXPECT_EQ(d->cBoxFontName->currentText(), used);
    EXPECT_EQ(d->textTestView->SpecialCharKinds(), EditView::ShowTabs);
    // With the tab option off no kind of special character is left, which shows that line ends
    // were not being marked before either.
    d->optShowTabChar->setChecked(false);
    EXPECT_EQ(d->textTestView->SpecialCharKinds(), 0);
    // OK without touching the font keeps the stored name.
    d->cmdOKClick();
    EXPECT_EQ(host.reg.GetFontName(), "No Such Font Family Here");
}

TEST_F(EditorOptions, FontControlsSetTheSampleFont)
{
    host.reg.SetFontSize(13);
    auto d = Open();
    // 13 is not in the list of sizes, so nothing is selected. The size in use must therefore live
    // outside the box, in sampleFontSize, or toggling bold would lose it.
    EXPECT_EQ(d->cBoxFontSize->currentIndex(), -1);
    d->cBoxBold->setChecked(!d->cBoxBold->isChecked());
    EXPECT_EQ(d->sampleFontSize, 13);  // a size the list lacks stays
    QTest::mouseClick(d->cmdFontDefault, Qt::LeftButton);
    EXPECT_EQ(d->textTestView->FontFamily(), "Courier New");
    // Where the system lacks it, the box names the font drawn in its place.
    EXPECT_EQ(d->cBoxFontName->currentText(), EditView::UsedFontFamily("Courier New"));
    d->cmdOKClick();
    EXPECT_EQ(host.reg.GetFontName(), "Courier New");
    EXPECT_EQ(host.reg.GetFontSize(), 10);
    // Style 1 is bold. The default button sets size and style along with the name, so the bold box
    // toggled earlier has no effect on the result.
    EXPECT_EQ(host.reg.GetFontStyle(), 1);
}

TEST_F(EditorOptions, HighlightingEditsTheWorkingEntries)
{
    auto d = Open();
    d->lboxCats->setCurrentRow(1);  // Tool Change: yellow background
    // Colours hold red in the lowest byte, so yellow is 0x00FFFF, "Red" further down is 0x0000FF
    // and blue is 0xFF0000.
    EXPECT_EQ(d->colCatBG->color(), 0x00FFFFu);
    d->colCatFG->setCurrentIndex(d->colCatFG->findText("Red"));
    // Selecting an index in code does not make a combo box emit activated, which Qt sends for user
    // choices, so the test emits it itself.
    emit d->colCatFG->activated(d->colCatFG->currentIndex());
    QTest::mouseClick(d->cBoxCatItalics, Qt::LeftButton);
    EXPECT_EQ(d->syntaxColours[1], (CDataEntry{0x0000FF, 0x00FFFF, 2}));
    d->cBoxBold->setChecked(true);
    // The category takes over the editor's own style and background. With cBoxBold checked just
    // before, its style changes from 2, italic, to 1, bold.
    QTest::mouseClick(d->cmdLabelSetCatDefault, Qt::LeftButton);
    EXPECT_EQ(d->syntaxColours[1].fontStyle, 1);
    EXPECT_EQ(d->syntaxColours[1].backgroundColor, static_cast<int32_t>(d->colBG->color()));
    // Row 1 is the selected one, so changing entry 30 as well shows that the reset is not limited
    // to the current row.
    d->syntaxColours[30] = CDataEntry{1, 2, 3};
    QTest::mouseClick(d->cmdDefaultHighlight, Qt::LeftButton);
    EXPECT_EQ(d->syntaxColours[1], CDataEntry::Installed(1));
    EXPECT_EQ(d->syntaxColours[30], CDataEntry::Installed(30));
    // The reset also returns to the first row and has to refresh the colour boxes, which would
    // otherwise still show the colours of row 1.
    EXPECT_EQ(d->lboxCats->currentRow(), 0);
    EXPECT_EQ(d->colCatFG->color(), 0xFF0000u);
    d->cmdOKClick();
    EXPECT_EQ(host.reg.GetSyntaxColour(1), CDataEntry::Installed(1));
}

TEST_F(EditorOptions, FreeColourBoxesAskTheColourDialog)
{
    auto d = Open();
    // The replies are used up in order: the first click receives the colour, the second a
    // cancelled dialog, which must leave the read-only background as it was.
    prompts.pickColor(0x123456).cancelDialog();
    QTest::mouseClick(d->colCurrentLineBG, Qt::LeftButton);
    QTest::mouseClick(d->colBGRO, Qt::LeftButton);
    EXPECT_EQ(prompts.last().kind, platform::ShownPrompt::Kind::Color);
    d->cmdOKClick();
    EXPECT_EQ(host.reg.GetColorCL(), 0x123456);
    EXPECT_EQ(host.reg.GetColorBGRO(), 16776176);
}

TEST_F(EditorOptions, SendToPageEditsTheEntries)
{
    RegData& r = host.reg;
    r.SetSendTo(0, SendToEntry{"A", "a", "", "t"}.ToText());
    // Together with entry 0 this makes nine entries, one below the limit of ten at which the Add
    // button is disabled.
    for (int i = 1; i < 9; ++i)
        r.SetSendTo(i, SendToEntry{"E" + std::to_string(i), "", "", ""}.ToText());
    auto d = Open();
    d->listSendTo->setCurrentRow(0);
    EXPECT_FALSE(d->opt1Instance->isChecked());  // a lower-case flag is not set

    WhenModal<TSendToAdd>([](TSendToAdd& add) {
        add.txtFileMenu->setText("Never");
        QTest::mouseClick(add.cmdAbort, Qt::LeftButton);
    });
    QTest::mouseClick(d->cmdSendToAdd, Qt::LeftButton);
    EXPECT_EQ(d->listSendTo->count(), 9);

    // The comma and the quotes need quoting in the stored text, so this caption shows that the
    // entry survives storing and loading.
    const std::string tricky = "Run \"it\", now";
    WhenModal<TSendToAdd>([tricky](TSendToAdd& add) {
        add.txtFileMenu->setText(QString::fromStdString(tricky));
        QTest::mouseClick(add.cmdOk, Qt::LeftButton);
    });
    QTest::mouseClick(d->cmdSendToAdd, Qt::LeftButton);
    ASSERT_EQ(d->listSendTo->count(), 10);
    EXPECT_FALSE(d->cmdSendToAdd->isEnabled());
    // The text goes to the selected entry, which is the one just added.
    QTest::keyClicks(d->txtcmdline, "prog \"a b\",c &fn");
    QTest::keyClicks(d->txtToolTip, "tip, \"x\"");
    QTest::mouseClick(d->opt1Instance, Qt::LeftButton);
    QTest::mouseClick(d->cmdSendUp, Qt::LeftButton);
    EXPECT_EQ(d->listSendTo->currentRow(), 8);

    d->listSendTo->setCurrentRow(1);
    // Deleting E1 moves the later entries up by one: the new entry goes from 8 to 7 and E2 takes
    // index 1. It also makes room for another entry, so Add is enabled again.
    QTest::mouseClick(d->cmdSendToDelete, Qt::LeftButton);
    EXPECT_TRUE(d->cmdSendToAdd->isEnabled());
    d->cmdOKClick();
    EXPECT_EQ(r.GetSendToCount(), 9);
    EXPECT_EQ(r.GetSendToField(7, 0), tricky);
    EXPECT_EQ(r.GetSendToField(7, 1), "prog \"a b\",c &fn");
    EXPECT_EQ(r.GetSendToField(7, 2), "tip, \"x\"");
    EXPECT_EQ(r.GetSendToField(7, 3), "T");
    EXPECT_EQ(r.GetSendToField(1, 0), "E2");

    auto again = Open();
    again->listSendTo->setCurrentRow(7);
    EXPECT_EQ(again->listSendTo->currentItem()->text().toStdString(), tricky);
    EXPECT_EQ(again->txtToolTip->text(), "tip, \"x\"");
    EXPECT_TRUE(again->opt1Instance->isChecked());
}

TEST_F(EditorOptions, BoxesRefuseTheFilterSeparators)
{
    auto d = Open();
    // The page with the File Extensions rows, which are all on screen.
    for (int i = 0; i < d->PageControl1->count() && !d->ScrollBox1->isVisible(); ++i)
        d->PageControl1->setCurrentIndex(i);
    ASSERT_TRUE(d->ScrollBox1->isVisible());
    for (int r = 0; r < 10; ++r) {
        EXPECT_TRUE(d->rowLabels[r]->isVisible()) << r;
        EXPECT_TRUE(d->extEdits[r]->isVisible()) << r;
        EXPECT_TRUE(d->descEdits[r]->isVisible()) << r;
    }
    // Brackets, dots and bars would break the stored filter text, so they are dropped while
    // typing: "(n.c|)" leaves "nc".
    QTest::keyClicks(d->extEdits[2], "(n.c|)");
    QTest::keyClicks(d->descEdits[2], "Mill (x|y)");
    d->txtCommentStarters->clear();
    QTest::keyClicks(d->txtCommentStarters, "( +;");
    d->txtToolChg->clear();
    // The change word box turns letters into capitals and refuses the blank, so "t 5" becomes
    // "T5".
    QTest::keyClicks(d->txtToolChg, "t 5");
    EXPECT_EQ(d->extEdits[2]->text(), "nc");
    EXPECT_EQ(d->descEdits[2]->text(), "Mill xy");
    EXPECT_EQ(d->txtCommentStarters->text(), "(;");
    EXPECT_EQ(d->txtToolChg->text(), "T5");
}

TEST_F(EditorOptions, SetExtensionsChangesTheOptionSets)
{
    RegData& r = host.reg;
    platform::IniFile& ini = r.Ebo().Ini();
    // Three starting cases: "nc" is active because it has no Inactive key, "tap" is switched off,
    // and "old" is a section whose extension is not in the filter.
    ini.WriteString("nc", "TabCols", "6");
    ini.WriteBool("tap", "Inactive", true);
    ini.WriteString("old", "TabCols", "2");
    r.SetFilter("NC (*.nc;*.ncd;*.txt)|*.nc;*.ncd;*.txt");
    auto d = Open();
    // The two calls are nested because the dialogs are. The outer work waits for the click on
    // cmdSaveOptionsSetup, and the inner work is scheduled just before the click that opens the
    // second dialog on top.
    WhenModal<TSetEBO>([](TSetEBO& set) {
        QListWidget* list = set.cklistEBOExtensions;
        ASSERT_EQ(list->count(), 3);
        WhenModal<TEBOExtAdd>([](TEBOExtAdd& add) {
            QTest::keyClicks(add.txtEBOExt, "*N?C.");
            EXPECT_EQ(add.txtEBOExt->text(), "NC");
            EXPECT_TRUE(add.cmdOk->isEnabled());
            QTest::mouseClick(add.cmdOk, Qt::LeftButton);
        });
        QTest::mouseClick(set.cmdEBOAddExt, Qt::LeftButton);
        EXPECT_EQ(list->count(), 3);  // NC while nc is listed
        // Adds the extensions of the stored filter that are not listed yet. "nc" is already there,
        // so three entries become five.
        QTest::mouseClick(set.cmdEBOAddAllExt, Qt::LeftButton);
        EXPECT_EQ(list->count(), 5);  // ncd, txt
        list->setCurrentItem(list->findItems("old", Qt::MatchExactly).front());
        QTest::mouseClick(set.cmdEBODelExt, Qt::LeftButton);
        // An extension without a check mark keeps its section but is written as inactive, unlike
        // "old", whose section is removed.
        list->findItems("txt", Qt::MatchExactly).front()->setCheckState(Qt::Unchecked);
        QTest::mouseClick(set.cmdOk, Qt::LeftButton);
    });
    d->txtStartDir->setText("typed, not stored");
    QTest::mouseClick(d->cmdSaveOptionsSetup, Qt::LeftButton);
    EXPECT_FALSE(ini.SectionExists("old"));
    EXPECT_EQ(ini.ReadString("nc", "TabCols", ""), "6");
    EXPECT_EQ(ini.ReadString("ncd", "Inactive", "?"), "0");
    EXPECT_TRUE(ini.ReadBool("txt", "Inactive", false));
    EXPECT_TRUE(ini.ReadBool("tap", "Inactive", false));
    EXPECT_EQ(r.Ebo().ActiveList(), (std::vector<std::string>{"nc", "ncd"}));
    // Accepting the dialog loads the controls again from the store. That must reuse the ten rows,
    // not append more, and it replaces text that was typed but never stored.
    EXPECT_EQ(d->extEdits.size(), 10u);
    EXPECT_NE(d->txtStartDir->text(), "typed, not stored");
    EXPECT_EQ(host.log, "sets;restyle;");

    // Add All on the default filter adds "*".
    r.SetFilter("All Files (*.*)|*.*");
    TSetEBO set(r);
    set.cmdEBOAddAllExtClick();
    EXPECT_EQ(set.cklistEBOExtensions->findItems("*", Qt::MatchExactly).size(), 1);
}

TEST_F(EditorOptions, RelatedFilesEditTheWorkingCopy)
{
    auto d = Open();
    EXPECT_EQ(d->relatedExtensions, "txt");
    WhenModal<TSetRelated>([](TSetRelated& rel) {
        EXPECT_EQ(rel.txtRelatedExt->text(), "txt");
        EXPECT_TRUE(rel.txtRelatedDir->text().isEmpty());
        EXPECT_TRUE(rel.cbSame->isChecked());
        EXPECT_TRUE(rel.cbReadOnly->isChecked());
        // While cbSame is checked no separate folder is used, so the folder box and its Browse
        // button are disabled.
        EXPECT_FALSE(rel.txtRelatedDir->isEnabled());
        EXPECT_FALSE(rel.cmdBrowse->isEnabled());
        rel.txtRelatedExt->clear();
        QTest::keyClicks(rel.txtRelatedExt, ".lst;*.txt");
        QTest::mouseClick(rel.cbShowMenu, Qt::LeftButton);
        QTest::mouseClick(rel.cmdCancel, Qt::LeftButton);
    });
    QTest::mouseClick(d->cmdRelatedFiles, Qt::LeftButton);
    // The dialog got a copy of the values, so changes made before Cancel leave relatedExtensions
    // as it was.
    EXPECT_EQ(d->relatedExtensions, "txt");
    WhenModal<TSetRelated>([](TSetRelated& rel) {
        rel.txtRelatedExt->clear();
        QTest::keyClicks(rel.txtRelatedExt, ".lst;*.txt");
        EXPECT_EQ(rel.txtRelatedExt->text(), "lst;txt");
        QTest::mouseClick(rel.cbShowMenu, Qt::LeftButton);
        QTest::mouseClick(rel.cmdOk, Qt::LeftButton);
    });
    QTest::mouseClick(d->cmdRelatedFiles, Qt::LeftButton);
    // Until this OK the accepted values exist only in the options dialog; now they reach the
    // store, and the host is told to show the related commands.
    d->cmdOKClick();
    EXPECT_EQ(host.reg.GetRFExtensions(), "lst;txt");
    EXPECT_TRUE(host.reg.GetRelatedFileOption(4));
    EXPECT_NE(host.log.find("related+;"), std::string::npos);
}

TEST_F(EditorOptions, ResetOptionsLeavesAMarker)
{
    auto d = Open();
    d->PageControl1->setCurrentWidget(d->TabSheet5);
    const std::string marker = host.reg.ResetMarkerPath();
    prompts.answer(platform::Answer::No);
    QTest::mouseClick(d->cmdResetOptions, Qt::LeftButton);
    // The second argument false keeps OpenKey from creating the key, so the call can be used to
    // test whether the marker exists.
    EXPECT_FALSE(host.registry.OpenKey(marker, false));
    // Two answers are queued because Yes to the question is followed by a message that is closed
    // with Ok.
    prompts.answer(platform::Answer::Yes).answer(platform::Answer::Ok);
    QTest::mouseClick(d->cmdResetOptions, Qt::LeftButton);
    EXPECT_TRUE(host.registry.OpenKey(marker, false));
    EXPECT_EQ(marker, host.reg.GetKeyPath() + "REM");

    host.limited = true;
    auto limited = Open();
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false merely
    // because another page is in front.
    EXPECT_TRUE(limited->panelResets->isHidden());
}

TEST_F(EditorOptions, RestoringTheReferenceFileKeepsACopy)
{
    QTemporaryDir data;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // The trash folder is found through this variable, so the test's files stay out of the real
    // trash of the user running it.
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    const std::string user = path("user/ref.rtf");
    auto d = Open();
    EXPECT_TRUE(d->cmdResetReferences->isHidden());  // nothing shipped yet
    std::ofstream(path("dist.rtf")) << "shipped";
    QDir().mkpath(dir.filePath("user"));
    auto read = [](const std::string& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    // Whether the button is offered is decided when the dialog opens, so a new dialog is needed
    // after the shipped file has been created.
    auto shown = Open();
    shown->PageControl1->setCurrentWidget(shown->TabSheet5);
    EXPECT_FALSE(shown->cmdResetReferences->isHidden());
    QTest::mouseClick(shown->cmdResetReferences, Qt::LeftButton);  // no user copy: no question
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(read(user), "shipped");
    EXPECT_EQ(host.log, "reference;");

    std::ofstream(user) << "edited";
    prompts.answer(platform::Answer::No);
    QTest::mouseClick(shown->cmdResetReferences, Qt::LeftButton);
    EXPECT_EQ(read(user), "edited");

    QFile::remove(QString::fromStdString(path("dist.rtf")));
    prompts.answer(platform::Answer::Yes);
    QTest::mouseClick(shown->cmdResetReferences, Qt::LeftButton);
    EXPECT_EQ(read(user), "edited");  // the shipped copy is missing: the user's stays
    EXPECT_EQ(prompts.last().icon, platform::Icon::Error);

    std::ofstream(path("dist.rtf")) << "shipped again";
    prompts.answer(platform::Answer::Yes);
    QTest::mouseClick(shown->cmdResetReferences, Qt::LeftButton);
    EXPECT_EQ(read(user), "shipped again");
    const QStringList trashed = QDir(data.filePath("Trash/files")).entryList(QDir::Files);
    // Only the last restore had an old copy to move. The first found no user file, and the refused
    // and failed ones must not have put anything in the trash.
    ASSERT_EQ(trashed.size(), 1);
    EXPECT_EQ(read(data.filePath("Trash/files/" + trashed.front()).toStdString()), "edited");
    qputenv("XDG_DATA_HOME", oldData);
}

// Where the user's old reference file goes when the data folder of the home
// is missing, and when no trash can be made there: never into the folder the
// program was started from.
TEST_F(EditorOptions, RestoringTheReferenceFileOnAHomeWithoutItsDataFolder)
{
    struct Case {
        const char* name;
        bool dataHomeIsAFile;           // XDG_DATA_HOME names a file: no trash can be made
        std::vector<std::string> kept;  // where the two old copies are, below the home or beside
    };
    const Case cases[] = {
        {"trash made in the home", false, {"home:.local/share/Trash/files/ref.rtf",
                                           "home:.local/share/Trash/files/ref.2.rtf"}},
        {"no trash: beside the file", true, {"user:ref.rtf.old", "user:ref.rtf.old2"}},
    };
    auto read = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
    };
    // The environment and the current folder belong to the whole process, so they are saved here
    // and put back for the tests that follow.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QString oldCwd = QDir::currentPath();
    std::ofstream(path("dist.rtf")) << "shipped";
    QDir().mkpath(dir.filePath("user"));
    const QString user = dir.filePath("user/ref.rtf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the old copies that the previous case may have left beside the file, which
        // would change the names expected here.
        QDir(dir.filePath("user")).removeRecursively();
        QDir().mkpath(dir.filePath("user"));
        QTemporaryDir home, cwd;
        qputenv("HOME", home.path().toLocal8Bit());
        if (c.dataHomeIsAFile) {
            // A folder cannot be made below a plain file, so creating the trash fails whatever
            // rights the user has.
            std::ofstream(home.filePath("data").toStdString()) << "not a folder";
            qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
        } else
            qunsetenv("XDG_DATA_HOME");
        // The current folder starts empty, so a copy written to a relative path by mistake shows
        // up in the check of its contents below.
        QDir::setCurrent(cwd.path());
        auto d = Open();
        d->PageControl1->setCurrentWidget(d->TabSheet5);
        // Two restores per case, so that the second old copy meets the name of the first and must
        // get a new one: ref.2.rtf in the trash, ref.rtf.old2 beside the file.
        for (const char* edited : {"edited 1", "edited 2"}) {
            std::ofstream(user.toStdString()) << edited;
            prompts.answer(platform::Answer::Yes);
            QTest::mouseClick(d->cmdResetReferences, Qt::LeftButton);
            EXPECT_EQ(read(user), "shipped");
        }
        for (size_t i = 0; i < c.kept.size(); ++i) {
            const QString where = QString::fromStdString(c.kept[i]);
            // Both prefixes, "home:" and "user:", are five characters long, so mid(5) strips
            // either one.
            const QString file = where.startsWith("home:") ? home.filePath(where.mid(5))
                                                           : dir.filePath("user/" + where.mid(5));
            EXPECT_EQ(read(file), "edited " + std::to_string(i + 1)) << c.kept[i];
        }
        if (!c.dataHomeIsAFile) {
            // The info file must carry the same changed name as the trashed copy, while its Path
            // line names the original place. The text is compared only up to the deletion date,
            // which differs on each run.
            const std::string info = read(home.filePath(".local/share/Trash/info/ref.2.rtf.trashinfo"));
            EXPECT_EQ(info.substr(0, info.find("DeletionDate=")),
                      "[Trash Info]\nPath=" + user.toStdString() + "\n");
            EXPECT_NE(info.find("\nDeletionDate=20"), std::string::npos) << info;
        }
        EXPECT_EQ(QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        EXPECT_EQ(prompts.shown().size(), 2u);  // the two questions, no error
        prompts.clear();
        // Done before the iteration ends, because `cwd` deletes its folder there.
        QDir::setCurrent(oldCwd);
    }
    qputenv("HOME", oldHome);
    // A null array means the variable was not set at all, so it is removed again instead of being
    // set to an empty value.
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
}

TEST_F(EditorOptions, LanguageFileTextsReplaceTheCaptions)
{
    // The first line is a title, and the others pair a text number with its replacement. The table
    // must be loaded before the dialog opens. Captions without an entry keep their built-in text,
    // like OK below.
    platform::langTable().loadBytes("title\n1377,Leisten\n276,Bars\n1250,Kommentar\n");
    auto d = Open();
    EXPECT_EQ(d->panelToolBar->title(), "Leisten");
    EXPECT_EQ(d->lboxCats->item(0)->text(), "Kommentar");
    EXPECT_EQ(d->cmdOK->text(), "OK");
    // The table is shared by the whole process, so leaving it filled would change the captions in
    // later tests.
    platform::langTable().clear();
}

} // namespace
