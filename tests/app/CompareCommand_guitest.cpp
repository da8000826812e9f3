// The frame's Compare command and its start-up compares ("-ec", "-c", "-vc").
#include "FrameFixture.h"

#include "app/ChildDocWindow.h"
#include "app/CompareCommand.h"
#include "editor/ComparePanel.h"
#include "editor/frmChild.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The texts differ in one digit, Y20 against Y25 in the second line, so a compare has one
// difference to find.
const char* const kFirst = "G0 X0 Y0\r\nG1 X10 Y20\r\nG1 X30\r\nM30\r\n";
const char* const kSecond = "G0 X0 Y0\r\nG1 X10 Y25\r\nG1 X30\r\nM30\r\n";

class CompareCommand : public FrameFixture {
protected:
    // The cast to a reference throws std::bad_cast if window i is of another kind, so no null
    // check follows. The index itself is not checked.
    static TMDIChild& Child(TMainForm& f, size_t i) { return dynamic_cast<ChildDocWindow&>(*f.DocWindows()[i]).Child(); }
    // Gives the first window in compare mode, or null if there is none, so callers assert the
    // result before they use it.
    static TMDIChild* InCompareMode(TMainForm& f)
    {
        for (DocWindow* w : f.DocWindows())
            if (w->ViewMode() == 1)
                return &dynamic_cast<ChildDocWindow&>(*w).Child();
        return nullptr;
    }
};

TEST_F(CompareCommand, EditCompareStartsInCompareModeAndReturns)
{
    const std::string a = write("a.nc", kFirst), b = write("b.nc", kSecond);
    TMainForm* f = frame({"-ec", a, b});
    f->FormShow();
    TMDIChild* w = InCompareMode(*f);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->fileName, a);
    EXPECT_EQ(w->text2Doc->Text(), kSecond);
    // Both texts are loaded but not yet compared; that waits for the click on cmdCompare below.
    EXPECT_EQ(w->compareState, 0);
    EXPECT_FALSE(w->savedReadOnly); // "-ec" compares the editable first file
    EXPECT_FALSE(f->Action("ButtonSave")->isEnabled());
    w->panCControls->cmdCompare->click();
    ASSERT_EQ(w->compColorMap.size(), 1u);
    // The mask marks the whole differing word, not just the digit: seven blanks for "G1 X10 " and
    // then NNN under "Y20".
    EXPECT_EQ(w->compColorMap[0].mask1, "       NNN");
    w->panCControls->cmdClose->click();
    EXPECT_EQ(w->viewMode, 0);
    EXPECT_EQ(w->text1Doc->Text(), kFirst);
    EXPECT_FALSE(w->text1Doc->ReadOnly());
    EXPECT_TRUE(f->Action("ButtonSaveAs")->isEnabled());
}

// Save is off while the compare view holds filler lines; with Editing down
// the fillers are out and File > Save and Ctrl+S write the file's own lines
// with their own line ends (byte for byte as read when nothing changed).
// Save As stays off in compare mode (the caption names both texts).
TEST_F(CompareCommand, EditingModeSavesTheFileLinesWithTheirOwnLineEnds)
{
    const std::string mixed = "G0 X0 Y0\r\nG1 X10 Y20\nG1 X30\r\nM30\n";
    const std::string a = write("a.nc", mixed), b = write("b.nc", "G0 X0 Y0\r\nG1 X5\r\nG1 X10 Y20\r\nG1 X30\r\nM30\r\n");
    TMainForm* f = startedFrame({"-ec", a, b});
    ASSERT_NE(f->ActiveDocWindow(), nullptr);
    ASSERT_EQ(f->ActiveDocWindow()->ViewMode(), 1); // the compare window is the one in front
    TMDIChild& w = dynamic_cast<ChildDocWindow&>(*f->ActiveDocWindow()).Child();
    // Takes the expected state of Save alone. Both Save As actions must be off at each call,
    // because the window stays in compare mode until the end of the test.
    auto menuSays = [&](bool save) {
        emit f->mnuFile->aboutToShow(); // the File menu opens
        EXPECT_EQ(f->Action("mnuFSave")->isEnabled(), save);
        EXPECT_EQ(f->Action("ButtonSave")->isEnabled(), save);
        EXPECT_FALSE(f->Action("mnuFSaveAs")->isEnabled());
        EXPECT_FALSE(f->Action("ButtonSaveAs")->isEnabled());
    };
    // Presses the key first, if one is given, and then types the text, so keys(" F100",
    // Qt::Key_End) appends to the caret's line. Key_unknown stands for no key.
    auto keys = [&](const QString& text, Qt::Key k = Qt::Key_unknown, Qt::KeyboardModifiers m = Qt::NoModifier) {
        if (k != Qt::Key_unknown)
            QTest::keyClick(w.text1View, k, m);
        QTest::keyClicks(w.text1View, text);
        QCoreApplication::processEvents();
    };
    auto ctrlS = [&] { keys({}, Qt::Key_S, Qt::ControlModifier); };

    w.panCControls->cmdCompare->click();
    // The file counts as five lines, the last being the empty one after the final line end; the
    // filler opposite "G1 X5" makes six.
    ASSERT_EQ(w.text1Doc->LineCount(), 6); // a filler line after the first
    menuSays(false);
    ctrlS();
    EXPECT_EQ(bytesOf(a), mixed);

    w.panCControls->cmdAllowEdit->click();
    ASSERT_TRUE(w.compareEditing);
    menuSays(true);
    ctrlS(); // nothing changed: the same bytes
    EXPECT_EQ(bytesOf(a), mixed);
    // The edits go to the first two lines because one ends in CR LF and the other in LF, so the
    // saved bytes show that each keeps its own end.
    keys({}, Qt::Key_Home, Qt::ControlModifier);
    keys(QStringLiteral(" F100"), Qt::Key_End);
    keys({}, Qt::Key_Down);
    keys(QStringLiteral(" F100"), Qt::Key_End);
    ctrlS();
    EXPECT_TRUE(prompts.shown().empty()) << prompts.last().text;
    EXPECT_EQ(bytesOf(a), "G0 X0 Y0 F100\r\nG1 X10 Y20 F100\nG1 X30\r\nM30\n");
    EXPECT_FALSE(w.text1Doc->Modified());
    keys({}, Qt::Key_Down);
    keys({}, Qt::Key_End);
    // Return at the end of "G1 X30" opens the fourth line. The file has two CR LF and two LF ends
    // at this point, hence the tie.
    keys(QStringLiteral("G1 Y5"), Qt::Key_Return);
    menuSays(true);
    f->Action("mnuFSave")->trigger();
    EXPECT_TRUE(prompts.shown().empty()) << prompts.last().text;
    // The new line takes the file's most common end (a tie goes to CR LF).
    const std::string edited = "G0 X0 Y0 F100\r\nG1 X10 Y20 F100\nG1 X30\r\nG1 Y5\r\nM30\n";
    EXPECT_EQ(bytesOf(a), edited);

    w.panCControls->cmdAllowEdit->click(); // Editing up
    menuSays(false);
    w.panCControls->cmdCompare->click();
    ASSERT_EQ(w.compareState, 1);
    menuSays(false);
    keys(QStringLiteral("X"));
    ctrlS();
    EXPECT_EQ(bytesOf(a), edited);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.last().text;
    w.panCControls->cmdClose->click();
    EXPECT_EQ(w.Caption(), "a.nc");
    // Text() shows CR LF on each line although the file still has mixed ends, so line ends have to
    // be checked with bytesOf. The X typed with Editing up has left no trace either.
    EXPECT_EQ(w.text1Doc->Text(), "G0 X0 Y0 F100\r\nG1 X10 Y20 F100\r\nG1 X30\r\nG1 Y5\r\nM30\r\n");
}

