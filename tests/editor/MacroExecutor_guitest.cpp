/*
 * Drives a real child window's macro executor through its buttons and checks what the user would
 * see: the variable table, the message memo, the position labels, the arrow marker and the caret.
 * The fixture loads a program into the editor, ToggleMacroExecutor opens the executor, and the
 * tests then click Next, Next to breakpoint, Pause or Top. Two line values run side by side:
 * meCurrentLine is the block to process next, while the arrow stands on the block processed last.
 * Both are zero-based, but messages in the memo count blocks from one.
 */
#include "editor/DocumentHost.h"
#include "editor/MacroExecutorPanel.h"
#include "editor/frmChild.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"
#include "settings/RegData.h"
#include "support/QtWait.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class Host : public DocumentHost {
public:
    // registry is declared before settings, so it is already constructed when settings receives
    // its address. Swapping the two members would hand over an object that does not exist yet.
    explicit Host(const std::string& registryPath) : registry(registryPath), settings(&registry)
    {
        settings.SetDefaults();
    }
    RegData& regData() override { return settings; }
    bool SaveDocument(TMDIChild&) override { return true; }
    bool SaveAsDialog(TMDIChild&) override { return false; }

    platform::Registry registry;
    RegData settings;
};

// Custom-bar picture 0 is the window's arrow.
constexpr int kArrowMarker = EditDocument::kPictureMarker0;

class ExecutorWindowTest : public ::testing::Test {
protected:
    // The comma expression creates the directory before the registry path inside it is handed to
    // host_. It reads dir_, so dir_ must stay declared ahead of host_. The process id keeps test
    // programs that run at the same time out of each other's files.
    ExecutorWindowTest()
        : dir_(fs::temp_directory_path() / ("tessik_exec_" + std::to_string(::getpid()))),
          host_((fs::create_directories(dir_), (dir_ / "registry").string())), scope_(prompter_)
    {
        child_ = new TMDIChild(host_);
        child_->resize(900, 500);
        child_->show();
    }
    // The child window refers to host_, so it is deleted here while the members still exist. A
    // test may already have closed it; the QPointer is then null and the delete does nothing.
    ~ExecutorWindowTest() override
    {
        delete child_.data();
        fs::remove_all(dir_);
    }
    void Load(const std::string& text)
    {
        child_->text1Doc->SetText(text);
        child_->text1Doc->SetModified(false);
    }
    MacroExecutorPanel& Panel() { return *child_->panFanucVars; }
    interp::MacroExecutor& Ex() { return Panel().Executor(); }
    int ArrowLine() const
    {
        const int line = static_cast<int>(
            child_->text1View->SendScintilla(QsciScintillaBase::SCI_MARKERNEXT, 0UL, 1L << kArrowMarker));
        return line;
    }
    // Cell texts are joined unchanged, so the padding in front of a value is part of what the
    // tests compare. Both cells of a row must hold an item, because item() is dereferenced without
    // a check.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        QTableWidget* t = Panel().valueListVars;
        for (int r = 0; r < t->rowCount(); ++r)
            rows.push_back((t->item(r, 0)->text() + "=" + t->item(r, 1)->text()).toStdString());
        return rows;
    }

    fs::path dir_;
    Host host_;
    platform::ScriptedPrompter prompter_;
    platform::ScopedPrompter scope_;
    QPointer<TMDIChild> child_;
};

