/*
 * Runs the main frame's menu, toolbar and popup commands against real document windows and checks
 * the item states, the resulting text and the windows that open. A test opens documents through
 * the fixture, changes them or the settings, has a menu refresh itself with OpenMenu, then reads
 * or triggers its items. Items show the state of the last refresh, so the menu is opened again
 * after a change before its items are read. Commands act on the active document window, which is
 * the one opened last unless a test activates another. The find window, the calculators, the
 * clipboard and the language table are reached through globals rather than fixture members, so
 * tests put them in a known state themselves.
 */
#include "app/FrameCommands.h"
#include "app/FrameProgress.h"

#include "app/FrameDocumentHost.h"
#include "app/frmBase.h"
#include "calc/qt/CalcHost.h"
#include "calc/qt/frmCalcGeo.h"
#include "calc/qt/frmCalcg.h"
#include "editor/frmChild.h"
#include "editor/frmColDelete.h"
#include "editor/frmFindRep.h"
#include "platform/CommandLine.h"
#include "platform/LangText.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"
#include "settings/RegData.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QLocale>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace {

// Holds a complete frame on a registry in a temporary folder, with a scripted prompter in place of
// message boxes. The frame is not shown unless a test shows it.
class FrameCommandsTest : public ::testing::Test {
protected:
    // The comma expression in the initializer of frame_ sets the program's command line before the
    // frame's constructor runs; the nullptr after it is what the constructor receives.
    FrameCommandsTest()
        : registry_(dir_.filePath("registry").toStdString()), settings_(&registry_), scope_(prompter_),
          frame_((platform::setProgramCommandLine(platform::CommandLine({"tessik10_5"})), nullptr)),
          host_(frame_, settings_, [](TMDIChild&) { return true; }, [](TMDIChild&) { return false; })
    {
        settings_.SetDefaults();
        // The frame brings its own FrameCommands, found here as a child object. It is then pointed
        // at the fixture's settings, so a value a test sets is the one the menus read.
        commands_ = frame_.findChild<FrameCommands*>();
        commands_->settings = &settings_;
    }
    // The language table does not belong to the fixture. This load from a path that does not exist
    // is there to keep the captions of the language test from reaching later tests.
    ~FrameCommandsTest() override { LoadLangTable("/nonexistent/tessik10_5.lan"); }

    // The new window becomes the active one, so the commands that follow act on it.
    TMDIChild* Open(const char* text, int docType = 0)
    {
        TMDIChild* child = host_.CreateChild();
        child->docType = docType;
        child->text1Doc->SetText(text);
        // Comes after SetText, which is itself an undoable change; without it the tests that count
        // undo steps would find one too many.
        child->text1Doc->EmptyUndoBuffer();
        child->text1Doc->SetModified(false);
        frame_.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
        return child;
    }
    QAction* Item(const char* name) const { return commands_->Item(name); }
    // False for a name without an item as well as for a disabled item.
    bool Enabled(const char* name) const { return Item(name) && Item(name)->isEnabled(); }
    // Sends the signal a menu gives before it opens, so the handlers refresh the items without a
    // popup appearing and waiting for input.
    void OpenMenu(const char* name)
    {
        QMenu* menu = frame_.findChild<QMenu*>(QString::fromLatin1(name));
        ASSERT_NE(menu, nullptr) << name;
        emit menu->aboutToShow();
    }
    // Texts in menu order, with the & of their shortcut letters.
    QStringList Entries(QMenu& menu) const
    {
        QStringList out;
        for (QAction* a : menu.actions())
            out << a->text();
        return out;
    }

    // The order of these members matters: each is built after the ones it uses and destroyed
    // before them. The settings point into the registry, and the document host refers to the frame
    // and the settings.
    QTemporaryDir dir_;
    platform::Registry registry_;
    RegData settings_;
    platform::ScriptedPrompter prompter_;
    platform::ScopedPrompter scope_;
    TMainForm frame_;
    FrameDocumentHost host_;
    // Belongs to the frame, so the fixture does not delete it.
    FrameCommands* commands_ = nullptr;
};

