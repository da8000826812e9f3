// Analysis > General Analysis and the toolbar's analysis button open the
// dialog on the active document; Escape during the pass opens nothing.
#include "FrameFixture.h"

#include "analysis/frmAnalysis.h"
#include "app/FrameProgress.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTimer>

namespace {

class AnalysisCommand : public FrameFixture {
protected:
    // Triggers the action; the first dialog that opens is looked at and closed.
    bool TriggerAndLook(QAction* action, std::function<void(TAnalysis&)> look = {})
    {
        bool opened = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dlg = qobject_cast<TAnalysis*>(QApplication::activeModalWidget())) {
                opened = true;
                if (look)
                    look(*dlg);
                dlg->reject();
            }
        });
        poll.start();
        action->trigger();
        poll.stop();
        return opened;
    }
};

TEST_F(AnalysisCommand, MenuItemAndToolbarButtonOpenTheDialog)
{
    TMainForm* f = frame({write("part.nc", "G0 X0 Y0\r\nG1 X10 F20\r\nM30\r\n")});
    f->FormShow();
    QAction* item = f->Action("mnuAGeneral");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    std::string firstCell;
    EXPECT_TRUE(TriggerAndLook(item, [&](TAnalysis& dlg) {
        auto* grid = dlg.findChild<QTableWidget*>(QStringLiteral("StringGridGAminmax"));
        firstCell = grid && grid->item(1, 0) ? grid->item(1, 0)->text().toStdString() : "";
    }));
    EXPECT_EQ(firstCell, "X");
    QAction* button = f->findChild<QAction*>(QStringLiteral("buttonAnalysis"));
    ASSERT_TRUE(button);
    EXPECT_TRUE(TriggerAndLook(button));
}

TEST_F(AnalysisCommand, NeedsTwoLines)
{
    TMainForm* f = frame({write("one.nc", "G1 X1")});
    f->FormShow();
    EXPECT_FALSE(TriggerAndLook(f->Action("mnuAGeneral")));
}

TEST_F(AnalysisCommand, EscapeStopsThePassWithoutOpeningTheDialog)
{
    TMainForm* f = frame({write("part.nc", "G0 X0 Y0\r\nG1 X10 F20\r\nM30\r\n")});
    f->FormShow();
    QCoreApplication::postEvent(f, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(TriggerAndLook(f->Action("mnuAGeneral")));
    // The next run is not stopped by the old key.
    EXPECT_TRUE(TriggerAndLook(f->Action("mnuAGeneral")));
}

} // namespace