TEST_F(CompareCommand, CommandLineCompareIsReadOnlyAndClosesAtOnce)
{
    const std::string a = write("a.nc", kFirst), b = write("b.nc", kSecond);
    TMainForm* f = frame({"-c", a, b});
    f->FormShow();
    TMDIChild* w = InCompareMode(*f);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->fileName, a);
    EXPECT_TRUE(w->text1Doc->ReadOnly());
    EXPECT_TRUE(w->savedReadOnly);
    w->panCControls->cmdCompare->click();
    EXPECT_TRUE(w->FormCloseQuery()); // no Return first with "-c"
}

TEST_F(CompareCommand, MenuComparesTheActiveWindowWithTheChosenOne)
{
    const std::string a = write("a.nc", kFirst), b = write("b.nc", kSecond);
    TMainForm* f = frame({a, b});
    f->FormShow();
    ASSERT_EQ(opened(*f), (std::vector<std::string>{a, b}));
    TMDIChild& first = Child(*f, 0);
    // The command takes the active window as the first text, so a.nc has to be in front for b.nc
    // to become the second.
    f->mdiArea()->setActiveSubWindow(f->DocWindows()[0]->Window());
    // trigger() does not return while the modal chooser is open, so the click is queued beforehand
    // and runs in the dialog's own event loop.
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        modal->findChild<QPushButton*>(QStringLiteral("cmdSelectFile"))->click();
    });
    f->Action("mnuACompare")->trigger();
    EXPECT_EQ(first.viewMode, 1);
    EXPECT_EQ(f->compareWindow, &first);
    EXPECT_FALSE(f->compareFromFile);
    EXPECT_EQ(f->compareWindowIndex, 1);
    EXPECT_EQ(first.text2Doc->Text(), kSecond);
    first.panCControls->cmdCompare->click();
    EXPECT_EQ(first.leftCompMarks.size(), 1u);
    first.panCControls->cmdClose->click();
    EXPECT_EQ(first.text1Doc->Text(), kFirst);
}

TEST_F(CompareCommand, ViewCompareOffersTheCommandInViewMode)
{
    const std::string a = write("a.nc", kFirst), b = write("b.nc", kSecond);
    TMainForm* f = frame({"-vc", a});
    f->FormShow();
    TMDIChild& w = Child(*f, 0);
    // No second window is open here, so the command asks for a file, and the answer must be ready
    // before the trigger.
    prompts.pickFiles({b});
    f->Action("mnuACompare")->trigger();
    ASSERT_EQ(w.viewMode, 1);
    EXPECT_EQ(prompts.last().file.title, "Select File to Compare Against");
    // isVisibleTo asks whether the button would show if its panel did, so the check does not
    // depend on the panel being on screen.
    EXPECT_FALSE(w.panCControls->cmdAllowEdit->isVisibleTo(w.panCControls));
    w.panCControls->cmdClose->click();
    EXPECT_TRUE(w.text1Doc->ReadOnly());
}

} // namespace
