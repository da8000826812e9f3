/*
 * Exercises the TCalcProg window tab by tab: unit conversion, feeds, speeds, drill points,
 * tapping, hole circles and lettering. Most pages recompute while a test types, so results are
 * read straight after the key presses; hole circles and lettering wait for a button and write
 * lines into a memo. The unit mode outlives the window through the registry file, which one test
 * proves by closing and reopening it. Dragging a value out is tested with a replacement runner
 * that records the drag.
 */
#include "calc/qt/CalcHost.h"
#include "calc/qt/frmCalcp.h"
#include "calc/qt/PaintBox.h"
#include "calc/qt/ValueDrag.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Built from top to bottom: regFile needs dir, and host needs regFile. The path is kept as a
// member so that a test can open the same file itself.
struct CalcProgFixture : ::testing::Test {
    QTemporaryDir dir;
    std::string regFile = (dir.path() + "/registry").toStdString();
    BasicCalcHost host{regFile};
    QWidget frame;
    TCalcProg* w = nullptr;

    void SetUp() override { w = TCalcProg::showTool(host, &frame); }
    void TearDown() override
    {
        closeWindow();
        QLocale::setDefault(QLocale::c());
    }
    // Does no harm when no window is open, so tests can call it midway and TearDown again.
    // Afterwards w points to a deleted window until showTool assigns it anew.
    void closeWindow()
    {
        if (CalcProg)
            CalcProg->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void type(QLineEdit* f, const char* text) { QTest::keyClicks(f, text); }
    // An empty memo gives a list with one empty string, not an empty list.
    QStringList memoLines(QPlainTextEdit* m) { return m->toPlainText().split('\n'); }
};

TEST_F(CalcProgFixture, UnitModeIsStoredAsModeM)
{
    EXPECT_EQ(TCalcProg::showTool(host, &frame), w);  // single instance
    EXPECT_TRUE(w->rbEnglish->isChecked());
    // The choice of units is open on the speeds page but locked on the opening and drill pages,
    // although the chosen mode stays.
    EXPECT_FALSE(w->rbMetric->isEnabled());
    w->tabMain->setCurrentIndex(TCalcProg::TabSpeeds);
    EXPECT_TRUE(w->rbMetric->isEnabled());
    EXPECT_EQ(w->lblS1->text(), "X 0.262");
    w->rbMetric->setChecked(true);
    EXPECT_EQ(w->lblS1->text(), "X 0.00314");
    EXPECT_EQ(w->lblSpeedResult->text(), "SMM");
    w->tabMain->setCurrentIndex(TCalcProg::TabDrill);
    EXPECT_FALSE(w->rbMetric->isEnabled());
    closeWindow();
    EXPECT_EQ(CalcProg, nullptr);
    {
        // Read after the window has closed, in a block of its own so that this object is gone
        // before the next window uses the file.
        platform::Registry reg(regFile);
        EXPECT_EQ(reg.ReadDword("\\Software\\tessik10", "ModeM"), 1);
    }
    w = TCalcProg::showTool(host, &frame);
    EXPECT_TRUE(w->rbMetric->isChecked());
}

TEST_F(CalcProgFixture, ConversionBothWays)
{
    type(w->txtConvMM, "12.7");
    // Inch results are padded on the left to nine characters and millimetres to five, hence the
    // leading blanks. 12.7 / 25.4 = 0.5 also fills in the fraction 1/2.
    EXPECT_EQ(w->txtConvIN->text(), "      0.5");
    EXPECT_EQ(w->txtConvDecTop->text(), "1");
    EXPECT_EQ(w->txtConvDecBot->text(), "2");
    w->txtConvIN->clear();
    type(w->txtConvIN, "1");
    EXPECT_EQ(w->txtConvMM->text(), " 25.4");
    // A whole inch has no fraction, so the 1/2 left from before is removed.
    EXPECT_TRUE(w->txtConvDecTop->text().isEmpty());
    w->txtConvDecTop->clear();
    w->txtConvDecBot->clear();
    type(w->txtConvDecTop, "3");
    type(w->txtConvDecBot, "8");
    // The fraction drives both fields: 3 / 8 = 0.375 inch, times 25.4 is 9.525 mm.
    EXPECT_EQ(w->txtConvIN->text(), "    0.375");
    EXPECT_EQ(w->txtConvMM->text(), "9.525");
}

// A converted value can be dragged out of its field once, by pressing in it
// and moving the mouse the drag distance; a typed value cannot.
TEST_F(CalcProgFixture, ConvertedValueDragsOutAsText)
{
    std::vector<std::pair<QWidget*, QString>> drags;
    // A real drag would run its own loop and wait for a drop. The runner owns the data it is
    // handed, so the text is copied before the delete.
    const ValueDrag::Runner old = ValueDrag::setRunner([&](QWidget* source, QMimeData* data) {
        drags.emplace_back(source, data->text());
        delete data;
    });
    // Offsets are taken from the system's own threshold: if it is 10, a move of 12 starts a drag
    // and one of 9 does not.
    const int distance = QApplication::startDragDistance();
    auto dragFrom = [](QLineEdit* f, int dx) {
        const QPoint p(10, f->height() / 2);
        QTest::mousePress(f, Qt::LeftButton, {}, p);
        QTest::mouseMove(f, p + QPoint(dx, 0));
        QTest::mouseRelease(f, Qt::LeftButton, {}, p + QPoint(dx, 0));
    };
    type(w->txtConvIN, "1");
    dragFrom(w->txtConvIN, distance + 2);  // typed by the user
    dragFrom(w->txtConvMM, distance - 1);  // not far enough
    EXPECT_TRUE(drags.empty());
    dragFrom(w->txtConvMM, distance + 2);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].first, w->txtConvMM);
    // The field holds " 25.4"; the dragged text comes without the padding.
    EXPECT_EQ(drags[0].second, "25.4");
    dragFrom(w->txtConvMM, distance + 2);  // the drag put it back to manual
    EXPECT_EQ(drags.size(), 1u);

    w->txtConvMM->clear();
    type(w->txtConvMM, "12.7");
    dragFrom(w->txtConvIN, distance + 2);
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(drags[1].first, w->txtConvIN);
    EXPECT_EQ(drags[1].second, "0.5");
    // The caller owns the returned data, so the unique_ptr frees it. The text can still be fetched
    // after the drag.
    std::unique_ptr<QMimeData> data(w->dragConvIN->mimeData());
    EXPECT_EQ(data->text(), "0.5");
    // The lambda refers to the local list of drags, so it must not stay installed after the test.
    ValueDrag::setRunner(old);
}

