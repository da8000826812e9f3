// Number fields under a decimal-comma locale (the test runs with LANG and
// LC_ALL de_DE.UTF-8): a typed point enters the locale's comma, so "4.5"
// is 4.5 and never 45; a window shows one separator.
#include "FrameFixture.h"

#include "analysis/frmAnalysis.h"
#include "analysis/qt/frmAdjust.h"
#include "app/ChildDocWindow.h"
#include "backplot/frmBPlot.h"
#include "backplot/frmBPlotSetup.h"
#include "calc/qt/frmCalcGeo.h"
#include "calc/qt/frmCalcg.h"
#include "calc/qt/frmCalcp.h"
#include "editor/ComparePanel.h"
#include "editor/frmChild.h"
#include "settings/RegData.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

class DecimalComma : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","))
            << "runs under a decimal-comma locale (de_DE.UTF-8, made by scripts/setup.sh)";
    }
    TMainForm* Opened(const std::string& program)
    {
        TMainForm* f = activeFrame({write("p.nc", program)});
        settle();
        return f;
    }
    static TMDIChild* Child(TMainForm& f)
    {
        DocWindow* w = f.ActiveDocWindow();
        return w ? &dynamic_cast<ChildDocWindow&>(*w).Child() : nullptr;
    }
    template <class T>
    static T* Field(QWidget* w, const char* name)
    {
        T* field = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(field, nullptr) << name;
        return field;
    }
};

struct Typed {
    const char* name;
    const char* item;   // the menu item that opens the window
    std::function<QWidget*()> window;
    const char* field;
    const char* keys;   // typed into the field
    const char* shown;  // the field afterwards
};

class TypedNumbers : public DecimalComma, public ::testing::WithParamInterface<Typed> {};

// A point and a comma typed into a number field both give the locale's comma.
TEST_P(TypedNumbers, APointEntersTheLocalesSeparator)
{
    const Typed t = GetParam();
    TMainForm* f = Opened("G0 X0 Y0\r\nG1 X10. F100.\r\nM30\r\n");
    f->Action(t.item)->trigger();
    QWidget* w = t.window();
    ASSERT_NE(w, nullptr);
    auto* field = Field<QLineEdit>(w, t.field);
    ASSERT_NE(field, nullptr);
    field->clear();
    QTest::keyClicks(field, QString::fromLatin1(t.keys));
    EXPECT_EQ(field->text().toStdString(), t.shown);
    w->close();
    settle();
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TypedNumbers,
    ::testing::Values(
        Typed{"GeometrySide", "mnuCTrig", [] { return static_cast<QWidget*>(CalcGeo); }, "txtSide0", "4.5", "4,5"},
        Typed{"GeometryCommaAsWell", "mnuCTrig", [] { return static_cast<QWidget*>(CalcGeo); }, "txtSide0", "4,5",
              "4,5"},
        Typed{"ProgrammingMillimetres", "mnuCProg", [] { return static_cast<QWidget*>(CalcProg); }, "txtConvMM",
              "25.4", "25,4"},
        Typed{"ProgrammingDrillAngle", "mnuCProg", [] { return static_cast<QWidget*>(CalcProg); }, "txtDrillTpa",
              "118.5", "118,5"}),
    [](const ::testing::TestParamInfo<Typed>& i) { return std::string(i.param.name); });

// The geometry calculator computes with the number as typed: 4.5 and 6 give
// a hypotenuse of 7,5 (with 45 it would be 45,4).
TEST_F(DecimalComma, GeometryComputesWithTheTypedNumber)
{
    TMainForm* f = Opened("G0 X0 Y0\r\nM30\r\n");
    f->Action("mnuCTrig")->trigger();
    ASSERT_NE(CalcGeo, nullptr);
    QTest::keyClicks(CalcGeo->txtSide0, "4.5");
    QTest::keyClicks(CalcGeo->txtSide2, "6");
    QTest::mouseClick(CalcGeo->cmdCompute, Qt::LeftButton);
    EXPECT_EQ(CalcGeo->txtSide1->text().toStdString(), "7,50000");
    CalcGeo->close();
    settle();
}

// The basic calculator's point key enters the comma too: 4.5 x 2 is 9.
TEST_F(DecimalComma, BasicCalculatorPointKey)
{
    TMainForm* f = Opened("G0 X0 Y0\r\nM30\r\n");
    f->Action("mnuCBasic")->trigger();
    ASSERT_NE(CalcGeneral, nullptr);
    QTest::keyClicks(CalcGeneral, "4.5*2=");
    EXPECT_EQ(CalcGeneral->lblC->text().toStdString(), "9,0000");
    CalcGeneral->close();
    settle();
}

