// The shared tool-window position ("DialogPos") through the menu items that
// open the tool windows: a window closed somewhere opens there again, and a
// stored position that leaves its title bar off the screen is pulled back.
#include "TextToolFixture.h"
#include "calc/qt/frmCalcGeo.h"
#include "calc/qt/frmCalcg.h"
#include "editor/frmHexS.h"
#include "textops/qt/frmCNCFormat.h"
#include "textops/qt/frmReseq.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <functional>
#include <ostream>

namespace {

// The window member is a function so that the global pointer is read when it is called, after the
// menu item has been triggered; a pointer stored in the row would keep the value it had when the
// table was built.
struct ToolWindow {
    const char* name;
    const char* trigger;
    std::function<QWidget*()> window;
};

const std::vector<ToolWindow>& ToolWindows()
{
    static const std::vector<ToolWindow> rows = {
        {"Resequence", "mnuGReseq", [] { return static_cast<QWidget*>(Reseq); }},
        {"ProgramFormat", "mnuGCNCFormat", [] { return static_cast<QWidget*>(CNCFormat); }},
        {"BasicCalculator", "mnuCBasic", [] { return static_cast<QWidget*>(CalcGeneral); }},
        {"GeometryCalculator", "mnuCTrig", [] { return static_cast<QWidget*>(CalcGeo); }},
    };
    return rows;
}

class DialogPlacement : public TextToolFixture, public ::testing::WithParamInterface<ToolWindow> {
protected:
    void SetUp() override
    {
        TextToolFixture::SetUp();
        Open("O1000\r\nG1 X1\r\nN100 G1 X2\r\n");
    }
    // Closes a calculator that a failed assertion left open, and runs the deferred deletes before
    // the base class tears down.
    void TearDown() override
    {
        for (QWidget* w : {static_cast<QWidget*>(CalcGeneral), static_cast<QWidget*>(CalcGeo)})
            if (w)
                w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TextToolFixture::TearDown();
    }
    // Reports a window that is not exposed with EXPECT, since ASSERT cannot be used in a function
    // that returns a value. The result may be null, so the callers assert on it.
    QWidget* Show()
    {
        Trigger(GetParam().trigger);
        QWidget* w = GetParam().window();
        if (w)
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    // Runs the deletes that the close may have deferred at once, so the next Show starts from a
    // finished close. Don't use the pointer afterwards.
    void Close(QWidget* w)
    {
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QPoint Stored() const { return {frame->dialogPos[0], frame->dialogPos[1]}; }
};

TEST_P(DialogPlacement, OpensAgainExactlyWhereItWasClosed)
{
    frame->dialogPos = {30, 40};
    QWidget* w = Show();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(30, 40));
    // The move makes the place at closing differ from the stored 30,40, so the check below proves
    // that closing writes the position.
    w->move(12, 20);
    Close(w);
    EXPECT_EQ(Stored(), QPoint(12, 20));
    // Several rounds, because an offset added at each opening or closing would add up. Round 0 is
    // already the second opening, hence round + 2 in the messages.
    for (int round = 0; round < 3; ++round) {
        w = Show();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(12, 20)) << "opening " << round + 2;
        Close(w);
        EXPECT_EQ(Stored(), QPoint(12, 20)) << "closing " << round + 2;
    }
}

TEST_P(DialogPlacement, AStoredPlaceOffTheScreenIsPulledBackOnIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Off to the left, title bar above the top, only a strip at the right edge visible, and beyond
    // both edges. QRect::right() is the last column inside, so right() - 20 leaves 21 columns on
    // the screen.
    for (const QPoint stored : {QPoint(-400, 100), QPoint(100, -15), QPoint(screen.right() - 20, 50),
                                QPoint(5000, 5000)}) {
        frame->dialogPos = {stored.x(), stored.y()};
        QWidget* w = Show();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(screen.contains(w->frameGeometry()))
            << "stored " << stored.x() << "," << stored.y() << ": frame at " << w->frameGeometry().x() << ","
            << w->frameGeometry().y() << " " << w->frameGeometry().width() << "x" << w->frameGeometry().height();
        Close(w);
        // Closing must also replace the bad stored position with the corrected one.
        EXPECT_TRUE(screen.contains(Stored()));
    }
}

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const ToolWindow& w, std::ostream* os) { *os << w.name; }

INSTANTIATE_TEST_SUITE_P(ToolWindows, DialogPlacement, ::testing::ValuesIn(ToolWindows()),
                         [](const ::testing::TestParamInfo<ToolWindow>& p) { return std::string(p.param.name); });

// Edit > Show Hex opens on the program's window, at its lower right (clear of
// its menus), not in the screen's corner.
class ShowHexPlacement : public TextToolFixture {};

TEST_F(ShowHexPlacement, OpensOverTheProgramsWindow)
{
    Open("O1000\r\nG1 X1\r\n");
    // Away from the screen's corner, so a hex window opened at 0,0 would fail the contains check.
    // Without frame margins the centre is about 429,309, which the hex window's centre must exceed
    // both ways.
    frame->setGeometry(120, 90, 620, 440);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    Trigger("mnuEShowHex");
    ASSERT_NE(HexSingle, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(HexSingle));
    const QRect over = frame->frameGeometry();
    const QRect hex = HexSingle->frameGeometry();
    EXPECT_TRUE(over.contains(hex)) << hex.x() << "," << hex.y() << " in " << over.x() << "," << over.y();
    EXPECT_GT(hex.center().x(), over.center().x());
    EXPECT_GT(hex.center().y(), over.center().y());
    EXPECT_EQ(HexSingle->windowTitle(), "Show Hex");
    HexSingle->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
