// The frame's side of the backplotter: backplot-only start-up, the option set
// that takes the window's per-extension values, and shutdown order.
#include "FrameFixture.h"

#include "app/BackplotCommand.h"
#include "backplot/frmBPlot.h"
#include "editor/frmChild.h"
#include "platform/IniFile.h"
#include "settings/RegData.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QTest>

namespace {

class BackplotFrame : public FrameFixture {
protected:
    static TMDIChild* activeChild(TMainForm& f)
    {
        QMdiSubWindow* sub = f.mdiArea()->currentSubWindow();
        return sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr;
    }
    void TearDown() override
    {
        delete TBPlot::BPlot;
        FrameFixture::TearDown();
    }
};

TEST_F(BackplotFrame, BackplotOnlyPlotsEvenOneLineAndEndsWithTheWindow)
{
    std::string a = write("one.nc", "G1 X10 Y5 F100\r\n");
    TMainForm* f = frame({"-b", a});
    f->FormShow();
    f->FormPaint();
    ASSERT_NE(TBPlot::BPlot, nullptr) << "no line-count test in backplot-only mode";
    EXPECT_FALSE(f->isVisible());
    TBPlot::BPlot->close();
    settle();
    EXPECT_EQ(TBPlot::BPlot, nullptr);
    EXPECT_TRUE(f->isClosed());
}

TEST_F(BackplotFrame, MenuCommandNeedsTwoLinesAndOneWindowOnly)
{
    TMainForm* f = frame({write("one.nc", "G1 X1")});
    f->FormShow();
    EXPECT_EQ(OpenBackplot(*f, activeChild(*f)), nullptr);
    TMainForm* g = frame({write("two.nc", "G0 X0 Y0\r\nG1 X10 Y5 F100\r\n")});
    g->FormShow();
    TBPlot* plot = OpenBackplot(*g, activeChild(*g));
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(OpenBackplot(*g, activeChild(*g)), nullptr) << "a second backplotter";
    EXPECT_EQ(TBPlot::BPlot, plot);
}

// Analysis > Backplot opens a tool window of the frame (kept above it when the
// editor is clicked), wholly on the frame's screen; the item again brings an
// open one back instead of building another.
TEST_F(BackplotFrame, MenuItemOpensAToolWindowOfTheFrameAndRaisesAnOpenOne)
{
    TMainForm* f = frame({write("two.nc", "G0 X0 Y0\r\nG1 X10 Y5 F100\r\n")});
    f->FormShow();
    f->show();
    f->Action("mnuABPlot")->trigger();
    TBPlot* plot = TBPlot::BPlot;
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
    EXPECT_EQ(plot->windowType(), Qt::Tool);
    EXPECT_EQ(plot->parentWidget(), f);
    EXPECT_TRUE(plot->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(plot->frameGeometry()));
    plot->showMinimized();
    f->Action("mnuABPlot")->trigger();
    EXPECT_EQ(TBPlot::BPlot, plot);
    EXPECT_FALSE(plot->isMinimized());
    EXPECT_TRUE(plot->isVisible());
}

TEST_F(BackplotFrame, ColourModeGoesToTheDocumentsOptionSetWhenOneApplies)
{
    TMainForm* f = frame({write("part.nc", "G0 X0 Y0\r\nG1 X10 Y5 F100\r\n")});
    f->FormShow();
    f->regData->Ebo().SetOn(true);
    f->regData->Ebo().SetActiveList({"nc"});
    f->eboOn = true;
    TBPlot* plot = OpenBackplot(*f, activeChild(*f));
    ASSERT_NE(plot, nullptr);
    plot->comboColorChange->setCurrentIndex(backplot::kColorFeed);
    plot->close();
    settle();
    EXPECT_EQ(f->regData->Ebo().Ini().ReadInteger("nc", "MainCC", -1), backplot::kColorFeed);
}

// The window is captioned with the plotted file's name; its stores follow the
// document active when they are written, not the one plotted.
TEST_F(BackplotFrame, CaptionIsTheFileNameAndStoresFollowTheActiveDocument)
{
    const std::string part = write("part.nc", "G0 X0 Y0\r\nG1 X10 Y5 F100\r\n");
    TMainForm* f = frame({part, write("notes.txt", "one\r\ntwo\r\n")});
    f->FormShow();
    f->regData->Ebo().SetOn(true);
    f->regData->Ebo().SetActiveList({"nc"});
    f->eboOn = true;
    QMdiSubWindow* partSub = nullptr;
    QMdiSubWindow* notesSub = nullptr;
    for (QMdiSubWindow* sub : f->mdiArea()->subWindowList()) {
        auto* c = qobject_cast<TMDIChild*>(sub->widget());
        ASSERT_NE(c, nullptr);
        (c->fileName == part ? partSub : notesSub) = sub;
    }
    ASSERT_TRUE(partSub && notesSub);
    TBPlot* plot = OpenBackplot(*f, qobject_cast<TMDIChild*>(partSub->widget()));
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->windowTitle().toStdString(), part);
    f->mdiArea()->setActiveSubWindow(notesSub);
    ASSERT_EQ(f->mdiArea()->currentSubWindow(), notesSub);
    plot->comboColorChange->setCurrentIndex(backplot::kColorFeed);
    plot->close();
    settle();
    const std::string key = f->regData->GetKeyPath() + "\\Backplot";
    EXPECT_EQ(f->regData->GetRegistry().ReadDword(key, "MainCC").value_or(-1), backplot::kColorFeed);
    EXPECT_EQ(f->regData->Ebo().Ini().ReadInteger("nc", "MainCC", -1), -1);
}