TEST_F(CalcProgFixture, FeedsSpeedsDrillTapping)
{
    w->tabMain->setCurrentIndex(TCalcProg::TabFeedrates);
    type(w->txtFeedVar1, "0.005");
    type(w->txtFeedVar2, "1000");
    // 0.005 x 1000 = 5. In the state chosen next, three values are multiplied: 0.002 x 1200 x 3 =
    // 7.2.
    EXPECT_EQ(w->txtFeedResult->text(), "        5");
    w->rbFptUpm->setChecked(true);
    EXPECT_TRUE(w->txtFeedVar1->text().isEmpty());  // a new state empties the page
    EXPECT_EQ(w->lblFeedVar2->text(), "# Teeth");
    type(w->txtFeedVar0, "0.002");
    type(w->txtFeedVar1, "1200");
    type(w->txtFeedVar2, "3");
    EXPECT_EQ(w->txtFeedResult->text(), "      7.2");

    w->tabMain->setCurrentIndex(TCalcProg::TabSpeeds);
    type(w->txtSpeedVar0, "1000");
    type(w->txtSpeedVar1, "0.5");
    // 1000 x 0.5 x 0.262 = 131.
    EXPECT_EQ(w->txtSpeedResult->text(), "      131");
    w->rbMetric->setChecked(true);
    w->rbSfmRpm->setChecked(true);
    type(w->txtSpeedVar0, "100");
    type(w->txtSpeedVar1, "10");
    // The label rounds its factor: 100 / (10 x 0.00314) would be 3184.7, while 3183.1 comes from
    // pi / 1000.
    EXPECT_EQ(w->txtSpeedResult->text(), "   3183.1");
    EXPECT_EQ(w->lblS1->text(), "/  0.00314");

    w->tabMain->setCurrentIndex(TCalcProg::TabDrill);
    // The page draws the drill point it computes.
    ASSERT_NE(w->TransDrill, nullptr);
    EXPECT_TRUE(w->TransDrill->isVisible());
    {
        // Counts dark pixels in a rendering of the sketch, which an empty widget would not have.
        const QImage sketch = w->TransDrill->grab().toImage();
        int dark = 0;
        for (int y = 0; y < sketch.height(); ++y)
            for (int x = 0; x < sketch.width(); ++x)
                dark += qGray(sketch.pixel(x, y)) < 100;
        EXPECT_GT(dark, 200);
    }
    type(w->txtDrillVar0, "0.5");
    // The result is in proportion to the diameter, about 0.3004 times it, so 0.25 gives half of
    // what 0.5 gives.
    EXPECT_EQ(w->txtDrillResult0->text(), "0.1502");
    type(w->txtDrillVar1, "0.25");
    EXPECT_EQ(w->txtDrillResult1->text(), "0.0751");
    EXPECT_EQ(w->txtDrillResult2->text(), "0.0751");

    w->rbEnglish->setChecked(true);
    w->tabMain->setCurrentIndex(TCalcProg::TabTapping);
    type(w->txtTapVar0, "500");
    type(w->txtTapVar1, "20");
    // 500 / 20 threads = 25. Once the field takes a pitch, the same speed is multiplied: 500 x
    // 1.25 = 625.
    EXPECT_EQ(w->txtTapResult->text(), "25.000");
    EXPECT_EQ(w->TransTap->text(), "feed = spindle speed / threads per unit");
    QTest::mouseClick(w->cmdToggleTPIandPitch, Qt::LeftButton);
    EXPECT_TRUE(w->pitchEntry());
    EXPECT_EQ(w->cmdToggleTPIandPitch->text(), "Pitch");
    // The formula names the thread as it is entered now.
    EXPECT_TRUE(w->TransTap->isVisible());
    EXPECT_EQ(w->TransTap->text(), "feed = spindle speed x pitch");
    type(w->txtTapVar1, "1.25");
    EXPECT_EQ(w->txtTapResult->text(), "625.000");
    QTest::mouseClick(w->cmdToggleRPMandFeed, Qt::LeftButton);
    EXPECT_TRUE(w->TransTapRPM->isVisible());
    EXPECT_EQ(w->TransTapRPM->text(), "spindle speed = feed / pitch");
    QTest::mouseClick(w->cmdToggleTPIandPitch, Qt::LeftButton);
    EXPECT_EQ(w->TransTapRPM->text(), "spindle speed = feed x threads per unit");
    // These two clicks go back to a feed computed from a pitch, so that rbTapPitch below has the
    // pitch entry to switch off.
    QTest::mouseClick(w->cmdToggleTPIandPitch, Qt::LeftButton);
    QTest::mouseClick(w->cmdToggleRPMandFeed, Qt::LeftButton);
    w->rbTapPitch->setChecked(true);
    EXPECT_FALSE(w->cmdToggleRPMandFeed->isEnabled());
    EXPECT_FALSE(w->pitchEntry());
    type(w->txtTapVar1, "20");
    // The pitch is the reciprocal of the threads per unit: 1 / 20 = 0.05.
    EXPECT_EQ(w->txtTapResult->text(), "0.0500");
}