TEST_F(ExecutorWindowTest, ModeFourAndBackKeepsTheState)
{
    Load("#1=12.5\r\n#24=1\r\nG1 X#1\r\nM30\r\n");
    child_->ToggleMacroExecutor();
    ASSERT_NE(child_->panFanucVars, nullptr);
    EXPECT_EQ(child_->viewMode, 4);
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_TRUE(Panel().panMECoordDisp->isVisible());
    EXPECT_TRUE(child_->text1View->isVisible());
    EXPECT_TRUE(child_->text1View->GutterBarVisible(EditView::BreakpointBar));
    EXPECT_EQ(Panel().memoAlarms->toPlainText(), "Messages:");
    EXPECT_TRUE(Panel().rb4->isChecked());

    Panel().btnNext->click();
    Panel().btnNext->click();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"#1 (A)=     12.5000", "#24 (X)=      1.0000"}));
    EXPECT_EQ(ArrowLine(), 1);
    EXPECT_EQ(child_->text1View->CaretLine(), 1);

    child_->ToggleMacroExecutor();
    EXPECT_EQ(child_->viewMode, 0);
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_FALSE(Panel().panMECoordDisp->isVisible());
    EXPECT_TRUE(child_->text1View->isVisible());
    EXPECT_EQ(ArrowLine(), -1);

    child_->ToggleMacroExecutor();
    EXPECT_EQ(Ex().meCurrentLine, 2);
    EXPECT_EQ(ArrowLine(), 1);
    Panel().btnNext->click();
    EXPECT_EQ(Panel().lblMEcurrBlockOut->text(), "G1<X12.5000>");
    EXPECT_EQ(Panel().lblMEcurrXOut->text(), "     12.5000");
    EXPECT_EQ(ArrowLine(), 2);

    // Other modes are left alone.
    child_->viewMode = 1;
    // The toggle only switches between modes 0 and 4; from mode 1 it must return without a change.
    child_->ToggleMacroExecutor();
    EXPECT_EQ(child_->viewMode, 1);
}

TEST_F(ExecutorWindowTest, NextStopsAtTheEndAndTopStartsAgain)
{
    Load("G21 G0 X1.\r\n#3=1\r\n#2=#3/3\r\nGOTO 99\r\nM30\r\n");
    child_->ToggleMacroExecutor();
    for (int i = 0; i < 4; ++i)
        Panel().btnNext->click();
    EXPECT_TRUE(Panel().rb3->isChecked()); // G21: three decimals
    EXPECT_EQ(Rows(), (std::vector<std::string>{"#2 (B)=       0.333", "#3 (C)=       1.000"}));
    // The table is formatted again from the stored number, not from the text shown: 1/3 turns from
    // 0.333 into 0.3333, where reusing the text would give 0.3330.
    Panel().rb4->click();
    EXPECT_EQ(Rows()[0], "#2 (B)=      0.3333");
    EXPECT_EQ(Panel().memoAlarms->toPlainText(), "Messages:\nBlock 4: Target not found");
    EXPECT_TRUE(Panel().btnNext->isEnabled());
    Panel().btnNext->click(); // M30
    EXPECT_FALSE(Panel().btnNext->isEnabled());
    EXPECT_EQ(Ex().meCurrentLine, 4);
    EXPECT_EQ(ArrowLine(), 4);

    Panel().btnTop->click();
    EXPECT_TRUE(Panel().btnNext->isEnabled());
    EXPECT_TRUE(Rows().empty());
    // Top empties the memo completely, including the "Messages:" heading that opening the executor
    // puts there.
    EXPECT_EQ(Panel().memoAlarms->toPlainText(), "");
    EXPECT_EQ(Panel().lblMEcurrXOut->text(), "");
    EXPECT_EQ(child_->text1View->CaretLine(), 0);
    EXPECT_EQ(ArrowLine(), -1);
    EXPECT_EQ(Ex().meCurrentLine, 0);
}

TEST_F(ExecutorWindowTest, NextToBreakpointAndGutterClicks)
{
    Load("#1=1\r\n#2=2\r\n#3=3\r\n#4=4\r\nM30\r\n");
    child_->text1ViewGutterClick(EditView::BreakpointBar, 2); // mode 0 toggles too
    EXPECT_TRUE(child_->text1Doc->HasBreakpoint(2));
    child_->ToggleMacroExecutor();
    child_->text1ViewGutterClick(EditView::BreakpointBar, 3);
    child_->text1ViewGutterClick(EditView::BreakpointBar, 3);
    EXPECT_FALSE(child_->text1Doc->HasBreakpoint(3));
    Panel().btnNextBP->click();
    EXPECT_EQ(Ex().meCurrentLine, 3); // the breakpoint block itself is processed
    EXPECT_EQ(ArrowLine(), 2);
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_FALSE(Panel().btnPause->isEnabled());
    Panel().btnNextBP->click();
    EXPECT_EQ(Ex().meCurrentLine, 4); // stopped at M30
    EXPECT_TRUE(Panel().btnNext->isEnabled());
    Panel().btnNext->click();
    EXPECT_FALSE(Panel().btnNext->isEnabled());
    EXPECT_EQ(Ex().meCurrentLine, 4);
}

