// The backplotter beside the frame under a real window manager: the frame
// keeps drawing what other windows uncover once the plot has been open, and
// minimising the plot leaves the frame on screen; opened from the menu the
// plot comes up active over another tool window and over the frame; Escape
// in one of its open drop-downs closes only the drop-down; a place stored
// off the screen opens with the whole frame, title bar included, on it.
#include "FrameFixture.h"
#include "WindowManagerDisplay.h"

#include "app/frmBase.h"
#include "backplot/frmBPlot.h"
#include "calc/qt/frmCalcGeo.h"
#include "platform/qt/WindowPlacement.h"
#include "settings/RegData.h"
#include "support/Needs.h"
#include "syntaxedit/EditView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace {

const char* const kProgram = "%\r\nO1001\r\nN1 G90 G17 G40\r\nN2 T1 M6\r\nN3 G54 G0 X0. Y0. S3000 M3\r\n"
                             "N4 G43 H1 Z1.\r\nN5 G1 Z-.1 F10.\r\nN6 X1.5 F20.\r\nN7 G3 X2.5 Y1. R1.\r\n"
                             "N8 G1 Y2.\r\nN9 X0.\r\nN10 Y0.\r\nN11 G0 Z1.\r\nN12 M30\r\n%\r\n";

// Whether the X server shows window w (mapped, and its ancestors too).
bool Viewable(const QWidget& w)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return false;
    xcb_connection_t* c = x11->connection();
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(w.winId())), nullptr);
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return viewable;
}

class BackplotWindow : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        ASSERT_TRUE(WindowManagerReady()) << "needs Xvfb and openbox";
    }
    void TearDown() override
    {
        if (TBPlot::BPlot)
            delete TBPlot::BPlot;
        FrameFixture::TearDown();
    }
    TMainForm* Shown()
    {
        TMainForm* f = frame({write("POCKET.NC", kProgram)});
        f->FormShow();
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f, 30000));
        // A steady caret: the screen and a fresh paint show it alike.
        for (EditView* v : f->findChildren<EditView*>())
            v->SendScintilla(EditView::SCI_SETCARETPERIOD, 0UL, 0L);
        return f;
    }
    // Analysis > Backplot through its menu item; the plot once it shows.
    static TBPlot* OpenPlot(TMainForm& f)
    {
        QAction* item = f.findChild<QAction*>(QStringLiteral("mnuABPlot"));
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        item->trigger();
        EXPECT_TRUE(waitFor([] { return TBPlot::BPlot && TBPlot::BPlot->isVisible(); }));
        TBPlot* plot = TBPlot::BPlot;
        if (plot)
            EXPECT_TRUE(QTest::qWaitForWindowExposed(plot, 30000));
        return plot;
    }
    // What the X server shows of the frame, and a fresh paint of it.
    static QImage OnScreen(TMainForm& f)
    {
        return f.screen()->grabWindow(f.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QImage Painted(TMainForm& f) { return f.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// A window over the whole frame, in one colour, shown and then taken away.
void CoverAndUncover(TMainForm& f)
{
    QWidget cover(nullptr, Qt::Window | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    cover.setAttribute(Qt::WA_NoSystemBackground, false);
    cover.setAutoFillBackground(true);
    QPalette p = cover.palette();
    p.setColor(QPalette::Window, Qt::magenta);
    cover.setPalette(p);
    cover.setGeometry(QRect(f.mapToGlobal(QPoint(0, 0)), f.size()));
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover, 30000));
    ASSERT_TRUE(testwait::UntilEvents([&] {
        return f.screen()->grabWindow(f.winId()).toImage().pixelColor(f.width() / 2, f.height() / 2) ==
               QColor(Qt::magenta);
    })) << "the cover never showed over the frame";
    cover.hide();
}

TEST_F(BackplotWindow, TheFrameRedrawsWhatIsUncoveredAfterThePlotHasBeenOpen)
{
    TMainForm* f = Shown();
    QPointer<TBPlot> plot = OpenPlot(*f);
    ASSERT_NE(plot, nullptr);
    // The plot closes again, as the user closes it.
    plot->close();
    ASSERT_TRUE(waitFor([&] { return !plot; }));
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, 30000));

    CoverAndUncover(*f);
    EXPECT_TRUE(waitFor([&] { return OnScreen(*f) == Painted(*f); }))
        << "the uncovered frame is not drawn again";

    // With the plot open beside it as well.
    plot = OpenPlot(*f);
    ASSERT_NE(plot, nullptr);
    plot->move(f->frameGeometry().right() + 20, f->y());
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, 30000));
    CoverAndUncover(*f);
    EXPECT_TRUE(waitFor([&] { return OnScreen(*f) == Painted(*f); }))
        << "the uncovered frame is not drawn again while the plot is open";
}

