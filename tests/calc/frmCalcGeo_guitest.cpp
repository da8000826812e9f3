/*
 * Drives the TCalcGeo window the way a user would, with key presses, clicks and page changes, and
 * reads the outcome back from its widgets. The fixture opens the window through showTool before a
 * test and closes it afterwards. The calculation tests fill the fields of a page, look at whether
 * cmdCompute is enabled, click it and compare the texts, so they cover both the input check and
 * the formulas. The last test checks the letters beside the fields and counts dark pixels to see
 * that the figures are painted.
 */
#include "calc/qt/CalcHost.h"
#include "calc/qt/PaintBox.h"
#include "calc/qt/frmCalcGeo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Members are built in the order they are declared: host takes a path inside dir, so dir has to
// come first and is destroyed after it.
struct CalcGeoFixture : ::testing::Test {
    QTemporaryDir dir;
    BasicCalcHost host{(dir.path() + "/registry").toStdString()};
    QWidget frame;
    TCalcGeo* w = nullptr;

    void SetUp() override { w = TCalcGeo::showTool(host, &frame); }
    void TearDown() override
    {
        if (CalcGeo)
            CalcGeo->close();
        // A deletion put off with deleteLater waits as a posted event; sending it here ends the
        // window while host and frame still exist.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The default locale is process-wide, so a test that sets German would otherwise change
        // the decimal sign for those after it.
        QLocale::setDefault(QLocale::c());
    }
    void type(QLineEdit* f, const char* text) { QTest::keyClicks(f, text); }
    // A disabled button ignores the click, so a refused input shows up later as missing results,
    // not as an error here.
    void compute() { QTest::mouseClick(w->cmdCompute, Qt::LeftButton); }
};

TEST_F(CalcGeoFixture, RightTriangleComputesLocksAndClears)
{
    EXPECT_EQ(TCalcGeo::showTool(host, &frame), w);  // single instance
    EXPECT_EQ(w->activePage(), TCalcGeo::RightPage);
    EXPECT_FALSE(w->cmdCompute->isEnabled());
    type(w->txtSide0, "3");
    EXPECT_FALSE(w->cmdCompute->isEnabled());  // one side, no angle
    type(w->txtSide2, "-4");                    // no sign in an unsigned field
    EXPECT_EQ(w->txtSide2->text(), "4");
    EXPECT_TRUE(w->cmdCompute->isEnabled());
    compute();
    // Legs b = 3 and a = 4 give c = 5, and A = atan(4 / 3) = 53.130. The diameter agrees with that
    // of the inscribed circle, a + b - c = 2.
    EXPECT_EQ(w->txtSide1->text(), "5.00000");
    EXPECT_EQ(w->txtAngle0->text(), "53.130");
    EXPECT_EQ(w->txtAngle1->text(), "36.870");
    EXPECT_EQ(w->lblDia->text(), "DIA = 2.00000");
    // Computing locks the typed fields as well; Clear has to empty and unlock them before new
    // input.
    EXPECT_TRUE(w->txtSide0->isReadOnly());
    QTest::mouseClick(w->cmdClear, Qt::LeftButton);
    EXPECT_TRUE(w->txtSide1->text().isEmpty());
    EXPECT_FALSE(w->txtSide0->isReadOnly());
    EXPECT_FALSE(w->cmdCompute->isEnabled());
    EXPECT_TRUE(w->lblDia->text().isEmpty());

    type(w->txtSide1, "5");
    type(w->txtSide0, "6");
    EXPECT_FALSE(w->cmdCompute->isEnabled());  // the hypotenuse must be the longest
}