TEST_F(FrameCommandsTest, EveryMenuHasItsCommandsInTheirSubmenus)
{
    for (const char* name : {"mnuEUndo", "mnuECut", "mnuECopy", "mnuEPaste", "mnuEDelete", "mnuEColumns",
                             "mnuESelectAll", "mnuESelectTool", "mnuCommentSelected", "mnuEDateTime", "mnuEFilename",
                             "mnuEBlkskipInsert", "mnuEBlkskipRemove", "mnuELAbsInc", "mnuEAscii", "mnuEShowHex",
                             "mnuESelectToMark", "mnuESetMark", "mnuEClearMark", "mnuEBPToggle", "mnuEBPClearAll",
                             "mnuOEditor", "mnuSFind", "mnuSFTool", "mnuSFSpeed", "mnuSFFeed", "mnuSJTop", "mnuSJBot",
                             "mnuSJMark", "mnuGReseq", "mnuGFormat", "mnuGTransform", "mnuGConvert", "mnuGCNCFormat",
                             "mnuCBasic", "mnuCTrig", "mnuCProg"})
        EXPECT_NE(Item(name), nullptr) << name;
    EXPECT_EQ(frame_.findChild<QMenu*>("mnuEBlkskip")->title(), "&Block Skips (/)");
    // An item's parent shows which submenu it was put in.
    EXPECT_EQ(Item("mnuSFTool")->parent(), frame_.findChild<QMenu*>("mnuSFands"));
    EXPECT_FALSE(Item("mnuCMTB")->isVisible());
    // Tool windows that are not part of the program yet: present and disabled.
    EXPECT_FALSE(Enabled("mnuOTool"));
}

// Goes from no window to a short document, then a longer one with a selection and a breakpoint,
// and last to another document type. The menu is opened again after each change.
TEST_F(FrameCommandsTest, EditMenuFollowsTheActiveWindow)
{
    OpenMenu("mnuEdit");
    for (const char* name : {"mnuEAscii", "mnuEPaste", "mnuEInsert", "mnuEColumns", "mnuESelectAll", "mnuESetMark",
                             "mnuESelectTool", "mnuEShowHex", "mnuEBlkskip", "mnuCommentSelected", "mnuEBPToggle"})
        EXPECT_FALSE(Enabled(name)) << name;

    TMDIChild* child = Open("N1\r\nN2\r\nN3");
    OpenMenu("mnuEdit");
    // Three lines are too few for these items; the same five are enabled below with four lines.
    for (const char* name : {"mnuESelectAll", "mnuESetMark", "mnuEColumns", "mnuEBPToggle", "mnuESelectTool"})
        EXPECT_FALSE(Enabled(name)) << "3 lines: " << name;
    EXPECT_TRUE(Enabled("mnuEAscii"));
    EXPECT_TRUE(Enabled("mnuEShowHex"));
    // Nothing is selected yet, and cutting and block skips need a selection.
    EXPECT_FALSE(Enabled("mnuECut"));
    EXPECT_FALSE(Enabled("mnuEBlkskip"));
    EXPECT_FALSE(Enabled("mnuEFilename")); // untitled
    // Clear All needs at least one breakpoint.
    EXPECT_FALSE(Enabled("mnuEBPClearAll"));

    // One setup for several items: the replaced text gives Undo something to do, the selection
    // enables Cut, Copy and Delete, and the breakpoint enables Clear All.
    child->text1Doc->SetText("N1\r\nN2\r\nN3\r\nN4");
    child->text1View->SetSelection(0, 0, 1, 1);
    child->text1Doc->AddBreakpoint(2);
    OpenMenu("mnuEdit");
    for (const char* name : {"mnuESelectAll", "mnuESetMark", "mnuEColumns", "mnuEBPToggle", "mnuESelectTool",
                             "mnuECut", "mnuECopy", "mnuEDelete", "mnuEBlkskip", "mnuCommentSelected", "mnuEUndo",
                             "mnuEBPClearAll"})
        EXPECT_TRUE(Enabled(name)) << "4 lines: " << name;
    // No mark has been set, so there is nothing to select up to.
    EXPECT_FALSE(Enabled("mnuESelectToMark"));

    child->SetDocType(1);
    // A letter of 0 means that no tool change is defined, which leaves Select Tool nothing to look
    // for.
    settings_.SetChangeLetter(0, 0);
    OpenMenu("mnuEdit");
    EXPECT_FALSE(Enabled("mnuEBlkskip"));
    EXPECT_FALSE(Enabled("mnuCommentSelected"));
    EXPECT_FALSE(Enabled("mnuESelectTool"));
}

