/*
 * Works the TCalcGeneral window with buttons and keys and compares the display label lblC after
 * each calculation. Unlike a fixture that opens its window in advance, this one only supplies the
 * host and the parent. Each test calls showTool itself, so it can first set the locale, the stored
 * position or the prompter that the window will meet. TearDown closes whatever window is still
 * open and resets the locale.
 */
#include "calc/qt/CalcHost.h"
#include "calc/qt/frmCalcg.h"
#include "platform/ScriptedPrompter.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The host keeps its registry file inside dir, so dir is declared first and outlives it.
struct CalcgFixture : ::testing::Test {
    QTemporaryDir dir;
    BasicCalcHost host{(dir.path() + "/registry").toStdString()};
    QWidget frame;

    void TearDown() override
    {
        // Goes through the global, not a saved pointer: a test may have closed the window already,
        // which leaves CalcGeneral null.
        if (CalcGeneral)
            CalcGeneral->close();
        QApplication::processEvents();
        QLocale::setDefault(QLocale::c());
    }
};

TEST_F(CalcgFixture, ButtonsComputeAndShowErrorState)
{
    TCalcGeneral* w = TCalcGeneral::showTool(host, &frame);
    ASSERT_EQ(w, CalcGeneral);
    EXPECT_EQ(w->windowTitle(), "Calculator");
    EXPECT_EQ(w->lblC->text(), "0.");
    // A minus right after the multiply sign belongs to the next number: 5 x -2 = -10.
    for (QPushButton* b : {w->butDigit[5], w->butMULT, w->butSUB, w->butDigit[2], w->butEQ})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(w->lblC->text(), "-10.0000");

    // Division by zero leaves the 1 on display and disables the keypad; the keys 5 and + then do
    // nothing until C ends the error state.
    for (QPushButton* b : {w->butDigit[1], w->butDIV, w->butDigit[0], w->butEQ})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(w->lblC->text(), "1.0000");
    EXPECT_TRUE(w->engine().errorState());
    EXPECT_FALSE(w->Panel2->isEnabled());
    QTest::keyClicks(w, "5+");
    EXPECT_EQ(w->lblC->text(), "1.0000");
    QTest::keyClick(w, Qt::Key_C, Qt::NoModifier);
    EXPECT_TRUE(w->Panel2->isEnabled());
    EXPECT_EQ(w->lblC->text(), "0.");

    QTest::keyClicks(w, "30");
    QTest::mouseClick(w->butSIN, Qt::LeftButton);
    // sin 30 = 0.5 holds for degrees, the unit the window starts with.
    EXPECT_EQ(w->lblC->text(), "0.5000000");
}

TEST_F(CalcgFixture, KeyboardSliderAndCopy)
{
    TCalcGeneral* w = TCalcGeneral::showTool(host, &frame);
    QTest::keyClicks(w, "2/3=");
    EXPECT_EQ(w->lblC->text(), "0.6667");
    w->TrackBar1->setValue(6);
    // The slider reformats the rounded 0.6667; the full quotient would show as 0.666667. The sum
    // below goes on from that value as well, to 1.666700.
    EXPECT_EQ(w->lblC->text(), "0.666700");
    QTest::mouseClick(w->cmdCopy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0.666700");
    // Enter acts as "=" while the keypad is enabled.
    QTest::keyClicks(w, "+1");
    QTest::keyClick(w->butEQ, Qt::Key_Return);  // the focused "=" takes Enter
    EXPECT_EQ(w->lblC->text(), "1.666700");
}

// A result wider than the display shows whole, in the exponent form with as
// many digits as fit, never cut on the left; the next key works on the full
// value.
TEST_F(CalcgFixture, AResultWiderThanTheDisplayShowsWhole)
{
    TCalcGeneral* w = TCalcGeneral::showTool(host, &frame);
    QTest::keyClicks(w, "99999999999*99999999999=");
    const QString shown = w->lblC->text();
    // Measuring with the label's own font keeps the check valid whichever font the machine has.
    EXPECT_LE(QFontMetrics(w->lblC->font()).horizontalAdvance(shown), w->lblC->contentsRect().width()) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QLatin1Char('e'))) << shown.toStdString();
    bool ok = false;
    const double value = shown.toDouble(&ok);
    ASSERT_TRUE(ok) << shown.toStdString();
    // The square of 10^11 - 1 is about 9.9999999998e21; the tolerance leaves room for digits the
    // exponent form drops.
    EXPECT_NEAR(value / 9.9999999998e21, 1.0, 1e-6);
    QTest::keyClicks(w, "/99999999999=");
    // The tolerance is a thousand times tighter here, to catch a calculation that goes on from a
    // shortened display.
    EXPECT_NEAR(w->lblC->text().toDouble() / 99999999999.0, 1.0, 1e-9) << w->lblC->text().toStdString();
}

TEST_F(CalcgFixture, CommaLocale)
{
    // Set before showTool, so the window is built with the comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TCalcGeneral* w = TCalcGeneral::showTool(host, &frame);
    EXPECT_EQ(w->lblC->text(), "0,");
    EXPECT_EQ(w->butDecimal->text(), ",");
    QTest::keyClicks(w, "1,5+6,5=");
    EXPECT_EQ(w->lblC->text(), "8,0000");
}

TEST_F(CalcgFixture, SingleInstanceAndSharedPosition)
{
    host.setDialogPos(QPoint(120, 90));
    TCalcGeneral* w = TCalcGeneral::showTool(host, &frame);
    EXPECT_EQ(w->pos(), QPoint(120, 90));
    EXPECT_EQ(TCalcGeneral::showTool(host, &frame), w);
    w->move(200, 150);
    // A QPointer turns null when its object is deleted, so the deletion can be checked without
    // touching w.
    QPointer<TCalcGeneral> guard(w);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(CalcGeneral, nullptr);
    // Closing stores the moved position in the host, where showTool took the first one from.
    EXPECT_EQ(host.dialogPos(), QPoint(200, 150));
}

TEST_F(CalcgFixture, DisplayWithoutNumberIsReported)
{
    platform::ScriptedPrompter prompter;
    // The answer is set up before the message is raised, so the test does not wait for a user.
    prompter.answer(platform::Answer::Ok);
    platform::ScopedPrompter scope(prompter);
    TCalcGeneral* w = TCalcGeneral::showTool(host, &frame);
    // The minus starts a negative number with no digits yet. "=" cannot convert it, reports that
    // once and leaves the display as it was.
    QTest::keyClicks(w, "5*-");
    EXPECT_EQ(w->lblC->text(), "-");
    QTest::keyClicks(w, "=");
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_NE(prompter.last().text.find("'-' is not a valid floating point value"), std::string::npos);
    EXPECT_EQ(w->lblC->text(), "-");
}

}  // namespace