TEST_F(ExecutorWindowTest, PauseStopsALongRun)
{
    Load("#1=0\r\nWHILE [#1 LT 100000] DO1\r\n#1=#1+1\r\nEND1\r\nM30\r\n");
    child_->ToggleMacroExecutor();
    bool pauseEnabled = false;
    // click() on the run button returns only when the run is over, so this timer can fire only if
    // the run itself lets events through. Without that, Pause could not be pressed at all.
    QTimer::singleShot(0, [&] {
        pauseEnabled = Panel().btnPause->isEnabled();
        Panel().btnPause->click();
    });
    Panel().btnNextBP->click();
    EXPECT_TRUE(pauseEnabled);
    EXPECT_FALSE(Panel().btnPause->isEnabled());
    // The loop would count to 100000. A value from 1 to 99 shows that the run had started and that
    // it handled events early.
    EXPECT_LT(child_->macroVars[1], 100);
    EXPECT_GE(child_->macroVars[1], 1);
    EXPECT_EQ(ArrowLine(), Ex().meArrowLine);
    EXPECT_EQ(child_->text1View->CaretLine(), Ex().meArrowLine);
}

TEST_F(ExecutorWindowTest, ClosingDuringARunStopsItFirst)
{
    Load("#1=0\r\nWHILE [#1 LT 100000] DO1\r\n#1=#1+1\r\nEND1\r\nM30\r\n");
    child_->ToggleMacroExecutor();
    bool closedDuringRun = true;
    // close() is refused while the run is on the stack, since deleting the window there would pull
    // it away from under the running code. The request is remembered and carried out afterwards.
    QTimer::singleShot(0, [&] { closedDuringRun = child_->close(); });
    Panel().btnNextBP->click();
    EXPECT_FALSE(closedDuringRun);
    ASSERT_FALSE(child_.isNull());
    EXPECT_LT(child_->macroVars[1], 100);
    // Deferred deletes are sent by hand because processEvents alone does not deliver them here.
    testwait::Until([&] { return child_.isNull(); }, [] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    EXPECT_TRUE(child_.isNull()); // closed once the run had ended
}

TEST_F(ExecutorWindowTest, JumpTargetsReportIntoTheMemoInAnyMode)
{
    Load("O1\r\nN10\r\nN20\r\nO2\r\nN30\r\n");
    EXPECT_EQ(child_->FindJumpTarget(1, 20, 'N'), 2);
    EXPECT_EQ(child_->FindJumpTarget(1, 30, 'N'), 2147483647);
    EXPECT_EQ(child_->viewMode, 0);
    EXPECT_EQ(Panel().memoAlarms->toPlainText(), "Messages:\nBlock 2: Target not found");
    int first = 0, last = 0;
    child_->FindProgramBounds(4, first, last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 5); // the empty line after the last line end
}

TEST_F(ExecutorWindowTest, PositionLabelsGiveWayInANarrowWindow)
{
    Load("G0 X1.\r\n");
    child_->ToggleMacroExecutor();
    child_->resize(1200, 400);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Panel().lblMEcurrX->isVisible());
    child_->resize(420, 400);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Panel().lblMEcurrX->isVisible());
    EXPECT_FALSE(Panel().lblMEcurrZOut->isVisible());
    EXPECT_TRUE(Panel().lblMEcurrBlockOut->isVisible());
}

} // namespace