// Index 0 holds the tool change and index 1 the spindle speed. The caption is put together from
// letter and number, here 'M' and 6 to "(M6)".
TEST_F(FrameCommandsTest, SearchMenuCaptionsShowTheChangeLetters)
{
    settings_.SetChangeLetter(0, 'M');
    settings_.SetChangeNumber(0, 6);
    settings_.SetChangeLetter(1, 0);
    OpenMenu("mnuSearch");
    EXPECT_EQ(Item("mnuSFTool")->text(), "Tool Change (M6)");
    // With the letter 0 the caption falls back to S.
    EXPECT_EQ(Item("mnuSFSpeed")->text(), "Spindle Speed Change (S)");
    EXPECT_FALSE(Enabled("mnuSFFeed"));
    EXPECT_EQ(Item("mnuSFFeed")->text(), "Next &Feed Rate Change");
    settings_.SetChangeLetter(0, 'T');
    // A number of -1 leaves the letter standing alone in the caption.
    settings_.SetChangeNumber(0, -1);
    OpenMenu("mnuSearch");
    EXPECT_EQ(Item("mnuSFTool")->text(), "Tool Change (T)");

    TMDIChild* related = Open("T1\r\nT2");
    related->related = true;
    OpenMenu("mnuSearch");
    // A related window loses the whole submenu, and gets it back once the flag is cleared.
    EXPECT_FALSE(Enabled("mnuSFands"));
    related->related = false;
    OpenMenu("mnuSearch");
    EXPECT_TRUE(Enabled("mnuSFands"));

    // With a language file loaded the captions are no longer rewritten, so the item keeps the T of
    // the last refresh although the letter is now H.
    frame_.langLoaded = true;
    settings_.SetChangeLetter(0, 'H');
    OpenMenu("mnuSearch");
    EXPECT_EQ(Item("mnuSFTool")->text(), "Tool Change (T)");
}

TEST_F(FrameCommandsTest, ActionMenuFollowsTypeReadOnlyAndRelated)
{
    // Empty handlers are enough, as this test reads the enabled state and runs none of these
    // commands.
    for (const char* name : {"mnuGCNCFormat", "mnuGFormat", "mnuGReseq", "mnuGTransform", "mnuGConvert"})
        commands_->RouteTo(name, [] {});
    struct Case {
        const char* name;
        int type;
        bool readOnly, related;
        bool edits, convert;
    };
    // Convert has a column of its own because it does not follow the editing commands: a read-only
    // G-code document and type 2 allow Convert alone, type 3 allows both, and type 1 or a related
    // window allows neither.
    const Case cases[] = {{"GcodeReadOnly", 0, true, false, false, true},
                          {"Text", 1, false, false, false, false},
                          {"AptCl", 2, false, false, false, true},
                          {"Conversational", 3, false, false, true, true},
                          {"Related", 0, false, true, false, false}};
    TMDIChild* child = Open("N1\r\nN2\r\nN3\r\nN4");
    for (const Case& c : cases) {
        child->docType = c.type;
        child->text1Doc->SetReadOnly(c.readOnly);
        child->related = c.related;
        // Inside the loop, since the items change only when the menu is refreshed.
        OpenMenu("mnuGlobal");
        for (const char* name : {"mnuGCNCFormat", "mnuGFormat", "mnuGReseq", "mnuGTransform"})
            EXPECT_EQ(Enabled(name), c.edits) << c.name << " " << name;
        EXPECT_EQ(Enabled("mnuGConvert"), c.convert) << c.name;
    }
}

TEST_F(FrameCommandsTest, PlexaNeedsADocumentWindow)
{
    QAction* plexa = Item("mnuCPlexa");
    ASSERT_NE(plexa, nullptr);
    plexa->setVisible(true); // as when the library is there
    OpenMenu("mnuCalcs");
    EXPECT_FALSE(plexa->isEnabled());
    // One line is enough: the open window counts, not how much is in it.
    Open("N1");
    OpenMenu("mnuCalcs");
    EXPECT_TRUE(plexa->isEnabled());
}

