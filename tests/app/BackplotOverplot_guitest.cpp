// The backplotter's overplot in a frame: choosing the second program from a
// file or from the other windows, showing and hiding it, the overlay slider,
// Cancel, and the second program's window going away.
#include "FrameFixture.h"

#include "app/BackplotCommand.h"
#include "backplot/PlotPoint.h"
#include "backplot/PlotScene.h"
#include "backplot/frmBPlot.h"
#include "editor/frmChild.h"
#include "settings/RegData.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

const char* kFirst = "G0 X0. Y0.\r\nG1 X10. Y5. F100.\r\nM30\r\n";
const char* kSecond = "G0 X0. Y0.\r\nG1 X40. Y-20. F100.\r\nM30\r\n";

class Overplot : public FrameFixture {
protected:
    static TMDIChild* activeChild(TMainForm& f)
    {
        QMdiSubWindow* sub = f.mdiArea()->currentSubWindow();
        return sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr;
    }
    static TMDIChild* childNamed(TMainForm& f, const std::string& name)
    {
        for (QMdiSubWindow* sub : f.mdiArea()->subWindowList())
            if (auto* c = qobject_cast<TMDIChild*>(sub->widget()); c && c->fileName == name)
                return c;
        return nullptr;
    }
    static size_t overplotStarts(const TBPlot& p)
    {
        size_t n = 0;
        for (size_t i = 0; i < p.data.points.size(); ++i)
            if (p.data.points[i].Marks & backplot::pm::OverplotStart)
                ++n;
        return n;
    }
    // The compare selection window, once shown, picks `row` (-1: "Cancel").
    static void answerSelection(int row, std::vector<std::string>* listed = nullptr)
    {
        QTimer::singleShot(0, [row, listed] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            auto* list = modal->findChild<QListWidget*>(QStringLiteral("listFiles"));
            if (listed)
                for (int i = 0; i < list->count(); ++i)
                    listed->push_back(list->item(i)->text().toStdString());
            if (row < 0) {
                modal->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
                return;
            }
            list->setCurrentRow(row);
            modal->findChild<QPushButton*>(QStringLiteral("cmdSelectFile"))->click();
        });
    }
    static bool sliderShown(const TBPlot& p)
    {
        return !p.bars[TBPlot::kBarOverplot]->isHidden() && p.trackColor->isEnabled();
    }
    void TearDown() override
    {
        delete TBPlot::BPlot;
        FrameFixture::TearDown();
    }
};

// With only the plotted document open the file dialog asks; the file opens
// read-only beside it, and later clicks hide and show it without asking.
TEST_F(Overplot, FileIsOpenedReadOnlyAndLaterClicksToggleIt)
{
    const std::string part = write("part.nc", kFirst), other = write("other.nc", kSecond);
    TMainForm* f = frame({part});
    f->FormShow();
    TMDIChild* plotted = activeChild(*f);
    TBPlot* plot = OpenBackplot(*f, plotted);
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(plot->butOverPlot->isEnabled());
    EXPECT_EQ(overplotStarts(*plot), 0u);
    EXPECT_FALSE(sliderShown(*plot));
    plot->view.ZoomBy(0.5);
    plot->view.pan[0] = 3, plot->view.pan[1] = -2;
    const backplot::PlotView before = plot->view;
    auto sameView = [&] {
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(plot->view.volume[i], before.volume[i]) << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(plot->view.pan[i], before.pan[i]) << i;
    };

    prompts.pickFiles({other});
    plot->butOverPlot->trigger();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().kind, platform::ShownPrompt::Kind::OpenFile);
    EXPECT_EQ(prompts.last().file.title, "Select File to Compare Against");
    EXPECT_EQ(prompts.last().file.filter, f->regData->GetFilter());
    TMDIChild* second = childNamed(*f, other);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->readOnly);
    EXPECT_NE(second, plotted);
    EXPECT_EQ(activeChild(*f), plotted);
    EXPECT_EQ(f->mruList().front(), other);
    EXPECT_TRUE(plot->OverplotLoaded);
    EXPECT_TRUE(plot->OverplotShown);
    EXPECT_TRUE(plot->butOverPlot->isChecked());
    EXPECT_EQ(plot->windowTitle().toStdString(), part + " + " + other);
    EXPECT_EQ(overplotStarts(*plot), 1u);
    EXPECT_DOUBLE_EQ(plot->data.extents.max[0], 40) << "the second program is in the extents";
    EXPECT_TRUE(sliderShown(*plot));
    sameView();

    // Hidden: no question, the plot caption alone, the slider away.
    plot->butOverPlot->trigger();
    EXPECT_TRUE(plot->OverplotLoaded);
    EXPECT_FALSE(plot->OverplotShown);
    EXPECT_FALSE(plot->butOverPlot->isChecked());
    EXPECT_EQ(plot->windowTitle().toStdString(), part);
    EXPECT_FALSE(sliderShown(*plot));
    EXPECT_EQ(overplotStarts(*plot), 1u) << "a hidden second program is still built";
    sameView();

    plot->butOverPlot->trigger();
    EXPECT_TRUE(plot->OverplotShown);
    EXPECT_EQ(plot->windowTitle().toStdString(), part + " + " + other);
    EXPECT_TRUE(sliderShown(*plot));
    EXPECT_EQ(prompts.shown().size(), 1u) << "the same second program, not asked again";
    EXPECT_EQ(f->DocWindows().size(), 2u);
    sameView();

    // Builds for other reasons keep the second program.
    plot->butRefreshClick();
    EXPECT_EQ(overplotStarts(*plot), 1u);
}