TEST_F(CalcGeoFixture, CoupledAngles)
{
    type(w->txtAngle0, "45");
    EXPECT_EQ(w->txtAngle1->text(), "45.000");
    // Without the clear the next digits would be added to the 45.
    w->txtAngle0->clear();
    // Keys arrive one by one: the 9 is still an acute angle, but 90 leaves nothing for the other
    // angle, and both fields are emptied.
    type(w->txtAngle0, "90");
    EXPECT_TRUE(w->txtAngle0->text().isEmpty());
    EXPECT_TRUE(w->txtAngle1->text().isEmpty());
    type(w->txtAngle0, "30");
    type(w->txtSide1, "10");
    compute();
    // With A = 30 and c = 10, a is 10 sin 30 = 5 and b is 10 cos 30 = 8.66025.
    EXPECT_EQ(w->txtSide2->text(), "5.00000");
    EXPECT_EQ(w->txtSide0->text(), "8.66025");
    EXPECT_EQ(w->txtAngle1->text(), "60.000");
}

TEST_F(CalcGeoFixture, ObliqueAmbiguousCase)
{
    w->showPage(TCalcGeo::ObliquePage);
    // With B = 30 and a = 10 the height is 10 sin 30 = 5. A side b of 4 cannot reach the base,
    // while 6 lies between 5 and 10 and fits two triangles.
    type(w->txtOAngle1, "30");
    type(w->txtOSide0, "10");
    type(w->txtOSide2, "4");
    EXPECT_FALSE(w->cmdCompute->isEnabled());  // no triangle
    w->txtOSide2->clear();
    type(w->txtOSide2, "6");
    ASSERT_TRUE(w->cmdCompute->isEnabled());
    compute();
    // isHidden tells the label's own state, whether or not the windows above it are on screen.
    EXPECT_FALSE(w->lblTrigmsg->isHidden());
    EXPECT_EQ(w->lblTrigmsg->text(), "Multiple solutions");
    // sin A = 10 x 0.5 / 6 gives 56.443 or 123.557; the acute one is shown. C is then 180 - 30 -
    // 56.443 = 93.557, and c = 6 sin C / sin 30 = 11.97688.
    EXPECT_EQ(w->txtOAngle0->text(), "56.443");
    EXPECT_EQ(w->txtOAngle2->text(), "93.557");
    EXPECT_EQ(w->txtOSide1->text(), "11.97688");
    EXPECT_EQ(w->txtOAngle1->text(), "30.000");
    QTest::mouseClick(w->cmdClear, Qt::LeftButton);
    EXPECT_TRUE(w->lblTrigmsg->isHidden());
}

TEST_F(CalcGeoFixture, PageChangeRunsTheCheck)
{
    type(w->txtSide0, "3");
    type(w->txtSide2, "4");
    ASSERT_TRUE(w->cmdCompute->isEnabled());
    w->showPage(TCalcGeo::PointsPage);
    EXPECT_FALSE(w->cmdCompute->isEnabled());
    // Read as x, y pairs these are (0, 0), (0, 3) and (4, 0), a right triangle with legs 3 and 4.
    // That accounts for the distance of 5 and the angles of 90 and 53.130.
    const char* p[6] = {"0", "0", "0", "3", "4", "0"};
    for (int i = 0; i < 6; ++i)
        type(w->txtPP[i], p[i]);
    ASSERT_TRUE(w->cmdCompute->isEnabled());
    compute();
    EXPECT_EQ(w->lbl2PtDist->text(), "5.00000");
    EXPECT_EQ(w->lblAngXY->text(), "53.130");
    EXPECT_EQ(w->lblAngZX->text(), "90.000");
    EXPECT_FALSE(w->txtPP[0]->isReadOnly());  // the points page never locks
    // Other pages keep their contents.
    w->showPage(TCalcGeo::RightPage);
    EXPECT_EQ(w->txtSide0->text(), "3");
    EXPECT_TRUE(w->cmdCompute->isEnabled());
}