TEST_F(CalcProgFixture, HoleCircle)
{
    w->tabMain->setCurrentIndex(TCalcProg::TabHoleCircles);
    for (auto [f, t] : {std::pair{w->txtXCenter, "1"}, {w->txtYCenter, "2"}, {w->txtRadius, "5"},
                        {w->txtNumHoles, "3"}, {w->txtNumDecs, "3"}}) {
        // Emptied first, because typing would add to any text already there.
        f->clear();
        type(f, t);
    }
    w->rbCCW->setChecked(true);
    QTest::mouseClick(w->cmdCalc, Qt::LeftButton);
    // Three holes lie 120 degrees apart from angle 0: 1 + 5 = 6, then 1 + 5 cos 120 = -1.5 and 2 +
    // 5 sin 120 = 6.330. Counter-clockwise puts the hole with the larger Y second.
    EXPECT_EQ(memoLines(w->memoOut), QStringList({"X6.000 Y2.000", "X-1.500 Y6.330", "X-1.500 Y-2.330"}));
    EXPECT_EQ(w->txtAngleInc->text(), "120");
    w->txtRadius->clear();
    w->activateWindow();
    QTest::mouseClick(w->cmdCalc, Qt::LeftButton);
    // An empty radius is refused and takes the focus. A desktop may decline to activate the
    // window, so the focus counts only when it is active.
    EXPECT_TRUE(w->txtRadius->hasFocus() || QApplication::focusWidget() == w->txtRadius
                || !w->isActiveWindow());
    EXPECT_EQ(memoLines(w->memoOut).size(), 3);  // the previous lines stay
}

