// The frame's Compare command and its start-up compares ("-ec", "-c", "-vc").
#include "FrameFixture.h"

#include "app/ChildDocWindow.h"
#include "app/CompareCommand.h"
#include "editor/ComparePanel.h"
#include "editor/frmChild.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const char* const kFirst = "G0 X0 Y0\r\nG1 X10 Y20\r\nG1 X30\r\nM30\r\n";
const char* const kSecond = "G0 X0 Y0\r\nG1 X10 Y25\r\nG1 X30\r\nM30\r\n";

class CompareCommand : public FrameFixture {
protected:
    static TMDIChild& Child(TMainForm& f, size_t i) { return dynamic_cast<ChildDocWindow&>(*f.DocWindows()[i]).Child(); }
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
    EXPECT_EQ(w->compareState, 0);
    EXPECT_FALSE(w->savedReadOnly); // "-ec" compares the editable first file
    EXPECT_FALSE(f->Action("ButtonSave")->isEnabled());
    w->panCControls->cmdCompare->click();
    ASSERT_EQ(w->compColorMap.size(), 1u);
    EXPECT_EQ(w->compColorMap[0].mask1, "       NNN");
    w->panCControls->cmdClose->click();
    EXPECT_EQ(w->viewMode, 0);
    EXPECT_EQ(w->text1Doc->Text(), kFirst);
    EXPECT_FALSE(w->text1Doc->ReadOnly());
    EXPECT_TRUE(f->Action("ButtonSaveAs")->isEnabled());
}

// Save is off while the compare view holds filler lines; with Editing down
// the fillers are out and Ctrl+S saves the document's own text. Save As
// stays off in compare mode (the caption names both texts).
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
    f->mdiArea()->setActiveSubWindow(f->DocWindows()[0]->Window());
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
    prompts.pickFiles({b});
    f->Action("mnuACompare")->trigger();
    ASSERT_EQ(w.viewMode, 1);
    EXPECT_EQ(prompts.last().file.title, "Select File to Compare Against");
    EXPECT_FALSE(w.panCControls->cmdAllowEdit->isVisibleTo(w.panCControls));
    w.panCControls->cmdClose->click();
    EXPECT_TRUE(w.text1Doc->ReadOnly());
}

} // namespace