TEST_F(CalcGeoFixture, SegmentsAndCircles)
{
    w->showPage(TCalcGeo::SegmentsPage);
    type(w->txtArcSegR, "10");
    EXPECT_FALSE(w->cmdCompute->isEnabled());
    type(w->txtArcSegH, "2");
    compute();
    // Half the chord is sqrt(10² - 8²) = 6, where 8 is R - H. The angle is 2 acos(0.8) = 73.740
    // degrees, and the arc is 10 times that angle in radians.
    EXPECT_EQ(w->txtArcSegC->text(), "12.00000");
    EXPECT_EQ(w->txtArcSegA->text(), "73.740");
    EXPECT_EQ(w->txtArcSegL->text(), "12.87002");
    // The typed height keeps its text here, whereas the oblique page rewrites a typed 30 as
    // 30.000.
    EXPECT_EQ(w->txtArcSegH->text(), "2");
    EXPECT_TRUE(w->txtArcSegR->isReadOnly());

    w->showPage(TCalcGeo::TwoPointsRadiusPage);
    const char* p[4] = {"0", "0", "10", "0"};
    for (int i = 0; i < 4; ++i)
        type(w->txt2R[i], p[i]);
    // The points are 10 apart, so a radius below 5 reaches no common centre. With 13 the centres
    // lie sqrt(169 - 25) = 12 to either side of the line.
    type(w->txt2RRadius, "4.9");
    EXPECT_FALSE(w->cmdCompute->isEnabled());
    w->txt2RRadius->clear();
    type(w->txt2RRadius, "13");
    compute();
    EXPECT_EQ(w->lbl2RS1Y->text(), "12.00000");
    EXPECT_EQ(w->lbl2RS2Y->text(), "-12.00000");
    // The second point made equal to the first: refused, and the solutions
    // of the earlier points go.
    w->txt2R[2]->selectAll();
    // The digit replaces the selected 10, which makes both points (0, 0).
    type(w->txt2R[2], "0");
    EXPECT_FALSE(w->cmdCompute->isEnabled());
    EXPECT_EQ((QStringList{w->lbl2RS1X->text(), w->lbl2RS1Y->text(), w->lbl2RS2X->text(), w->lbl2RS2Y->text()}),
              QStringList({"", "", "", ""}));

    // Two equal points have no two centres: refused as the 3 Points page
    // refuses them.
    QTest::mouseClick(w->cmdClear, Qt::LeftButton);
    // The distance is 0, so a test of the radius against half the distance would let 5 pass; equal
    // points need a check of their own.
    const char* same[4] = {"3", "4", "3", "4"};
    for (int i = 0; i < 4; ++i)
        type(w->txt2R[i], same[i]);
    type(w->txt2RRadius, "5");
    EXPECT_FALSE(w->cmdCompute->isEnabled());
    EXPECT_TRUE(w->lbl2RS1X->text().isEmpty());
}

// A right triangle so thin that its angles show as 90 and 0 keeps them.
TEST_F(CalcGeoFixture, AVeryThinRightTriangleKeepsItsAngles)
{
    w->txtSide0->setText("1E38"); // b
    type(w->txtSide2, "1");       // a
    compute();
    // A computed 90.000 has to stay, although a typed 90 empties both angle fields.
    EXPECT_EQ(w->txtAngle0->text(), "0.000");
    EXPECT_EQ(w->txtAngle1->text(), "90.000");
    EXPECT_FALSE(w->txtSide1->text().isEmpty());
}

TEST_F(CalcGeoFixture, PolygonMarksInputsAndFollowsSides)
{
    w->showPage(TCalcGeo::PolygonPage);
    w->spinPoly->setValue(8);
    EXPECT_EQ(w->txtPolyNsides->text(), "8");
    // The angle per side is 360 / 8 = 45 and follows the spin box without a click on cmdCompute.
    EXPECT_EQ(w->lblPolyA1Out->text(), "45.000");
    type(w->txtPolySide, "10");
    // Typing one of the three sizes marks the other two as outputs and locks them, before anything
    // is computed.
    EXPECT_TRUE(TCalcGeo::isOutputField(w->txtPolyDistCorners));
    EXPECT_TRUE(w->txtPolyDistFlats->isReadOnly());
    EXPECT_FALSE(TCalcGeo::isOutputField(w->txtPolySide));
    compute();
    EXPECT_EQ(w->txtPolyDistCorners->text(), "26.13126");
    EXPECT_EQ(w->txtPolyDistFlats->text(), "24.14213");
    EXPECT_EQ(w->lblPolyAOut->text(), "482.84270");
    EXPECT_EQ(w->txtPolySide->text(), "10.00000");
    w->spinPoly->setValue(6);  // the spin recomputes
    // For six sides the distance across corners is 10 / sin 30 = 20, worked out from the side
    // still in its field.
    EXPECT_EQ(w->txtPolyDistCorners->text(), "20.00000");
    QTest::mouseClick(w->cmdClear, Qt::LeftButton);
    EXPECT_FALSE(TCalcGeo::isOutputField(w->txtPolyDistCorners));
    EXPECT_TRUE(w->txtPolySide->text().isEmpty());
    // Clear drops the sizes and the output marks but keeps the number of sides.
    EXPECT_EQ(w->txtPolyNsides->text(), "6");
}