TEST_F(FrameCommandsTest, MarkDropDownsListMarksPerMode)
{
    TMDIChild* child = Open("L0\r\nL1\r\nL2\r\nL3\r\nL4\r\nL5");
    child->text1View->SetCaret(1, 0);
    child->mnuESetMarkClick(0);
    child->text1View->SetCaret(4, 0);
    child->mnuESetMarkClick(4);
    QMenu popup;
    // Each call fills the popup anew for its mode. Go To and Clear list the marks that exist,
    // while Set offers all ten.
    commands_->markPopupPopup(popup, FrameCommands::MarkMode::GoTo);
    EXPECT_EQ(Entries(popup), (QStringList{"Mark &0", "Mark &4"}));
    commands_->markPopupPopup(popup, FrameCommands::MarkMode::Set);
    EXPECT_EQ(popup.actions().size(), 10);
    commands_->markPopupPopup(popup, FrameCommands::MarkMode::Clear);
    EXPECT_EQ(Entries(popup), (QStringList{"Mark &0", "Mark &4", "&All"}));
    // Asked again after Clear to see that "&All" does not stay behind in the popup.
    commands_->markPopupPopup(popup, FrameCommands::MarkMode::GoTo);
    EXPECT_EQ(Entries(popup), (QStringList{"Mark &0", "Mark &4"}));
    // An entry runs its mode's command with its number.
    child->text1View->SetCaret(0, 0);
    popup.actions()[1]->trigger();
    EXPECT_EQ(child->text1View->CaretLine(), 4);
    EXPECT_TRUE(commands_->markButtonEnabled);
    EXPECT_TRUE(commands_->markDropDownEnabled);
    // The Edit menu's Select to and Clear items open the drop-down only while marks 1-9 exist.
    OpenMenu("mnuEdit");
    EXPECT_NE(Item("mnuEClearMark")->menu(), nullptr);
    // Leaves only mark 0, which does not count for the drop-down: the item loses its menu but
    // stays enabled.
    child->mnuEClearMarkClick(4);
    OpenMenu("mnuEdit");
    EXPECT_EQ(Item("mnuEClearMark")->menu(), nullptr);
    EXPECT_TRUE(Enabled("mnuEClearMark"));
    // Without marks 1-9 the Search menu's Mark item goes to mark 0 itself.
    OpenMenu("mnuSearch");
    EXPECT_EQ(Item("mnuSJMark")->menu(), nullptr);
    child->text1View->SetCaret(5, 0);
    Item("mnuSJMark")->trigger();
    EXPECT_EQ(child->text1View->CaretLine(), 1);
}

TEST_F(FrameCommandsTest, BlockEditsFromTheMenuAreOneUndoStepEach)
{
    TMDIChild* child = Open("/2 N10 G1\r\n/3 N20\r\nN10 G1 X5");
    // A few selected characters stand for the whole line in all three edits.
    child->text1View->SetSelection(0, 0, 0, 3);
    // The digit and the blank after the slash go with it: "/2 N10 G1" becomes "N10 G1".
    Item("mnuEBlkskipRemove")->trigger();
    EXPECT_EQ(child->text1Doc->Line(0), "N10 G1");
    child->text1View->SetSelection(1, 0, 1, 2);
    // An existing skip is replaced, not added to: "/3 N20" becomes "/N20".
    Item("mnuEBlkskipInsert")->trigger();
    EXPECT_EQ(child->text1Doc->Line(1), "/N20");
    child->text1View->SetSelection(2, 0, 2, 2);
    Item("mnuCommentSelected")->trigger();
    EXPECT_EQ(child->text1Doc->Line(2), "(N10 G1 X5)");
    for (int i = 0; i < 3; ++i) {
        // Checked before each undo, so that an edit that left no step of its own fails here and
        // not only in the final text.
        ASSERT_TRUE(child->text1Doc->CanUndo());
        Item("mnuEUndo")->trigger();
    }
    EXPECT_EQ(child->text1Doc->Text(), "/2 N10 G1\r\n/3 N20\r\nN10 G1 X5");
    // A read-only window is not changed.
    child->text1Doc->SetReadOnly(true);
    child->text1View->SelectAll();
    Item("mnuCommentSelected")->trigger();
    EXPECT_EQ(child->text1Doc->Line(2), "N10 G1 X5");
}

// Edit > Delete Columns... with the columns typed into its boxes and Start
// pressed; with `close`, Close pressed after (the dialog stays open after a
// run on the whole document).
void DeleteColumns(QAction& item, const char* from, const char* to, bool close)
{
    bool shown = false;
    // Queued before the trigger, because the modal dialog keeps trigger() from returning. If no
    // dialog of this kind is up, the ASSERT leaves the lambda and `shown` stays false.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<Tdelcolumn*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        shown = true;
        dlg->txtStartCol->setText(from);
        dlg->txtEndCol->setText(to);
        // A run on a selection closes the dialog by itself, which is why `close` is false for it.
        QTest::mouseClick(dlg->cmdStart, Qt::LeftButton);
        if (close)
            QTest::mouseClick(dlg->cmdClose, Qt::LeftButton);
    });
    item.trigger();
    EXPECT_TRUE(shown);
}

