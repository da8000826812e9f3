// The frame's side of the backplotter: backplot-only start-up, the option set
// that takes the window's per-extension values, and shutdown order.
#include "FrameFixture.h"

#include "app/BackplotCommand.h"
#include "backplot/PlotPoint.h"
#include "backplot/frmBPlot.h"
#include "editor/frmChild.h"
#include "platform/FileTextReader.h"
#include "platform/IniFile.h"
#include "settings/RegData.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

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

// Analysis > Backplot on a conversational program: a datum shift moves the
// origin by its values (an incremental one adds to it, X+0 takes it back),
// and the tool stays where a shift finds it.
TEST_F(BackplotFrame, ConversationalDatumShiftMovesTheOrigin)
{
    TMainForm* f = frame({write("shift.h", "0 BEGIN PGM SHIFT MM\r\n1 L X+0 Y+0 Z+10 R0 FMAX\r\n"
                                           "2 CYCL DEF 7.0 DATUM SHIFT\r\n3 CYCL DEF 7.1 X+100\r\n"
                                           "4 L X+1 FMAX\r\n5 L Y+5 FMAX\r\n6 CYCL DEF 7.0 DATUM SHIFT\r\n"
                                           "7 CYCL DEF 7.1 IX+10\r\n8 L X+1 FMAX\r\n"
                                           "9 CYCL DEF 7.0 DATUM SHIFT\r\n10 CYCL DEF 7.1 X+0\r\n"
                                           "11 L X+1 FMAX\r\n12 END PGM SHIFT MM\r\n")});
    f->FormShow();
    f->Action("mnuABPlot")->trigger();
    TBPlot* plot = TBPlot::BPlot;
    ASSERT_NE(plot, nullptr);
    // The last point of each move's block (blocks are lines from 1).
    std::map<int, std::pair<double, double>> at;
    for (const backplot::PlotPoint& p : plot->data.points)
        at[p.BlockNo] = {p.X, p.Y};
    const std::map<int, std::pair<double, double>> want{
        {2, {0, 0}}, {5, {101, 0}}, {6, {101, 5}}, {9, {111, 5}}, {12, {1, 5}}, {13, {1, 5}}};
    EXPECT_EQ(at, want);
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

long ResidentKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// A build shows its progress in the frame's status bar and in the window,
// which shows before its first picture; the frame repaints meanwhile. Escape,
// the frame's Stop button, the window's Stop button or closing the window
// ends the build: no window is left, and the memory the build took goes back.
TEST_F(BackplotFrame, StoppedBuildLeavesNoWindowAndGivesItsMemoryBack)
{
    std::string text = "G90 G17\r\nG0 X0. Y0. Z5.\r\n";
    for (int i = 0; i < 400000; ++i)
        text += "N" + std::to_string(i) + " G1 X" + std::to_string(i % 997) + ".5 Y" + std::to_string(i % 463) +
                ".25 F800.\r\n";
    TMainForm* f = frame({write("big.nc", text)});
    f->FormShow();
    f->show();
    settle();
    QAction* item = f->findChild<QAction*>(QStringLiteral("mnuABPlot"));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(f->butStopProgress, nullptr);

    // Counts the frame's progress bar paintings and, once the build is well
    // on, stops it the chosen way.
    struct Watch : QObject {
        std::function<void()> stop;
        int paints = 0, values = 0;
        bool stopped = false, windowShown = false;
        long residentAtStop = 0;
        QProgressBar* bar = nullptr;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (o == bar && e->type() == QEvent::Paint) {
                ++paints;
                if (!stopped && bar->value() >= 40) {
                    stopped = true;
                    windowShown = TBPlot::BPlot && TBPlot::BPlot->isVisible() && TBPlot::BPlot->buildBar->isVisible() &&
                                  TBPlot::BPlot->butStopBuild->isVisible();
                    residentAtStop = ResidentKb();
                    stop();
                }
            }
            return false;
        }
    };
    const struct {
        const char* name;
        std::function<void()> stop;
    } ways[] = {
        {"Escape",
         [f] {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(f, &esc);
         }},
        {"frame's Stop", [f] { f->butStopProgress->click(); }},
        {"window's Stop", [] { TBPlot::BPlot->butStopBuild->click(); }},
        {"window closed", [] { TBPlot::BPlot->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Watch watch;
        watch.bar = f->PBar;
        watch.stop = way.stop;
        f->PBar->installEventFilter(&watch);
        const long before = ResidentKb();
        item->trigger();
        f->PBar->removeEventFilter(&watch);
        settle();
        EXPECT_TRUE(watch.stopped);
        EXPECT_TRUE(watch.windowShown) << "the window shows the build's progress";
        EXPECT_GE(watch.paints, 2) << "the frame repaints during the build";
        EXPECT_EQ(TBPlot::BPlot, nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<TBPlot*>(w)) << "a window is left over";
        EXPECT_FALSE(f->PBar->isVisible());
        EXPECT_FALSE(f->butStopProgress->isVisible());
        EXPECT_TRUE(f->menuBar()->isEnabled());
        // What the build took beyond the frame and the document goes back.
        const long grown = watch.residentAtStop - before, kept = ResidentKb() - before;
        EXPECT_GT(grown, 20000) << "the build had taken memory";
        EXPECT_LT(kept, grown / 4) << "resident before " << before << " kB, at the stop " << watch.residentAtStop;
    }
    // Not stopped, the build gives the picture's window.
    item->trigger();
    ASSERT_NE(TBPlot::BPlot, nullptr);
    EXPECT_EQ(TBPlot::BPlot->data.points.size(), 400002u);  // the rapid, the moves and the end
    EXPECT_FALSE(TBPlot::BPlot->buildBar->isVisible());

    // A Refresh stopped while the program is read or while it is walked keeps
    // the window and the plot it had: its points, extents and tool list.
    TBPlot* plot = TBPlot::BPlot;
    QAction* refresh = plot->findChild<QAction*>(QStringLiteral("butRefresh"));
    ASSERT_NE(refresh, nullptr);
    const size_t points = plot->data.points.size();
    const int steps = plot->data.lastStepNo, tools = plot->comboTools->count();
    const auto extents = plot->data.extents;
    for (const int way : {0, 2}) { // Escape, the window's Stop
        SCOPED_TRACE(ways[way].name);
        Watch watch;
        watch.bar = f->PBar;
        watch.stop = ways[way].stop;
        f->PBar->installEventFilter(&watch);
        refresh->trigger();
        f->PBar->removeEventFilter(&watch);
        settle();
        EXPECT_TRUE(watch.stopped);
        ASSERT_EQ(TBPlot::BPlot, plot);
        EXPECT_TRUE(plot->isVisible());
        EXPECT_FALSE(plot->buildBar->isVisible());
        EXPECT_EQ(plot->data.points.size(), points);
        EXPECT_EQ(plot->data.lastStepNo, steps);
        EXPECT_EQ(plot->data.extents.max[0], extents.max[0]);
        EXPECT_EQ(plot->data.extents.min[1], extents.min[1]);
        EXPECT_EQ(plot->data.tools.Entries().size(), static_cast<size_t>(tools));
        EXPECT_EQ(plot->comboTools->count(), tools);
    }
}

// The build reads the document as it was at the click: keys typed into the
// editor while the build lets events through change nothing, and a change
// of the file on disk is offered for reloading once the build is over.
TEST_F(BackplotFrame, TheBuildReadsTheTextAsClickedAndAReloadWaitsForIt)
{
    std::string text = "G90 G17\r\nG0 X0. Y0. Z5.\r\n";
    for (int i = 0; i < 200000; ++i)
        text += "N" + std::to_string(i) + " G1 X" + std::to_string(i % 997) + ".5 Y" + std::to_string(i % 463) +
                ".25 F800.\r\n";
    const std::string p = write("edited.nc", text);
    TMainForm* f = frame({p});
    f->regData->SetFileChangeSw(true);
    f->FormShow();
    f->show();
    settle();
    TMDIChild* child = activeChild(*f);
    ASSERT_NE(child, nullptr);
    child->lastWriteTime = FileWriteTimeOf(p);
    QAction* item = f->findChild<QAction*>(QStringLiteral("mnuABPlot"));
    ASSERT_NE(item, nullptr);

    // On the watch's ticks during the build: keys into the editor.
    int looksDuringBuild = 0;
    QObject::connect(f->FileChangedOutsideEditorTimer, &QTimer::timeout, [&] {
        if (!f->PBar->isVisible())
            return;
        if (looksDuringBuild++ == 0) {
            QTest::keyClicks(child->text1View, "G0X9");
            QTest::keyClick(child->text1View, Qt::Key_Return);
        }
    });
    f->FileChangedOutsideEditorTimer->setInterval(10);
    f->FileChangedOutsideEditorTimer->start();
    const auto loaded = std::filesystem::last_write_time(p);
    const std::string outside = "G0 X1. Y1.\r\nM30\r\n";
    write("edited.nc", outside);
    std::filesystem::last_write_time(p, loaded + std::chrono::seconds(2)); // a later time stamp, set
    prompts.answer(platform::Answer::Yes);
    item->trigger();
    ASSERT_NE(TBPlot::BPlot, nullptr);
    EXPECT_GE(looksDuringBuild, 1) << "the watch looked while the build ran";
    EXPECT_TRUE(prompts.shown().empty()) << "nothing was asked during the build";
    EXPECT_EQ(TBPlot::BPlot->data.points.size(), 200002u); // the rapid, the moves and the end
    EXPECT_EQ(child->text1Doc->Text(), text);

    ASSERT_TRUE(waitFor([&] { return !prompts.shown().empty(); }));
    EXPECT_NE(prompts.last().text.find("Reload it?"), std::string::npos) << prompts.last().text;
    EXPECT_EQ(child->text1Doc->Text(), outside);
    f->FileChangedOutsideEditorTimer->stop();
    child->text1View->SetCaret(0, 0);
    QTest::keyClicks(child->text1View, "N1 ");
    EXPECT_EQ(child->text1Doc->Text(), "N1 " + outside) << "the editor takes keys again";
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

namespace {

// Analysis > Backplot gives the readers the editor's caret and selection: the
// tool list offers the cursor entries, and they limit the plot to the
// caret's block and the selected blocks, in all three kinds of program.
struct CursorProgram {
    const char* name;
    const char* file;
    std::vector<const char*> lines;
    std::vector<std::string> tools;  // the tool entries of the list
};

class BackplotCursor : public BackplotFrame, public ::testing::WithParamInterface<CursorProgram> {};

TEST_P(BackplotCursor, EntriesLimitThePlotToTheCaretAndTheSelection)
{
    // Lines 6 to 9 selected with the caret at the end of line 9 (lines 5 to 8 from 0).
    constexpr int kFirst = 5, kCaret = 8;
    const CursorProgram& c = GetParam();
    std::string text;
    for (const char* l : c.lines)
        text += std::string(l) + "\r\n";
    TMainForm* f = frame({write(c.file, text)});
    f->FormShow();
    TMDIChild* child = activeChild(*f);
    ASSERT_NE(child, nullptr);
    child->text1View->SetSelection(kFirst, 0, kCaret, static_cast<int>(std::strlen(c.lines[kCaret])));
    ASSERT_EQ(child->text1View->CaretLine(), kCaret);
    f->Action("mnuABPlot")->trigger();
    TBPlot* plot = TBPlot::BPlot;
    ASSERT_NE(plot, nullptr);

    std::vector<std::string> captions;
    for (int i = 0; i < plot->comboTools->count(); ++i)
        captions.push_back(plot->comboTools->itemText(i).toStdString());
    std::vector<std::string> expected{"Show All"};
    expected.insert(expected.end(), c.tools.begin(), c.tools.end());
    expected.insert(expected.end(), {"Stop at cursor", "Start at cursor", "Show selected"});
    ASSERT_EQ(captions, expected);

    // The blocks of the first and the last move drawn after choosing an
    // entry: move i ends on point i + 1, and a plot not stopped by the replay
    // runs to the end.
    auto drawn = [plot](const char* entry) {
        plot->comboTools->setCurrentIndex(plot->comboTools->findText(QString::fromLatin1(entry)));
        const auto& points = plot->data.points;
        const size_t last = plot->ReplayPos > 0 ? static_cast<size_t>(plot->LastDrawnPoint) + 1 : points.size() - 1;
        return std::make_pair(points[static_cast<size_t>(plot->FirstDrawnPoint) + 1].BlockNo, points[last].BlockNo);
    };
    const int secondBlock = plot->data.points[1].BlockNo, endBlock = plot->data.points.back().BlockNo;
    EXPECT_EQ(drawn("Stop at cursor"), std::make_pair(secondBlock, kCaret + 1));
    EXPECT_EQ(drawn("Start at cursor"), std::make_pair(kCaret + 1, endBlock));
    EXPECT_EQ(drawn("Show selected"), std::make_pair(kFirst + 1, kCaret + 1));
    EXPECT_EQ(drawn("Show All"), std::make_pair(secondBlock, endBlock));

    // Refresh reads the caret and selection again; a selection that ends at
    // the start of a line does not take that line.
    child->text1View->SetSelection(kFirst, 0, kCaret + 1, 0);
    plot->findChild<QAction*>(QStringLiteral("butRefresh"))->trigger();
    EXPECT_EQ(drawn("Show selected"), std::make_pair(kFirst + 1, kCaret + 1));
    EXPECT_EQ(drawn("Stop at cursor").second, kCaret + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, BackplotCursor,
    ::testing::Values(
        CursorProgram{"GCode",
                      "cursor.nc",
                      {"G0 X0. Y0. Z5.", "T1 M6", "G1 Z-1. F100.", "X1.", "X2.", "X3.", "X4.", "X5.", "X6.",
                       "T2 M6", "X7.", "X8.", "M30"},
                      {"T1        (block 2)", "T2        (block 10)"}},
        CursorProgram{"Conversational",
                      "cursor.h",
                      {"0 BEGIN PGM CURSOR MM", "1 TOOL CALL 1 Z S1000", "2 L X+0 Y+0 Z+5 R0 FMAX",
                       "3 L Z-1 F100", "4 L X+1", "5 L X+2", "6 L X+3", "7 L X+4", "8 L X+5",
                       "9 TOOL CALL 2 Z S1000", "10 L X+6", "11 L X+7", "12 END PGM CURSOR MM"},
                      {"T1        (block 2)", "T2        (block 10)"}},
        CursorProgram{"Apt",
                      "cursor.cl",
                      {"LOADTL/1", "FEDRAT/100", "GOTO/0,0,5", "GOTO/0,0,-1", "GOTO/1,0,-1", "GOTO/2,0,-1",
                       "GOTO/3,0,-1", "GOTO/4,0,-1", "GOTO/5,0,-1", "LOADTL/2", "GOTO/6,0,-1", "GOTO/7,0,-1",
                       "END"},
                      {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