TEST_F(BackplotFrame, UntitledDocumentGivesTheUntitledCaption)
{
    TMainForm* f = frame();
    f->FormShow();
    f->mnuFNewClick();
    TBPlot* plot = OpenBackplot(*f, activeChild(*f), false);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->windowTitle(), "Untitled");
}

TEST_F(BackplotFrame, PlotReadsTheDocumentsWordSettings)
{
    // "!" starts a comment in this window only.
    TMainForm* f = frame({write("vars.nc", "G0 X0. Y0.\r\nG1 X42. Y5. F100. !X500.\r\n")});
    f->FormShow();
    TMDIChild* child = activeChild(*f);
    ASSERT_NE(child, nullptr);
    f->regData->SetComments("!", child);
    TBPlot* plot = OpenBackplot(*f, child);
    ASSERT_NE(plot, nullptr);
    EXPECT_DOUBLE_EQ(plot->data.extents.max[0], 42);
}

TEST_F(BackplotFrame, FrameShutdownClosesTheBackplotterFirst)
{
    TMainForm* f = frame({write("two.nc", "G0 X0 Y0\r\nG1 X10 Y5 F100\r\n")});
    f->FormShow();
    ASSERT_NE(OpenBackplot(*f, activeChild(*f)), nullptr);
    EXPECT_TRUE(f->close());
    settle();
    EXPECT_EQ(TBPlot::BPlot, nullptr);
}

// Stopping the reader at its loop question opens no window, from the menu
// and at a backplot-only start-up (which then ends).
TEST_F(BackplotFrame, StoppedLoopQuestionLeavesNoWindow)
{
    const std::string loop = "N1 G1 X1 F100\r\nGOTO1\r\n";
    TMainForm* f = frame({write("loop.nc", loop)});
    f->FormShow();
    prompts.answer(platform::Answer::No);
    QAction* item = f->findChild<QAction*>(QStringLiteral("mnuABPlot"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(TBPlot::BPlot, nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TBPlot*>(w)) << "a closed window is left over";

    prompts.answer(platform::Answer::No);
    TMainForm* g = frame({"-b", write("loop2.nc", loop)});
    g->FormShow();
    g->FormPaint();
    EXPECT_EQ(TBPlot::BPlot, nullptr);
    EXPECT_TRUE(g->isClosed());
}

} // namespace

// Replay moves the document's caret and plotted-line arrow; a replay start
// and the window's close take the arrow away; breakpoints come from the editor.
TEST_F(BackplotFrame, ReplayMovesTheEditorCaretAndArrow)
{
    std::string text = "G0 X0. Y0. Z5.\r\n";
    for (int i = 1; i < 60; ++i)
        text += "G1 X" + std::to_string(i) + ". Y1. F100.\r\n";
    TMainForm* f = frame({write("long.nc", text)});
    f->FormShow();
    TMDIChild* child = activeChild(*f);
    ASSERT_NE(child, nullptr);
    TBPlot* plot = OpenBackplot(*f, child);
    ASSERT_NE(plot, nullptr);
    for (int i = 0; i < 3; ++i)
        plot->butNextBlockClick();
    EXPECT_TRUE(child->replayTracking);
    EXPECT_EQ(child->replayLine, 2);
    EXPECT_EQ(child->text1View->CaretLine(), 2);
    for (int i = 0; i < 45; ++i)
        plot->butNextBlockClick();
    EXPECT_EQ(child->text1View->CaretLine(), 47);
    const int top = child->text1View->TopLine();
    EXPECT_LE(top, 47);
    EXPECT_GT(top + child->text1View->VisibleLineCount(), 47);

    child->text1Doc->ToggleBreakpoint(20);
    plot->butRewindClick();
    plot->butBreakpointClick();
    EXPECT_EQ(plot->ReplayPos, 21);
    EXPECT_EQ(child->text1View->CaretLine(), 20);

    plot->butStartReplayClick();
    EXPECT_FALSE(child->replayTracking);
    plot->butNextBlockClick();
    EXPECT_TRUE(child->replayTracking);
    plot->close();
    settle();
    EXPECT_FALSE(child->replayTracking);
}