// Line numbers, counted from 0, of the breakpoints and of marks 1 to 3. Gathering them in one
// value lets a test compare them all at once.
struct LineMarks {
    std::vector<int> breakpoints, one, two, three;
    bool operator==(const LineMarks&) const = default;
};
// Lets the test library print the lines when a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const LineMarks& m)
{
    auto list = [&](const char* name, const std::vector<int>& lines) {
        out << name << ":";
        for (int l : lines)
            out << " " << l;
        out << "; ";
    };
    list("breakpoints", m.breakpoints);
    list("1", m.one);
    list("2", m.two);
    list("3", m.three);
    return out;
}
LineMarks MarksOf(const EditDocument& doc)
{
    return {doc.BreakpointLines(), doc.MarkLines("1"), doc.MarkLines("2"), doc.MarkLines("3")};
}

TEST_F(FrameCommandsTest, DeleteByColumnKeepsMarksAndBreakpointsOnTheirLines)
{
    // The sixth line ends in a lone "\n" among "\r\n" breaks, so the expected texts also show that
    // each line keeps the break it had.
    const std::string before = "N0010 G90 G54\r\nN0020 T1 M6\r\nN0030 G0 X0. Y0.\r\nN0040 G43 H1 Z1.\r\n"
                               "N0050 G1 Z-.1 F10.\r\nN0060 X1.5\nN0070 Y2.\r\nN0080 X0.\r\nN0090 G0 Z1.\r\nN0100 M30";
    TMDIChild* child = Open(before.c_str());
    EditDocument& doc = *child->text1Doc;
    // Breakpoint 4 and mark 1 sit on lines the first run changes, mark 2 on the line where its
    // selection ends, and the others outside it.
    doc.AddBreakpoint(4);
    doc.AddBreakpoint(8);
    doc.SetMark("1", 5);
    doc.SetMark("2", 7);
    doc.SetMark("3", 0);
    const LineMarks marks = MarksOf(doc);
    ASSERT_EQ(marks, (LineMarks{{4, 8}, {5}, {7}, {0}}));

    struct Run {
        const char* name;
        std::function<void()> select;
        const char *from, *to;
        bool close; // the dialog stays open after a run on the whole document
        std::string after;
    };
    const Run runs[] = {
        {"lines 5-8 selected to the start of line 8: lines 5-7 lose columns 1-4",
         [&] { child->text1View->SetSelection(4, 0, 7, 0); }, "1", "4", false,
         "N0010 G90 G54\r\nN0020 T1 M6\r\nN0030 G0 X0. Y0.\r\nN0040 G43 H1 Z1.\r\n"
         "0 G1 Z-.1 F10.\r\n0 X1.5\n0 Y2.\r\nN0080 X0.\r\nN0090 G0 Z1.\r\nN0100 M30"},
        {"the whole document, the end box empty: column 1 of every line", [&] { child->text1View->SetCaret(2, 3); },
         "1", "", true,
         "0010 G90 G54\r\n0020 T1 M6\r\n0030 G0 X0. Y0.\r\n0040 G43 H1 Z1.\r\n"
         "0050 G1 Z-.1 F10.\r\n0060 X1.5\n0070 Y2.\r\n0080 X0.\r\n0090 G0 Z1.\r\n0100 M30"},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        // The selection decides the range: without one, as in the second run, the dialog works on
        // the whole document.
        run.select();
        DeleteColumns(*Item("mnuEColumns"), run.from, run.to, run.close);
        EXPECT_EQ(doc.Text(), run.after);
        EXPECT_EQ(MarksOf(doc), marks);
        // Brings the text back, so each run starts from the same document. The marks must hold
        // through the undo as well.
        Item("mnuEUndo")->trigger();
        EXPECT_EQ(doc.Text(), before);
        EXPECT_EQ(MarksOf(doc), marks);
    }
    // One undo per run was enough, and setting the marks and breakpoints added no steps of its
    // own.
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(FrameCommandsTest, FileNameAndDateAreTypedAtTheCaret)
{
    TMDIChild* child = Open("");
    Item("mnuEFilename")->trigger();
    EXPECT_EQ(child->text1Doc->Text(), ""); // untitled
    child->fileName = "/data/progs/part.nc";
    // The path as it is, also when typing goes in capitals (a file name on
    // Linux is case-sensitive).
    settings_.SetUpperCaseTyping(true);
    Item("mnuEFilename")->trigger();
    EXPECT_EQ(child->text1Doc->Text(), "/data/progs/part.nc");
    child->text1Doc->SetText("");
    // The minute may change while the command runs, so the time is taken on both sides of it and
    // the text may match either.
    const QDateTime before = QDateTime::currentDateTime();
    Item("mnuEDateTime")->trigger();
    const QDateTime after = QDateTime::currentDateTime();
    const QString text = QString::fromStdString(child->text1Doc->Text());
    EXPECT_TRUE(text == FrameCommands::DateTimeText(before, QLocale()) ||
                text == FrameCommands::DateTimeText(after, QLocale()))
        << text.toStdString();
}

// Date and Time gives no seconds, whatever the locale writes its times with.
TEST_F(FrameCommandsTest, DateAndTimeLeaveOutTheSeconds)
{
    // 59 occurs nowhere else in this date and time, so finding it in the text can only mean that
    // the seconds were written.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 59));
    const struct {
        QLocale locale;
        const char* time;
    } cases[] = {{QLocale::c(), "14:07"},
                 {QLocale(QLocale::English, QLocale::UnitedStates), "2:07\u202FPM"},
                 {QLocale(QLocale::German, QLocale::Germany), "14:07"}};
    for (const auto& c : cases) {
        const QString text = FrameCommands::DateTimeText(when, c.locale);
        EXPECT_TRUE(text.startsWith(c.locale.toString(when.date(), QLocale::ShortFormat) + ' ')) << text.toStdString();
        EXPECT_FALSE(text.contains("59")) << text.toStdString();
        // The blank before PM may be a narrow no-break space (U+202F) or a plain one, depending on
        // the locale data Qt has, so both are accepted.
        EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.time)) || text.endsWith(QString::fromUtf8(c.time).replace(QChar(0x202F), ' ')))
            << text.toStdString();
    }
}

