// The backplotter window where OpenGL cannot be shown: no GL view, a message,
// and the plot is still built and fitted.
#include <gtest/gtest.h>

#include <filesystem>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

#include "backplot/frmBPlot.h"
#include "backplot/qt/PlotGLView.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"

using namespace backplot;

TEST(BPlotOffscreen, OpensWithoutGlView) {
  // The test stops here where a GL view can be created, since the null glView and the message
  // expected below would not hold.
  ASSERT_FALSE(PlotGLView::CanCreateGLView());
  platform::Registry reg((std::filesystem::temp_directory_path() / "bplot_offscreen_registry").string());
  // The registry path is the same on every run, so the key is cleared before the window can read
  // settings left by an earlier one.
  reg.DeleteKey("\\Software\\tessik10\\Backplot");
  BackplotStore store;
  store.registry = &reg;
  store.keyPath = "\\Software\\tessik10\\Backplot";
  auto* plot = new TBPlot(
      [](PlotDocument& d, interp::TextLineSource& lines) {
        lines.SetText(std::string_view("G0 X0 Z0\nG1 X10 Z-20 F.2\nG1 X20\nM30\n"));
        d.docType = 0;
        return true;
      },
      store);
  EXPECT_EQ(TBPlot::BPlot, plot);
  plot->FormShow();
  plot->show();
  EXPECT_EQ(plot->glView, nullptr);
  // ASSERT rather than EXPECT, because the next line dereferences the label.
  ASSERT_NE(plot->noViewLabel, nullptr);
  EXPECT_EQ(plot->noViewLabel->text(), "The plot view needs a display.");
  EXPECT_EQ(plot->cBoxMachType->currentIndex(), kLathe);  // no Y word
  EXPECT_GT(plot->data.points.size(), 2u);
  plot->comboColorChange->setCurrentIndex(kColorBox);
  EXPECT_FALSE(plot->boxBar->isHidden());
  plot->butBox[0]->setChecked(true);
  // The limits go in reversed, 15 as low and 5 as high; the box must hold them in order, 5 to 15.
  plot->barLow[0]->setText("15");
  plot->barHigh[0]->setText("5");
  EXPECT_EQ(plot->box.low[0], 5);
  EXPECT_EQ(plot->box.high[0], 15);
  EXPECT_FALSE(plot->butBox[1]->isEnabled());  // a lathe has no Y limit
  plot->comboColorChange->setCurrentIndex(kColorNone);
  EXPECT_TRUE(plot->boxBar->isHidden());
  // Box colouring is left selected for the close, so the last check shows that MainCC is stored as
  // kColorNone even then.
  plot->comboColorChange->setCurrentIndex(kColorBox);
  {
    // Printing needs OpenGL too: said at once, before any print dialog.
    platform::ScriptedPrompter prompter;
    // Declared after the prompter, so it is destroyed before the prompter it refers to.
    platform::ScopedPrompter use(prompter);
    plot->butPrintPlot->trigger();
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.last().kind, platform::ShownPrompt::Kind::Message);
    EXPECT_EQ(prompter.last().text, "The plot cannot be printed without a display.");
  }
  plot->close();  // deletes the window
  // No event loop runs here, so the deferred delete is delivered by hand; after it plot dangles
  // and only the static pointer may be checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TBPlot::BPlot, nullptr);
  EXPECT_EQ(reg.ReadDword(store.keyPath, "MainCC").value_or(-1), kColorNone);
}