// General Analysis: a rapid rate typed "150.5" is 150,5 and the estimate is
// recomputed with it (a rapid of 1505 at 150,5 takes 10 minutes, at 1505 one);
// the min/max table writes its numbers with the window's comma.
TEST_F(DecimalComma, AnalysisRapidRateAndTable)
{
    TMainForm* f = Opened("G90 G17\r\nG0 X0. Y0.\r\nG0 X1505.\r\nG1 Y3.5 F100.\r\nM30\r\n");
    std::string rapidTime, shownRate;
    QStringList cells;
    testwait::WhenModal<TAnalysis>([&](TAnalysis* dialog) {
        ASSERT_NE(dialog, nullptr);
        auto* grid = Field<QTableWidget>(dialog, "StringGridGAminmax");
        for (int r = 1; r < grid->rowCount(); ++r)
            for (int c = 1; c < 3; ++c)
                cells << grid->item(r, c)->text();
        auto* rate = Field<QLineEdit>(dialog, "txtRapidUpm");
        rate->selectAll();
        QTest::keyClicks(rate, "150.5");
        shownRate = rate->text().toStdString();
        QTest::mouseClick(Field<QPushButton>(dialog, "cmdRecalcTime"), Qt::LeftButton);
        rapidTime = Field<QLabel>(dialog, "lblRapidTimeOut")->text().trimmed().toStdString();
        dialog->reject();
    });
    f->Action("mnuAGeneral")->trigger();
    EXPECT_EQ(shownRate, "150,5");
    EXPECT_EQ(rapidTime.rfind("10,", 0), 0u) << rapidTime;
    ASSERT_FALSE(cells.isEmpty());
    for (const QString& cell : cells)
        EXPECT_FALSE(cell.contains(QLatin1Char('.'))) << cell.toStdString();
    EXPECT_TRUE(cells.join(QString()).contains(QLatin1Char(',')));
}

struct AdjustTyping {
    const char* name;
    int page;                                                     // the Adjust page
    std::vector<std::pair<const char*, const char*>> typed;       // field, keys (over its text)
    std::vector<std::pair<const char*, const char*>> shown;       // field, its text then
    const char* program;
    const char* adjusted;  // after Start
};

void PrintTo(const AdjustTyping& t, std::ostream* os) { *os << t.name; }

class AdjustPages : public DecimalComma, public ::testing::WithParamInterface<AdjustTyping> {};

// Every Adjust page takes a typed point as the decimal comma: the program
// changes by 0,5 (not 5), turns by 22,5 degrees (not 225), its feeds go to
// 12,5 % (not 125 %), and the fields show the comma.
TEST_P(AdjustPages, ATypedPointIsTheDecimalComma)
{
    const AdjustTyping t = GetParam();
    TMainForm* f = Opened(t.program);
    f->regData->SetWarnInfo(0); // no save question, no result box
    bool seen = false;
    testwait::WhenModal<TAdjust>([&](TAdjust* d) {
        ASSERT_NE(d, nullptr);
        seen = true;
        d->pageControlAdjust->setCurrentIndex(t.page);
        for (const auto& [name, keys] : t.typed) {
            auto* field = Field<QLineEdit>(d, name);
            ASSERT_NE(field, nullptr);
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(keys));
        }
        for (const auto& [name, text] : t.shown)
            EXPECT_EQ(Field<QLineEdit>(d, name)->text().toStdString(), text) << name;
        ASSERT_TRUE(d->cmdOK->isEnabled());
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        d->cmdClose->click();
    });
    f->Action("mnuGTransform")->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(Child(*f)->text1Doc->Text(), t.adjusted);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, AdjustPages,
    ::testing::Values(
        AdjustTyping{"TransformAdd", 0, {{"txtAxis1", "x"}, {"txtAmount1", "0.5"}}, {{"txtAmount1", "0,5"}},
                     "G90 G17\r\nG0 X2. Y0.\r\nG1 X4. F100.\r\nM30\r\n",
                     "G90 G17\r\nG0 X2.5 Y0.\r\nG1 X4.5 F100.\r\nM30\r\n"},
        AdjustTyping{"TransformNegativeAmount", 0, {{"txtAxis1", "y"}, {"txtAmount1", "-1.25"}},
                     {{"txtAmount1", "-1,25"}}, "G90 G17\r\nG0 X2. Y4.\r\nM30\r\n", "G90 G17\r\nG0 X2. Y2.75\r\nM30\r\n"},
        AdjustTyping{"RotateAngleAndCentre",
                     1,
                     {{"txtAngle", "22.5"}, {"txtXPoint", "0.5"}, {"txtYPoint", "-0.5"}},
                     {{"txtAngle", "22,5"}, {"txtXPoint", "0,5"}, {"txtYPoint", "-0,5"}},
                     "G90 G17\r\nG0 X0.5 Y-0.5\r\nG1 X10.5 Y-0.5 F100.\r\nM30\r\n",
                     "G90 G17\r\nG0 X0.5000 Y-0.5000\r\nG1 X9.7388 Y3.3268 F100.\r\nM30\r\n"},
        AdjustTyping{"FeedsAndSpeeds",
                     2,
                     {{"txtAdjustFandsPct", "12.5"}, {"txtMinValue", "0.5"}, {"txtMaxValue", "999.5"}},
                     {{"txtAdjustFandsPct", "12,5"}, {"txtMinValue", "0,5"}, {"txtMaxValue", "999,5"}},
                     "G90 G17\r\nG1 X1. F200.\r\nG1 X2. F40.\r\nM30\r\n",
                     "G90 G17\r\nG1 X1. F25.0\r\nG1 X2. F5.0\r\nM30\r\n"}),
    [](const ::testing::TestParamInfo<AdjustTyping>& i) { return std::string(i.param.name); });