TEST_F(FrameCommandsTest, CommandsWithoutAWindowDoNothingAndCalculatorsOpenOnce)
{
    // There is nothing to compare here: the commands only have to return without a document to
    // work on.
    for (const char* name : {"mnuEUndo", "mnuECut", "mnuEPaste", "mnuSFTool", "mnuSJTop", "mnuCommentSelected",
                             "mnuEBPToggle", "mnuESelectTool", "mnuEFilename"})
        Item(name)->trigger();
    Item("mnuCBasic")->trigger();
    ASSERT_NE(CalcGeneral, nullptr);
    TCalcGeneral* first = CalcGeneral;
    Item("mnuCBasic")->trigger();
    // The same pointer shows that the second trigger reused the open calculator.
    EXPECT_EQ(CalcGeneral, first);
    Item("mnuCTrig")->trigger();
    ASSERT_NE(CalcGeo, nullptr);
    CalcGeneral->close();
    CalcGeo->close();
    // A closed calculator is deleted through a posted event. No event loop runs here, so the event
    // is delivered by hand before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CalcGeneral, nullptr);
}

TEST_F(FrameCommandsTest, NextToolChangeAndRelatedWindowsToolbarRule)
{
    settings_.SetChangeLetter(0, 'T');
    settings_.SetChangeNumber(0, 5);
    TMDIChild* child = Open("O1\r\n(T5)\r\nT51\r\nT05 M6\r\nG1");
    Item("mnuSFTool")->trigger();
    EXPECT_EQ(child->text1View->CaretLine(), 3);
    child->related = true;
    // Back to the top, so that a jump can be told from standing still.
    child->text1View->SetCaret(0, 0);
    // In a related window the toolbar button does nothing, while the menu item below still jumps.
    commands_->ToolBtnClick();
    EXPECT_EQ(child->text1View->CaretLine(), 0);
    Item("mnuSFTool")->trigger();
    EXPECT_EQ(child->text1View->CaretLine(), 3);
}