TEST_F(BackplotWindow, MinimisingThePlotLeavesTheFrameAndTheMenuBringsItBack)
{
    TMainForm* f = Shown();
    QPointer<TBPlot> plot = OpenPlot(*f);
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(Viewable(*plot));

    plot->showMinimized();
    ASSERT_TRUE(waitFor([&] { return plot->isMinimized() && !Viewable(*plot); }));
    // The window manager minimises a window's owners before the window itself:
    // the frame's state is settled by the time the plot is seen minimised.
    EXPECT_TRUE(Viewable(*f));
    EXPECT_FALSE(f->isMinimized());

    // Analysis > Backplot brings the minimised plot back; no second one.
    f->findChild<QAction*>(QStringLiteral("mnuABPlot"))->trigger();
    EXPECT_TRUE(waitFor([&] { return plot && !plot->isMinimized() && Viewable(*plot); }));
    EXPECT_EQ(TBPlot::BPlot, plot.data());
    EXPECT_TRUE(Viewable(*f));
}

TEST_F(BackplotWindow, OpenedFromTheMenuThePlotComesUpActiveOverAnotherToolWindow)
{
    TMainForm* f = Shown();
    f->findChild<QAction*>(QStringLiteral("mnuCTrig"))->trigger();
    ASSERT_TRUE(waitFor([] { return CalcGeo && CalcGeo->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowActive(CalcGeo, 30000));

    QPointer<TBPlot> plot = OpenPlot(*f);
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(plot, 30000));
    EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == plot; }));

    // The frame in front again: the menu item brings the open plot back active.
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, 30000));
    f->findChild<QAction*>(QStringLiteral("mnuABPlot"))->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowActive(plot, 30000));
    EXPECT_EQ(TBPlot::BPlot, plot.data());
    if (CalcGeo)
        CalcGeo->close();
    settle();
}

// Keys and clicks through the X server (xdotool), as a keyboard and a mouse give them.
void Xdotool(const std::string& args)
{
    ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
}

TEST_F(BackplotWindow, EscapeInAnOpenDropDownClosesOnlyTheDropDown)
{
    ASSERT_TRUE(testneeds::Program("xdotool"));
    TMainForm* f = Shown();
    QPointer<TBPlot> plot = OpenPlot(*f);
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(plot, 30000));
    auto* showButton = plot->findChild<QToolButton*>(QStringLiteral("butNoShow"));
    ASSERT_NE(showButton, nullptr);
    for (QWidget* dropDown : std::initializer_list<QWidget*>{plot->comboTools, plot->comboColorChange, showButton}) {
        SCOPED_TRACE(dropDown->objectName().toStdString());
        ASSERT_TRUE(waitFor([&] { return dropDown->isVisible() && QApplication::activePopupWidget() == nullptr; }));
        // Escape goes to the drop-down once it shows (the Show menu runs a
        // loop of its own until it closes).
        bool escaped = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (escaped || !QApplication::activePopupWidget() || !QApplication::activePopupWidget()->isVisible())
                return;
            escaped = true;
            Xdotool("key Escape");
        });
        watch.start(10);
        const QPoint at = dropDown->mapToGlobal(dropDown->rect().center());
        Xdotool("mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1");
        EXPECT_TRUE(waitFor([&] { return escaped && QApplication::activePopupWidget() == nullptr; }))
            << "the drop-down did not open and close";
        watch.stop();
        ASSERT_TRUE(plot && plot->isVisible()) << "Escape in the drop-down closed the backplot window";
    }
    // Escape with no drop-down open still closes the window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(plot, 30000));
    Xdotool("key Escape");
    EXPECT_TRUE(waitFor([&] { return !plot; }));
}

TEST_F(BackplotWindow, APlaceOffTheScreenOpensWithItsTitleBarOnTheScreen)
{
    TMainForm* f = Shown();
    f->regData->SetPlotPos({3000, 2500, 800, 500});
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (int round = 1; round <= 2; ++round) {
        QPointer<TBPlot> plot = OpenPlot(*f);
        ASSERT_NE(plot, nullptr);
        // The window manager frames the window some time after it shows (the
        // widget's own frame geometry can lag behind; the window's margins
        // are the window system's).
        EXPECT_TRUE(waitFor([&] {
            return !plot->windowHandle()->frameMargins().isNull() && platform::framePosition(*plot) == QPoint(1, 1);
        })) << "opening " << round << ": the frame is at " << platform::framePosition(*plot).x() << ","
            << platform::framePosition(*plot).y() << ", the inside at " << plot->geometry().x() << ","
            << plot->geometry().y();
        EXPECT_TRUE(screen.contains(
            QRect(platform::framePosition(*plot), plot->size().grownBy(plot->windowHandle()->frameMargins()))))
            << "opening " << round;
        EXPECT_EQ(plot->size(), QSize(800, 500));
        // Closed, it keeps the frame's place: the next opening is the same.
        plot->close();
        ASSERT_TRUE(waitFor([&] { return !plot; }));
        EXPECT_EQ(f->regData->GetPlotPos(), (std::array<int32_t, 4>{1, 1, 800, 500})) << "closing " << round;
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f, 30000));
    }
}

} // namespace
