// Analysis > General Analysis and the toolbar's analysis button open the
// dialog on the active document; Escape during the pass opens nothing.
#include "FrameFixture.h"

#include "analysis/frmAnalysis.h"
#include "app/FrameProgress.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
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

// A program whose one arc reads either way: the dialog's list says that the
// relative reading is a guess.
TEST_F(AnalysisCommand, ArcCentreGuessIsShown)
{
    TMainForm* f = frame({write("half.nc", "G90 G17 G0 X30. Y0 Z0\r\nG3 Y20. I0 J10. F100.\r\nM30\r\n")});
    f->FormShow();
    QString list;
    EXPECT_TRUE(TriggerAndLook(f->Action("mnuAGeneral"), [&](TAnalysis& dlg) {
        if (auto* memo = dlg.findChild<QPlainTextEdit*>(QStringLiteral("memoMiscList")))
            list = memo->toPlainText();
    }));
    EXPECT_TRUE(list.contains(
        QStringLiteral("Circle centers are specified relative to start point (guessed: the arcs do not decide)")))
        << list.toStdString();
    EXPECT_FALSE(list.contains(QStringLiteral("absolute"))) << list.toStdString();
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