TEST_F(FrameCommandsTest, CloseRelatedClosesOnlyTheActiveWindowsRelatedFiles)
{
    TMDIChild* a = Open("A");
    TMDIChild* b = Open("B");
    TMDIChild* fromA = Open("A1");
    fromA->related = true;
    fromA->relatedParent = a;
    TMDIChild* fromB = Open("B1");
    fromB->related = true;
    fromB->relatedParent = b;
    // B1 was opened last and is active, so A has to be activated before its related files are
    // closed.
    frame_.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
    commands_->mnuFCloseRelatedClick();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A, B and B1 remain; only A1 belonged to the active window.
    EXPECT_EQ(commands_->Children().size(), 3u);
    EXPECT_EQ(commands_->ActiveChild(), a);
}

// From 0 upwards the bar is showing and both the menu bar and the document area are locked; -1
// hides it and unlocks them.
TEST_F(FrameCommandsTest, ProgressBarKeepsCommandsAwayWhileItShows)
{
    frame_.SetProgress(0);
    EXPECT_FALSE(frame_.menuBar()->isEnabled());
    EXPECT_FALSE(frame_.mdiArea()->isEnabled());
    frame_.SetProgress(50);
    EXPECT_FALSE(frame_.menuBar()->isEnabled());
    frame_.SetProgress(-1);
    EXPECT_TRUE(frame_.menuBar()->isEnabled());
    EXPECT_TRUE(frame_.mdiArea()->isEnabled());
}

TEST_F(FrameCommandsTest, EscapeWhileAJobReportsStopsItUntilTheBarHides)
{
    FrameProgress& sink = frame_.progressSink();
    EXPECT_TRUE(sink.Report(0));
    // The frame itself is hidden in this test, so isVisible would be false for the bar in any
    // case; isVisibleTo asks whether it would show along with the frame.
    EXPECT_TRUE(frame_.findChild<QProgressBar*>("PBar")->isVisibleTo(&frame_));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the document area and not to the frame, yet it must still reach the job.
    QApplication::sendEvent(frame_.mdiArea(), &esc);
    EXPECT_FALSE(sink.Report(10));
    // Hiding the bar also clears the Escape, so the next job starts with a report that returns
    // true.
    frame_.SetProgress(-1);
    EXPECT_TRUE(sink.Report(0));
    frame_.SetProgress(-1);
}

TEST_F(FrameCommandsTest, ValueBoxPopupFollowsTheControl)
{
    QLineEdit find;
    // The popup offers Insert for the box with this object name and not for `other`, which has
    // none.
    find.setObjectName("txtFind");
    QLineEdit other;
    other.setText("12.5");
    QPlainTextEdit memo;
    QLabel label;
    // The clipboard is shared with other tests and programs, so it is emptied before the first
    // check.
    QApplication::clipboard()->clear();
    commands_->editPopupMenuPopup(&memo);
    EXPECT_FALSE(Item("mnuPaste")->isVisible());
    // The memo is empty, which leaves nothing to copy.
    EXPECT_FALSE(Item("mnuCopyAll")->isEnabled());
    QApplication::clipboard()->setText("7");
    commands_->editPopupMenuPopup(&find);
    EXPECT_TRUE(Item("mnuPaste")->isVisible());
    EXPECT_TRUE(Item("mnuPaste")->isEnabled());
    EXPECT_TRUE(Item("mnuInsert")->isVisible());
    commands_->editPopupMenuPopup(&other);
    EXPECT_FALSE(Item("mnuInsert")->isVisible());
    EXPECT_TRUE(Item("mnuCopyAll")->isEnabled());
    // Paste replaces the whole content: "12.5" becomes "7" and not a mixture of the two.
    commands_->mnuPasteClick(&other);
    EXPECT_EQ(other.text(), "7");
    QApplication::clipboard()->clear();
    commands_->editPopupMenuPopup(&label);
    EXPECT_FALSE(Item("mnuPaste")->isVisible());
}