// The slider runs from the feed colour at its minimum to the background
// colour at its maximum and starts half-way.
TEST_F(Overplot, SliderMovesTheOverlayColourFromFeedToBackground)
{
    TMainForm* f = frame({write("part.nc", kFirst)});
    f->FormShow();
    TBPlot* plot = OpenBackplot(*f, activeChild(*f));
    ASSERT_NE(plot, nullptr);
    plot->settings.colorFeed = 0x0000FF;  // red
    plot->settings.colorBG = 0xFF8000;    // R 0, G 128, B 255
    prompts.pickFiles({write("other.nc", kSecond)});
    plot->butOverPlot->trigger();
    ASSERT_TRUE(plot->OverplotLoaded);
    EXPECT_EQ(plot->trackColor->value(), 127);
    const backplot::Rgb feed = backplot::ColorFromWin(0x0000FF), bg = backplot::ColorFromWin(0xFF8000);
    const float f3[3] = {feed.r, feed.g, feed.b}, b3[3] = {bg.r, bg.g, bg.b};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(plot->OverlayColorStart[k], f3[k]) << k;
        EXPECT_NEAR(plot->OverlayColorStart[k] + 255 * plot->OverlayColorStep[k], b3[k], 1e-5) << k;
        EXPECT_NEAR(plot->OverlayColor[k], f3[k] + 127 * (b3[k] - f3[k]) / 255, 1e-5) << k;
    }
    plot->trackColor->setValue(0);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(plot->OverlayColor[k], f3[k]) << k;
    plot->trackColor->setValue(255);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(plot->OverlayColor[k], b3[k], 1e-5) << k;
}

// Cancel, in the file dialog or in the selection window, leaves a plot of
// one program with the button up; the next click asks again.
TEST_F(Overplot, CancelLeavesThingsAsTheyWere)
{
    const std::string part = write("part.nc", kFirst);
    TMainForm* f = frame({part});
    f->FormShow();
    TBPlot* plot = OpenBackplot(*f, activeChild(*f));
    ASSERT_NE(plot, nullptr);
    const size_t points = plot->data.points.size();
    // The overlay colour is set up after a Cancel too; a slider without a
    // range gives no step, never a division by zero.
    plot->trackColor->setRange(0, 0);
    prompts.cancelDialog();
    plot->butOverPlot->trigger();
    const backplot::Rgb feed = backplot::ColorFromWin(plot->settings.colorFeed);
    EXPECT_FLOAT_EQ(plot->OverlayColorStart[2], feed.b);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(plot->OverlayColorStep[k], 0.0f) << k;
        EXPECT_FLOAT_EQ(plot->OverlayColor[k], plot->OverlayColorStart[k]) << k;
    }
    plot->trackColor->setRange(0, 255);
    EXPECT_FALSE(plot->OverplotLoaded);
    EXPECT_FALSE(plot->butOverPlot->isChecked());
    EXPECT_EQ(plot->windowTitle().toStdString(), part);
    EXPECT_FALSE(sliderShown(*plot));
    EXPECT_EQ(plot->data.points.size(), points);
    EXPECT_EQ(f->DocWindows().size(), 1u);

    // A file that cannot be read gives no second program either.
    prompts.pickFiles({path("missing.nc")});
    plot->butOverPlot->trigger();
    EXPECT_FALSE(plot->OverplotLoaded);
    EXPECT_FALSE(plot->butOverPlot->isChecked());
    EXPECT_EQ(activeChild(*f)->fileName, part);
    EXPECT_EQ(overplotStarts(*plot), 0u);

    f->OpenFileInWindow(write("b.nc", kSecond), false);
    f->mdiArea()->setActiveSubWindow(f->mdiArea()->subWindowList().front());
    const size_t asked = prompts.shown().size();
    answerSelection(-1);
    plot->butOverPlot->trigger();
    EXPECT_FALSE(plot->OverplotLoaded);
    EXPECT_FALSE(plot->butOverPlot->isChecked());
    EXPECT_EQ(prompts.shown().size(), asked) << "the selection window, not the file dialog";
}