TEST_F(CalcProgFixture, LetteringDefaultsAndKeyFilter)
{
    w->tabMain->setCurrentIndex(TCalcProg::TabLettering);
    EXPECT_EQ(w->txtLetCutDepth->text(), "0.1");
    type(w->txtLetChars, "a(*");
    // The key filter raises the letter to upper case and drops both "(" and "*".
    EXPECT_EQ(w->txtLetChars->text(), "A");
    QTest::mouseClick(w->cmdLetCompute, Qt::LeftButton);
    // G91 makes the moves relative, so they can be added up: Y and Z return to 0 and X ends 0.9583
    // further on, ready for a next letter. A feed is written only where it changes, F8.0 to plunge
    // and F15.0 to cut.
    EXPECT_EQ(memoLines(w->memoLet),
              QStringList({"G91", "(A)", "G1Z-0.1000F8.0", "X0.3750Y1.0000F15.0", "X0.3750Y-1.0000",
                           "G0Z0.1000", "X-0.1875Y0.5000", "G1Z-0.1000F8.0", "X-0.3750F15.0",
                           "G0Z0.1000", "X0.7708Y-0.5000"}));
    EXPECT_FALSE(w->lblTextLOA->isHidden());
    EXPECT_EQ(w->lblTextLOA->text(), "Text length =\n0.1875");
    w->txtLetCutDepth->clear();
    type(w->txtLetAngle, "360");
    w->txtLetAngle->setText("360");
    QTest::mouseClick(w->cmdLetCompute, Qt::LeftButton);
    // Without a cut depth nothing is computed and the old program is removed, unlike the hole
    // circle page, which keeps its lines. The full turn of 360 is set back to 0.
    EXPECT_TRUE(w->memoLet->toPlainText().isEmpty());
    EXPECT_EQ(w->txtLetAngle->text(), "0");
}

TEST_F(CalcProgFixture, CommaLocaleDepthAndFeeds)
{
    // The window from SetUp started under the C locale, so it is replaced by one opened after the
    // change.
    closeWindow();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    w = TCalcProg::showTool(host, &frame);
    EXPECT_EQ(w->txtLetCutDepth->text(), "0,1");
    w->tabMain->setCurrentIndex(TCalcProg::TabLettering);
    type(w->txtLetChars, "-");
    w->txtLetFeedCut->setText("15,25");
    QTest::mouseClick(w->cmdLetCompute, Qt::LeftButton);
    const QStringList lines = memoLines(w->memoLet);
    ASSERT_GE(lines.size(), 4);
    // The program keeps the decimal point whatever the locale. The plunge feed takes on the two
    // decimals of the cut feed 15,25, so 8 becomes 8.00.
    EXPECT_EQ(lines[3], "G1Z-0.1000F8.00");
    EXPECT_EQ(lines[4], "X0.5625F15.25");
    w->tabMain->setCurrentIndex(TCalcProg::TabConversion);
    type(w->txtConvIN, "0,5");
    EXPECT_EQ(w->txtConvMM->text(), " 12,7");
}

}  // namespace
