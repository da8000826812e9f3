// The shared tool-window position ("DialogPos") with a real window manager
// framing the windows: a tool window closed somewhere opens there again, with
// no creep by a title bar at each opening, and one placed with its title bar
// above the screen comes back on it. CNC Reference, which keeps a place of
// its own, too.
#include "FrameFixture.h"
#include "WindowManagerDisplay.h"

#include "app/qt/frmCNCRef.h"
#include "calc/qt/frmCalcg.h"
#include "platform/Registry.h"
#include "platform/qt/WindowPlacement.h"
#include "settings/RegData.h"
#include "textops/qt/frmReseq.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

namespace {

struct ToolWindow {
    const char* name;
    const char* trigger;
    std::function<QWidget*()> window;
};

void PrintTo(const ToolWindow& w, std::ostream* os) { *os << w.name; }

class DialogPlacementWm : public FrameFixture, public ::testing::WithParamInterface<ToolWindow> {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        ASSERT_TRUE(WindowManagerReady()) << "needs Xvfb and openbox";
        f = frame({write("part.nc", "O1000\r\nN10 G1 X1\r\nN20 G1 X2\r\nM30\r\n")});
        f->FormShow();
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f, 30000));
    }
    void TearDown() override
    {
        delete Reseq;
        if (CalcGeneral)
            CalcGeneral->close();
        settle();
        FrameFixture::TearDown();
    }
    // Opens the tool window and waits until its frame is at `want` (the
    // window manager frames it some time after it shows).
    QWidget* Show(QPoint want)
    {
        f->Action(GetParam().trigger)->trigger();
        QWidget* w = GetParam().window();
        if (!w)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w, 30000));
        waitFor([w, want] { return platform::framePosition(*w) == want; });
        return w;
    }
    void Close(QWidget* w)
    {
        w->close();
        settle();
    }
    QPoint Stored() const { return {f->dialogPos[0], f->dialogPos[1]}; }
    TMainForm* f = nullptr;
};

TEST_P(DialogPlacementWm, ComesBackExactlyWhereItWasClosed)
{
    f->dialogPos = {300, 200};
    for (int round = 1; round <= 3; ++round) {
        QWidget* w = Show(QPoint(300, 200));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(platform::framePosition(*w), QPoint(300, 200)) << "opening " << round;
        Close(w);
        EXPECT_EQ(Stored(), QPoint(300, 200)) << "closing " << round;
    }
}

TEST_P(DialogPlacementWm, ATitleBarAboveTheScreenComesBackOnIt)
{
    f->dialogPos = {300, -8};
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget* w = Show(QPoint(300, screen.top()));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(platform::framePosition(*w), QPoint(300, screen.top()));
    EXPECT_TRUE(screen.contains(QRect(platform::framePosition(*w), w->frameGeometry().size())));
}

INSTANTIATE_TEST_SUITE_P(ToolWindows, DialogPlacementWm,
                         ::testing::Values(ToolWindow{"BasicCalculator", "mnuCBasic",
                                                      [] { return static_cast<QWidget*>(CalcGeneral); }},
                                           ToolWindow{"Resequence", "mnuGReseq",
                                                      [] { return static_cast<QWidget*>(Reseq); }}),
                         [](const ::testing::TestParamInfo<ToolWindow>& p) { return std::string(p.param.name); });

// CNC Reference keeps its own place (CNCRef\L, T): closed somewhere, it opens
// there again, however often it is opened and closed.
class ReferencePlacementWm : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        ASSERT_TRUE(WindowManagerReady()) << "needs Xvfb and openbox";
        const std::string reference = TCNCRef::ReferenceFilePath();
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        std::ofstream(reference, std::ios::binary) << "{\\rtf1 G00 Rapid\\par G01 Feed\\par}";
        f = frame();
        f->FormShow();
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f, 30000));
    }
    void TearDown() override
    {
        if (CNCRef)
            CNCRef->close();
        settle();
        FrameFixture::TearDown();
    }
    QPoint Stored() const
    {
        platform::Registry& reg = f->regData->GetRegistry();
        const std::string key = f->regData->GetKeyPath() + "\\CNCRef";
        return {reg.ReadDword(key, "L").value_or(-1), reg.ReadDword(key, "T").value_or(-1)};
    }
    TMainForm* f = nullptr;
};

TEST_F(ReferencePlacementWm, OpensWhereItWasClosed)
{
    platform::Registry& reg = f->regData->GetRegistry();
    const std::string key = f->regData->GetKeyPath() + "\\CNCRef";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Stored far down: the first opening pulls it up on to the screen, and
    // every later one opens where the one before was closed.
    ASSERT_TRUE(reg.CreateKey(key));
    ASSERT_TRUE(reg.WriteDword(key, "L", 50));
    ASSERT_TRUE(reg.WriteDword(key, "T", screen.bottom() - 40));
    QPoint closedAt;
    for (int round = 1; round <= 30; ++round) {
        f->Action("mnuHelpReference")->trigger();
        QWidget* w = CNCRef;
        ASSERT_NE(w, nullptr);
        // Nothing here asks the widget for its frame: its own copy of the
        // frame margins is what the window system said when the window last
        // moved, which may be before the window manager framed it. Whether it
        // is depends on timing, so the window opens and closes many times.
        ASSERT_TRUE(waitFor([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }));
        if (round > 1)
            EXPECT_TRUE(waitFor([&] { return platform::framePosition(*w) == closedAt; }))
                << "opening " << round << " at " << platform::framePosition(*w).x() << ","
                << platform::framePosition(*w).y() << ", closed at " << closedAt.x() << "," << closedAt.y();
        else
            EXPECT_TRUE(waitFor([&] {
                const QRect frame(platform::framePosition(*w), w->size().grownBy(platform::frameMargins(*w)));
                return frame.bottom() == screen.bottom();
            }));
        w->close();
        settle();
        EXPECT_EQ(CNCRef, nullptr);
        if (round > 1)
            EXPECT_EQ(Stored(), closedAt) << "closing " << round;
        closedAt = Stored();
    }
}

} // namespace