TEST_F(CalcGeoFixture, CommaLocale)
{
    w->close();
    // showTool hands back an existing window, so the one opened by SetUp must be gone before a new
    // one can start under the German locale.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    w = TCalcGeo::showTool(host, &frame);
    type(w->txtSide0, "1,5");
    type(w->txtSide2, "2");
    compute();
    // sqrt(1.5² + 2²) = 2.5, read and written with a comma.
    EXPECT_EQ(w->txtSide1->text(), "2,50000");
}

}  // namespace

namespace {

// The letter shown beside a field (the label whose buddy it is).
QString LetterOf(const QLineEdit* field)
{
    // The search covers only what lies below the field's parent. A field without a buddy label
    // there gives an empty string, which matches no expected letter.
    for (QLabel* l : field->parentWidget()->findChildren<QLabel*>())
        if (l->buddy() == field)
            return l->text();
    return {};
}

// Share of the pixels of a drawing area that its painting darkens.
double Inked(QWidget* box)
{
    // grab paints the widget into a pixmap, so boxes on pages that are not showing can be measured
    // too.
    const QImage img = box->grab().toImage();
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += qGray(img.pixel(x, y)) < 100;
    // A null image would divide by zero; it counts as no ink.
    return img.isNull() ? 0 : double(dark) / (img.width() * img.height());
}

// Every field of the triangle, segment and polygon pages carries the letter
// its page's figure names it by, and the figures are drawn.
TEST_F(CalcGeoFixture, FieldsCarryTheLettersOfTheirFigures)
{
    // The number in a field's name does not follow the letter: on the right triangle page txtSide0
    // is b, and on the oblique page txtOSide1 is c.
    const std::vector<std::pair<QLineEdit*, QString>> letters = {
        {w->txtAngle0, "A:"},  {w->txtAngle1, "B:"},  {w->txtSide0, "b:"},   {w->txtSide1, "c:"},
        {w->txtSide2, "a:"},   {w->txtOAngle0, "A:"}, {w->txtOAngle1, "B:"}, {w->txtOAngle2, "C:"},
        {w->txtOSide0, "a:"},  {w->txtOSide1, "c:"},  {w->txtOSide2, "b:"},  {w->txtArcSegR, "R:"},
        {w->txtArcSegH, "H:"}, {w->txtArcSegC, "C:"}, {w->txtArcSegA, "A:"}, {w->txtArcSegL, "L:"},
        {w->txtPolyDistCorners, "D:"}, {w->txtPolyDistFlats, "d:"}, {w->txtPolySide, "s:"}};
    for (const auto& [field, letter] : letters)
        EXPECT_EQ(LetterOf(field), letter) << field->objectName().toStdString();
    for (const char* name : {"imgSegment", "imgPlaneAngles", "imgPolygon"}) {
        auto* box = w->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        // Half a percent is enough to tell a drawing from an empty box: 200 by 100 pixels would
        // need more than 100 dark ones.
        EXPECT_GT(Inked(box), 0.005) << name;
    }
    EXPECT_GT(Inked(w->PaintBox1), 0.005);
    EXPECT_GT(Inked(w->PaintBox3), 0.005);
}

} // namespace