// The backplot setup's number fields and offset cells take a typed point as
// the comma too, show the comma and give the settings 0,5 (not 5, as a
// refused comma key gave before).
TEST_F(DecimalComma, BackplotSetupFields)
{
    TMainForm* f = Opened("G90 G17 G54\r\nG0 X0. Y0.\r\nG1 X10. F100.\r\nM30\r\n");
    f->Action("mnuABPlot")->trigger();
    TBPlot* plot = TBPlot::BPlot;
    ASSERT_NE(plot, nullptr);
    std::vector<std::string> shown;
    bool seen = false;
    testwait::WhenModal<TBPlotSetup>([&](TBPlotSetup* d) {
        ASSERT_NE(d, nullptr);
        seen = true;
        d->cbAAxisUsed->setChecked(true);
        auto type = [](QLineEdit* field, const char* keys) {
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(keys));
        };
        type(d->txtFixedZ, "0.5");
        type(d->txtAAxisLocY, "-1.25");
        type(d->txtAAxisLocZ, "2,75"); // the comma key as well
        d->pages->setCurrentWidget(d->tabFixtureOffsets);
        d->OffsetGrid->setFocus();
        d->OffsetGrid->setCurrentCell(0, 1); // G54 X
        QTest::keyClick(d->OffsetGrid, Qt::Key_F2);
        auto* cell = d->OffsetGrid->findChild<QLineEdit*>();
        ASSERT_NE(cell, nullptr);
        cell->selectAll();
        QTest::keyClicks(cell, "0.5");
        QTest::keyClick(cell, Qt::Key_Tab); // on to the Y cell
        shown = {d->txtFixedZ->text().toStdString(), d->txtAAxisLocY->text().toStdString(),
                 d->txtAAxisLocZ->text().toStdString(), d->OffsetGrid->item(0, 1)->text().toStdString()};
        QTest::mouseClick(d->cmdSet, Qt::LeftButton);
    });
    plot->findChild<QAction*>(QStringLiteral("butSetup"))->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(shown, (std::vector<std::string>{"0,5", "-1,25", "2,75", "0,5"}));
    const backplot::BackplotSettings& s = plot->settings;
    EXPECT_EQ(s.edmZ, 0.5);
    EXPECT_EQ(s.aAxisY, -1.25);
    EXPECT_EQ(s.aAxisZ, 2.75);
    EXPECT_EQ(s.fixtures[300].X, 0.5);
    plot->close();
    settle();
}

// The compare tolerance shows the locale's comma and takes a typed point as one.
TEST_F(DecimalComma, CompareTolerance)
{
    ComparePanel panel;
    EXPECT_EQ(panel.txtToler->text().toStdString(), "0,0");
    panel.txtToler->clear();
    QTest::keyClicks(panel.txtToler, "0.5");
    EXPECT_EQ(panel.txtToler->text().toStdString(), "0,5");
}

} // namespace