// With more windows the selection window offers every other window, never the
// plotted one; an untitled window is named "Untitled" in the caption.
TEST_F(Overplot, OpenWindowIsChosenFromTheOthers)
{
    const std::string part = write("part.nc", kFirst), b = write("b.nc", kSecond);
    TMainForm* f = frame({part, b});
    f->FormShow();
    f->mnuFNewClick();
    TMDIChild* untitled = activeChild(*f);
    ASSERT_TRUE(untitled && untitled->IsUntitled());
    untitled->text1Doc->SetText("G0 X0. Y0.\r\nG1 X0. Y70. F100.\r\n");
    TMDIChild* plotted = childNamed(*f, part);
    f->mdiArea()->setActiveSubWindow(f->mdiArea()->subWindowList().front());
    TBPlot* plot = OpenBackplot(*f, plotted);
    ASSERT_NE(plot, nullptr);
    std::vector<std::string> listed;
    answerSelection(1, &listed);
    plot->butOverPlot->trigger();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), part), 0) << "the plotted document is not offered";
    EXPECT_EQ(listed[0], b);
    ASSERT_TRUE(plot->OverplotLoaded);
    EXPECT_EQ(plot->OverplotName, "Untitled");
    EXPECT_EQ(plot->windowTitle().toStdString(), part + " + Untitled");
    EXPECT_DOUBLE_EQ(plot->data.extents.max[1], 70);
    EXPECT_EQ(f->DocWindows().size(), 3u) << "no window opened for a listed one";
    EXPECT_EQ(activeChild(*f), plotted);
    EXPECT_TRUE(prompts.shown().empty());
}

// Closing the second program's window drops it; the button then chooses anew.
TEST_F(Overplot, ClosingTheSecondWindowDropsTheSecondProgram)
{
    const std::string part = write("part.nc", kFirst), b = write("b.nc", kSecond);
    TMainForm* f = frame({part, b});
    f->FormShow();
    TMDIChild* plotted = childNamed(*f, part);
    f->mdiArea()->setActiveSubWindow(f->mdiArea()->subWindowList().front());
    TBPlot* plot = OpenBackplot(*f, plotted);
    ASSERT_NE(plot, nullptr);
    answerSelection(0);
    plot->butOverPlot->trigger();
    ASSERT_TRUE(plot->OverplotLoaded);
    EXPECT_EQ(plot->OverplotName, b);
    TMDIChild* second = childNamed(*f, b);
    ASSERT_NE(second, nullptr);
    second->parentWidget()->close();
    settle();
    ASSERT_EQ(childNamed(*f, b), nullptr);
    EXPECT_FALSE(plot->OverplotLoaded);
    EXPECT_FALSE(plot->OverplotShown);
    EXPECT_FALSE(plot->butOverPlot->isChecked());
    EXPECT_EQ(plot->windowTitle().toStdString(), part);
    EXPECT_EQ(overplotStarts(*plot), 0u);
    EXPECT_FALSE(sliderShown(*plot));
    EXPECT_DOUBLE_EQ(plot->data.extents.max[0], 10);
}

} // namespace