TEST_F(FrameCommandsTest, LanguageFileTranslatesMenusHintsAndPanels)
{
    const std::string lan = dir_.filePath("tessik10_5.lan").toStdString();
    // After the language's name each line holds a number and its text. Only a few numbers are
    // given, so the checks below see translated captions next to ones that keep their English.
    std::ofstream(lan, std::ios::binary) << "Deutsch\r\n400,&Datei\r\n1604,Haltepunkt\r\n385,Zum naechsten Werkzeug\r\n"
                                            "442,&Suchen...\r\n998,APT-Datei\r\n";
    ASSERT_TRUE(LoadLangTable(lan));
    commands_->TranslateMainForm(1);
    commands_->TranslateMainForm(2);
    EXPECT_EQ(frame_.findChild<QMenu*>("mnuFile")->title(), "&Datei");
    EXPECT_EQ(frame_.findChild<QMenu*>("mnuEdit")->title(), "&Edit");
    EXPECT_EQ(Item("mnuEBPToggle")->text(), "Haltepunkt");
    // Number 1604 supplies both the caption and the hint of this item, while 385 supplies only
    // hints: those of the tool change item and its toolbar button.
    EXPECT_EQ(Item("mnuEBPToggle")->statusTip(), "Haltepunkt");
    EXPECT_EQ(Item("mnuSFTool")->statusTip(), "Zum naechsten Werkzeug");
    EXPECT_EQ(Item("mnuSFTool")->text(), "Next &Tool Change");
    // Caption and hint are looked up separately, so the caption is translated and the hint stays
    // English.
    EXPECT_EQ(Item("mnuSFind")->text(), "&Suchen...");
    EXPECT_EQ(Item("mnuSFind")->statusTip(), "Find and replace text");
    ASSERT_NE(Item("ButtonFindTchg"), nullptr);
    EXPECT_EQ(Item("ButtonFindTchg")->toolTip(), "Zum naechsten Werkzeug");
    ASSERT_NE(frame_.ListFiletypes, nullptr);
    EXPECT_EQ(frame_.ListFiletypes->itemText(2), "APT-Datei");
    EXPECT_EQ(frame_.ListFiletypes->itemText(1), "Text File");
    // The document window's popup and results panel take their texts too.
    TMDIChild* child = Open("N1");
    EXPECT_EQ(child->popupCaptions[8], "Haltepunkt");
}

TEST_F(FrameCommandsTest, TheFindWindowLivesFromTheStartAndF3FindsNext)
{
    ASSERT_NE(findReplace, nullptr);
    // The window exists from the frame's start but stays hidden. F3 takes the search text from its
    // box without showing it.
    EXPECT_FALSE(findReplace->isVisible());
    TMDIChild* child = Open("G0 X1\r\nG1 X5\r\nG1 X5 Y2");
    findReplace->txtFind->setText("X5");
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(child->text1View, &f3);
    EXPECT_EQ(child->text1View->CaretLine(), 1);
    // The second press goes on behind the first match and reaches the next line.
    QApplication::sendEvent(child->text1View, &f3);
    EXPECT_EQ(child->text1View->CaretLine(), 2);
    findReplace->hide();
}

TEST_F(FrameCommandsTest, FindOpensOnAProgramOfOneLineFromTheMenuTheKeyAndTheButton)
{
    // Without a document window nothing opens.
    findReplace->hide();
    Item("mnuSFind")->trigger();
    EXPECT_FALSE(findReplace->isVisible());
    // The key press of Ctrl+F needs a shown and active frame to work as a shortcut.
    frame_.show();
    QApplication::setActiveWindow(&frame_);

    TMDIChild* child = Open("G0 X5");
    const std::vector<std::pair<const char*, std::function<void()>>> triggers = {
        {"Search > Find", [&] { Item("mnuSFind")->trigger(); }},
        {"Ctrl+F", [&] { QTest::keyClick(child->text1View, Qt::Key_F, Qt::ControlModifier); }},
        {"the toolbar's Search", [&] { commands_->SearchBtnClick(); }},
    };
    for (const auto& [name, trigger] : triggers) {
        // Hidden before each way of opening it, so that being visible proves this trigger worked
        // and not the one before.
        findReplace->hide();
        trigger();
        EXPECT_TRUE(findReplace->isVisible()) << name;
    }
    // And it finds there.
    findReplace->txtFind->setText("X5");
    child->text1View->SetCaret(0, 0);
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(child->text1View, &f3);
    // The match is left selected in the document.
    EXPECT_EQ(child->text1View->SelectedText(), "X5");
    findReplace->hide();
    frame_.hide();
}

// There is a single stored position: the calculators read the frame's values and write back into
// the same array, so a change on either side is seen by the other.
TEST_F(FrameCommandsTest, CalculatorsShareTheFramesDialogPosition)
{
    frame_.dialogPos = {123, 45};
    EXPECT_EQ(commands_->calcHost->dialogPos(), QPoint(123, 45));
    commands_->calcHost->setDialogPos({7, 8});
    EXPECT_EQ(frame_.dialogPos[0], 7);
    EXPECT_EQ(frame_.dialogPos[1], 8);
}

} // namespace
